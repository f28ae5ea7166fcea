// The drawn message box as a top-level window of the X11 display.

#include "Canvas/UI/DrawnMessageBox.h"

#include "qvbase/util/RunLoop.h"
#include "qvbase/util/TopLevelWindow.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/properties/Palette.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <poll.h>

namespace UI {

namespace {

// Records X errors for the box's duration instead of letting Xlib's default handler end the process.
class ErrorTrap
{
public:
    ErrorTrap() : m_previous(XSetErrorHandler(&ErrorTrap::Record)) { s_failed = false; }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server's replies, then answers whether any request failed since the last call.
    static bool Failed(Display* display)
    {
        XSync(display, False);
        return std::exchange(s_failed, false);
    }

private:
    static int Record(Display*, XErrorEvent*)
    {
        s_failed = true;
        return 0;
    }

    static inline bool s_failed = false;
    XErrorHandler m_previous;
};

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::uint32_t VirtualKey(KeySym symbol)
{
    switch (symbol) {
    case XK_Return:
        return DrawnMessageBox::kKeyEnter;
    case XK_KP_Enter:
        return DrawnMessageBox::kKeyPadEnter;
    case XK_Escape:
        return DrawnMessageBox::kKeyEscape;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return DrawnMessageBox::kKeyTab;
    case XK_space:
        return DrawnMessageBox::kKeySpace;
    case XK_Left:
        return DrawnMessageBox::kKeyLeft;
    case XK_Right:
        return DrawnMessageBox::kKeyRight;
    default:
        return 0;
    }
}

void SetAtomProperty(Display* display, ::Window window, const char* property, const std::vector<const char*>& values)
{
    std::vector<Atom> atoms;
    for (const char* value : values)
        atoms.push_back(XInternAtom(display, value, False));
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

class BoxWindow
{
public:
    BoxWindow(Display* display, DrawnMessageBox& box) : m_display(display), m_box(box) {}
    ~BoxWindow()
    {
        if (m_window) {
            // The keyboard goes back where it was (the editor, or the window under the pointer without a
            // window manager); to the owner when that window has gone meanwhile (a pop-up list). It moves
            // before the box goes: a window manager gives the focus of a window that closes with it to a
            // window of its own choosing, later than any change made after the close.
            if (m_previousFocus == PointerRoot) {
                XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
            } else if (IsShown(m_previousFocus)) {
                XSetInputFocus(m_display, m_previousFocus, RevertToParent, CurrentTime);
            } else if (IsShown(m_owner)) {
                XSetInputFocus(m_display, m_owner, RevertToParent, CurrentTime);
            }
            XDestroyWindow(m_display, m_window);
            ErrorTrap::Failed(m_display);
        }
        XFlush(m_display);
    }
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    bool Create(const MessageBoxRequest& request);
    int Run();

private:
    // The window's top-level ancestor: the one a window manager manages (WM_STATE), else the child of the
    // root; the window itself when that cannot be read.
    ::Window TopLevelOf(::Window window, ::Window root) const;
    // A box without an owner stays with the editor all the same: the first of the thread's windows that
    // shows; none when no window of the thread shows.
    ::Window FallbackOwner() const;
    // A window of the display that is mapped with all its ancestors; false for none or a stale one.
    bool IsShown(::Window window) const
    {
        XWindowAttributes attributes{};
        return window != None && XGetWindowAttributes(m_display, window, &attributes) &&
               attributes.map_state == IsViewable;
    }
    void Present();
    std::optional<int> Handle(XEvent& event);

    Display* m_display;
    DrawnMessageBox& m_box;
    ::Window m_window = 0;
    ::Window m_previousFocus = None;
    ::Window m_owner = None;
    Atom m_deleteWindow = 0;
    MemoryDrawContext m_context{"MessageBox"};
};

bool BoxWindow::Create(const MessageBoxRequest& request)
{
    const int screen = DefaultScreen(m_display);
    Visual* visual = DefaultVisual(m_display, screen);
    // The box's pixels go to the server as 32-bit true colour.
    if (DefaultDepth(m_display, screen) < 24 || visual->c_class != TrueColor)
        return false;
    const Size size = m_box.GetSize();
    // Centred over the owner (the editor) when it is a window of this display, else over the screen.
    const ::Window root = RootWindow(m_display, screen);
    Rect over{0, DisplayWidth(m_display, screen) - 1, 0, DisplayHeight(m_display, screen) - 1};
    ::Window ownerTop = 0;
    if (request.ownerWindow != 0) {
        const ::Window owner = static_cast<::Window>(request.ownerWindow);
        XWindowAttributes attributes{};
        int left = 0;
        int top = 0;
        ::Window child = 0;
        if (XGetWindowAttributes(m_display, owner, &attributes) &&
            XTranslateCoordinates(m_display, owner, root, 0, 0, &left, &top, &child)) {
            over = Rect{left, left + attributes.width - 1, top, top + attributes.height - 1};
            ownerTop = TopLevelOf(owner, root);
        }
        ErrorTrap::Failed(m_display);
    } else if (const ::Window fallback = FallbackOwner()) {
        ownerTop = TopLevelOf(fallback, root);
        ErrorTrap::Failed(m_display);
    }
    const int x = std::clamp(over.left + (over.Width() - size.width) / 2, 0,
                             std::max(0, DisplayWidth(m_display, screen) - size.width));
    const int y = std::clamp(over.top + (over.Height() - size.height) / 2, 0,
                             std::max(0, DisplayHeight(m_display, screen) - size.height));
    m_window = XCreateSimpleWindow(m_display, root, x, y, static_cast<unsigned>(size.width),
                                   static_cast<unsigned>(size.height), 0, 0, 0);
    XSelectInput(m_display, m_window,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

    const char* title = request.title.CStr() ? request.title.CStr() : "";
    Xutf8SetWMProperties(m_display, m_window, title, title, nullptr, 0, nullptr, nullptr, nullptr);
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = size.width;
        hints->min_height = hints->max_height = size.height;
        XSetWMNormalHints(m_display, m_window, hints);
        XFree(hints);
    }
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m_display, m_window, &m_deleteWindow, 1);
    SetAtomProperty(m_display, m_window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
    if (request.systemModal)
        SetAtomProperty(m_display, m_window, "_NET_WM_STATE", {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_ABOVE"});
    else
        SetAtomProperty(m_display, m_window, "_NET_WM_STATE", {"_NET_WM_STATE_MODAL"});
    if (ErrorTrap::Failed(m_display))
        return false;
    // Transient for the owner's top-level window, which the window manager knows (the editor itself is
    // a child of the host's window).
    if (ownerTop != 0) {
        XSetTransientForHint(m_display, m_window, ownerTop);
        ErrorTrap::Failed(m_display);
    }
    int revert = 0;
    XGetInputFocus(m_display, &m_previousFocus, &revert);
    m_owner = static_cast<::Window>(request.ownerWindow);
    XMapRaised(m_display, m_window);
    return !ErrorTrap::Failed(m_display);
}

::Window BoxWindow::TopLevelOf(::Window window, ::Window root) const
{
    const Atom state = XInternAtom(m_display, "WM_STATE", False);
    ::Window managed = 0;
    for (;;) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, state, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            type != 0)
            managed = window;
        if (data)
            XFree(data);
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &childCount))
            return managed ? managed : window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return managed ? managed : window;
        window = parent;
    }
}

::Window BoxWindow::FallbackOwner() const
{
    for (const Native::TopLevelWindow* window : Native::TopLevelWindow::GetThreadWindows()) {
        const auto handle = static_cast<::Window>(window->GetTopLevelHandle());
        if (IsShown(handle))
            return handle;
    }
    return 0;
}

void BoxWindow::Present()
{
    const Size size = m_box.GetSize();
    m_context.SetSize(size, 1.0f);
    m_box.Draw(m_context);
    DIBits* bits = m_context.GetDIBSection();
    const int screen = DefaultScreen(m_display);
    XImage* image = XCreateImage(m_display, DefaultVisual(m_display, screen),
                                 static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(bits->GetPixels()), static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 32, size.width * 4);
    if (!image)
        return;
    XPutImage(m_display, m_window, DefaultGC(m_display, screen), image, 0, 0, 0, 0, static_cast<unsigned>(size.width),
              static_cast<unsigned>(size.height));
    image->data = nullptr; // the pixels belong to the draw context
    XDestroyImage(image);
    XFlush(m_display);
}

std::optional<int> BoxWindow::Handle(XEvent& event)
{
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            Present();
        return std::nullopt;
    case MapNotify:
        // The box takes the keyboard once it is viewable, also without a window manager to give it.
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        ErrorTrap::Failed(m_display);
        return std::nullopt;
    case KeyPress: {
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        const bool shift = (event.xkey.state & ShiftMask) != 0 || symbol == XK_ISO_Left_Tab;
        const std::optional<int> answer = m_box.OnKeyDown(VirtualKey(symbol), shift);
        if (!answer)
            Present();
        return answer;
    }
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            m_box.OnMouseDown({event.xbutton.x, event.xbutton.y});
            Present();
        }
        return std::nullopt;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            return m_box.OnMouseUp({event.xbutton.x, event.xbutton.y});
        return std::nullopt;
    case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            return m_box.OnClose();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The modal loop: the box's events, and between them the UI thread's own run loop, so that the editor's
// timers and painting go on while its input is disabled, and the host's toolkit loop, so that the
// host's windows go on repainting.
int BoxWindow::Run()
{
    const std::shared_ptr<RunLoop>& runLoop = RunLoop::Current();
    for (;;) {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.xany.window != m_window)
                continue;
            if (const std::optional<int> answer = Handle(event))
                return *answer;
        }
        const std::int32_t timeout = runLoop->DispatchModal();
        pollfd descriptors[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {runLoop->GetFd(), POLLIN, 0}};
        ::poll(descriptors, runLoop->GetFd() >= 0 ? 2 : 1, timeout);
    }
}

} // namespace

int ShowDrawnMessageBox(const MessageBoxRequest& request)
{
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return kMessageBoxNotShown;
    const ErrorTrap trap;
    const WXPalette palette;
    DrawnMessageBox box(request, palette);
    BoxWindow window(display.get(), box);
    if (!window.Create(request))
        return kMessageBoxNotShown;
    return window.Run();
}

void InstallDrawnMessageBox()
{
    SetScreenMessageBoxPresenter(ShowDrawnMessageBox);
}

} // namespace UI
