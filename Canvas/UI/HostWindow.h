#pragma once

// UI::Native::HostWindow: the native window one frame lives in: what the frame asks of it (updates,
// scale, keyboard focus, mouse capture, the cursor, the pointer position and the asynchronous
// modifier-key states) and what the canvas does with its tool windows (open, place, show, hide, raise,
// size limits). The X11 backend and the headless backend of the tests implement it. UI thread.

#include "Canvas/UI/Cursor.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <optional>
#include <set>

namespace UI {
class Frame;
}

namespace UI::Native {

// How a host window is made: a pop-up or tool window, its frame's boxes and whether it stays on top.
struct HostWindowPlacement
{
    bool popup = false;
    bool toolWindow = false;
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool topmost = false;
};

class HostWindow
{
public:
    virtual ~HostWindow() = default;

    // The frame this window holds (owned by the window).
    virtual Frame* GetHostFrame() const = 0;

    // --- Opening and placement ----------------------------------------------------------------------
    // Creates the native window (nothing when one exists): rect is the outer rectangle on the screen,
    // cut into the monitor's work area when clamp is set and there is no child parent.
    virtual void Open(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect,
                      bool maximized, bool show, const HostWindowPlacement& placement, bool clamp) = 0;
    // Open with the geometry saved under the window's name (the default rectangle when none is saved);
    // positionOnly takes only the saved position, with the default size.
    virtual void OpenWithSavedGeometry(NativeWindow owner, NativeWindow childParent, const String& title,
                                       const Rect& defaultRect, bool defaultMaximized, bool show,
                                       const HostWindowPlacement& placement, bool positionOnly, bool clamp) = 0;
    virtual NativeWindow GetNativeWindow() const = 0;
    // The native parent (or owner) window; none for a top-level window.
    virtual NativeWindow GetNativeParentWindow() const { return 0; }
    virtual void Show(bool activate) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // x, y on the screen; width and height of the outer rectangle.
    virtual void SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void RaiseToTop(bool show, bool activate) = 0;
    // The window is being closed (between the close and the native window's end).
    bool IsClosing() const { return m_closing; }
    // Asks for a close asynchronously: the close arrives as if the user had asked, once.
    virtual void RequestClose() = 0;
    // The user or RequestClose asked to close the window.
    Signal<>& CloseRequested() { return m_closeRequested; }
    // The native window lost activation.
    Signal<>& Deactivated() { return m_deactivated; }
    // A combo box marks its pop-up's host window so.
    bool IsDropDownPopup() const { return m_dropDownPopup; }
    void SetDropDownPopup(bool popup) { m_dropDownPopup = popup; }
    // A mark for the window's users; the window itself does not read it.
    void SetUserValue(bool value) { m_userValue = value; }
    bool GetUserValue() const { return m_userValue; }

    // Client size limits; SizeLimitsChanged tells the native layer to apply them.
    void SetMinClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height)
    {
        m_minClientWidth = width;
        m_minClientHeight = height;
    }
    void SetMaxClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height)
    {
        m_maxClientWidth = width;
        m_maxClientHeight = height;
    }
    std::optional<std::int32_t> GetMinClientWidth() const { return m_minClientWidth; }
    std::optional<std::int32_t> GetMinClientHeight() const { return m_minClientHeight; }
    std::optional<std::int32_t> GetMaxClientWidth() const { return m_maxClientWidth; }
    std::optional<std::int32_t> GetMaxClientHeight() const { return m_maxClientHeight; }
    Signal<>& SizeLimitsChanged() { return m_sizeLimitsChanged; }

    // --- What the frame asks ------------------------------------------------------------------------
    virtual float GetScaleFactor() const { return 1.0f; }
    // The window under the mouse is this one.
    virtual bool IsMouseOver() const { return false; }
    // Asks for a canvas-update message (coalesced by the window).
    virtual void RequestUpdate() = 0;
    // Forgets when the last update message was posted.
    virtual void ResetUpdateThrottle() {}
    virtual void InvalidateNativeRect(const Rect&) {}

    // Keyboard focus of the native window.
    virtual bool HasFocus() const = 0;
    virtual void TakeFocus() = 0;
    // The native window is the foreground window and the one under the screen cursor.
    virtual bool IsForegroundUnderCursor() const { return HasFocus(); }

    virtual void SetNativeCapture() = 0;
    virtual void ReleaseNativeCapture() = 0;
    virtual void ShowCursor(const Cursor& cursor) = 0;
    // The mouse position relative to the frame's origin, and the screen position of that origin.
    virtual Point GetCursorPosInFrame() const = 0;
    virtual Point GetFrameScreenOrigin() const { return {}; }

    virtual bool IsControlKeyDown() const = 0;
    virtual bool IsShiftKeyDown() const = 0;
    virtual bool IsAltKeyDown() const = 0;

    virtual void SetAcceptedDragTypes(const std::set<String>&) {}

protected:
    void SetClosing(bool closing) { m_closing = closing; }

private:
    bool m_closing = false;
    Signal<> m_closeRequested;
    Signal<> m_deactivated;
    bool m_dropDownPopup = false;
    bool m_userValue = true;
    Signal<> m_sizeLimitsChanged;
    std::optional<std::int32_t> m_minClientWidth, m_minClientHeight, m_maxClientWidth, m_maxClientHeight;
};

} // namespace UI::Native
