#include "qvbase/util/HostToolkitLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <dlfcn.h>

namespace UI {

namespace {

// The few GLib calls, by their C signatures (gboolean is int).
struct GLibCalls
{
    using Depth = int (*)();
    using DefaultContext = void* (*)();
    using IsOwner = int (*)(void*);
    using Iteration = int (*)(void*, int);

    Depth depth = nullptr;
    DefaultContext defaultContext = nullptr;
    IsOwner isOwner = nullptr;
    Iteration iteration = nullptr;

    bool IsComplete() const { return depth && defaultContext && isOwner && iteration; }
};

// A GDK host's event filter for all its windows (gdk_window_add_filter with no window), and the Xlib
// calls it needs, from the host's own Xlib; absent for other hosts.
struct GdkCalls
{
    using Filter = int (*)(void* xevent, void* event, void* data);
    using ChangeFilter = void (*)(void* window, Filter filter, void* data);
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);

    ChangeFilter addFilter = nullptr;
    ChangeFilter removeFilter = nullptr;
    InternAtom internAtom = nullptr;
    QueryExtension queryExtension = nullptr;

    bool IsComplete() const { return addFilter && removeFilter && internAtom && queryExtension; }
};

const GdkCalls& FindGdk()
{
    static thread_local GdkCalls calls;
    if (!calls.IsComplete()) {
        calls.addFilter = reinterpret_cast<GdkCalls::ChangeFilter>(dlsym(RTLD_DEFAULT, "gdk_window_add_filter"));
        calls.removeFilter = reinterpret_cast<GdkCalls::ChangeFilter>(dlsym(RTLD_DEFAULT, "gdk_window_remove_filter"));
        calls.internAtom = reinterpret_cast<GdkCalls::InternAtom>(dlsym(RTLD_DEFAULT, "XInternAtom"));
        calls.queryExtension = reinterpret_cast<GdkCalls::QueryExtension>(dlsym(RTLD_DEFAULT, "XQueryExtension"));
    }
    return calls;
}

constexpr int kFilterContinue = 0; // GDK_FILTER_CONTINUE
constexpr int kFilterRemove = 2;   // GDK_FILTER_REMOVE

// What the filter knows of the host's display, read on its first event.
struct HostDisplay
{
    Display* display = nullptr;
    int inputOpcode = -1;
    Atom protocols = None;
    Atom deleteWindow = None;
};

thread_local HostDisplay t_hostDisplay;

// The host's windows take no input while our modal loop runs them, as every other window of the thread
// is disabled while a box is up: keys, buttons and moves (core and XInput 2) and the window manager's
// close are dropped; painting, focus and everything else go through.
int DropHostInput(void* xevent, void*, void*)
{
    const XEvent& event = *static_cast<const XEvent*>(xevent);
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        return kFilterRemove;
    default:
        break;
    }
    HostDisplay& host = t_hostDisplay;
    if (host.display != event.xany.display) {
        const GdkCalls& gdk = FindGdk();
        host = HostDisplay{event.xany.display};
        int firstEvent = 0;
        int firstError = 0;
        if (!gdk.queryExtension(host.display, "XInputExtension", &host.inputOpcode, &firstEvent, &firstError))
            host.inputOpcode = -1;
        host.protocols = gdk.internAtom(host.display, "WM_PROTOCOLS", False);
        host.deleteWindow = gdk.internAtom(host.display, "WM_DELETE_WINDOW", False);
    }
    if (event.type == ClientMessage && event.xclient.message_type == host.protocols && event.xclient.format == 32 &&
        static_cast<Atom>(event.xclient.data.l[0]) == host.deleteWindow)
        return kFilterRemove;
    if (event.type == GenericEvent && event.xcookie.extension == host.inputOpcode) {
        switch (event.xcookie.evtype) {
        case XI_KeyPress:
        case XI_KeyRelease:
        case XI_ButtonPress:
        case XI_ButtonRelease:
        case XI_Motion:
        case XI_TouchBegin:
        case XI_TouchUpdate:
        case XI_TouchEnd:
            return kFilterRemove;
        default:
            break;
        }
    }
    return kFilterContinue;
}

// Looked up in the host process's global scope: present only when the host uses GLib itself. Kept once
// found; looked for again while missing, as a host may load its toolkit after us.
const GLibCalls& FindGLib()
{
    static thread_local GLibCalls calls;
    if (!calls.IsComplete()) {
        calls.depth = reinterpret_cast<GLibCalls::Depth>(dlsym(RTLD_DEFAULT, "g_main_depth"));
        calls.defaultContext =
            reinterpret_cast<GLibCalls::DefaultContext>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        calls.isOwner = reinterpret_cast<GLibCalls::IsOwner>(dlsym(RTLD_DEFAULT, "g_main_context_is_owner"));
        calls.iteration = reinterpret_cast<GLibCalls::Iteration>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    }
    return calls;
}

// At most this many of the host's dispatches per call, so that a busy host cannot starve the box.
constexpr int kMaxIterations = 32;

thread_local bool t_running = false;

} // namespace

bool HostToolkitLoop::RunPending()
{
    if (t_running)
        return false;
    // Served only where the host's windows can be kept from input meanwhile (GDK 2 and 3): a host
    // running other windows on GLib (GTK 4, Qt) would take the user's input, a close among it, while our
    // call is on its stack.
    const GLibCalls& glib = FindGLib();
    const GdkCalls& gdk = FindGdk();
    if (!glib.IsComplete() || !gdk.IsComplete() || glib.depth() == 0)
        return false;
    void* context = glib.defaultContext();
    if (!context || !glib.isOwner(context))
        return false;
    t_running = true;
    gdk.addFilter(nullptr, &DropHostInput, nullptr);
    // The host's source that called us is in its dispatch and GLib does not run it again meanwhile.
    for (int i = 0; i < kMaxIterations && glib.iteration(context, 0); ++i) {
    }
    gdk.removeFilter(nullptr, &DropHostInput, nullptr);
    t_running = false;
    return true;
}

bool HostToolkitLoop::IsRunning()
{
    return t_running;
}

} // namespace UI
