#pragma once

// UI::Native::HostWindow: what a frame asks of the native window it lives in: updates, scale, keyboard
// focus, mouse capture, the cursor, the pointer position and the asynchronous modifier-key states. The
// X11 backend and the headless backend of the tests implement it. UI thread.

#include "Canvas/UI/Cursor.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <set>

namespace UI {
class Frame;
}

namespace UI::Native {

class HostWindow
{
public:
    virtual ~HostWindow() = default;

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
};

} // namespace UI::Native
