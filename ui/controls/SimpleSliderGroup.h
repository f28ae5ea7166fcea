#pragma once

// UI::SimpleSliderGroup: the plain slider group of the default control kit. Plain text labels sit beside
// a slider that covers the whole group; the "Label" property may hold two lines (the second gets a label
// of its own), the readout can be replaced by a fixed text and the value range narrowed. UI thread.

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

    SimpleSliderGroup(Frame* frame, Window* parent, const String& name, const String& label, int orientation,
                      Controller::FloatParam* param, bool noSlider = false);
    ~SimpleSliderGroup() override;

    Signal<> firstSignal;
    // Emitted when the label is clicked.
    Signal<> labelClicked;

    bool colorLabels = false;
    bool noWheel = false;

    void SetValueRange(float min, float max);
    void SetReadoutOverride(const String& text);

    String GetLabelText() const override { return GetLabelProperty(); }
    String GetLabelProperty() const;
    String GetValueText() const override { return GetLabelProperty(); }
    void OnResize() override;
    void OnColorChanged() override;
    void ApplyPalette() override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    void SetValue(float value) override;
    void UpdateReadout() override;
    value_range<float> GetValueRange() const override;

private:
    void BuildParts(const String& label, int orientation, bool noSlider);
    std::unique_ptr<Text> MakeText(const char* suffix) const;
    void UpdateLabelText();

    float m_rangeMin = 1.0f;
    float m_rangeMax = 0.0f;
    String m_readoutOverride;
};

} // namespace UI
