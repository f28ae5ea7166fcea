#pragma once

// UI::Line: a window that draws a line from its top-left to its bottom-right pixel in its colour, so a
// one-pixel-high window is a horizontal rule and a one-pixel-wide one a vertical rule. It is created
// disabled and lets the mouse through. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

class Line : public Window
{
public:
    Line(Frame* frame, Window* parent, const String& name, int designRole = static_cast<int>(LayoutRole::Container),
         checked_value<Rect> rect = {}, checked_value<std::uint32_t> colour = {},
         checked_value<String> paletteColorName = {});
    ~Line() override;

    void Draw(DrawContext& context) override;
    bool IsSliderLike() const override { return true; }
    void ApplyPalette() override;

private:
    checked_value<String> m_paletteColorName;
};

} // namespace UI
