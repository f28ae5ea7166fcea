#include "ui/controls/Line.h"

#include "ui/draw/DrawContext.h"

namespace UI {

namespace {
constexpr std::int32_t kDefaultSize = 100;
}

Line::Line(Frame* frame, Window* parent, const String& name, int designRole, checked_value<Rect> rect,
           checked_value<std::uint32_t> colour, checked_value<String> paletteColorName)
    : Window(frame, parent, name), m_paletteColorName(std::move(paletteColorName))
{
    SetEnabled(false);
    SetLayoutRole(static_cast<LayoutRole>(designRole));
    if (colour)
        SetColor(*colour);
    if (m_paletteColorName)
        ApplyPalette();
    const Rect r = rect ? *rect : Rect(0, kDefaultSize - 1, 0, kDefaultSize - 1);
    SetRect(r.left, r.top, r.Width(), r.Height());
}

Line::~Line() = default;

void Line::ApplyPalette()
{
    if (!m_paletteColorName)
        return;
    // A name the palette lacks gives the unset colour 0, which hides the line.
    const checked_value<std::uint32_t> found = LookUpPaletteColor(m_paletteColorName);
    const std::uint32_t colour = found ? *found : 0u;
    SetColor(colour);
    SetAlpha(colour >> 24);
}

void Line::Draw(DrawContext& context)
{
    context.DrawLine({0, 0}, {GetWidth() - 1, GetHeight() - 1}, GetColor(), false, GetDrawnOpacity());
}

} // namespace UI
