#include "ui/controls/SimpleControls.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

// --- Tool tip ---------------------------------------------------------------------------------------

SimpleToolTip::~SimpleToolTip() = default;

void SimpleToolTip::UpdateSize()
{
    SizeToLines();
}

void SimpleToolTip::Draw(DrawContext& context)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const int alpha = GetEffectiveOpacity();
    context.FillRect({0, w - 1, 0, h - 1}, DrawContext::kDrawModeOutline, kBorderColor, alpha);
    context.FillRect({1, w - 2, 1, h - 2}, DrawContext::kDrawModeFill, kBackgroundColor, 255);
    DrawLines(context, kTextColor, alpha);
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

void SimpleCheckBox::OnEnabledChanged(bool enabled)
{
    CheckBox::OnEnabledChanged(enabled);
}

// --- Push button ------------------------------------------------------------------------------------

SimplePushButton::SimplePushButton(Frame* frame, Window* parent, const String& name, checked_value<String> caption,
                                   checked_value<String> label)
    : PushButton(frame, parent, name, std::move(caption), std::move(label)),
      m_borders(std::make_unique<Borders>(this, Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT, kOutlineColor))
{
    if (Util::PropertyHolder::Property* p =
            AddIntProperty(kBorderTypeProperty, "Int", Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT))
        Util::ConnectTrackedSlot(
            p->Changed(),
            [this] {
                m_borders->SetStyle(Borders::StyleFromValue(GetPropertyValue<std::int32_t>(kBorderTypeProperty)));
                Invalidate();
            },
            *this);
    const auto fill = [this](const char* name, checked_value<std::uint32_t>& colour) {
        if (Util::PropertyHolder::Property* p = AddColorProperty(name, kFaceColor))
            Util::ConnectTrackedSlot(
                p->Changed(),
                [this, name, &colour] {
                    colour = GetPropertyValue<std::uint32_t>(name);
                    Invalidate();
                },
                *this);
    };
    fill(kColorFillOnProperty, m_fillOn);
    fill(kColorFillOffProperty, m_fillOff);
    for (const auto& [name, colour] :
         {std::pair{kFillColorProperty, kFaceColor}, std::pair{kCaptionColorProperty, kOutlineColor},
          std::pair{kBorderColorProperty, kOutlineColor}}) {
        const Util::PropertyHolder::iterator found = FindProperty(name);
        if (found == End())
            continue;
        found->isDefault = false;
        Util::PropertyValue::Assign<std::uint32_t>(*found, colour);
    }
}

SimplePushButton::~SimplePushButton() = default;

int SimplePushButton::GetCaptionWidth() const
{
    const Font* font = GetCaptionFontObject();
    return font ? font->GetStringWidth(GetCaptionText(), GetFrame()->GetScaleFactor()) : 0;
}

bool SimplePushButton::IsDrawnPressed() const
{
    return IsPressedLook() || (IsCaptured() && mode != MODE_TOGGLEONMOUSEPRESS);
}

void SimplePushButton::Draw(DrawContext& context)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const int opacity = GetEffectiveOpacity();
    const Rect face{1, w - 4, 1, h - 4};
    const bool pressed = IsDrawnPressed();
    const checked_value<std::uint32_t>& fill = pressed ? m_fillOn : m_fillOff;
    if (fill)
        context.DrawRoundRect(face, kFaceRadius, DrawContext::kDrawModeFill, *fill, opacity);
    else
        context.DrawRoundRect(
            face, kFaceRadius, DrawContext::kDrawModeFill, GetFillColor(),
            std::clamp(opacity + (pressed ? kPressedFaceExtraAlpha : -kPressedFaceExtraAlpha), 0, 255));
    // Pressed, the shadow goes and the frame stays where it was; the style follows the state at each paint.
    m_borders->SetRect(pressed ? Rect{0, w - 3, 0, h - 3} : Rect{0, w - 1, 0, h - 1});
    m_borders->SetStyle(pressed ? Borders::BORDER_ROUNDED_RECT : Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT);
    m_borders->Draw(context);
    const String caption = GetCaptionText();
    const Font* font = GetCanvas() ? GetCanvas()->GetFont(static_cast<DefaultFont>(0), false) : nullptr;
    if (caption.IsEmpty() || !font)
        return;
    context.DrawTextAt(
        *font, {(w - 2 - font->GetStringWidth(caption, context.GetScale())) / 2, (h - 2 - font->GetHeight()) / 2},
        caption, GetCaptionColor(), opacity);
}

} // namespace UI
