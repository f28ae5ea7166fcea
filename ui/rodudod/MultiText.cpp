#include "ui/rodudod/MultiText.h"

#include "ui/draw/DrawContext.h"
#include "ui/rodudod/StyleProperties.h"

#include <algorithm>
#include <cmath>

namespace UI::Rodudod {

MultiText::MultiText(Frame* frame, Window* parent, const String& name, const String& text, Style style)
    : UI::MultiText(frame, parent, name, text)
{
    SetRect(0, 0, 100, 28);
    AddEnumStyleProperty<Style>(String(Label::kStyleTypeName), Label::GetStyleNames(), *this,
                                String(Label::kStyleProperty), style, &MultiText::OnStyleChanged);
    SetEnabled(true);
    OnEnabledChanged(true);
}

MultiText::~MultiText() = default;

void MultiText::OnStyleChanged()
{
    const Style style = GetEnumProperty(*this, String(Label::kStyleProperty), Style::Normal);
    m_paletteColorName = String(Label::GetStylePaletteColor(style));
    ApplyPalette();
}

void MultiText::OnEnabledChanged(bool enabled)
{
    SetAlpha(enabled ? 255u : kDisabledAlpha);
}

void MultiText::ApplyPalette()
{
    if (m_paletteColorName)
        SetColor(LookUpPaletteColor(m_paletteColorName).ValueOr(0));
}

ProgressBar::ProgressBar(Frame* frame, Window* parent, const String& name)
    : ControlBackground(frame, parent, name, 0, 0)
{
    SetHeight(13);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetProgress(float fraction)
{
    m_fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
    Invalidate();
}

void ProgressBar::SetProgressShown(bool shown)
{
    m_shown = shown;
    Invalidate();
}

void ProgressBar::Draw(DrawContext& context)
{
    ControlBackground::Draw(context);
    if (!m_shown)
        return;
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    const auto w = static_cast<std::int32_t>(static_cast<float>(W - 4) * m_fraction);
    if (w < 3)
        return;
    const std::uint32_t c = GetColor();
    auto channel = [](std::uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu); };
    auto light = [&](int shift) { return std::floor((channel(c, shift) + 255.0f) / 2.0f); };
    const std::int32_t n = H - 4;
    for (std::int32_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        std::uint32_t row = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const float value = light(shift) * (1.0f - f) + channel(c, shift) * f;
            row |= static_cast<std::uint32_t>(value) << shift;
        }
        const bool edge = i == 0 || i == n - 1;
        const bool smooth = i == 1 || i == n - 2;
        const std::int32_t y = i + 2;
        context.DrawLine({edge ? 3 : 2, y}, {edge ? w : w + 1, y}, row, smooth, 255);
    }
}

} // namespace UI::Rodudod
