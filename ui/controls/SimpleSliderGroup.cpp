#include "ui/controls/SimpleSliderGroup.h"

#include "ui/controls/Slider.h"
#include "ui/controls/Text.h"

#include <algorithm>
#include <string>

namespace UI {

SimpleSliderGroup::SimpleSliderGroup(Frame* frame, Window* parent, const String& name, const String& label,
                                     int orientation, Controller::FloatParam* param, bool noSlider)
    : SliderGroup(frame, parent, name, orientation == 0 ? Orientation::Horizontal : Orientation::Vertical, param)
{
    BuildParts(label, orientation, noSlider);
}

SimpleSliderGroup::~SimpleSliderGroup() = default;

void SimpleSliderGroup::BuildParts(const String& label, int orientation, bool noSlider)
{
    std::unique_ptr<Text> labelText = MakeSiblingText(kLabelSuffix);
    labelText->SetEnabled(true);
    Text* labelWindow = labelText.get();
    SetLabel(std::move(labelText));
    SetSecondLabel(nullptr);
    if (Property* p = AddStringProperty(kLabelProperty, "String", label))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { UpdateLabelText(); }, *this);
    SetUnitLabel(MakeSiblingText(kUnitLabelSuffix));
    SetLayoutRole(LayoutRole::Placed);
    Util::ConnectTrackedSlot(
        labelWindow->clicked,
        [this] {
            FocusSlider();
            labelClicked();
        },
        *this);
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
        Util::ConnectTrackedSlot(
            slider->handleReadoutRequested, [this](bool show) { SetReadoutVisible(show); }, *this);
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
        std::unique_ptr<Text> second = MakeSiblingText(kSecondLabelSuffix);
        second->SetColor(kLabelColor);
        return second;
    });
}

void SimpleSliderGroup::OnResize()
{
    PlaceSliderAndLabels({0, 0});
}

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
    CommitTypedValue(String("%1").Arg(value));
}

void SimpleSliderGroup::SetValueRange(float min, float max)
{
    m_rangeMin = min;
    m_rangeMax = max;
    UpdateMinimumText();
    UpdateSliderFromParam();
    UpdateReadout();
}

void SimpleSliderGroup::UpdateMinimumText()
{
    if (GetParam()->MinimumIsMinusInfinity())
        SetMinimumText(GetValueRange().min, String(kMinusInfinityText));
    else
        SetMinimumText({}, String());
}

void SimpleSliderGroup::SetMaximumText(checked_value<float> topValue, const String& topText)
{
    m_topValue = topValue;
    m_topText = topText;
}

unsigned int SimpleSliderGroup::MaximumPosition() const
{
    const Slider* slider = GetSlider();
    return slider ? static_cast<unsigned int>(std::max(0, slider->GetMaximumPosition())) : 0u;
}

float SimpleSliderGroup::PositionToValue(unsigned int position) const
{
    if (!GetSlider())
        return SliderGroup::PositionToValue(position);
    const unsigned int last = MaximumPosition();
    const unsigned int p = inverted ? last - std::min(position, last) : position;
    const checked_value<float> bottom = GetMinimumTextValue();
    if (bottom && p == 0)
        return *bottom;
    if (m_topValue && p >= last)
        return *m_topValue;
    return SliderGroup::PositionToValue(p);
}

unsigned int SimpleSliderGroup::ValueToPosition(float value) const
{
    if (!GetSlider())
        return SliderGroup::ValueToPosition(value);
    const unsigned int last = MaximumPosition();
    const checked_value<float> bottom = GetMinimumTextValue();
    unsigned int p = 0;
    if (bottom && value == *bottom)
        p = 0;
    else if (m_topValue && value == *m_topValue)
        p = last;
    else
        p = std::min(SliderGroup::ValueToPosition(value), last);
    return inverted ? last - p : p;
}

void SimpleSliderGroup::SetReadoutOverride(const String& text)
{
    m_readoutOverride = text;
    UpdateReadout();
}

void SimpleSliderGroup::UpdateReadout()
{
    Slider* slider = GetSlider();
    if (!m_readoutOverride.IsEmpty()) {
        if (slider)
            slider->SetReadoutText(m_readoutOverride);
        return;
    }
    if (slider && m_topValue && !m_topText.IsEmpty() && GetValue() == *m_topValue) {
        slider->SetReadoutText(m_topText);
        return;
    }
    SliderGroup::UpdateReadout();
}

value_range<float> SimpleSliderGroup::GetValueRange() const
{
    if (m_rangeMax >= m_rangeMin)
        return {m_rangeMin, m_rangeMax};
    return SliderGroup::GetValueRange();
}

} // namespace UI
