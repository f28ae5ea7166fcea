#pragma once

// Helpers of the X11 tests: running this thread's UI loop until a condition holds, and reading what a
// window shows through a second client (the host or the user).

#include "qvbase/util/RunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>

namespace TestSupport {

// Dispatches this thread's loop until done holds or the time is up; both connections are synced first.
inline bool PumpUntil(Display* ours, Display* foreign, const std::function<bool()>& done, int timeoutMs = 3000)
{
    XSync(foreign, False);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        UI::RunLoop::Current()->Dispatch();
        if (done())
            return true;
        XSync(ours, False);
    }
    return done();
}

// The pixel's red, green and blue as the other client reads them; 0xDEADBEEF when it cannot.
inline unsigned long PixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xDEADBEEF;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// What a window manager sends when the user closes the window.
inline void SendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace TestSupport
