#pragma once

// UI::Button: the behavioural base of every clickable control. It turns presses, releases, moves, double
// clicks and the Enter keys into an on state, a keyboard pressed look and signals, runs its "CommandID"
// command on every click and dims itself while disabled. How a press behaves is chosen by its mode, a
// plain member that subclasses and owners may change at any time. It draws nothing: subclasses draw
// their look from IsOn and IsPressedLook. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstdint>

namespace UI {

class Button : public Window
{
public:
    enum Mode : std::int32_t {
        MODE_DEFAULT = 0,
        MODE_STICKY = 1,
        MODE_EMITONMOUSEPRESS = 2,
        MODE_TOGGLEONMOUSEPRESS = 3,
        MODE_TOGGLEONMOUSERELEASE = 4,
    };
    static constexpr std::array<const char*, 5> kModeNames = {"MODE_DEFAULT", "MODE_STICKY", "MODE_EMITONMOUSEPRESS",
                                                              "MODE_TOGGLEONMOUSEPRESS", "MODE_TOGGLEONMOUSERELEASE"};
    static constexpr const char* kCommandIdProperty = "CommandID";
    static constexpr const char* kExecuteOnEnterProperty = "Execute on Enter/Return Keypress";
    static constexpr const char* kUnpressOnMoveOffProperty = "Unpress automatically when mouse moves off button";
    static constexpr std::uint8_t kDisabledOpacity = 135;
    static constexpr std::uint32_t kKeyReturn = 13;
    static constexpr std::uint32_t kKeySpace = 32;
    static constexpr std::uint32_t kKeyKeypadEnter = 4096;

    Button(Frame* frame, Window* parent, const String& name, Mode mode);
    ~Button() override;

    Signal<> clicked;
    Signal<> doubleClicked;
    Signal<> secondaryClicked;
    Signal<> altClicked;
    Signal<> pressed;
    Signal<> released;
    Signal<> focusGained;
    Signal<> focusLost;

    Mode mode;
    bool rightButtonHeld = false;
    // Window coordinates, inclusive; unset (the whole window counts) while right < left or bottom < top.
    Rect clickableRect{0, -1, 0, -1};
    bool acceptsRightButton = false;
    bool takesFocusOnClick = true;
    bool emitsPressRelease = false;
    // Follows the Enter/Return property when that changes.
    bool executeOnEnter = false;
    bool handlesDoubleClick = false;

    bool IsOn() const { return m_on; }
    bool IsPressedLook() const { return m_pressedLook; }
    void SetOn(bool on);
    void SetPressed(bool pressedLook);

    // A left press and release at the centre, as if the mouse did them.
    virtual void Click();
    virtual void SetCaption(const String&) {}
    virtual std::uint8_t GetDisabledOpacity() const { return kDisabledOpacity; }
    virtual void OnStateChanged() {}
    virtual bool HitTest(Point point) const;
    virtual void IssueCommand();

    void Draw(DrawContext& context) override = 0;
    String GetClassName() const override { return String("Button"); }
    bool IsPassive() const override { return false; }
    void OnEnabledChanged(bool enabled) override;
    void OnFocusGained(bool) override { focusGained(); }
    void OnFocusLost(bool) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnRightButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;
    bool OnKeyUp(std::uint32_t key, std::uint32_t flags) override;

protected:
    bool IsCaptured() const;
    void FocusOnClick();
    // Changes the on state without SetOn's equality test; OnStateChanged and a repaint follow.
    void ChangeOn(bool on);

private:
    void RegisterProperties();
    void OnExecuteOnEnterChanged();
    bool PressByMode();

    bool m_on = false;
    bool m_pressedLook = false;
};

} // namespace UI
