#include "ui/controls/Button.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"

namespace UI {

Button::Button(Frame* frame, Window* parent, const String& name, Mode buttonMode)
    : Window(frame, parent, name), mode(buttonMode)
{
    Util::ConnectTrackedSlot(
        clicked, [this] { IssueCommand(); }, *this);
    RegisterProperties();
}

Button::~Button() = default;

void Button::RegisterProperties()
{
    AddStringProperty(kCommandIdProperty, "CommandID", String());
    if (Property* p = AddBoolProperty(kExecuteOnEnterProperty, "Bool", false))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnExecuteOnEnterChanged(); }, *this);
    AddBoolProperty(kUnpressOnMoveOffProperty, "Bool", true);
}

void Button::OnExecuteOnEnterChanged()
{
    const checked_value<bool> value = GetPropertyValue<bool>(kExecuteOnEnterProperty);
    if (value)
        executeOnEnter = *value;
}

// --- State ------------------------------------------------------------------------------------------

void Button::SetOn(bool on)
{
    if (on != m_on)
        ChangeOn(on);
}

void Button::ChangeOn(bool on)
{
    m_on = on;
    OnStateChanged();
    Invalidate();
}

void Button::SetPressed(bool pressedLook)
{
    if (pressedLook == m_pressedLook)
        return;
    m_pressedLook = pressedLook;
    Invalidate();
}

bool Button::IsCaptured() const
{
    return GetFrame()->GetCaptureWindow() == this;
}

void Button::FocusOnClick()
{
    if (takesFocusOnClick)
        TakeFocus();
}

// --- Virtual operations -----------------------------------------------------------------------------

void Button::Click()
{
    const Point centre{GetWidth() / 2, GetHeight() / 2};
    OnLeftButtonDown(centre, 0);
    OnLeftButtonUp(centre, 0);
}

bool Button::HitTest(Point point) const
{
    const bool rectSet = clickableRect.right >= clickableRect.left && clickableRect.bottom >= clickableRect.top;
    const Rect area =
        rectSet ? clickableRect : Rect{0, GetRect().right - GetRect().left, 0, GetRect().bottom - GetRect().top};
    return point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom;
}

void Button::IssueCommand()
{
    const checked_value<String> command = GetStringProperty(kCommandIdProperty);
    if (command && !command->IsEmpty())
        ExecuteCommand(*command, this);
}

// --- Enablement and focus ---------------------------------------------------------------------------

void Button::OnEnabledChanged(bool enabled)
{
    if (!enabled && m_pressedLook) {
        m_pressedLook = false;
        Invalidate();
    }
    SetOpacity(enabled ? 255 : GetDisabledOpacity());
}

void Button::OnFocusLost(bool)
{
    focusLost();
    SetPressed(false);
}

// --- Mouse ------------------------------------------------------------------------------------------

bool Button::OnLeftButtonDown(Point point, std::uint32_t)
{
    if (IsCaptured())
        return true;
    if (!HitTest(point))
        return false;
    FocusOnClick();
    if (IsAltHeld()) {
        altClicked();
        return true;
    }
    return PressByMode();
}

bool Button::PressByMode()
{
    switch (mode) {
    case MODE_STICKY:
        if (m_on)
            return true;
        [[fallthrough]];
    case MODE_DEFAULT:
        GetFrame()->SetCapture(this);
        SetOn(true);
        if (emitsPressRelease)
            pressed();
        Invalidate();
        return true;
    case MODE_EMITONMOUSEPRESS:
        clicked();
        return true;
    case MODE_TOGGLEONMOUSEPRESS:
        SetOn(!m_on);
        Invalidate();
        clicked();
        return true;
    case MODE_TOGGLEONMOUSERELEASE:
        GetFrame()->SetCapture(this);
        if (emitsPressRelease)
            pressed();
        Invalidate();
        return true;
    }
    return false;
}

bool Button::OnLeftButtonUp(Point point, std::uint32_t)
{
    if (!IsCaptured())
        return false;
    GetFrame()->ReleaseCapture();
    rightButtonHeld = false;
    if (emitsPressRelease)
        released();
    switch (mode) {
    case MODE_DEFAULT:
        if (m_on)
            ChangeOn(false);
        break;
    case MODE_TOGGLEONMOUSERELEASE:
        SetOn(!m_on);
        break;
    case MODE_STICKY:
    case MODE_EMITONMOUSEPRESS:
        break;
    default:
        return false;
    }
    Invalidate();
    if (HitTest(point))
        clicked();
    return true;
}

bool Button::OnMouseMove(Point point, std::uint32_t)
{
    if (!IsCaptured() || (mode != MODE_DEFAULT && mode != MODE_STICKY))
        return false;
    const checked_value<bool> unpress = GetPropertyValue<bool>(kUnpressOnMoveOffProperty);
    if (!unpress || !*unpress)
        return true;
    const bool inside = HitTest(point);
    if (inside != m_on)
        ChangeOn(inside);
    return true;
}

bool Button::OnLeftDoubleClick(Point point, std::uint32_t flags)
{
    if (!handlesDoubleClick) {
        OnLeftButtonDown(point, flags);
        return false;
    }
    if (IsCaptured())
        return true;
    if (!HitTest(point))
        return false;
    FocusOnClick();
    GetFrame()->SetCapture(this);
    SetOn(true);
    doubleClicked();
    Invalidate();
    return true;
}

bool Button::OnRightButtonDown(Point point, std::uint32_t)
{
    if (IsCaptured())
        return true;
    if (!acceptsRightButton || !HitTest(point))
        return false;
    GetFrame()->SetCapture(this);
    rightButtonHeld = true;
    FocusOnClick();
    Invalidate();
    return true;
}

bool Button::OnRightButtonUp(Point point, std::uint32_t)
{
    if (!acceptsRightButton || !IsCaptured())
        return false;
    GetFrame()->ReleaseCapture();
    rightButtonHeld = false;
    Invalidate();
    if (m_on)
        ChangeOn(false);
    if (HitTest(point))
        secondaryClicked();
    return true;
}

// --- Keys -------------------------------------------------------------------------------------------

bool Button::OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat)
{
    // Space presses a focused button as on every Linux desktop; held down, it presses it once.
    if (key == kKeySpace && repeat)
        return true;
    if (key != kKeyKeypadEnter && key != kKeySpace && !(key == kKeyReturn && executeOnEnter))
        return false;
    switch (mode) {
    case MODE_DEFAULT:
    case MODE_EMITONMOUSEPRESS:
        SetPressed(true);
        if (flags & ModifierFlags::kShift)
            secondaryClicked();
        else
            clicked();
        break;
    case MODE_STICKY:
        if (!m_on) {
            SetOn(true);
            SetPressed(true);
            clicked();
        }
        break;
    case MODE_TOGGLEONMOUSEPRESS:
    case MODE_TOGGLEONMOUSERELEASE: {
        const bool on = !m_on;
        SetOn(on);
        SetPressed(on);
        clicked();
        break;
    }
    default:
        return false;
    }
    Invalidate();
    return true;
}

bool Button::OnKeyUp(std::uint32_t, std::uint32_t)
{
    SetPressed(false);
    Invalidate();
    return true;
}

} // namespace UI
