#include "Canvas/UI/ToolTip.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Utf8.h"

#include <algorithm>
#include <optional>

namespace UI {

namespace {

// The byte index just past the character that starts at index.
unsigned EndOfCharacter(const String& text, unsigned index)
{
    unsigned end = index + 1;
    while (end < text.Length() && IsUtf8ContinuationByte(text[end]))
        ++end;
    return end;
}

} // namespace

ToolTip::ToolTip(Frame* frame, Window* parent) : Window(frame, parent, String(kWindowName))
{
}

ToolTip::~ToolTip() = default;

const Font* ToolTip::GetFont() const
{
    return GetCanvas()->GetFont(m_font ? std::optional<DefaultFont>(*m_font) : std::nullopt, false);
}

int ToolTip::WidthOf(const String& text) const
{
    const Font* font = GetFont();
    return font ? font->GetStringWidth(text, GetFrame()->GetScaleFactor()) : 0;
}

void ToolTip::SetText(const String& text)
{
    if (text == m_givenText)
        return;
    m_givenText = text;
    m_text = m_wrap ? Wrapped(text) : text;
    m_lines.clear();
    m_text.Split('\n', m_lines);
    // Texts written with CR LF line ends show no stray carriage return.
    for (String& line : m_lines)
        if (line.EndsWith("\r"))
            line = line.Left(line.Length() - 1);
    UpdateSize();
    Invalidate();
}

String ToolTip::GetLine(unsigned int index) const
{
    return index < m_lines.size() ? m_lines[index] : String("");
}

int ToolTip::GetMaxLineWidth() const
{
    int width = 0;
    for (const String& line : m_lines)
        width = std::max(width, WidthOf(line));
    return width;
}

// Breaks after the last blank or hyphen that still fits, else before the character ahead of the one that
// made the line too wide; breaks fall on whole UTF-8 characters and always move on by one at least.
String ToolTip::Wrapped(const String& text) const
{
    const unsigned length = text.Length();
    String r = text;
    if (WidthOf(r) <= m_wrapWidth)
        return text;
    unsigned consumed = 0;
    std::vector<unsigned> breaks;
    for (int rounds = 0; rounds < kMaxWrapRounds && WidthOf(r) > m_wrapWidth; ++rounds) {
        const unsigned before = consumed;
        bool found = false;
        unsigned b = 0;
        for (unsigned p = 0; p < r.Length(); ++p) {
            if (r[p] == '\n') {
                consumed += p + 1;
                break;
            }
            const unsigned end = EndOfCharacter(r, p);
            if (WidthOf(r.Left(end)) > m_wrapWidth) {
                if (!found) {
                    b = p;
                    if (b > 0)
                        --b;
                    while (b > 0 && IsUtf8ContinuationByte(r[b]))
                        --b;
                    b = std::max(b, EndOfCharacter(r, 0));
                }
                consumed += b;
                breaks.push_back(consumed);
                break;
            }
            if (r[p] == ' ' || r[p] == '-') {
                found = true;
                b = p + 1;
            }
            p = end - 1;
        }
        if (consumed == before || consumed >= length)
            break;
        r = text.Right(length - consumed);
    }
    String wrapped = text;
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it)
        if (*it < length)
            wrapped.Insert(*it, String("\n"));
    return wrapped;
}

std::int32_t ToolTip::GetLineHeight() const
{
    const Font* font = GetFont();
    return (font ? font->GetHeight() : 0) + kLineGap;
}

void ToolTip::SizeToLines()
{
    SetSize(GetMaxLineWidth() + 8, GetLineHeight() * static_cast<std::int32_t>(m_lines.size()) + 2);
}

void ToolTip::DrawLines(DrawContext& context, std::uint32_t colour, int alpha) const
{
    const Font* font = GetFont();
    if (m_text.IsEmpty() || !font)
        return;
    const std::int32_t lineHeight = GetLineHeight();
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        context.DrawTextAt(*font, {kTextLeft, static_cast<std::int32_t>(i) * lineHeight + 2}, m_lines[i], colour,
                           alpha);
}

} // namespace UI
