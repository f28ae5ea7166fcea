#pragma once

// UI::Rodudod::ContextMenu and UI::Rodudod::ToolTip: the generic drawn menu and tool tip in the
// product's look: dark 22-pixel rows with separator lines, a highlight bar and arrows for sub-menus;
// a framed tip in the palette's colours. UI thread.

#include "Canvas/UI/ToolTip.h"
#include "ui/controls/Menu.h"
#include "ui/draw/DIBits.h"

#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class ContextMenu : public Menu
{
public:
    static constexpr std::int32_t kRowHeight = 22;

    ContextMenu(Frame* frame, Window* parent, const String& name);
    ~ContextMenu() override;

    void Draw(DrawContext& context) override;
    void ApplyPalette() override;

private:
    std::shared_ptr<DIBits> m_selectedArrowImage;
    std::shared_ptr<DIBits> m_unselectedArrowImage;
    std::shared_ptr<DIBits> m_selectedArrow;
    std::shared_ptr<DIBits> m_unselectedArrow;
    std::uint32_t m_frame = 0;
    std::uint32_t m_selected = 0;
    std::uint32_t m_unselected = 0;
    std::uint32_t m_selectedText = 0;
    std::uint32_t m_unselectedText = 0;
};

class ToolTip : public UI::ToolTip
{
public:
    explicit ToolTip(Frame* frame);
    ~ToolTip() override;

    void Draw(DrawContext& context) override;
    void ApplyPalette() override;
    void UpdateSize() override { SizeToLines(); }

private:
    std::uint32_t m_border = 0;
    std::uint32_t m_fill = 0;
    std::uint32_t m_text = 0;
};

} // namespace UI::Rodudod
