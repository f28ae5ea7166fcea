#pragma once

// UI::ToolTip: the base of the window that shows a window's "ToolTip" text for the canvas. It keeps the
// text, optionally wrapped at a width in pixels, and its lines, and measures them; a subclass sizes the
// window to the lines (UpdateSize) and draws it. The canvas owns one per plug-in UI in a host window of
// its own. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {

class Font;

class ToolTip : public Window
{
public:
    static constexpr const char* kWindowName = "ToolTip";
    // The wrap gives up after this many rounds.
    static constexpr int kMaxWrapRounds = 1001;

    explicit ToolTip(Frame* frame, Window* parent = nullptr);
    ~ToolTip() override;

    // Stores the text (nothing when it is the one given last), wraps it when wrapping is on, splits it at line
    // feeds, lets the subclass size the window and repaints.
    void SetText(const String& text);
    const String& GetText() const { return m_text; }
    const std::vector<String>& GetLines() const { return m_lines; }
    // The line, or "" past the last one.
    String GetLine(unsigned int index) const;
    // The widest line in the tip's font at the frame's scale; 0 without lines.
    int GetMaxLineWidth() const;

    // The wrap settings and the measuring font take effect at the next new text.
    void SetWrapWidth(std::int32_t width) { m_wrapWidth = width; }
    std::int32_t GetWrapWidth() const { return m_wrapWidth; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool IsWrapping() const { return m_wrap; }
    void SetFont(checked_value<DefaultFont> font) { m_font = font; }
    checked_value<DefaultFont> GetFontId() const { return m_font; }

    void Draw(DrawContext& context) override = 0;
    virtual void UpdateSize() = 0;

protected:
    static constexpr std::int32_t kLineGap = 2;
    static constexpr std::int32_t kTextLeft = 4;

    const Font* GetFont() const;
    // The font's height plus the gap between lines.
    std::int32_t GetLineHeight() const;
    // The widest line + 8 by the lines' height + 2.
    void SizeToLines();
    // Line i at (4, i x line height + 2); nothing for an empty text.
    void DrawLines(DrawContext& context, std::uint32_t colour, int alpha) const;

private:
    String Wrapped(const String& text) const;

    int WidthOf(const String& text) const;

    // The text as given, so that the same text again changes nothing even after wrapping changed it.
    String m_givenText;
    String m_text;
    std::vector<String> m_lines;
    std::int32_t m_wrapWidth = 0;
    bool m_wrap = false;
    checked_value<DefaultFont> m_font;
};

} // namespace UI
