#include "ui/native/x11/X11MenuTextEntrySupport.h"

#include "qvbase/util/RunLoop.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/native/menus/MenuView.h"
#include "ui/native/x11/X11HostWindow.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace UI::Native::X11 {

namespace {

// The longest wait of a nested loop between dispatches.
constexpr int kMaxWaitMs = 50;

// Waits until the run loop has work, at most kMaxWaitMs; next is what its last dispatch answered.
void WaitForWork(std::int32_t next)
{
    const std::shared_ptr<RunLoop>& loop = RunLoop::Current();
    if (next == 0 || loop->GetFd() < 0)
        return;
    // A round trip since the dispatch (the focus check) may have queued events the descriptor no longer shows.
    if (const std::shared_ptr<Connection> connection = Connection::ForCurrentThread())
        if (connection->FlushAndCheckQueued())
            return;
    pollfd descriptor{loop->GetFd(), POLLIN, 0};
    const int timeout = next == RunLoop::kNoDeadline ? kMaxWaitMs : std::min<int>(next, kMaxWaitMs);
    poll(&descriptor, 1, timeout);
}

// One pass of a nested loop: the run loop's work, then a wait for more.
void DispatchAndWait()
{
    WaitForWork(RunLoop::Current()->Dispatch());
}

// Whether ancestor is one of the window's ancestors and a window manager's client (WM_STATE): the
// top-level a window manager gives the focus to.
bool IsManagedAncestor(::Display* display, ::Window ancestor, ::Window window)
{
    if (ancestor == None || ancestor == PointerRoot)
        return false;
    for (::Window parent = HostWindowX11::ParentOf(display, window); parent;
         parent = HostWindowX11::ParentOf(display, parent))
        if (parent == ancestor)
            return HostWindowX11::IsManaged(display, ancestor);
    return false;
}

// Draws with a memory context and shows the whole of it in the window.
template <typename DrawFunction>
void Show(NativeWindow& window, Size size, DrawFunction draw)
{
    MemoryDrawContext context("X11Popup");
    context.SetSize(size, 1.0f);
    draw(context);
    if (const DIBits* bits = context.GetDIBSection())
        window.Present(*bits, {{0, size.width - 1, 0, size.height - 1}}, {});
}

Point ScreenOrigin(Connection& connection, ::Window window)
{
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(connection.GetDisplay(), window, connection.GetRoot(), 0, 0, &x, &y, &child))
        return {};
    return {x, y};
}

} // namespace

MenuTextEntrySupport::MenuTextEntrySupport() : m_previous(Install(this))
{
}

MenuTextEntrySupport::~MenuTextEntrySupport()
{
    if (Get() == this)
        Install(m_previous);
}

int MenuTextEntrySupport::RunEditLoop(InlineEditSession& session)
{
    const std::shared_ptr<Connection> connection = Connection::ForCurrentThread();
    if (!connection)
        return InlineEditController::kAbandoned;
    InlineEditController controller(session);
    const Rect screenRect = session.GetScreenRect();
    NativeWindow::Options options;
    options.kind = session.parent ? NativeWindow::Kind::Child : NativeWindow::Kind::Popup;
    options.parent = static_cast<::Window>(session.parent);
    options.rect = session.parent ? screenRect.Offset(Point{} - ScreenOrigin(*connection, options.parent)) : screenRect;
    bool changed = true;
    const auto secondClickEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(connection->GetDoubleClickTime());
    // A window manager gives the focus to the editor's top-level on the press that opened the edit (the
    // second of a double click), after the edit took it: while the second click may still come in, focus
    // that went to the managed top-level the edit lies in is taken back, not a loss (nor is the report of
    // that loss once the edit has it again). Without a window manager every loss ends the edit.
    const auto focusWentToOwner = [&] {
        const ::Window focus = connection->GetFocus();
        return std::chrono::steady_clock::now() < secondClickEnd &&
               (focus == m_editWindow || IsManagedAncestor(connection->GetDisplay(), focus, m_editWindow));
    };
    const auto handler = [&](const NativeEvent& event) {
        InlineEditInput input;
        switch (event.kind) {
        case NativeEvent::Kind::Key:
            if (event.keyType == NativeEvent::kKeyUp)
                return;
            input.kind = event.keyType == NativeEvent::kKeyChar ? InlineEditInput::Kind::Character
                                                                : InlineEditInput::Kind::KeyDown;
            input.key = event.keyCode;
            input.ctrl = (event.modifiers & NativeEvent::kControl) != 0;
            input.shift = (event.modifiers & NativeEvent::kShift) != 0;
            input.alt = connection->IsAltDown();
            input.windowsKey = connection->IsSuperDown();
            // Ctrl and Alt combinations type no characters into the line.
            if (input.kind == InlineEditInput::Kind::Character && (input.ctrl || input.alt))
                return;
            break;
        case NativeEvent::Kind::Mouse:
            if (event.mouseType != NativeEvent::kLeftDown && event.mouseType != NativeEvent::kRightDown)
                return;
            // The second press of the double click that opened the edit lands in it: the whole text
            // stays selected.
            if (event.mouseType == NativeEvent::kLeftDown && std::chrono::steady_clock::now() < secondClickEnd)
                return;
            input.kind = InlineEditInput::Kind::PressInside;
            input.point = event.point;
            break;
        case NativeEvent::Kind::FocusLost:
            if (focusWentToOwner()) {
                if (connection->GetFocus() != m_editWindow)
                    XSetInputFocus(connection->GetDisplay(), m_editWindow, RevertToParent, CurrentTime);
                return;
            }
            input.kind = InlineEditInput::Kind::FocusLost;
            break;
        case NativeEvent::Kind::Destroyed:
            input.kind = InlineEditInput::Kind::Cancel;
            break;
        default:
            return;
        }
        controller.Handle(input);
        changed = true;
    };
    std::unique_ptr<NativeWindow> window = NativeWindow::Create(connection, options, handler);
    if (!window)
        return InlineEditController::kAbandoned;
    m_editWindow = window->GetXid();
    // A left or right press on any other window ends the edit; it stays queued for that window, which
    // receives it once the edit has returned. Every press is seen as it is read, also one that comes in
    // while the loop dispatches.
    const Connection::PressFilter outerFilter = connection->SetPressFilter([&](const XButtonEvent& press) {
        if (controller.GetResult() || press.window == m_editWindow ||
            (press.button != Button1 && press.button != Button3))
            return Connection::PressVerdict::kPass;
        InlineEditInput elsewhere;
        elsewhere.kind = InlineEditInput::Kind::PressElsewhere;
        controller.Handle(elsewhere);
        return Connection::PressVerdict::kLeaveQueued;
    });
    window->Show();
    window->TakeFocus();
    const Size size{screenRect.Width(), screenRect.Height()};
    bool hadFocus = false;
    while (!controller.GetResult()) {
        if (changed) {
            Show(*window, size, [&](DrawContext& context) { controller.GetEditor().Draw(context); });
            changed = false;
        }
        const std::int32_t next = RunLoop::Current()->Dispatch();
        if (controller.GetResult())
            break;
        // Focus taken away without an event reaching the edit (its parent went away, for one).
        const bool focused = connection->GetFocus() == m_editWindow;
        if (hadFocus && !focused && focusWentToOwner()) {
            window->TakeFocus();
        } else if (hadFocus && !focused) {
            InlineEditInput lost;
            lost.kind = InlineEditInput::Kind::FocusLost;
            controller.Handle(lost);
        }
        hadFocus = hadFocus || focused;
        if (!controller.GetResult())
            WaitForWork(next);
    }
    connection->SetPressFilter(outerFilter);
    window.reset();
    m_editWindow = 0;
    XFlush(connection->GetDisplay());
    return *controller.GetResult();
}

std::optional<int> MenuTextEntrySupport::Choose(const PopupMenu& menu, UI::NativeWindow owner, Point screenPoint)
{
    const std::shared_ptr<Connection> connection = Connection::ForCurrentThread();
    if (!connection)
        return std::nullopt;
    ::Display* display = connection->GetDisplay();
    MenuTrackSession session(menu, screenPoint, connection->GetWorkArea());
    std::vector<std::unique_ptr<NativeWindow>> windows;
    bool changed = true;
    // Each window's events in screen pixels from the window's own origin: the levels may change before
    // the windows follow them.
    const auto handlerFor = [&](Point origin) {
        return [&, origin](const NativeEvent& event) {
            changed = true;
            if (event.kind == NativeEvent::Kind::Destroyed) {
                session.Dismiss();
                return;
            }
            if (event.kind == NativeEvent::Kind::Key) {
                if (event.keyType == NativeEvent::kKeyDown)
                    session.OnKeyDown(event.keyCode);
                return;
            }
            if (event.kind != NativeEvent::Kind::Mouse)
                return;
            // Outside the menus the grab reports the pointer relative to the grabbing window.
            const Point screen{origin.x + event.point.x, origin.y + event.point.y};
            switch (event.mouseType) {
            case NativeEvent::kMouseMove:
                session.OnPointerMove(screen);
                break;
            case NativeEvent::kLeftDown:
            case NativeEvent::kLeftDoubleClick:
            case NativeEvent::kRightDown:
            case NativeEvent::kRightDoubleClick:
                session.OnButtonDown(screen);
                break;
            case NativeEvent::kLeftUp:
            case NativeEvent::kRightUp:
                session.OnButtonUp(screen);
                break;
            default:
                break;
            }
        };
    };
    const auto sync = [&] {
        const std::vector<MenuTrackSession::Level>& levels = session.GetLevels();
        // Levels closed or replaced since the last pass lose their windows.
        while (windows.size() > levels.size() ||
               (!windows.empty() && windows.back()->GetRect() != levels[windows.size() - 1].GetScreenRect()))
            windows.pop_back();
        while (windows.size() < levels.size()) {
            NativeWindow::Options options;
            options.kind = NativeWindow::Kind::Popup;
            options.parent = static_cast<::Window>(owner);
            options.rect = levels[windows.size()].GetScreenRect();
            const Point origin{options.rect.left, options.rect.top};
            std::unique_ptr<NativeWindow> window = NativeWindow::Create(connection, options, handlerFor(origin));
            if (!window)
                break;
            window->Show();
            windows.push_back(std::move(window));
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const MenuTrackSession::Level& level = levels[i];
            Show(*windows[i], level.view.GetSize(),
                 [&](DrawContext& context) { level.view.Draw(context, level.hovered); });
        }
        m_menuWindows.clear();
        for (const std::unique_ptr<NativeWindow>& window : windows)
            m_menuWindows.push_back(window->GetXid());
    };
    sync();
    if (windows.empty())
        return std::nullopt;
    XSync(display, False);
    // The grabs are best effort: without them the menu still works inside its windows. Every pointer
    // and key event goes to the first menu window (not owner events): a press on the editor's own
    // windows, or Escape with the keyboard focus in them, reaches the menu and not the window under it.
    // A window manager may still hold the pointer and keyboard from the press that opened the menu: the
    // grabs are tried again on every pass until they succeed.
    const unsigned int pointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const ::Window grabber = windows.front()->GetXid();
    bool pointerGrabbed = false;
    bool keyboardGrabbed = false;
    const auto grab = [&] {
        if (!pointerGrabbed)
            pointerGrabbed = XGrabPointer(display, grabber, False, pointerMask, GrabModeAsync, GrabModeAsync, None,
                                          None, CurrentTime) == GrabSuccess;
        if (!keyboardGrabbed)
            keyboardGrabbed =
                XGrabKeyboard(display, grabber, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    };
    grab();
    while (!session.IsFinished()) {
        DispatchAndWait();
        if (!pointerGrabbed || !keyboardGrabbed)
            grab();
        if (changed && !session.IsFinished()) {
            sync();
            changed = false;
        }
    }
    if (pointerGrabbed)
        XUngrabPointer(display, CurrentTime);
    if (keyboardGrabbed)
        XUngrabKeyboard(display, CurrentTime);
    windows.clear();
    m_menuWindows.clear();
    XFlush(display);
    return session.GetChoice();
}

} // namespace UI::Native::X11
