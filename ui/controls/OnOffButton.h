#pragma once

// UI::OnOffButton: the two-state image button, bound to a bool parameter. A click flips the parameter
// and records "<prefix>: On" or "...: Off"; an Alt-click puts the parameter back to its default. It draws
// one of four images by state (on or off, held down or not), or a disabled image, optionally tinted with
// an overlay colour, then an optional centred caption whose colour follows the state. "Inverted" swaps
// the images and tints, never the caption colour or the undo text. Given a pulse timer it is the timer's
// client while its parameter is true. UI thread.

#include "ui/controls/ParamView.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/PulseOverlayTimer.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"

#include <cstdint>
#include <memory>

namespace UI {

class OnOffButton : public PixmapButton, public ParamView<bool>, public PulseOverlayTimerClient
{
public:
    static constexpr const char* kClassName = "OnOffButton";
    static constexpr const char* kUndoFormat = "%1: %2";
    static constexpr const char* kOnText = "On";
    static constexpr const char* kOffText = "Off";

    OnOffButton(Frame* frame, Window* parent, const String& name, ParamType* param);
    ~OnOffButton() override;

    // SetIsOn changed the parameter.
    Signal<> changed;

    // The parameter's value.
    bool IsOn() const { return GetParam()->LoadValue(); }
    void SetIsOn(bool value);
    void SetCaption(const String& text) override;
    String GetCaption() const;
    void ResetToDefault();
    void RecordUndoText();

    // --- Virtual operations ------------------------------------------------------------------------
    virtual void SetCaptionColors(std::uint32_t on, std::uint32_t off);
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Toggle();
    virtual void Repaint() { Invalidate(); }
    virtual void RecordUndo() { RecordUndoText(); }

    std::shared_ptr<Image> GetCurrentImage() override;
    // The overlay images set by SetOverlayImages: the first serves while the parameter is true, the second
    // while it is false.
    std::shared_ptr<Image> GetOverlay(Point& point) const override;

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    String GetValueText() const override;
    void OnParamValueChanged(bool) override;
    void OnPulse(std::int32_t, std::uint8_t) override { Invalidate(); }
    PulseOverlayTimer* GetPulseTimer() const { return m_pulseTimer; }
    // Null detaches; the timer must outlive the button or be detached first.
    void SetPulseTimer(PulseOverlayTimer* timer);
    bool IsPulseClient() const { return m_pulseRegistered; }

protected:
    // The caption colour of each state; an unset one draws in "Color".
    void SetStateCaptionColors(checked_value<std::uint32_t> on, checked_value<std::uint32_t> onDown,
                               checked_value<std::uint32_t> off, checked_value<std::uint32_t> offDown);
    bool IsHeld() const { return PixmapButton::IsOn(); }

private:
    void RegisterProperties();
    // On-ness for the image and its tint: the parameter, inverted with "Inverted".
    bool IsDrawnOn() const;
    bool GetBoolProperty(const char* name) const;
    std::uint32_t GetColorProperty(const char* name) const;
    // The property's colour into both fields of its state.
    void ReadCaptionColor(const char* name, checked_value<std::uint32_t>& normal, checked_value<std::uint32_t>& down);
    void FitSize();
    // Registers with the pulse timer while the parameter is true, unregisters while it is false.
    void UpdatePulseRegistration();

    std::shared_ptr<Image> m_onImage, m_onDownImage, m_offImage, m_offDownImage;
    std::shared_ptr<Image> m_disabledImage, m_disabledOffImage;
    checked_value<std::uint32_t> m_captionFont;
    checked_value<std::uint32_t> m_captionOn, m_captionOnDown, m_captionOff, m_captionOffDown;
    PulseOverlayTimer* m_pulseTimer = nullptr;
    bool m_pulseRegistered = false;
};

} // namespace UI
