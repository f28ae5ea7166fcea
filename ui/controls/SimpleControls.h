#pragma once

// The plain look of the standard controls: each class adds only drawing and fixed colours to its generic
// control. Their creators fill the default control kit (SimpleControlKit.cpp).

#include "Canvas/UI/ToolTip.h"
#include "ui/controls/Borders.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/PushButton.h"

#include "qvbase/util/CheckedValue.h"

#include <cstdint>
#include <memory>

namespace UI {

class SimpleToolTip : public ToolTip
{
public:
    static constexpr std::uint32_t kBorderColor = 0xFF000000u;
    static constexpr std::uint32_t kBackgroundColor = 0xFFFFFFE0u;
    static constexpr std::uint32_t kTextColor = 0xFF202020u;
    explicit SimpleToolTip(Frame* frame) : ToolTip(frame) {}
    ~SimpleToolTip() override;

    void Draw(DrawContext& context) override;
    void UpdateSize() override;
};

class SimpleCheckBox : public CheckBox
{
public:
    static constexpr int kDisabledExtraAlpha = 80;
    static constexpr int kCheckedExtraAlpha = 100;

    SimpleCheckBox(Frame* frame, Window* parent, const String& name, const String& label)
        : CheckBox(frame, parent, name, label, nullptr)
    {
    }
    ~SimpleCheckBox() override;

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
};

// A flat face in a rounded outline that drops its bottom-right shadow while pressed.
class SimplePushButton : public PushButton
{
public:
    static constexpr const char* kBorderTypeProperty = "Border Type";
    static constexpr const char* kColorFillOnProperty = "Color Fill On";
    static constexpr const char* kColorFillOffProperty = "Color Fill Off";
    static constexpr std::uint32_t kFaceColor = 0xFF888888u;
    static constexpr std::uint32_t kOutlineColor = 0xFF000000u;
    static constexpr int kPressedFaceExtraAlpha = 64;
    static constexpr int kFaceRadius = 2;

    SimplePushButton(Frame* frame, Window* parent, const String& name, checked_value<String> caption = {},
                     checked_value<String> label = {});
    ~SimplePushButton() override;

    int GetCaptionWidth() const;
    const Borders& GetBorders() const { return *m_borders; }
    bool IsDrawnPressed() const;

    void Draw(DrawContext& context) override;

private:
    std::unique_ptr<Borders> m_borders;
    checked_value<std::uint32_t> m_fillOn;
    checked_value<std::uint32_t> m_fillOff;
};

// Fills the process-wide default control kit with the simple set's creators.
void InstallSimpleControlKit();

} // namespace UI
