#pragma once

// UI::Rodudod::SliderGroup: the styled slider group: the generic group's binding, tapers, readout, steps,
// Copy/Paste menu and undo, with a styled slider (which draws the readout and opens the in-line editor),
// a label that may break into a second line, a unit label, optional labels for the ends of the range and
// style properties for them. UI thread.

#include "ui/controls/SliderGroup.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI::Rodudod {

class Slider;
class SliderReadoutText;

class SliderGroup : public UI::SliderGroup
{
public:
    static constexpr const char* kTypeName = "Rodudod SliderGroup";
    static constexpr const char* kStyleClass = "SliderGroup";
    static constexpr const char* kLabelProperty = "Label";
    static constexpr const char* kMinMaxLabelsProperty = "Draw Min/Max Value Labels";
    static constexpr const char* kMinMaxLabelColorProperty = "Min/Max Label Color";
    static constexpr const char* kShowUnitsProperty = "Show Label For Units";
    static constexpr const char* kUnitsTextProperty = "Text Of Units Label";
    static constexpr const char* kDecimalsProperty = "Readout Decimal Precision";
    static constexpr const char* kSnapStepProperty = "Snap Step While Dragging";
    static constexpr const char* kSnapWhileEditingProperty = "Snap While Editing";
    static constexpr std::uint8_t kDisabledLabelAlpha = 120;

    SliderGroup(Frame* frame, Window* parent, const String& name, const String& label, int orientation = 0,
                Controller::FloatParam* param = nullptr, int sliderKind = 0);
    ~SliderGroup() override;

    // The slider's readout was pressed.
    Signal<> readoutPressed;
    // The label was pressed.
    Signal<> labelPressed;

    Slider* GetStyledSlider() const { return m_styledSlider; }
    SliderReadoutText* GetMinLabel() const { return m_minLabel; }
    SliderReadoutText* GetMaxLabel() const { return m_maxLabel; }
    const String& GetUnitsText() const { return m_unitsText; }
    // Appends the slider, then its edit box (the readout).
    void AppendTabOrder(std::vector<Window*>& windows) const;

    void UpdateLabelText();
    void UpdateRangeLabels();
    void UpdateUnitsLabel();
    // A range end as the range labels show it: no decimals, below 1e-6 in magnitude 0.
    static String FormatRangeEnd(float value);

    void OnPropertiesChanged() override;
    String GetValueText() const override { return GetLabelText(); }
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnColorChanged() override;
    void ApplyPalette() override;
    String GetLabelText() const override;
    void SetValue(float value) override;
    void ConnectParts() override;
    void OnParamChanged() override;

private:
    bool BoolProperty(const char* name) const { return GetPropertyValue<bool>(name).ValueOr(false); }

    String m_unitsText;
    std::uint32_t m_labelColor = 0;
    Slider* m_styledSlider = nullptr;
    SliderReadoutText* m_minLabel = nullptr;
    SliderReadoutText* m_maxLabel = nullptr;
};

} // namespace UI::Rodudod
