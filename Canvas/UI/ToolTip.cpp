#include "Canvas/UI/ToolTip.h"

#include "Canvas/UI/Canvas.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

ToolTip::ToolTip(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    SetColor(kBackgroundColor);
}

const Font* ToolTip::GetFont() const { return GetCanvas()->GetFont(std::nullopt, false); }

std::int32_t ToolTip::GetLineHeight() const
{
    const Font* font = GetFont();
    return font ? font->GetHeight() : 0;
}

void ToolTip::SetText(const String& text)
{
    m_lines.clear();
    text.Split('\n', m_lines);
    for (String& line : m_lines)
        if (line.EndsWith("\r"))
            line = line.Left(line.Length() - 1);
    const Font* font = GetFont();
    std::int32_t width = 0;
    for (const String& line : m_lines)
        width = std::max(width, font ? font->GetStringWidth(line) : 0);
    const auto lineCount = static_cast<std::int32_t>(m_lines.size());
    SetSize(width + 2 * kPadding, lineCount * GetLineHeight() + 2 * kPadding);
    Invalidate();
}

void ToolTip::Draw(DrawContext& context)
{
    const Rect box(0, GetWidth() - 1, 0, GetHeight() - 1);
    context.FillRect(box, DrawContext::kDrawModeFill, GetColor(), GetDrawnOpacity());
    context.FillRect(box, DrawContext::kDrawModeOutline, kBorderColor, GetDrawnOpacity());
    if (const Font* font = GetFont()) {
        std::int32_t y = kPadding;
        for (const String& line : m_lines) {
            context.DrawTextAt(*font, {kPadding, y}, line, kTextColor, GetDrawnOpacity());
            y += font->GetHeight();
        }
    }
    Window::Draw(context);
}

} // namespace UI
