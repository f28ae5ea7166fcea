#pragma once

// UI::CheckBox: a two-state button bound to a boolean parameter. It draws a square box (filled inside
// while checked), toggles its parameter on every click, shows its text in a label window placed beside
// it as a sibling, resets the parameter to its default on Alt+click, reports an undo text for every
// user change and can make its label blink in a pulse colour while it is checked. UI thread.

#include "ui/controls/Button.h"
#include "ui/controls/ParamView.h"
#include "ui/controls/PulseOverlayTimer.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class MultiText;

class CheckBox : public Button, public ParamView<bool>, public PulseOverlayTimerClient
{
public:
    struct Options
    {
        // Keeps the box's own Alt+click from resetting the value; Alt+click on the label still resets.
        bool noAltClickReset = false;
    };
    static constexpr const char* kLabelProperty = "Label";
    static constexpr const char* kLabelNameFormat = "CheckBox %1 Label Text";
    static constexpr const char* kUndoFormat = "%1: %2";
    static constexpr std::int32_t kLabelLineSpacing = -3;
    static constexpr int kDisabledAlpha = 68;
    static constexpr std::uint8_t kPulsePhaseThreshold = 128;

    CheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param,
             Options options);
    CheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param)
        : CheckBox(frame, parent, name, label, param, Options())
    {
    }
    ~CheckBox() override;

    Signal<> toggled;
    Signal<> checkedChanged;

    bool labelCentered = false;
    bool labelColorFollowsState = true;
    Point labelOffset;
    std::int32_t labelGap = 4;

    bool IsChecked() const;
    void SetChecked(bool checked);
    void ResetToDefault();
    MultiText* GetLabel() const { return m_label.get(); }

    void SetPulseOverlayTimer(PulseOverlayTimer* timer);
    void SetPulseOverlayColor(checked_value<std::uint32_t> colour);
    bool IsPulsing() const { return m_registered; }
    bool GetPulsePhase() const { return m_pulsePhase; }

    virtual void OnLabelPropertyChanged();
    virtual void OnToggled();
    virtual void OnOverlayChanged() {}
    virtual void FitLabel();

    void Draw(DrawContext& context) override;
    Rect GetFocusRect() const override;
    String GetClassName() const override { return String("CheckBox"); }
    void OnShow() override;
    void OnHide() override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnColorChanged() override { UpdateOverlayColor(); }
    void OnAlphaChanged() override;
    void Refresh() override { FitLabel(); }
    void OnParamValueChanged(bool) override;
    void OnPulse(std::int32_t state, std::uint8_t intensity) override;

private:
    void CreateLabel();
    void OnClicked();
    void OnLabelClicked();
    void RecordUndoText();
    void UpdateOverlayColor();
    void UpdatePulseRegistration();
    void OverlayChanged();
    void LeaveTimer();

    Options m_options;
    std::unique_ptr<MultiText> m_label;
    checked_value<std::uint32_t> m_pulseColor;
    checked_value<std::uint32_t> m_activeLabelColor;
    PulseOverlayTimer* m_pulseTimer = nullptr;
    SignalConnection m_timerDestroyed;
    bool m_pulsePhase = false;
    bool m_registered = false;
};

} // namespace UI
