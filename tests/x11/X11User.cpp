#include "x11/X11User.h"

#include "x11/XvfbServer.h"

#include "qvbase/util/RunLoop.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"
#include "ui/native/x11/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>

namespace TestSupport {

namespace {

constexpr int kIdleRoundsNeeded = 3;
constexpr int kIdleSleepMs = 2;
constexpr int kSettleLimitMs = 5000;
constexpr int kDragStepMs = 10;
constexpr int kLeftInLoopMs = 2000;

using Clock = std::chrono::steady_clock;

// This thread's UI loop and X11 backend connection, one step; true while work waits.
bool PumpThisThread()
{
    const std::shared_ptr<UI::Native::X11::Connection> connection = UI::Native::X11::Connection::ForCurrentThread();
    ::Display* ours = connection ? connection->GetDisplay() : nullptr;
    if (ours)
        XSync(ours, False);
    const std::int32_t wait = UI::RunLoop::Current()->Dispatch();
    const bool pending = ours && XPending(ours) > 0;
    if (wait != 0 && !pending) {
        pollfd entry{UI::RunLoop::Current()->GetFd(), POLLIN, 0};
        ::poll(&entry, 1, kIdleSleepMs);
        return false;
    }
    return true;
}

// The user's connections read windows that may go at any moment (a window manager's frames, a closing
// box): their errors are ignored; every other connection's go to the handler that was there before.
std::mutex g_userDisplaysLock;
std::set<Display*> g_userDisplays;
XErrorHandler g_previousErrorHandler = nullptr;

int IgnoreUserErrors(Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> guard(g_userDisplaysLock);
        if (g_userDisplays.count(display))
            return 0;
    }
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

void WatchUserDisplay(Display* display, bool watch)
{
    static std::once_flag once;
    std::call_once(once, [] { g_previousErrorHandler = XSetErrorHandler(IgnoreUserErrors); });
    std::lock_guard<std::mutex> guard(g_userDisplaysLock);
    if (watch)
        g_userDisplays.insert(display);
    else
        g_userDisplays.erase(display);
}

const struct
{
    unsigned modifier;
    KeySym keysym;
} kModifierKeys[] = {
    {X11User::kShift, XK_Shift_L},
    {X11User::kControl, XK_Control_L},
    {X11User::kAlt, XK_Alt_L},
    {X11User::kSuper, XK_Super_L},
};

} // namespace

bool X11User::Geometry::Contains(const Geometry& inner) const
{
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width && inner.y + inner.height <= y + height;
}

X11User::X11User()
{
    XvfbServer& server = XvfbServer::Shared();
    if (!server.IsRunning()) {
        m_failure = "no X server for the X11 tests: " + server.GetFailure();
        return;
    }
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        m_failure = "cannot open the X display";
        return;
    }
    WatchUserDisplay(m_display, true);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        m_failure = "the X server has no XTest extension";
}

X11User::~X11User()
{
    if (m_display) {
        XCloseDisplay(m_display);
        WatchUserDisplay(m_display, false);
    }
}

Window X11User::GetRoot() const
{
    return DefaultRootWindow(m_display);
}

bool X11User::Pump()
{
    if (!m_pump)
        return PumpThisThread();
    if (m_pump())
        return true;
    ::poll(nullptr, 0, kIdleSleepMs);
    return false;
}

bool X11User::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    XSync(m_display, False);
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        if (done())
            return true;
        Pump();
    }
    return done();
}

void X11User::Settle(int minimumMs)
{
    XSync(m_display, False);
    if (m_stepDepth > 0)
        return;
    const auto start = Clock::now();
    const auto earliest = start + std::chrono::milliseconds(minimumMs);
    const auto latest = start + std::chrono::milliseconds(std::max(minimumMs, kSettleLimitMs));
    int idleRounds = 0;
    while (Clock::now() < latest) {
        const bool busy = Pump();
        // Events the program's requests caused for this client (a grab, a map) are read as well.
        XSync(m_display, False);
        idleRounds = busy ? 0 : idleRounds + 1;
        if (idleRounds >= kIdleRoundsNeeded && Clock::now() >= earliest)
            return;
    }
}

void X11User::WaitPastDoubleClick()
{
    std::uint32_t time = 500;
    if (const auto connection = UI::Native::X11::Connection::ForCurrentThread())
        time = connection->GetDoubleClickTime();
    Settle(static_cast<int>(time) + 50);
}

void X11User::Pause(int ms)
{
    FakeEvent event{FakeEvent::kPause};
    event.settleMs = ms;
    Send(event);
}

bool X11User::Run(std::vector<std::function<void()>> steps, int timeoutMs)
{
    struct State
    {
        std::size_t next = 0;
        int idleTicks = 0;
        bool late = false;
        bool done = false;
        Clock::time_point doneAt;
    };
    auto state = std::make_shared<State>();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    const UI::RunLoop::TimerId timer = loop->AddTimer(UI::RunLoop::kMinimumIntervalMs, [&, state] {
        const auto pressEscape = [this] {
            XTestFakeKeyEvent(m_display, CodeOf(XK_Escape), True, CurrentTime);
            XTestFakeKeyEvent(m_display, CodeOf(XK_Escape), False, CurrentTime);
            XSync(m_display, False);
        };
        // Late: Escape on every tick until the program's own loops end and Run's loop is reached.
        if (state->late) {
            pressEscape();
            return;
        }
        // Done, yet still ticking long after: the last step left the program in a loop of its own.
        if (state->done) {
            state->late = Clock::now() >= state->doneAt + std::chrono::milliseconds(kLeftInLoopMs);
            return;
        }
        if (Clock::now() >= deadline) {
            state->late = true;
            state->done = true;
            pressEscape();
            return;
        }
        XSync(m_display, False);
        const std::shared_ptr<UI::Native::X11::Connection> connection = UI::Native::X11::Connection::ForCurrentThread();
        ::Display* ours = connection ? connection->GetDisplay() : nullptr;
        if (ours)
            XSync(ours, False);
        if (ours && XPending(ours) > 0) {
            state->idleTicks = 0;
            return;
        }
        if (++state->idleTicks < kIdleRoundsNeeded || Clock::now() < m_pausedUntil)
            return;
        state->idleTicks = 0;
        if (!m_queued.empty()) {
            const FakeEvent event = m_queued.front();
            m_queued.pop_front();
            if (event.kind == FakeEvent::kPause)
                m_pausedUntil = Clock::now() + std::chrono::milliseconds(event.settleMs);
            else
                Perform(event);
            return;
        }
        if (state->next >= steps.size()) {
            state->done = true;
            state->doneAt = Clock::now();
            return;
        }
        ++m_stepDepth;
        steps[state->next++]();
        --m_stepDepth;
        XSync(m_display, False);
    });
    while (!state->done)
        Pump();
    loop->RemoveTimer(timer);
    m_queued.clear();
    Settle();
    return !state->late && state->next == steps.size();
}

void X11User::Flush()
{
    XSync(m_display, False);
}

void X11User::RootPoint(Window window, int x, int y, int* rootX, int* rootY) const
{
    Window child = 0;
    *rootX = x;
    *rootY = y;
    if (window && window != GetRoot())
        XTranslateCoordinates(m_display, window, GetRoot(), x, y, rootX, rootY, &child);
}

void X11User::Send(const FakeEvent& event)
{
    if (m_stepDepth > 0) {
        // Inside a step: one event a turn of the program's loop, as a person's arrive.
        m_queued.push_back(event);
        return;
    }
    Perform(event);
    Settle(event.settleMs);
}

void X11User::Perform(const FakeEvent& event)
{
    switch (event.kind) {
    case FakeEvent::kMotion:
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), event.x, event.y, CurrentTime);
        break;
    case FakeEvent::kButton:
        XTestFakeButtonEvent(m_display, event.code, event.press, CurrentTime);
        break;
    case FakeEvent::kKey:
        XTestFakeKeyEvent(m_display, event.code, event.press, CurrentTime);
        break;
    case FakeEvent::kPause:
        break;
    case FakeEvent::kQuickClick:
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), event.x, event.y, CurrentTime);
        XTestFakeButtonEvent(m_display, event.code, True, CurrentTime);
        XTestFakeButtonEvent(m_display, event.code, False, CurrentTime);
        break;
    }
    Flush();
}

void X11User::MoveTo(Window window, int x, int y)
{
    FakeEvent event{FakeEvent::kMotion};
    RootPoint(window, x, y, &event.x, &event.y);
    Send(event);
}

void X11User::ButtonDown(unsigned button)
{
    Send({FakeEvent::kButton, button, true});
}

void X11User::ButtonUp(unsigned button)
{
    Send({FakeEvent::kButton, button, false});
}

void X11User::Click(Window window, int x, int y, unsigned button)
{
    MoveTo(window, x, y);
    ButtonDown(button);
    ButtonUp(button);
}

void X11User::QuickClick(Window window, int x, int y, unsigned button)
{
    FakeEvent event{FakeEvent::kQuickClick, button};
    RootPoint(window, x, y, &event.x, &event.y);
    Send(event);
}

void X11User::DoubleClick(Window window, int x, int y)
{
    Click(window, x, y);
    ButtonDown(Button1);
    ButtonUp(Button1);
}

void X11User::Wheel(Window window, int x, int y, int notches)
{
    MoveTo(window, x, y);
    const unsigned button = notches > 0 ? Button4 : Button5;
    for (int i = 0; i < std::abs(notches); ++i) {
        ButtonDown(button);
        ButtonUp(button);
    }
}

void X11User::Drag(Window window, int fromX, int fromY, int toX, int toY, int steps)
{
    MoveTo(window, fromX, fromY);
    ButtonDown(Button1);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        FakeEvent event{FakeEvent::kMotion};
        RootPoint(window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, &event.x, &event.y);
        event.settleMs = kDragStepMs;
        Send(event);
    }
    ButtonUp(Button1);
}

KeyCode X11User::CodeOf(KeySym keysym, bool* needsShift) const
{
    if (needsShift)
        *needsShift = false;
    KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0) {
        // A keysym of no key of the map goes on a free key code, as input methods do.
        int low = 0;
        int high = 0;
        XDisplayKeycodes(m_display, &low, &high);
        for (int candidate = high; candidate >= low && code == 0; --candidate) {
            if (XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(candidate), 0, 0) == NoSymbol) {
                KeySym symbols[2] = {keysym, keysym};
                XChangeKeyboardMapping(m_display, candidate, 2, symbols, 1);
                XSync(m_display, False);
                code = static_cast<KeyCode>(candidate);
            }
        }
        return code;
    }
    if (needsShift && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym &&
        XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym)
        *needsShift = true;
    return code;
}

void X11User::ModifiersDown(unsigned modifiers)
{
    for (const auto& key : kModifierKeys)
        if (modifiers & key.modifier)
            Send({FakeEvent::kKey, CodeOf(key.keysym), true});
}

void X11User::ModifiersUp(unsigned modifiers)
{
    for (const auto& key : kModifierKeys)
        if (modifiers & key.modifier)
            Send({FakeEvent::kKey, CodeOf(key.keysym), false});
}

void X11User::KeyDown(KeySym keysym)
{
    Send({FakeEvent::kKey, CodeOf(keysym), true});
}

void X11User::KeyUp(KeySym keysym)
{
    Send({FakeEvent::kKey, CodeOf(keysym), false});
}

// Each event settles before the next: the program reads the modifiers' state as the key arrives.
void X11User::Key(KeySym keysym, unsigned modifiers)
{
    bool needsShift = false;
    const KeyCode code = CodeOf(keysym, &needsShift);
    if (needsShift)
        modifiers |= kShift;
    ModifiersDown(modifiers);
    Send({FakeEvent::kKey, code, true});
    Send({FakeEvent::kKey, code, false});
    ModifiersUp(modifiers);
}

void X11User::Type(std::string_view text)
{
    for (const char c : text) {
        // Latin-1 keysyms are the characters themselves.
        const KeySym keysym = c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
        Key(keysym);
    }
}

Window X11User::GetInputFocus() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus;
}

Window X11User::GetParent(Window window) const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

std::vector<Window> X11User::GetChildren(Window window) const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return list;
    list.assign(children, children + count);
    if (children)
        XFree(children);
    return list;
}

bool X11User::IsShown(Window window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<Window> X11User::GetViewableTopLevels() const
{
    // Under a window manager its own windows (the check window, an unmanaged helper) are none of ours:
    // only managed clients and pop-ups that bypass it (override-redirect) count.
    const bool managed = XvfbServer::Shared().HasWindowManager();
    const std::vector<long> check =
        managed ? GetProperty32(GetRoot(), "_NET_SUPPORTING_WM_CHECK") : std::vector<long>{};
    std::vector<Window> list;
    for (const Window window : GetChildren(GetRoot())) {
        if (!IsShown(window))
            continue;
        Window client = FindClient(window);
        if (managed && !client) {
            XWindowAttributes attributes{};
            const bool popup = XGetWindowAttributes(m_display, window, &attributes) && attributes.override_redirect;
            if (!popup || (!check.empty() && static_cast<Window>(check.front()) == window))
                continue;
        }
        if (!client)
            client = window;
        if (IsShown(client))
            list.push_back(client);
    }
    return list;
}

Window X11User::ClientOf(Window rootChild) const
{
    const Window client = FindClient(rootChild);
    return client ? client : rootChild;
}

Window X11User::FindClient(Window rootChild) const
{
    // A window manager marks the clients it manages with WM_STATE; its frames have none.
    const Atom state = XInternAtom(m_display, "WM_STATE", False);
    std::vector<Window> pending = {rootChild};
    for (std::size_t next = 0; next < pending.size(); ++next) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool marked = XGetWindowProperty(m_display, pending[next], state, 0, 0, False, AnyPropertyType, &type,
                                               &format, &count, &after, &data) == Success &&
                            type != 0;
        if (data)
            XFree(data);
        if (marked)
            return pending[next];
        for (const Window child : GetChildren(pending[next]))
            pending.push_back(child);
    }
    return 0;
}

Window X11User::GetTopLevel(Window window) const
{
    const Window root = GetRoot();
    std::vector<Window> chain;
    while (window && window != root) {
        chain.push_back(window);
        const Window parent = GetParent(window);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    if (chain.empty())
        return window;
    const Window client = ClientOf(chain.back());
    return std::find(chain.begin(), chain.end(), client) != chain.end() ? client : chain.back();
}

X11User::Geometry X11User::GetGeometry(Window window) const
{
    Geometry geometry;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return geometry;
    RootPoint(window, 0, 0, &geometry.x, &geometry.y);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return geometry;
}

std::string X11User::GetName(Window window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8) {
        name.assign(reinterpret_cast<char*>(data), count);
    }
    if (data)
        XFree(data);
    if (!name.empty())
        return name;
    char* plain = nullptr;
    if (XFetchName(m_display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

Window X11User::GetTransientFor(Window window) const
{
    Window owner = 0;
    if (!XGetTransientForHint(m_display, window, &owner))
        return 0;
    return owner;
}

std::string X11User::GetClass(Window window) const
{
    XClassHint hint{};
    if (!XGetClassHint(m_display, window, &hint))
        return {};
    std::string value = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return value;
}

std::vector<long> X11User::GetProperty32(Window window, const char* property) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

Window X11User::WindowAt(int rootX, int rootY) const
{
    Window current = GetRoot();
    for (;;) {
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!XTranslateCoordinates(m_display, GetRoot(), current, rootX, rootY, &x, &y, &child) || child == 0)
            return current == GetRoot() ? 0 : current;
        current = child;
    }
}

std::shared_ptr<UI::DIBits> X11User::Capture(Window window) const
{
    XSync(m_display, False);
    const Screen* screen = DefaultScreenOfDisplay(m_display);
    Geometry area{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
    if (window && window != GetRoot())
        area = GetGeometry(window);
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, WidthOfScreen(screen));
    const int bottom = std::min(area.y + area.height, HeightOfScreen(screen));
    if (area.width <= 0 || area.height <= 0)
        return nullptr;
    std::shared_ptr<UI::DIBits> bits = UI::DIBits::CreateSized(area.width, area.height, 0xFF000000u);
    if (right <= left || bottom <= top)
        return bits;
    XImage* image = XGetImage(m_display, GetRoot(), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            bits->Row(y - area.y)[x - area.x] =
                0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x - left, y - top) & 0xFFFFFF);
    XDestroyImage(image);
    return bits;
}

std::uint32_t X11User::PixelAt(Window window, int x, int y) const
{
    int rootX = 0;
    int rootY = 0;
    RootPoint(window, x, y, &rootX, &rootY);
    XSync(m_display, False);
    XImage* image = XGetImage(m_display, GetRoot(), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xDEADBEEF;
    const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

bool X11User::SavePng(Window window, const std::string& path) const
{
    const std::shared_ptr<UI::DIBits> bits = Capture(window);
    return bits && UI::WritePNGFile(*bits, bits->GetPixelBounds(), path.c_str());
}

} // namespace TestSupport
