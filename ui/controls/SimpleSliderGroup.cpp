#include "ui/controls/SimpleSliderGroup.h"

#include "ui/controls/Slider.h"
#include "ui/controls/Text.h"

#include <cstdio>
#include <string>

namespace UI {

SimpleSliderGroup::SimpleSliderGroup(Frame* frame, Window* parent, const String& name, const String& label,
                                     int orientation, Controller::FloatParam* param, bool noSlider)
    : SliderGroup(frame, parent, name, orientation == 0 ? Orientation::Horizontal : Orientation::Vertical, param)
{
    BuildParts(label, orientation, noSlider);
}

SimpleSliderGroup::~SimpleSliderGroup() = default;

std::unique_ptr<Text> SimpleSliderGroup::MakeText(const char* suffix) const
{
    auto text = std::make_unique<Text>(GetFrame(), GetParent(), GetName() + suffix, String(""),
                                       checked_value<DefaultFont>(), static_cast<int>(LayoutRole::Unplaced),
                                       checked_value<Point>(), checked_value<std::uint32_t>(), checked_value<String>(),
                                       true);
    text->SetDeletedWithParent(false);
    return text;
}

void SimpleSliderGroup::BuildParts(const String& label, int orientation, bool noSlider)
{
    std::unique_ptr<Text> labelText = MakeText(kLabelSuffix);
    labelText->SetEnabled(true);
    Text* labelWindow = labelText.get();
    SetLabel(std::move(labelText));
    SetSecondLabel(nullptr);
    if (Property* p = AddStringProperty(kLabelProperty, "String", label))
        Util::ConnectTrackedSlot(p->Changed(), [this] { UpdateLabelText(); }, *this);
    SetUnitLabel(MakeText(kUnitLabelSuffix));
    SetLayoutRole(LayoutRole::Placed);
    Util::ConnectTrackedSlot(labelWindow->clicked, [this] {
        FocusSlider();
        labelClicked();
    }, *this);
    if (!noSlider) {
        auto* slider = new Slider(GetFrame(), this, GetName() + kSliderSuffix, orientation);
        slider->SetLayoutRole(LayoutRole::Placed);
        SetSliderWindow(slider);
        ConnectParts();
        if (orientation == 0)
            SetSize(100, 21);
        else
            SetSize(41, 100);
        UpdateReadout();
        UpdateSliderFromParam();
    }
    UpdateLabelText();
    if (orientation == 0)
        SetIntProperty("Label Y Offset", -labelWindow->GetHeight() - 2);
    ApplyPalette();
    SyncFromParam();
}

String SimpleSliderGroup::GetLabelProperty() const
{
    const checked_value<String> text = GetStringProperty(kLabelProperty);
    return text ? *text : String("");
}

void SimpleSliderGroup::UpdateLabelText()
{
    ApplyLabelText(GetLabelProperty(), [this] {
        std::unique_ptr<Text> second = MakeText(kSecondLabelSuffix);
        second->SetColor(kLabelColor);
        return second;
    });
}

void SimpleSliderGroup::OnResize() { PlaceSliderAndLabels({0, 0}); }

void SimpleSliderGroup::OnColorChanged()
{
    if (Slider* slider = GetSlider())
        slider->SetColor(GetColor());
    if (!colorLabels)
        return;
    for (Text* label : {GetLabel(), GetSecondLabel()})
        if (label)
            label->SetColor(GetColor());
}

void SimpleSliderGroup::ApplyPalette()
{
    SetPropertyValue("Label Color", Util::ValueHolder::Of(kLabelColor));
    for (Text* label : {GetLabel(), GetSecondLabel(), GetUnitLabel()})
        if (label)
            label->SetColor(kLabelColor);
}

bool SimpleSliderGroup::OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags)
{
    return !noWheel && SliderGroup::OnMouseWheel(point, delta, flags);
}

// Set from code, a value takes the road of a typed one.
void SimpleSliderGroup::SetValue(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    CommitTypedValue(String::FromStd(text));
}

void SimpleSliderGroup::SetValueRange(float min, float max)
{
    m_rangeMin = min;
    m_rangeMax = max;
    UpdateSliderFromParam();
    UpdateReadout();
}

void SimpleSliderGroup::SetReadoutOverride(const String& text)
{
    m_readoutOverride = text;
    UpdateReadout();
}

void SimpleSliderGroup::UpdateReadout()
{
    if (m_readoutOverride.IsEmpty()) {
        SliderGroup::UpdateReadout();
        return;
    }
    if (Slider* slider = GetSlider())
        slider->SetReadoutText(m_readoutOverride);
}

value_range<float> SimpleSliderGroup::GetValueRange() const
{
    if (m_rangeMax >= m_rangeMin)
        return {m_rangeMin, m_rangeMax};
    return SliderGroup::GetValueRange();
}

} // namespace UI
