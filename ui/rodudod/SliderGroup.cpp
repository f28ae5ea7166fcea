#include "ui/rodudod/SliderGroup.h"

#include "plugincore/controller/FloatParam.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/Slider.h"
#include "ui/rodudod/SliderReadoutText.h"

#include <cmath>
#include <cstdio>

namespace UI::Rodudod {

namespace {

constexpr std::uint32_t kUnsetColor = 0x000F0F0F;

} // namespace

SliderGroup::SliderGroup(Frame* frame, Window* parent, const String& name, const String& label, int orientation,
                         Controller::FloatParam* param, int sliderKind)
    : UI::SliderGroup(frame, parent, name, orientation == 0 ? Orientation::Horizontal : Orientation::Vertical, param)
{
    AddStyleClass(String(kStyleClass));
    SetCopyPasteAllowed(true);
    SetEditAllowed(false);

    std::unique_ptr<Text> labelText = MakeSiblingText(" Label");
    Text* labelWindow = labelText.get();
    SetLabel(std::move(labelText));
    SetUnitLabel(MakeSiblingText(" Unit Label"));
    SetSecondLabel(nullptr);

    auto on = [this](Property* property, auto handler) {
        if (property)
            Util::ConnectTrackedSlot(property->Changed(), handler, *this);
    };
    on(AddStringProperty(kLabelProperty, "String", label), [this] { UpdateLabelText(); });
    labelWindow->SetEnabled(true);
    Util::ConnectTrackedSlot(
        labelWindow->clicked,
        [this] {
            FocusSlider();
            labelPressed();
        },
        *this);

    on(AddBoolProperty(kMinMaxLabelsProperty, "Bool", false), [this] { UpdateRangeLabels(); });
    m_minLabel = new SliderReadoutText(frame, this, String("Min Label"), String(""));
    m_maxLabel = new SliderReadoutText(frame, this, String("Max Label"), String(""));
    for (SliderReadoutText* end : {m_minLabel, m_maxLabel}) {
        end->SetBackgroundVisible(false);
        end->SetAutoSize(true);
    }
    auto applyRangeColor = [this] {
        const std::uint32_t colour = GetPropertyValue<std::uint32_t>(kMinMaxLabelColorProperty).ValueOr(kUnsetColor);
        m_minLabel->SetColor(colour);
        m_maxLabel->SetColor(colour);
    };
    on(AddColorProperty(kMinMaxLabelColorProperty, kUnsetColor), applyRangeColor);
    applyRangeColor();
    UpdateRangeLabels();

    on(AddBoolProperty(kShowUnitsProperty, "Bool", false), [this] { UpdateUnitsLabel(); });
    on(AddStringProperty(kUnitsTextProperty, "String", "dB"), [this] {
        m_unitsText = GetStringProperty(kUnitsTextProperty).ValueOr(String(""));
        UpdateUnitsLabel();
    });
    m_unitsText = GetStringProperty(kUnitsTextProperty).ValueOr(String("dB"));
    on(AddUIntProperty(kDecimalsProperty, "UInt", 1), [this] {
        SetNumReadoutDecimals(static_cast<int>(GetPropertyValue<std::uint32_t>(kDecimalsProperty).ValueOr(1)));
    });

    m_styledSlider = new Slider(frame, this, name + String(" Slider"), orientation, sliderKind);
    SetSliderWindow(m_styledSlider);
    ConnectParts();
    const Rect r = GetRect();
    SetRect(r.left, r.top, orientation == 0 ? 100 : 41, orientation == 0 ? 21 : 100);
    UpdateReadout();
    UpdateSliderFromParam();
    UpdateLabelText();

    for (const char* offset : {"Custom Edit Box X Offset", "Custom Edit Box Y Offset"}) {
        on(AddIntProperty(offset, "Int", 0), [this, offset] {
            if (m_styledSlider)
                m_styledSlider->SetIntProperty(offset, GetPropertyValue<std::int32_t>(offset).ValueOr(0));
        });
        m_styledSlider->SetIntProperty(offset, GetPropertyValue<std::int32_t>(offset).ValueOr(0));
    }
    auto applySnap = [this] {
        const float step = GetPropertyValue<float>(kSnapStepProperty).ValueOr(0.0f);
        SetValueQuantum(step != 0.0f ? checked_value<double>(step) : checked_value<double>());
        SetSnapTypedValues(BoolProperty(kSnapWhileEditingProperty));
    };
    on(AddFloatProperty(kSnapStepProperty, "Float", 0.0f), applySnap);
    on(AddBoolProperty(kSnapWhileEditingProperty, "Bool", false), applySnap);
    applySnap();

    ApplyPalette();
    // The base bound the constructor's parameter before this class existed.
    OnParamChanged();
    SyncFromParam();
}

SliderGroup::~SliderGroup() = default;

String SliderGroup::GetLabelText() const
{
    return GetStringProperty(kLabelProperty).ValueOr(String(""));
}

void SliderGroup::UpdateLabelText()
{
    ApplyLabelText(GetLabelText(), [this] {
        std::unique_ptr<Text> second = MakeSiblingText(" Second Label");
        second->SetColor(m_labelColor);
        return second;
    });
}

String SliderGroup::FormatRangeEnd(float value)
{
    const double v = std::fabs(value) < 1e-6f ? 0.0 : static_cast<double>(value);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    // "-0" is shown as "0".
    return String(std::string(text) == "-0" ? "0" : text);
}

void SliderGroup::UpdateRangeLabels()
{
    if (!m_minLabel || !m_maxLabel)
        return;
    const value_range<float> range = GetParam()->GetRange();
    m_minLabel->SetText(FormatRangeEnd(range.min));
    m_maxLabel->SetText(FormatRangeEnd(range.max));
    if (BoolProperty(kMinMaxLabelsProperty)) {
        m_minLabel->MoveTo(0, 0);
        m_maxLabel->MoveTo(GetWidth() - m_maxLabel->GetWidth(), 0);
        m_minLabel->Show();
        m_maxLabel->Show();
        m_minLabel->SendToBack();
        m_maxLabel->SendToBack();
    } else {
        m_minLabel->Hide();
        m_maxLabel->Hide();
    }
    UpdateLabelText();
}

void SliderGroup::UpdateUnitsLabel()
{
    if (!m_styledSlider)
        return;
    m_styledSlider->ShowUnitsLabel(BoolProperty(kShowUnitsProperty));
    m_styledSlider->SetUnitsText(m_unitsText);
}

void SliderGroup::AppendTabOrder(std::vector<Window*>& windows) const
{
    if (!m_styledSlider)
        return;
    windows.push_back(m_styledSlider);
    windows.push_back(m_styledSlider->GetReadoutTextWindow());
}

void SliderGroup::OnPropertiesChanged()
{
    UpdateReadout();
    UpdateUnitsLabel();
}

void SliderGroup::OnEnabledChanged(bool enabled)
{
    if (m_styledSlider)
        m_styledSlider->SetEnabledLook(enabled);
    if (Text* label = GetLabel())
        label->SetAlpha(enabled ? 255u : kDisabledLabelAlpha);
}

void SliderGroup::OnResize()
{
    PlaceSliderAndLabels({2, -1});
    if (m_styledSlider) {
        m_styledSlider->SetUnitLabelOffsets(GetUnitLabelOffset());
        UpdateSliderFromParam();
        UpdateSliderMark();
    }
}

void SliderGroup::OnColorChanged()
{
    if (m_styledSlider)
        m_styledSlider->SetColor(GetColor());
}

void SliderGroup::ApplyPalette()
{
    m_labelColor = GetPaletteColor(String("LabelTextColor")).ValueOr(0);
    for (Text* label : {GetLabel(), GetSecondLabel()})
        if (label)
            label->SetColor(m_labelColor);
}

void SliderGroup::SetValue(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    CommitTypedValue(String(text));
}

void SliderGroup::ConnectParts()
{
    UI::SliderGroup::ConnectParts();
    if (!m_styledSlider)
        return;
    Util::ConnectTrackedSlot(
        m_styledSlider->readoutPressed, [this] { readoutPressed(); }, *this);
    Util::ConnectTrackedSlot(
        m_styledSlider->readoutRightPressed,
        [this](const Point& point, unsigned int flags) {
            // The point comes in frame coordinates; the group's menu wants its own.
            OnRightButtonDown(point - GetAbsolutePosition(), flags);
        },
        *this);
}

void SliderGroup::OnParamChanged()
{
    Controller::FloatParam* param = GetParam();
    if (param->MinimumIsMinusInfinity())
        SetMinimumText(param->GetRange().min, String("-Inf"));
    else
        SetMinimumText({}, String(""));
    UpdateRangeLabels();
}

} // namespace UI::Rodudod
