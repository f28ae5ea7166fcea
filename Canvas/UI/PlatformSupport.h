#pragma once

// The platform-support factory: everything the GUI asks of the windowing system beyond one window goes
// through one object: making host windows, converting between window and client rectangles, focus, the
// mouse position, the modifier keys, posting and sending messages to host windows. One implementation
// is current per process (X11 when a display opens, the headless one in tests); the GUI reaches it
// through the forwarders in UI::Native::PlatformSupport and the UI key-state functions, which answer
// neutral defaults while none is installed. UI thread.

#include "Canvas/UI/HostWindow.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace Util {
class ConfigFile;
}

namespace UI {
class Canvas;
class Frame;
} // namespace UI

namespace UI::Native {

class PlatformSupportFactoryImpl
{
public:
    virtual ~PlatformSupportFactoryImpl() = default;

    // A host window on the canvas holding frame (taken over), or a new frame of its own when frame is
    // none; its geometry is kept in config when one is given. The native window is made by Open.
    virtual std::unique_ptr<HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                         Util::ConfigFile* config) = 0;
    // Called after a combo box's pop-up host window has been opened.
    virtual void PreparePopupHostWindow(HostWindow&) {}
    // The outer rectangle of a top-level window of that placement around a client rectangle, and back.
    virtual Rect ClientToWindowRect(const Rect& client, bool hasMenu, const HostWindowPlacement& placement) const;
    virtual Rect WindowToClientRect(const Rect& window, bool hasMenu, const HostWindowPlacement& placement) const;
    virtual bool HasFocus(NativeWindow window) const = 0;
    // Answers the window that had the focus.
    virtual NativeWindow SetFocus(NativeWindow window) = 0;
    // The mouse position in the frame's coordinates; (0, 0) for a frame without a native window.
    virtual Point GetCursorPosInFrame(const Frame& frame) const;
    // The screen position of the frame's origin; (0, 0) for a frame without a native window.
    virtual Point GetFrameScreenOrigin(const Frame& frame) const;
    // Delivers a message to the host window of a native window on the next dispatch of the UI loop;
    // only the low 32 bits of wParam travel. False when no host window has that native window.
    virtual bool PostMessage(NativeWindow window, std::uintptr_t ignored, std::int32_t message, std::uint64_t wParam,
                             std::intptr_t lParam);
    // Delivers a message now and answers the host window's result (0 without one).
    virtual std::intptr_t SendMessage(NativeWindow window, std::int32_t message, std::uint32_t wParam,
                                      std::intptr_t lParam);
    // The empty rectangle; nothing in the system calls it.
    virtual Rect GetEmptyRect() const { return Rect(0, -1, 0, -1); }
    // The top-most native window at a screen point, or none.
    virtual NativeWindow WindowFromPoint(Point screenPoint) const = 0;
    // The active (foreground) native window, or none.
    virtual NativeWindow GetActiveWindow() const = 0;
    // Physical key states at the moment of the call; Caps Lock as a toggle.
    virtual bool IsControlDown() const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual bool IsExtendSelectionDown() const { return IsShiftDown(); }
    virtual bool IsAltDown() const = 0;
    virtual bool IsWindowsKeyDown() const = 0;
    virtual bool IsCapsLockOn() const = 0;
    virtual bool IsScrollLockDown() const = 0;

    // The mouse position on the screen.
    virtual Point GetCursorScreenPos() const = 0;
    // Makes the top-level window of window translucent with alpha (already raised to the floor).
    virtual void SetRootWindowOpacity(NativeWindow, std::uint8_t) {}
    // The colour of one screen pixel as 0xFFRRGGBB; opaque black where no screen can be read.
    virtual std::uint32_t ReadScreenPixel(Point) const { return kUnreadableScreenPixel; }
    // Has the window and every window inside it drawn again now (a foreign window's owner repaints it).
    virtual void RedrawNativeWindowTree(NativeWindow) {}

    static constexpr std::uint32_t kUnreadableScreenPixel = 0xFF000000u;
};

// The forwarders to the current factory.
namespace PlatformSupport {

// The current implementation, or none.
PlatformSupportFactoryImpl* Get();
// Makes support current and answers the previous one.
PlatformSupportFactoryImpl* Install(PlatformSupportFactoryImpl* support);

std::unique_ptr<HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                             Util::ConfigFile* config);
void PreparePopupHostWindow(HostWindow& host);
Rect ClientToWindowRect(const Rect& client, bool hasMenu, const HostWindowPlacement& placement);
Rect WindowToClientRect(const Rect& window, bool hasMenu, const HostWindowPlacement& placement);
bool HasFocus(NativeWindow window);
NativeWindow SetFocus(NativeWindow window);
Point GetCursorPosInFrame(const Frame& frame);
Point GetFrameScreenOrigin(const Frame& frame);
bool PostMessage(NativeWindow window, std::uintptr_t ignored, std::int32_t message, std::uint64_t wParam,
                 std::intptr_t lParam);
NativeWindow WindowFromPoint(Point screenPoint);
NativeWindow GetActiveWindow();

} // namespace PlatformSupport

// Queues a message for the host window of a native window on the UI thread's run loop; it is dropped
// when that window is gone by then. False when no host window has that native window.
bool PostHostWindowMessage(NativeWindow window, std::int32_t message, std::uint32_t wParam, std::intptr_t lParam);

// The lowest alpha a translucent editor window gets, so that it never becomes invisible.
constexpr std::uint8_t kMinimumRootWindowAlpha = 51;
// Makes the editor's separate top-level window translucent; 255 makes it opaque again.
void SetRootWindowOpacity(NativeWindow window, std::uint8_t alpha);
// The window and its descendants asked to redraw themselves; nothing without a platform support.
void RedrawNativeWindowTree(NativeWindow window);

} // namespace UI::Native

namespace UI {

bool IsControlKeyDown();
bool IsShiftKeyDown();
bool IsAltKeyDown();
bool IsWindowsKeyDown();
bool IsCapsLockOn();

// The colour of the screen pixel at (x, y) in screen coordinates, alpha forced to 0xFF; opaque black
// without a platform support or a readable screen.
std::uint32_t ReadScreenPixel(std::int32_t x, std::int32_t y);

} // namespace UI
