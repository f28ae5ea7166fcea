#pragma once

// UI::Native::PlatformSupport: what the GUI core asks of the windowing system beyond one window: making
// host windows, the active native window, the window under a screen point and the mouse position on the
// screen. One implementation is current per process (the X11 layer, or the headless one of the tests);
// without one, nothing can be opened. UI thread.

#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include "qvbase/util/String.h"

#include <memory>

namespace Util {
class ConfigFile;
}

namespace UI {
class Canvas;
class Frame;
} // namespace UI

namespace UI::Native {

class HostWindow;

class PlatformSupport
{
public:
    virtual ~PlatformSupport() = default;

    // The current implementation, or none.
    static PlatformSupport* Get();
    // Makes support current and answers the previous one.
    static PlatformSupport* Install(PlatformSupport* support);

    // A host window on the canvas holding frame (taken over), or a new frame of its own when frame is
    // none; its geometry is kept in config when one is given. The native window is made by Open.
    virtual std::unique_ptr<HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                         Util::ConfigFile* config) = 0;
    // The active (foreground) native window of this process, or none.
    virtual NativeWindow GetActiveWindow() const = 0;
    // The top-most native window at a screen point, or none.
    virtual NativeWindow WindowFromPoint(Point screenPoint) const = 0;
    virtual Point GetCursorScreenPos() const = 0;
};

} // namespace UI::Native
