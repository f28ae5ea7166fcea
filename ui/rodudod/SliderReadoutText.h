#pragma once

// UI::Rodudod::SliderReadoutText: the text that shows a styled slider's value (and the range ends of a
// slider group), drawn over a highlightable control background panel that follows its size and alpha.
// Owned by the control that shows it. UI thread.

#include "ui/controls/Text.h"

namespace UI::Rodudod {

class ControlBackground;

class SliderReadoutText : public Text
{
public:
    SliderReadoutText(Frame* frame, Window* parent, const String& name, const String& text,
                      checked_value<DefaultFont> font = {}, int designRole = static_cast<int>(LayoutRole::Container),
                      checked_value<Point> position = {}, checked_value<std::uint32_t> colour = {},
                      checked_value<String> paletteColorName = {}, bool autoSize = false);
    ~SliderReadoutText() override;

    void SetBackgroundVisible(bool visible);
    ControlBackground* GetBackground() const { return m_background; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    void OnAlphaChanged() override;

private:
    ControlBackground* m_background;
};

} // namespace UI::Rodudod
