#pragma once

// UI::SliderGroup: the common base of the controls that edit one float parameter with a slider. It maps
// slider positions to values through the tapers and back, follows the parameter, turns drags, fine drags,
// Shift clicks, resets, key steps, the wheel, typed text and the Copy/Paste/Edit menu into parameter
// values, builds the readout and raises undo texts. Concrete groups create the label, the unit label (and
// a second label if they want one) as siblings, the slider as a child, hand them over and call
// ConnectParts, UpdateReadout and UpdateSliderFromParam. UI thread.

#include "ui/controls/SliderGroupBase.h"

#include "plugincore/controller/ValueRange.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"
#include "ui/properties/PropertyEnums.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Controller {
class EnumParam;
}

namespace UI {

class Text;

class SliderGroup : public SliderGroupBase
{
public:
    static constexpr const char* kClassName = "SliderGroup";
    static constexpr std::int32_t kLayoutSize = 50;
    static constexpr std::uint8_t kDisabledLabelOpacity = 90;
    // More readout decimals than this freeze the readout.
    static constexpr int kFrozenReadoutDecimals = 25;
    // The context menu's commands.
    enum MenuCommand : int { kCopy = 0, kPaste = 1, kEdit = 2 };

    SliderGroup(Frame* frame, Window* parent, const String& name, Orientation orientation,
                Controller::FloatParam* param);
    ~SliderGroup() override;

    Signal<> UserValueChanged;
    Signal<> SliderFocusGained;
    Signal<> SliderFocusLost;
    Signal<> InlineEditRequested;
    Signal<> UserInteraction;
    Signal<SliderGroup*> ResetPerformed;

    // --- Window ----------------------------------------------------------------------------------------
    Window* GetFocusProxy() const override;
    String GetClassName() const override { return String(kClassName); }
    bool IsPassive() const override { return false; }
    void OnShow() override;
    void OnHide() override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnColorChanged() override;
    void OnAlphaChanged() override;
    void ApplyMetric(std::uint32_t number, std::int32_t value) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;

    // --- ParamView -------------------------------------------------------------------------------------
    void OnParamValueChanged(float) override;

    // --- The group's virtual operations ------------------------------------------------------------------
    Slider* GetSlider() const override { return m_slider; }
    virtual Text* GetLabel() const { return m_label.get(); }
    virtual float PositionToValue(unsigned int position) const;
    virtual unsigned int ValueToPosition(float value) const;
    virtual void SetReadoutVisible(bool visible);
    virtual void StoreValueBeforeEdit();
    virtual void OnSliderMoved(unsigned int position);
    virtual void OnFineDrag(unsigned int startPosition, int pixelOffset);
    virtual void OnSliderDragged(unsigned int) {}
    virtual void FinishEdit();
    virtual void CommitTypedValue(const String& typed);
    // Text the user confirmed in the readout's in-line editor: typed as it stands when it changed.
    void CommitEnteredText(const String& text);
    virtual void OnMenuCommand(int command);
    virtual void SyncPartsVisibility();
    virtual void RecordUndo();
    virtual void UpdateSliderFromParam();
    virtual void UpdateReadout();
    virtual void UpdateSliderMark();
    virtual void OnScaleTypeChanged() {}
    virtual void ResetToDefault();
    virtual void BeginGesture() { GrabParam(); }
    virtual void EndGesture() { ReleaseParam(); }
    virtual void StepValue(bool up, checked_value<unsigned int> magnitude);
    virtual void CommitUndo();
    virtual void FocusSlider();
    virtual value_range<float> GetValueRange() const;
    virtual void ConnectParts();
    virtual void SetValueFromUser(float value);
    virtual void OnLabelColorChanged();

    // --- Non-virtual operations ------------------------------------------------------------------------
    Orientation GetOrientation() const;
    SliderScaleType GetScaleType() const;
    float GetInverseRatioPercent() const;
    void SetLabelOffset(std::int32_t x, std::int32_t y);
    void SetUnitLabelOffset(std::int32_t x, std::int32_t y);
    void SetUnitLabelText(const String& text);
    void SetMinimumText(checked_value<float> bottomValue, const String& bottomText);
    void SetMaxReadoutDecimals(int decimals);
    void SetNumReadoutDecimals(int decimals);
    void SetSliderMark(checked_value<float> mark);
    // Snap to integer, then to the value quantum.
    float Quantize(float value) const;

    // What concrete groups set up.
    void SetLabel(std::unique_ptr<Text> label);
    void SetSecondLabel(std::unique_ptr<Text> label);
    void SetUnitLabel(std::unique_ptr<Text> label);
    void SetSliderWindow(Slider* slider) { m_slider = slider; }
    void SetCopyPasteAllowed(bool allowed) { m_copyPasteAllowed = allowed; }
    void SetEditAllowed(bool allowed) { m_editAllowed = allowed; }
    void SetSnapTypedValues(bool snap) { m_snapTypedValues = snap; }
    void SetValueQuantum(checked_value<double> quantum) { m_valueQuantum = quantum; }

    Text* GetSecondLabel() const { return m_secondLabel.get(); }
    Text* GetUnitLabel() const { return m_unitLabel.get(); }
    float GetValueBeforeEdit() const { return m_valueBeforeEdit; }
    // The value slider position 0 stands for, set with SetMinimumText.
    checked_value<float> GetMinimumTextValue() const { return m_bottomValue; }
    Point GetLabelOffset() const { return {m_labelOffsetX, m_labelOffsetY}; }
    Point GetUnitLabelOffset() const { return {m_unitLabelOffsetX, m_unitLabelOffsetY}; }
    int GetNumReadoutDecimals() const { return m_readoutDecimals; }
    int GetMaxReadoutDecimals() const { return m_maxReadoutDecimals; }
    bool IsSnapToInteger() const { return m_snapToInteger; }
    Util::Clipboard::Format GetClipboardFormat() const { return m_clipboardFormat; }
    Controller::EnumParam* GetReadoutEnum() const { return m_readoutEnum; }
    bool IsKeyStepOpen() const { return m_keyStepOpen; }

protected:
    // A self-sizing label in the group's parent, named the group's name + suffix, not deleted with that
    // parent (the group owns it).
    std::unique_ptr<Text> MakeSiblingText(const char* suffix) const;
    // The label shows the text up to its first line feed and a second label (made by makeSecond when
    // missing) the rest; without a line feed the second label goes. Then the group is laid out.
    void ApplyLabelText(const String& text, const std::function<std::unique_ptr<Text>()>& makeSecond);
    // The slider covers the group; the labels stand around it in the parent, the first label moved by
    // labelShift from where the plain group puts it.
    void PlaceSliderAndLabels(Point labelShift);
    // Reads the bound parameter's value.
    float GetValue() const { return GetParam()->LoadValue(); }
    // The readout decimals, a negative count taken as 0.
    int GetDecimals() const { return m_readoutDecimals < 0 ? 0 : m_readoutDecimals; }
    bool IsRatioScale() const;

private:
    void RegisterProperties(Orientation orientation);
    void FitToSlider();
    void ResolveReadoutEnum();
    void OnOrientationPropertyChanged();
    void OnScaleOrRatioPropertyChanged(bool scaleType);
    void SetOffsetProperties(const char* nameX, const char* nameY, std::int32_t x, std::int32_t y, std::int32_t storedX,
                             std::int32_t storedY);
    std::int32_t ReadIntProperty(const char* name) const;
    bool IsOnMenuArea(Point point) const;
    checked_value<float> ReadClipboardValue() const;
    String FormatReadout(float value) const;
    float ClampToRange(float value) const;

    SignalConnection m_sliderPositionConnection;
    Util::Clipboard::Format m_clipboardFormat = 0;
    std::uint32_t m_labelColor = 0xFFFFFFFFu;
    float m_valueBeforeEdit = 0.0f;
    std::int32_t m_labelOffsetX = 0, m_labelOffsetY = 0;
    std::int32_t m_unitLabelOffsetX = 0, m_unitLabelOffsetY = 0;
    checked_value<float> m_bottomValue;
    String m_bottomText;
    bool m_autoAdjustDecimals = false;
    int m_readoutDecimals = 1;
    int m_maxReadoutDecimals = 2;
    bool m_copyPasteAllowed = true;
    bool m_editAllowed = true;
    checked_value<float> m_sliderMark;
    std::unique_ptr<Text> m_label;
    std::unique_ptr<Text> m_secondLabel;
    std::unique_ptr<Text> m_unitLabel;
    Slider* m_slider = nullptr;
    bool m_keyStepOpen = false;
    bool m_snapToInteger = false;
    bool m_snapTypedValues = false;
    checked_value<double> m_valueQuantum;
    checked_value<std::uint32_t> m_inlineEditPrecision;
    Controller::EnumParam* m_readoutEnum = nullptr;
    SignalConnection m_readoutEnumDestroyed;
    // Tracks every connection from the slider: dropped first, so no slider signal reaches a dying group.
    std::unique_ptr<Trackable> m_sliderSlots = std::make_unique<Trackable>();
};

} // namespace UI
