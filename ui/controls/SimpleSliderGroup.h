#pragma once

// UI::SimpleSliderGroup: the plain slider group of the default control kit. Plain text labels sit beside
// a slider that covers the whole group; the "Label" property may hold two lines (the second gets a label
// of its own), the readout can be replaced by a fixed text and the value range narrowed. A parameter
// whose minimum stands for minus infinity shows "-Inf" there. UI thread.

#include "ui/controls/SliderGroup.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

namespace UI {

class SimpleSliderGroup : public SliderGroup
{
public:
    static constexpr const char* kLabelProperty = "Label";
    static constexpr const char* kLabelSuffix = " Label";
    static constexpr const char* kSecondLabelSuffix = " Second Label";
    static constexpr const char* kUnitLabelSuffix = " Unit Label";
    static constexpr const char* kSliderSuffix = " Slider";
    static constexpr std::uint32_t kLabelColor = 0xFF000000u;
    static constexpr const char* kMinusInfinityText = "-Inf";

    SimpleSliderGroup(Frame* frame, Window* parent, const String& name, const String& label, int orientation,
                      Controller::FloatParam* param, bool noSlider = false);
    ~SimpleSliderGroup() override;

    Signal<> firstSignal;
    // Emitted when the label is clicked.
    Signal<> labelClicked;

    bool colorLabels = false;
    bool noWheel = false;
    // Slider positions count from the slider's maximum.
    bool inverted = false;

    void SetValueRange(float min, float max);
    void SetReadoutOverride(const String& text);
    // The value the slider's maximum position stands for, shown as the text while the parameter holds it.
    void SetMaximumText(checked_value<float> topValue, const String& topText);
    checked_value<float> GetMaximumTextValue() const { return m_topValue; }

    String GetLabelText() const override { return GetLabelProperty(); }
    String GetLabelProperty() const;
    String GetValueText() const override { return GetLabelProperty(); }
    void OnResize() override;
    void OnColorChanged() override;
    void ApplyPalette() override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    void SetValue(float value) override;
    float PositionToValue(unsigned int position) const override;
    unsigned int ValueToPosition(float value) const override;
    void UpdateReadout() override;
    value_range<float> GetValueRange() const override;
    // Every binding refreshes the minimum text.
    void OnParamChanged() override { UpdateMinimumText(); }
    void UpdateMinimumText();

private:
    void BuildParts(const String& label, int orientation, bool noSlider);
    void UpdateLabelText();
    unsigned int MaximumPosition() const;

    float m_rangeMin = 1.0f;
    float m_rangeMax = 0.0f;
    String m_readoutOverride;
    checked_value<float> m_topValue;
    String m_topText;
};

} // namespace UI
