#include "ui/rodudod/RadioButton.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/Text.h"
#include "ui/draw/AGGPainter.h"

#include <algorithm>

namespace UI::Rodudod {

namespace {

constexpr float kRingWidth = 1.0f;
// 1 - 0.25 / max(1, width^2).
constexpr double kRingGamma = 1.0 - 0.25 / std::max(1.0, static_cast<double>(kRingWidth* kRingWidth));

} // namespace

RadioButton::RadioButton(Frame* frame, Window* parent, const String& name, const String& label, ParamType* param,
                         unsigned int buttonNumber, std::uint32_t style)
    : UI::RadioButton(frame, parent, name, param, buttonNumber)
{
    if (Property* p = AddUIntProperty(kStyleProperty, "UInt", style))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { Invalidate(); }, *this);
    SetLabelText(label);
    SetLabelYOffset(-1);
    AutoSize();
    ApplyPalette();
}

RadioButton::~RadioButton() = default;

std::uint32_t RadioButton::GetStyle() const
{
    return GetPropertyValue<std::uint32_t>(kStyleProperty).ValueOr(0);
}

void RadioButton::Draw(DrawContext& context)
{
    AGGPainter painter(String(kRendererName), context);
    painter.SetRendererOption(AGGPainter::kOptionStraightAlpha);
    if (GetStyle() == kRingStyle) {
        const float c = 6.0f * GetFrame()->GetScaleFactor();
        if (IsSelected())
            painter.FillCircle(c, c, 2.0f, kRingDotColor);
        painter.StrokeCircle(c, c, kRingWidth, 5.5f, kRingColor, kRingGamma);
    } else {
        auto colour = [this](const char* name) { return GetPaletteColor(String(name)).ValueOr(0); };
        const std::uint32_t background = colour("RadioButtonBackgroundColor");
        const float c = 8.0f;
        painter.FillCircle(c, c, 6.5f, background);
        painter.FillCircle(c, c, 3.0f, IsSelected() ? colour("RadioButtonOnColor") : background);
        painter.StrokeCircle(c, c, kRingWidth, 6.5f, colour("RadioButtonOutlineColor"), kRingGamma);
    }
    Window::Draw(context);
}

void RadioButton::ApplyPalette()
{
    if (Text* label = GetLabel())
        label->SetColor(GetPaletteColor(String("LabelTextColor")).ValueOr(0));
}

} // namespace UI::Rodudod
