#include "ui/native/x11/X11HostWindow.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/PlatformSupport.h"
#include "qvbase/util/RunLoop.h"
#include "ui/native/x11/X11KeyMap.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <climits>

namespace UI::Native::X11 {

namespace {

// _NET_WM_STATE requests: remove 0, add 1.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

// The key code whose unshifted symbol the virtual key comes from; 0 for none.
KeyCode KeyCodeForVirtualKey(::Display* display, std::uint32_t virtualKey)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    for (int code = first; code <= last; ++code) {
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        if (symbol != NoSymbol && VirtualKeyFromKeySym(symbol) == virtualKey)
            return static_cast<KeyCode>(code);
    }
    return 0;
}

// Passes a key or a left press on to another window as the server would have delivered it there.
void SendToWindow(::Display* display, const ForwardRequest& request)
{
    const auto target = static_cast<::Window>(request.target);
    XEvent event{};
    const NativeEvent& source = request.event;
    long mask = 0;
    if (source.kind == NativeEvent::Kind::Key) {
        if (source.keyType == NativeEvent::kKeyChar)
            return; // the key's press carries its character
        event.xkey.type = source.keyType == NativeEvent::kKeyDown ? KeyPress : KeyRelease;
        event.xkey.keycode = KeyCodeForVirtualKey(display, source.keyCode);
        event.xkey.state = (source.modifiers & NativeEvent::kShift ? ShiftMask : 0) |
                           (source.modifiers & NativeEvent::kControl ? ControlMask : 0);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        mask = source.keyType == NativeEvent::kKeyDown ? KeyPressMask : KeyReleaseMask;
        if (event.xkey.keycode == 0)
            return;
    } else {
        event.xbutton.type = ButtonPress;
        event.xbutton.button = Button1;
        event.xbutton.x = source.point.x;
        event.xbutton.y = source.point.y;
        event.xbutton.state = ControlMask | Mod1Mask;
        event.xbutton.same_screen = True;
        mask = ButtonPressMask;
    }
    event.xany.display = display;
    event.xany.window = target;
    event.xkey.root = DefaultRootWindow(display);
    XSendEvent(display, target, True, mask, &event);
    XFlush(display);
}

} // namespace

HostWindowX11::HostWindowX11(Canvas* canvas, const String& name, Frame* frame, Util::ConfigFile* config,
                             std::shared_ptr<Connection> connection)
    : HostWindow(canvas, name, frame, config), m_connection(std::move(connection)), m_handler(*this, MakeBackend())
{
}

HostWindowX11::~HostWindowX11()
{
    Destroy(true);
    SetFrame(nullptr);
    SetDrawContext(nullptr);
}

HostWindowEventHandler::Backend HostWindowX11::MakeBackend()
{
    ::Display* display = m_connection ? m_connection->GetDisplay() : nullptr;
    HostWindowEventHandler::Backend backend;
    backend.getParent = [display](UI::NativeWindow window) -> UI::NativeWindow {
        return display ? ParentOf(display, static_cast<::Window>(window)) : 0;
    };
    backend.getRoot = [display](UI::NativeWindow window) -> UI::NativeWindow {
        return display ? TopLevelOf(display, static_cast<::Window>(window)) : 0;
    };
    backend.getOffsetInRoot = [display](UI::NativeWindow window) {
        const auto xid = static_cast<::Window>(window);
        return display ? OffsetIn(display, xid, TopLevelOf(display, xid)) : Point();
    };
    // Holds the connection, not this window: the request runs after the UI code token is released.
    backend.forward = [connection = m_connection](const ForwardRequest& request) {
        if (connection)
            SendToWindow(connection->GetDisplay(), request);
    };
    return backend;
}

::Window HostWindowX11::ParentOf(::Display* display, ::Window window)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!window || !XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent == root ? 0 : parent;
}

bool HostWindowX11::IsManaged(::Display* display, ::Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display, window, XInternAtom(display, "WM_STATE", False), 0, 0, False,
                                            AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                         type != 0;
    if (data)
        XFree(data);
    return managed;
}

::Window HostWindowX11::TopLevelOf(::Display* display, ::Window window)
{
    ::Window managed = 0;
    for (::Window current = window; current; current = ParentOf(display, current)) {
        window = current;
        if (IsManaged(display, current))
            managed = current;
    }
    return managed ? managed : window;
}

Point HostWindowX11::OffsetIn(::Display* display, ::Window window, ::Window ancestor)
{
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!window || !ancestor || !XTranslateCoordinates(display, window, ancestor, 0, 0, &x, &y, &child))
        return {};
    return {x, y};
}

// --- Creating and destroying ------------------------------------------------------------------------

void HostWindowX11::Create(UI::NativeWindow owner, UI::NativeWindow childParent, const String& title)
{
    if (!GetHostFrame())
        return;
    StoreTitle(title);
    NativeWindow::Options options;
    const HostWindowPlacement& placement = GetPlacement();
    options.kind = childParent       ? NativeWindow::Kind::Child
                   : placement.popup ? NativeWindow::Kind::Popup
                   : owner           ? NativeWindow::Kind::Tool
                                     : NativeWindow::Kind::TopLevel;
    options.parent = static_cast<::Window>(childParent ? childParent : owner);
    options.rect = GetWindowRect().IsEmpty()
                       ? Rect(GetWindowRect().left, GetWindowRect().left, GetWindowRect().top, GetWindowRect().top)
                       : GetWindowRect();
    options.title = title;
    options.passesPointer = placement.passesPointer;
    m_self = std::make_shared<HostWindowX11*>(this);
    std::weak_ptr<HostWindowX11*> self = m_self;
    m_window = NativeWindow::Create(m_connection, options, [self](const NativeEvent& event) {
        if (const std::shared_ptr<HostWindowX11*> host = self.lock())
            (*host)->OnNativeEvent(event);
    });
    const UI::NativeWindow xid = m_window ? m_window->GetXid() : 0;
    SetNativeWindow(xid, owner, childParent);
    if (m_window && placement.topmost)
        SetTopMost(true, true);
    if (m_window)
        UpdateSizeHints();
    // The surface is made even when the window is not, so that the frame can still paint.
    std::unique_ptr<SurfacePresenter> presenter;
    if (m_window)
        presenter = std::make_unique<Presenter>(*m_window);
    SetDrawContext(
        std::make_unique<WindowDrawContext>(GetName() + String(" Memory DrawContext"), xid, std::move(presenter)));
}

void HostWindowX11::DestroyNativeWindow()
{
    ReleasePointer();
    m_self.reset();
    if (!m_window)
        return;
    // Inside the window's own event the window object is still running: it goes on the next dispatch.
    if (m_eventDepth > 0) {
        std::shared_ptr<NativeWindow> doomed(std::move(m_window));
        doomed->Hide();
        RunLoop::Current()->Post([doomed] {});
        return;
    }
    m_window.reset();
}

void HostWindowX11::OnNativeEvent(const NativeEvent& event)
{
    // A window manager answers a press in its client by focusing the client's top-level before the press
    // reaches the child window that had the focus: the press takes it back for the child.
    if (event.kind == NativeEvent::Kind::FocusLost && FocusWentToTopLevel())
        m_lostToTopLevelAt = std::chrono::steady_clock::now();
    if (event.kind == NativeEvent::Kind::Mouse &&
        (event.mouseType == NativeEvent::kLeftDown || event.mouseType == NativeEvent::kRightDown) &&
        m_lostToTopLevelAt &&
        std::chrono::steady_clock::now() - *m_lostToTopLevelAt <
            std::chrono::milliseconds(m_connection->GetDoubleClickTime()) &&
        FocusWentToTopLevel()) {
        m_lostToTopLevelAt.reset();
        m_window->TakeFocus();
    }
    ++m_eventDepth;
    // A managed window's focus follows its activation.
    const bool topLevel = !GetChildParent();
    if (topLevel && event.kind == NativeEvent::Kind::FocusGained)
        m_handler.DispatchActivation(true);
    m_handler.Dispatch(event);
    if (topLevel && event.kind == NativeEvent::Kind::FocusLost && GetNativeWindow())
        m_handler.DispatchActivation(false);
    --m_eventDepth;
}

void HostWindowX11::RequestClose()
{
    if (!GetNativeWindow() || IsClosing())
        return;
    SetClosing(true);
    const UI::NativeWindow xid = GetNativeWindow();
    RunLoop::Current()->Post([xid] {
        auto* host = dynamic_cast<HostWindowX11*>(HostWindow::FromNativeWindow(xid));
        if (!host)
            return;
        NativeEvent close;
        close.kind = NativeEvent::Kind::CloseRequest;
        host->OnNativeEvent(close);
    });
}

std::intptr_t HostWindowX11::DeliverMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam)
{
    ++m_eventDepth;
    const std::intptr_t result = m_handler.DispatchMessage(message, wParam, lParam);
    --m_eventDepth;
    return result;
}

void HostWindowX11::PostUpdateMessage()
{
    PostHostWindowMessage(GetNativeWindow(), kCanvasUpdateMessage, 0, 0);
}

// --- Geometry ---------------------------------------------------------------------------------------

std::optional<Size> HostWindowX11::MeasureClientSize() const
{
    if (!m_window)
        return std::nullopt;
    const Rect rect = m_window->GetRect();
    return Size{rect.Width(), rect.Height()};
}

void HostWindowX11::MoveNativeWindow(const Rect& rect)
{
    if (m_window)
        m_window->SetRect(rect);
}

void HostWindowX11::UpdatePlacement(const Rect& rect)
{
    if (!m_window || GetChildParent()) {
        HostWindow::UpdatePlacement(rect);
        return;
    }
    const Point origin = m_window->GetScreenOrigin();
    HostWindow::UpdatePlacement(Rect(origin.x, origin.x + rect.Width() - 1, origin.y, origin.y + rect.Height() - 1));
}

Rect HostWindowX11::GetScreenRect() const
{
    if (!m_window)
        return Rect(0, -1, 0, -1);
    ::Display* display = m_connection->GetDisplay();
    const ::Window top = TopLevelOf(display, m_window->GetXid());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, top, &attributes))
        return GetWindowRect();
    const Point origin = OffsetIn(display, top, m_connection->GetRoot());
    return Rect(origin.x, origin.x + attributes.width - 1, origin.y, origin.y + attributes.height - 1);
}

Point HostWindowX11::GetClientScreenOrigin() const
{
    return m_window ? m_window->GetScreenOrigin() : Point();
}

Point HostWindowX11::GetTopLevelClientOrigin() const
{
    if (!m_window)
        return {};
    ::Display* display = m_connection->GetDisplay();
    return OffsetIn(display, TopLevelOf(display, m_window->GetXid()), m_connection->GetRoot());
}

void HostWindowX11::OnSizeLimitsChanged()
{
    UpdateSizeHints();
    HostWindow::OnSizeLimitsChanged();
}

void HostWindowX11::UpdateSizeHints()
{
    if (!m_window || GetChildParent())
        return;
    XSizeHints hints{};
    const Rect client = GetClientRect().IsEmpty() ? m_window->GetRect() : GetClientRect();
    if (!GetPlacement().resizable) {
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = client.Width();
        hints.min_height = hints.max_height = client.Height();
    } else if (HasSizeLimits()) {
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = GetMinClientWidth().value_or(1);
        hints.min_height = GetMinClientHeight().value_or(1);
        hints.max_width = GetMaxClientWidth().value_or(SHRT_MAX);
        hints.max_height = GetMaxClientHeight().value_or(SHRT_MAX);
    }
    XSetWMNormalHints(m_connection->GetDisplay(), m_window->GetXid(), &hints);
}

// --- Showing and state ------------------------------------------------------------------------------

void HostWindowX11::ShowNativeWindow(bool)
{
    if (!m_window)
        return;
    m_window->Show();
    if (IsDropDownPopup())
        HoldPointerWhileShown();
}

void HostWindowX11::HideNativeWindow()
{
    ReleasePointer();
    if (m_window)
        m_window->Hide();
}

void HostWindowX11::HoldPointerWhileShown()
{
    if (m_holdsPointer || m_grabTimer)
        return;
    ::Display* display = m_connection->GetDisplay();
    const auto grab = [this, display] {
        if (!m_window || !m_window->IsVisible())
            return true;
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(display, m_window->GetXid(), &root, &child, &rootX, &rootY, &x, &y, &mask);
        if (mask & (Button1Mask | Button2Mask | Button3Mask))
            return false;
        // Owner events: the editor's own windows still get their pointer events (the filter takes their
        // presses); the window manager sees no press while the list is open, so it moves no focus.
        const unsigned int events =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
        m_holdsPointer = XGrabPointer(display, m_window->GetXid(), True, events, GrabModeAsync, GrabModeAsync, None,
                                      None, CurrentTime) == GrabSuccess;
        XFlush(display);
        return true;
    };
    m_connection->SetPressFilter([this](const XButtonEvent& press) { return FilterPress(press); });
    if (grab())
        return;
    const std::shared_ptr<RunLoop>& loop = RunLoop::Current();
    constexpr std::uint32_t kReleasePollMs = 20;
    m_grabTimer = loop->AddTimer(kReleasePollMs, [this, grab] {
        if (!grab())
            return;
        RunLoop::Current()->RemoveTimer(m_grabTimer);
        m_grabTimer = 0;
    });
}

void HostWindowX11::ReleasePointer()
{
    if (m_grabTimer) {
        RunLoop::Current()->RemoveTimer(m_grabTimer);
        m_grabTimer = 0;
    }
    if (!IsDropDownPopup())
        return;
    m_connection->SetPressFilter({});
    if (m_holdsPointer) {
        XUngrabPointer(m_connection->GetDisplay(), CurrentTime);
        XFlush(m_connection->GetDisplay());
        m_holdsPointer = false;
    }
}

Connection::PressVerdict HostWindowX11::FilterPress(const XButtonEvent& press)
{
    using Verdict = Connection::PressVerdict;
    if (!m_window || !m_window->IsVisible())
        return Verdict::kPass;
    const Rect rect = m_window->GetRect();
    const bool inside = press.window == m_window->GetXid() && press.x >= 0 && press.y >= 0 && press.x < rect.Width() &&
                        press.y < rect.Height();
    if (inside)
        return Verdict::kPass;
    // The wheel outside the list turns nothing; the other buttons close it as its deactivation does.
    if (press.button == Button1 || press.button == Button2 || press.button == Button3) {
        ReleasePointer();
        m_handler.DispatchActivation(false);
    }
    return Verdict::kTake;
}

void HostWindowX11::ChangeWindowState(bool add, const char* first, const char* second)
{
    if (!m_window || GetChildParent())
        return;
    ::Display* display = m_connection->GetDisplay();
    const ::Window xid = m_window->GetXid();
    const Atom state = m_connection->GetAtom("_NET_WM_STATE");
    const Atom firstAtom = m_connection->GetAtom(first);
    const Atom secondAtom = second ? m_connection->GetAtom(second) : 0;
    if (!m_window->IsVisible()) {
        // Read by the window manager when the window is mapped.
        std::vector<long> atoms = m_connection->ReadProperty32(xid, state, XA_ATOM);
        std::erase_if(atoms, [&](long atom) {
            return static_cast<Atom>(atom) == firstAtom || (secondAtom && static_cast<Atom>(atom) == secondAtom);
        });
        if (add) {
            atoms.push_back(static_cast<long>(firstAtom));
            if (secondAtom)
                atoms.push_back(static_cast<long>(secondAtom));
        }
        XChangeProperty(display, xid, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        XFlush(display);
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? kStateAdd : kStateRemove;
    event.xclient.data.l[1] = static_cast<long>(firstAtom);
    event.xclient.data.l[2] = static_cast<long>(secondAtom);
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(display, m_connection->GetRoot(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// Cleared means cleared: the window leaves the always-on-top layer.
void HostWindowX11::ApplyTopMost(bool topmost)
{
    ChangeWindowState(topmost, "_NET_WM_STATE_ABOVE");
}

void HostWindowX11::ApplyResizable(bool)
{
    UpdateSizeHints();
}

void HostWindowX11::ApplyTitle(const String& title)
{
    if (m_window)
        m_window->SetTitle(title);
}

void HostWindowX11::ApplyMaximized(bool maximized)
{
    ChangeWindowState(maximized, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void HostWindowX11::ApplyStacking(bool top, bool activate)
{
    if (!m_window)
        return;
    ::Display* display = m_connection->GetDisplay();
    if (top)
        XRaiseWindow(display, m_window->GetXid());
    else
        XLowerWindow(display, m_window->GetXid());
    if (activate && m_window->IsVisible())
        m_window->TakeFocus();
    XFlush(display);
}

void HostWindowX11::Minimize()
{
    if (m_window && !GetChildParent())
        XIconifyWindow(m_connection->GetDisplay(), m_window->GetXid(), m_connection->GetScreen());
}

void HostWindowX11::BringToFront()
{
    Show(true);
    ApplyStacking(true, true);
}

bool HostWindowX11::IsActive() const
{
    if (!m_window)
        return false;
    ::Display* display = m_connection->GetDisplay();
    for (::Window focus = m_connection->GetFocus(); focus; focus = ParentOf(display, focus)) {
        if (focus == m_window->GetXid())
            return true;
    }
    return false;
}

bool HostWindowX11::HasFocus() const
{
    return m_window && m_window->HasFocus();
}

void HostWindowX11::TakeFocus()
{
    if (m_window && m_window->IsVisible())
        m_window->TakeFocus();
}

bool HostWindowX11::FocusWentToTopLevel() const
{
    if (!m_window || !GetChildParent())
        return false;
    ::Display* display = m_connection->GetDisplay();
    const ::Window focus = m_connection->GetFocus();
    for (::Window parent = ParentOf(display, m_window->GetXid()); parent; parent = ParentOf(display, parent))
        if (parent == focus)
            return IsManaged(display, focus);
    return false;
}

void HostWindowX11::ShowCursor(const Cursor& cursor)
{
    if (m_window)
        m_window->SetCursor(cursor);
}

} // namespace UI::Native::X11
