#include "ui/controls/SimpleControls.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

// --- Tool tip ---------------------------------------------------------------------------------------

SimpleToolTip::~SimpleToolTip() = default;

std::int32_t SimpleToolTip::LineHeight() const
{
    const Font* font = GetFont();
    return (font ? font->GetHeight() : 0) + kLineGap;
}

void SimpleToolTip::UpdateSize()
{
    SetSize(GetMaxLineWidth() + 8, LineHeight() * static_cast<std::int32_t>(GetLines().size()) + 2);
}

void SimpleToolTip::Draw(DrawContext& context)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const int alpha = GetEffectiveOpacity();
    context.FillRect({0, w - 1, 0, h - 1}, DrawContext::kDrawModeOutline, kBorderColor, alpha);
    context.FillRect({1, w - 2, 1, h - 2}, DrawContext::kDrawModeFill, kBackgroundColor, 255);
    const Font* font = GetFont();
    if (GetText().IsEmpty() || !font)
        return;
    const std::int32_t lineHeight = LineHeight();
    for (unsigned int i = 0; i < GetLines().size(); ++i)
        context.DrawTextAt(*font, {kTextLeft, static_cast<std::int32_t>(i) * lineHeight + 2}, GetLine(i), kTextColor,
                           alpha);
}

// --- Check box --------------------------------------------------------------------------------------

SimpleCheckBox::~SimpleCheckBox() = default;

void SimpleCheckBox::Draw(DrawContext& context)
{
    const std::int32_t h = GetHeight();
    const int alpha = std::min(255, GetEffectiveOpacity() + (IsEnabled() ? 0 : kDisabledExtraAlpha));
    const std::uint32_t colour = GetColor();
    context.FillRect({0, h - 1, 0, h - 1}, DrawContext::kDrawModeOutline, colour, alpha);
    if (IsChecked())
        context.FillRect({1, h - 2, 1, h - 2}, DrawContext::kDrawModeFill, colour,
                         std::min(255, alpha + kCheckedExtraAlpha));
    Window::Draw(context);
}

void SimpleCheckBox::OnEnabledChanged(bool enabled) { CheckBox::OnEnabledChanged(enabled); }

} // namespace UI
