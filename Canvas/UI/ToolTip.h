#pragma once

// UI::ToolTip: the window that shows the canvas's tool tip: its text in lines, measured with the
// canvas's normal font, on a plain box with a one-pixel border. The standard and styled tool tips
// derive from it. UI thread.

#include "Canvas/UI/Window.h"

#include <vector>

namespace UI {

class Font;

class ToolTip : public Window
{
public:
    static constexpr std::int32_t kPadding = 3;
    static constexpr std::uint32_t kBorderColor = 0xFF000000u;
    static constexpr std::uint32_t kTextColor = 0xFF000000u;
    static constexpr std::uint32_t kBackgroundColor = 0xFFFFFFE1u;

    ToolTip(Frame* frame, Window* parent = nullptr, const String& name = String("ToolTip"));

    // Splits the text at line breaks, measures the lines and resizes the window to them.
    virtual void SetText(const String& text);
    const std::vector<String>& GetLines() const { return m_lines; }

    void Draw(DrawContext& context) override;

private:
    const Font* GetFont() const;
    std::int32_t GetLineHeight() const;

    std::vector<String> m_lines;
};

} // namespace UI
