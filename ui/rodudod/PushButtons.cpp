#include "ui/rodudod/PushButtons.h"

#include "ui/controls/MultiText.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Image.h"
#include "ui/draw/ImageCache.h"
#include "ui/rodudod/StyleProperties.h"

#include <algorithm>
#include <cmath>

namespace UI::Rodudod {

namespace {

struct StateImages
{
    const char* base;
    bool squareCaps;
};

// The three pieces of state i are base + "_Left.png", "_Center.png", "_Right.png" (with "_Square" before
// ".png" for square caps where the state has them).
constexpr std::array<StateImages, ButtonBackground::kStateCount> kStates = {{
    {"png/PushButton_Unpressed", true},
    {"png/PushButton_Pressed", true},
    {"png/PushButton_Plum_Unpressed", true},
    {"png/PushButton_Plum_Pressed", true},
    {"png/PushButton_Popover_Unpressed", false},
    {"png/PushButton_Popover_Pressed", false},
    {"png/PopoverSlider_Track", false},
    {"png/PushButton_Blue_Unpressed", false},
    {"png/PushButton_Blue_Pressed", false},
    {"png/PushButton_Red_Unpressed", true},
    {"png/PushButton_Red_Pressed", true},
}};

std::shared_ptr<DIBits> LoadPiece(const char* base, const char* piece, bool square)
{
    return ImageCache::Instance().Load(String(base) + String(piece) + String(square ? "_Square.png" : ".png"), 0, true);
}

std::int32_t WidthOf(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetWidth() : 0;
}

} // namespace

// --- Button background ---------------------------------------------------------------------------------

ButtonBackground::ButtonBackground(Frame* frame, Window* parent, const String& name, int initialState, int corner)
    : Window(frame, parent, name), m_state(initialState)
{
    const bool squareLeft = corner == 1 || corner == 3;
    const bool squareRight = corner == 2 || corner == 3;
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        const StateImages& state = kStates[i];
        m_left[i] = LoadPiece(state.base, "_Left", state.squareCaps && squareLeft);
        m_centre[i] = LoadPiece(state.base, "_Center", false);
        m_right[i] = LoadPiece(state.base, "_Right", state.squareCaps && squareRight);
    }
    SetLayoutRole(LayoutRole::Unplaced);
}

ButtonBackground::~ButtonBackground() = default;

void ButtonBackground::Draw(DrawContext& context)
{
    if (m_state >= 0 && m_state < kStateCount) {
        const auto i = static_cast<std::size_t>(m_state);
        const std::int32_t W = GetWidth();
        const int alpha = GetEffectiveOpacity();
        const std::int32_t leftWidth = WidthOf(m_left[i]);
        const std::int32_t rightWidth = WidthOf(m_right[i]);
        context.DrawBitsAt(m_left[i], {0, 0}, alpha);
        if (const std::shared_ptr<DIBits>& centre = m_centre[i]; centre && centre->GetWidth() > 0) {
            const std::int32_t end = W - rightWidth;
            for (std::int32_t x = leftWidth; x < end; x += centre->GetWidth()) {
                const std::int32_t width = std::min(centre->GetWidth(), end - x);
                context.DrawBits(*centre, Rect(0, width - 1, 0, centre->GetHeight() - 1), {x, 0}, alpha);
            }
        }
        context.DrawBitsAt(m_right[i], {W - rightWidth, 0}, alpha);
    }
    Window::Draw(context);
}

// --- Push button ------------------------------------------------------------------------------------------

PushButton::PushButton(Frame* frame, Window* parent, const String& name, const String& caption, Style style, int corner)
    : UI::PushButton(frame, parent, name, caption, {}, {}, {}),
      m_style(style),
      m_background(new ButtonBackground(frame, this, name + String(" Background"), 0, corner))
{
    SetRect(GetRect().left, GetRect().top, 62, 25);
    AddEnumStyleProperty<Style>(String(kStyleTypeName), {String("Dark"), String("Light"), String("Popover")}, *this,
                                String(kStyleProperty), style, &PushButton::ApplyStyle);
    ApplyPalette();
}

PushButton::~PushButton() = default;

void PushButton::ApplyStyle()
{
    m_style = GetEnumProperty(*this, String(kStyleProperty), Style::Dark);
    SetHeight(m_style == Style::Popover ? 18 : 25);
    OnStateChanged();
}

void PushButton::OnStateChanged()
{
    const int pressed = IsOn() || IsPressedLook() ? 1 : 0;
    m_background->SetState(m_style == Style::Popover ? 4 + pressed : pressed);
    m_background->Invalidate();
    Invalidate();
}

void PushButton::OnResize()
{
    UI::PushButton::OnResize();
    m_background->SetRect(0, 0, GetWidth(), GetHeight());
}

void PushButton::ApplyPalette()
{
    m_normalAlpha = kNormalAlpha;
    m_pressedAlpha = kPressedAlpha;
    m_disabledAlpha = kDisabledAlpha;
    DropPreRenderedCaption();
    Invalidate();
    if (labelWindow)
        labelWindow->SetColor(GetPaletteColor(String("LabelTextColor")).ValueOr(labelWindow->GetColor()));
}

String PushButton::GetValueText() const
{
    return labelWindow ? GetLabelText() : String("");
}

void PushButton::Draw(DrawContext& context)
{
    BuildPreRenderedCaption();
    Window::Draw(context);
    DrawIcon(context);
    DrawCaption(context);
}

int PushButton::ScaledAlpha(int factor) const
{
    return static_cast<int>(std::nearbyint(static_cast<double>(GetEffectiveOpacity()) * factor / 255.0));
}

void PushButton::DrawCaption(DrawContext& context)
{
    const bool pressed = IsOn() || IsPressedLook();
    const int alpha = ScaledAlpha(IsEnabled() && pressed ? m_pressedAlpha : m_normalAlpha);
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    if (const std::shared_ptr<Image>& image = GetPreRenderedCaption()) {
        const Size size = image->GetSize();
        context.DrawBitsAt(image->GetBits(), {(W - size.width) / 2, (H - size.height) / 2}, alpha);
        return;
    }
    const String text = GetCaptionText();
    const Font* font = GetCaptionFontObject();
    if (text.IsEmpty() || !font)
        return;
    context.DrawTextInRect(*font, Rect(0, W - 1, 0, H - 1), {0, -1}, text, GetCaptionColor(), alpha, true, true);
}

void PushButton::DrawIcon(DrawContext& context)
{
    const bool pressed = IsOn() || IsPressedLook();
    const int factor = pressed ? m_pressedAlpha : (IsEnabled() ? m_normalAlpha : m_disabledAlpha);
    const bool usePressed = (pressed && HasPressedIcon()) || !HasIcon();
    DrawIconImage(context, usePressed, ScaledAlpha(factor));
}

// --- On/off push button ---------------------------------------------------------------------------------

OnOffPushButton::OnOffPushButton(Frame* frame, Window* parent, const String& name, const String& caption,
                                 ParamType* param, int variant)
    : OnOffButton(frame, parent, name, param),
      m_variant(variant),
      m_background(
          new ButtonBackground(frame, this, name + String(" Background"), 0, variant == 2 ? 3 : (variant == 3 ? 2 : 0)))
{
    SetStringProperty("Caption", caption);
    SetHeight(25);
    SetRect(0, 0, 80, 25);
    ApplyPalette();
    UpdateBackgroundState();
}

OnOffPushButton::~OnOffPushButton() = default;

void OnOffPushButton::UpdateBackgroundState()
{
    const int held = IsHeld() ? 1 : 0;
    int state = held;
    if (GetParam()->LoadValue() && IsEnabled())
        state = (m_variant == 1 || m_variant == 2 ? 9 : 7) + held;
    m_background->SetState(state);
    m_background->Invalidate();
    Invalidate();
}

void OnOffPushButton::OnParamValueChanged(bool value)
{
    OnOffButton::OnParamValueChanged(value);
    UpdateBackgroundState();
}

void OnOffPushButton::OnResize()
{
    OnOffButton::OnResize();
    m_background->SetRect(0, 0, GetWidth(), GetHeight());
}

void OnOffPushButton::ApplyPalette()
{
    auto colour = [this](const char* name) { return GetPaletteColor(String(name)); };
    SetStateCaptionColors(colour("OnOffPushButtonTextColor"), colour("SecondaryTextColor"), colour("ButtonTextColor"),
                          colour("SecondaryTextColor"));
}

} // namespace UI::Rodudod
