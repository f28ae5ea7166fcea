#include "ui/controls/MultiText.h"

#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

MultiText::MultiText(Frame* frame, Window* parent, const String& name, const String& text,
                     checked_value<DefaultFont> font, bool sizeToText, Justification justification, LayoutRole role,
                     checked_value<std::uint32_t> colour)
    : Text(frame, parent, name, text, font, static_cast<int>(role), {}, colour),
      m_sizeToText(sizeToText), m_justification(justification)
{
    const iterator found = FindProperty("Text");
    if (found != End())
        Util::ConnectTrackedSlot(found->Changed(), [this] { SizeToText(); }, *this);
    SizeToText();
}

std::vector<String> MultiText::GetLines() const
{
    std::vector<String> lines;
    const String text = GetText();
    if (!text.IsEmpty())
        text.Split('\n', lines);
    return lines;
}

std::int32_t MultiText::GetLineHeight() const
{
    const Font* font = GetDrawFont();
    return font ? font->GetHeight() : 0;
}

void MultiText::SetLineSpacing(std::int32_t spacing)
{
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    SizeToText();
    Invalidate();
}

void MultiText::SizeToText()
{
    if (!m_sizeToText)
        return;
    SizeWidthToLines();
    SizeHeightToLines();
}

void MultiText::SizeHeightToLines(checked_value<std::uint32_t> count)
{
    const auto n = static_cast<std::int32_t>(count ? *count : GetLineCount());
    // No lines take no height, whatever the spacing.
    SetHeight(n == 0 ? 0 : std::max(0, n * GetLineHeight() + (n - 1) * m_lineSpacing));
}

void MultiText::SizeWidthToLines(checked_value<std::uint32_t> lineIndex)
{
    const std::vector<String> lines = GetLines();
    if (lines.empty() || (lineIndex && *lineIndex >= lines.size()))
        return;
    if (lineIndex) {
        SetWidth(GetTextWidth(lines[*lineIndex]));
        return;
    }
    std::int32_t widest = 0;
    for (const String& line : lines)
        widest = std::max(widest, GetTextWidth(line));
    SetWidth(widest);
}

void MultiText::Draw(DrawContext& context)
{
    const Font* font = GetDrawFont();
    if (!font)
        return;
    const std::int32_t step = GetLineHeight() + m_lineSpacing;
    std::int32_t y = 0;
    for (const String& line : GetLines()) {
        const std::int32_t free = GetWidth() - GetTextWidth(line);
        const std::int32_t x = m_justification == kJustifyCenter ? free / 2 : m_justification == kJustifyRight ? free : 0;
        context.DrawTextAt(*font, {x, y}, line, GetColor(), GetDrawnOpacity());
        y += step;
    }
}

} // namespace UI
