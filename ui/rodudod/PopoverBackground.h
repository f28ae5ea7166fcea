#pragma once

// UI::Rodudod::PopoverBackground: the panel behind every popover: a nine-part main background with an
// optional arrow on one edge pointing at the control that opened it. It swallows every mouse event so
// that nothing behind a popover reacts. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class NinePartImage;

class PopoverBackground : public Window
{
public:
    static constexpr const char* kTypeName = "Rodudod PopoverBackground";
    static constexpr const char* kArrowTypeName = "PopoverBackgroundArrow";
    static constexpr const char* kArrowProperty = "Arrow";
    static constexpr const char* kArrowOffsetProperty = "Arrow Offset";
    static constexpr std::int32_t kSideReserve = 13;
    static constexpr std::int32_t kBottomReserve = 12;

    enum class ArrowStyle : std::int32_t { None = 0, Left = 1, Right = 2, Bottom = 3, BottomRight = 4 };

    PopoverBackground(Frame* frame, Window* parent, const String& name, ArrowStyle arrow = ArrowStyle::None,
                      std::int32_t arrowOffset = 0);
    ~PopoverBackground() override;

    void ApplyArrow();
    ArrowStyle GetArrowStyle() const { return m_arrow; }
    std::int32_t GetArrowOffset() const { return m_arrowOffset; }
    const std::shared_ptr<DIBits>& GetArrowImage() const { return m_arrowImage; }
    NinePartImage* GetMainBackground() const { return m_main; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    bool OnLeftButtonDown(Point, std::uint32_t) override { return true; }
    bool OnLeftButtonUp(Point, std::uint32_t) override { return true; }
    bool OnLeftDoubleClick(Point, std::uint32_t) override { return true; }
    bool OnRightButtonDown(Point, std::uint32_t) override { return true; }
    bool OnRightButtonUp(Point, std::uint32_t) override { return true; }
    bool OnRightDoubleClick(Point, std::uint32_t) override { return true; }
    bool OnMouseMove(Point, std::uint32_t) override { return true; }
    bool OnMouseWheel(Point, std::int32_t, std::uint32_t) override { return true; }

private:
    void OnArrowOffsetChanged();

    ArrowStyle m_arrow;
    std::int32_t m_arrowOffset;
    std::shared_ptr<DIBits> m_arrowImage;
    NinePartImage* m_main;
};

} // namespace UI::Rodudod
