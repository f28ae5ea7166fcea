#include "ui/controls/Borders.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Window.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/properties/PropertyTypeRegistry.h"

namespace UI {

namespace {

// n / 255 to the nearest integer; with an odd divisor no quotient lies half-way.
int RoundDiv255(int n)
{
    return (n + 127) / 255;
}

// The alpha of a shading factor k for colour alpha a at owner opacity o: a scaled by k, then by o.
int ShadeAlpha(int a, int k, int o)
{
    return RoundDiv255(RoundDiv255(a * k) * o);
}

} // namespace

struct Borders::Line
{
    Point from;
    Point to;
    int alpha;
};

Borders::Borders(Window* owner, BorderStyle style, checked_value<std::uint32_t> colour, checked_value<Rect> rect,
                 checked_value<String> paletteColorName)
    : m_owner(owner),
      m_rect(rect ? *rect : Rect{0, 99, 0, 99}),
      m_colour(colour),
      m_style(style),
      m_paletteColorName(std::move(paletteColorName))
{
    UpdateColorFromPalette();
    RegisterStyleType(*owner);
}

Borders::~Borders() = default;

void Borders::RegisterStyleType(Window& owner)
{
    Canvas* canvas = owner.GetCanvas();
    if (!canvas)
        return;
    PropertyTypeRegistry& registry = canvas->GetPropertyTypeRegistry();
    if (!registry.HasType(kStyleTypeName))
        registry.RegisterEnum<BorderStyle>(kStyleTypeName, PropertyEnums::BorderStyle().valueNames);
}

void Borders::UpdateColorFromPalette()
{
    if (!m_paletteColorName || !m_owner)
        return;
    if (const checked_value<std::uint32_t> colour = m_owner->LookUpPaletteColor(m_paletteColorName))
        m_colour = colour;
}

bool Borders::IsVisible() const
{
    return m_colour && m_style >= BORDER_OUTLINE && m_style <= BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT;
}

Rect Borders::InsideOwner(const DrawContext& context, int inset) const
{
    const int w = m_owner ? m_owner->GetWidth() : m_rect.Width();
    const int h = m_owner ? m_owner->GetHeight() : m_rect.Height();
    return Rect(inset, w - 1 - inset, inset, h - 1 - inset).Offset(context.GetTranslation());
}

template <std::size_t N>
void Borders::DrawLines(DrawContext& context, const Line (&lines)[N], std::uint32_t colour) const
{
    for (const Line& line : lines)
        context.DrawLine(line.from, line.to, colour, false, line.alpha);
}

void Borders::Draw(DrawContext& context) const
{
    if (!IsVisible())
        return;
    const std::uint32_t colour = *m_colour;
    const int a = static_cast<int>(colour >> 24);
    const int o = m_owner ? m_owner->GetEffectiveOpacity() : 255;
    const int full = RoundDiv255(a * o);
    const auto shade = [a, o](int k) { return ShadeAlpha(a, k, o); };
    const int L = m_rect.left, R = m_rect.right, T = m_rect.top, B = m_rect.bottom;

    switch (m_style) {
    case BORDER_OUTLINE:
        context.FillRect(m_rect, DrawContext::kDrawModeOutline, colour, full);
        return;
    case BORDER_SHADOW_FROM_TOP: {
        const Line lines[] = {
            {{L, T}, {R, T}, shade(220)},         {{L, T + 1}, {R, T + 1}, full},
            {{L, T + 2}, {R, T + 2}, shade(117)}, {{L, T + 3}, {R, T + 3}, shade(29)},
            {{L, B}, {R, B}, shade(91)},          {{L, B - 1}, {R, B - 1}, shade(26)},
            {{L, T}, {L, B}, shade(170)},         {{L + 1, T}, {L + 1, B}, shade(56)},
            {{R, T}, {R, B}, shade(170)},         {{R - 1, T}, {R - 1, B}, shade(56)},
        };
        DrawLines(context, lines, colour);
        return;
    }
    case BORDER_SHADOW_FROM_TOP_LEFT: {
        const Line lines[] = {
            {{L + 1, T}, {R, T}, shade(128)},
            {{L + 2, T + 1}, {R, T + 1}, shade(64)},
            {{L + 3, T + 2}, {R, T + 2}, shade(21)},
            {{L, B}, {R - 1, B}, shade(21)},
            {{L, T}, {L, B}, shade(128)},
            {{L + 1, T + 1}, {L + 1, B}, shade(64)},
            {{L + 2, T + 2}, {L + 2, B}, shade(21)},
            {{R, T}, {R, B}, shade(21)},
        };
        DrawLines(context, lines, colour);
        return;
    }
    case BORDER_ROUNDED_RECT:
        context.DrawRoundFrame(m_rect, kCornerRadius, kEdgeWidth, colour, full);
        return;
    case BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT: {
        context.DrawRoundFrame({L, R - 2, T, B - 2}, kCornerRadius, kEdgeWidth, colour, full);
        const int light = RoundDiv255(kShadowLight * o);
        const int dark = RoundDiv255(kShadowDark * o);
        const Line lines[] = {
            {{L + 4, B}, {R - 4, B}, light},        {{L + 3, B - 1}, {R - 3, B - 1}, dark},
            {{R, T + 4}, {R, B - 3}, light},        {{R - 1, T + 3}, {R - 1, B - 3}, dark},
            {{R - 2, B - 2}, {R - 2, B - 2}, dark},
        };
        DrawLines(context, lines, kShadowColor);
        return;
    }
    default:
        return;
    }
}

} // namespace UI
