#include "ui/native/x11/X11Connection.h"

#include "qvbase/util/RunLoop.h"
#include "ui/draw/WorkArea.h"
#include "ui/native/DoubleClickDetector.h"
#include "ui/native/x11/X11Clipboard.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace UI::Native::X11 {

namespace {

// Every open connection, for the process-wide error handler.
std::mutex g_connectionsLock;
std::map<::Display*, Connection*> g_connections;
XErrorHandler g_previousErrorHandler = nullptr;

int RecordXError(::Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> guard(g_connectionsLock);
        const auto found = g_connections.find(display);
        if (found != g_connections.end()) {
            found->second->RecordError(error->error_code);
            return 0;
        }
    }
    // Someone else's connection in the same process: their handler decides.
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

void InstallErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { g_previousErrorHandler = XSetErrorHandler(RecordXError); });
}

std::uint32_t ReadMultiClickTime(::Display* display)
{
    const char* text = XGetDefault(display, "*", "multiClickTime");
    if (!text)
        return DoubleClickDetector::kDefaultTimeMs;
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? static_cast<std::uint32_t>(value) : DoubleClickDetector::kDefaultTimeMs;
}

thread_local std::shared_ptr<Connection> t_connection;

} // namespace

std::shared_ptr<Connection> Connection::ForCurrentThread()
{
    if (t_connection)
        return t_connection;
    InstallErrorHandler();
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    t_connection.reset(new Connection(display, RunLoop::Current()));
    return t_connection;
}

void Connection::ReleaseForCurrentThread()
{
    t_connection.reset();
}

Connection::Connection(::Display* display, std::shared_ptr<RunLoop> loop)
    : m_display(display),
      m_screen(DefaultScreen(display)),
      m_root(RootWindow(display, DefaultScreen(display))),
      m_loop(std::move(loop)),
      m_doubleClickTime(ReadMultiClickTime(display)),
      m_doubleClickBox(DoubleClickDetector::kDefaultBoxSize)
{
    {
        std::lock_guard<std::mutex> guard(g_connectionsLock);
        g_connections[m_display] = this;
    }
    m_cursors = std::make_unique<CursorCache>(m_display);
    m_hasShm = XShmQueryExtension(m_display) == True;
    // Held keys then repeat as presses alone, without the release X puts between them.
    XkbSetDetectableAutoRepeat(m_display, True, nullptr);
    m_flushedRequest = XNextRequest(m_display);
    m_sourceId = m_loop->AddSource(
        ConnectionNumber(m_display), [this](bool readable) { return Pump(readable); },
        [this] { return FlushAndCheckQueued(); });
    m_clipboard = std::make_unique<ClipboardService>(*this);
}

Connection::~Connection()
{
    if (m_isWorkAreaSource)
        SetWorkAreaSource({});
    m_clipboard.reset();
    m_loop->RemoveSource(m_sourceId);
    m_cursors.reset();
    XCloseDisplay(m_display);
    std::lock_guard<std::mutex> guard(g_connectionsLock);
    g_connections.erase(m_display);
}

Connection* Connection::Find(::Display* display)
{
    std::lock_guard<std::mutex> guard(g_connectionsLock);
    const auto found = g_connections.find(display);
    return found == g_connections.end() ? nullptr : found->second;
}

void Connection::RecordError(int code)
{
    if (m_firstError == 0)
        m_firstError = code;
}

int Connection::SyncAndTakeError()
{
    XSync(m_display, False);
    const int error = m_firstError;
    m_firstError = 0;
    return error;
}

void Connection::InstallWorkAreaSource()
{
    m_isWorkAreaSource = true;
    SetWorkAreaSource([this](const Rect&, Rect& workArea) {
        workArea = GetWorkArea();
        return true;
    });
}

Atom Connection::GetAtom(const char* name)
{
    const auto found = m_atoms.find(name);
    if (found != m_atoms.end())
        return found->second;
    const Atom atom = XInternAtom(m_display, name, False);
    m_atoms[name] = atom;
    return atom;
}

void Connection::Register(::Window window, EventSink* sink)
{
    m_sinks[window] = sink;
}

void Connection::Unregister(::Window window)
{
    m_sinks.erase(window);
}

bool Connection::Pump(bool readable)
{
    // XPending would flush and read on every pass: a failed read of an idle socket each time.
    ++m_pumpCounts.passes;
    if (readable && XEventsQueued(m_display, QueuedAlready) == 0) {
        ++m_pumpCounts.reads;
        if (XEventsQueued(m_display, QueuedAfterReading) == 0)
            ++m_pumpCounts.emptyReads;
    }
    while (XEventsQueued(m_display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.type == ButtonPress && m_pressFilter) {
            // A copy: the filter may remove itself.
            const PressFilter filter = m_pressFilter;
            const PressVerdict verdict = filter(event.xbutton);
            if (verdict == PressVerdict::kTake)
                continue;
            if (verdict == PressVerdict::kLeaveQueued) {
                XPutBackEvent(m_display, &event);
                return true;
            }
        }
        const auto found = m_sinks.find(event.xany.window);
        if (found != m_sinks.end())
            found->second->HandleEvent(event);
    }
    return XQLength(m_display) > 0;
}

bool Connection::FlushAndCheckQueued()
{
    const unsigned long next = XNextRequest(m_display);
    if (next != m_flushedRequest) {
        XFlush(m_display);
        m_flushedRequest = next;
    }
    return XEventsQueued(m_display, QueuedAlready) > 0;
}

Point Connection::GetPointerPosition() const
{
    ::Window rootReturn = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(m_display, m_root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask))
        return {};
    return {rootX, rootY};
}

::Window Connection::WindowFromPoint(Point screen) const
{
    // Down the tree from the root, one child containing the point at a time.
    ::Window current = m_root;
    for (;;) {
        ::Window child = 0;
        int x = 0;
        int y = 0;
        if (!XTranslateCoordinates(m_display, m_root, current, screen.x, screen.y, &x, &y, &child))
            return 0;
        if (child == 0)
            return current == m_root ? 0 : current;
        current = child;
    }
}

::Window Connection::GetFocus() const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

bool Connection::AnyKeyDown(std::initializer_list<unsigned long> keySyms) const
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    for (const unsigned long keySym : keySyms) {
        const KeyCode code = XKeysymToKeycode(m_display, keySym);
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0)
            return true;
    }
    return false;
}

bool Connection::IsControlDown() const
{
    return AnyKeyDown({XK_Control_L, XK_Control_R});
}

bool Connection::IsShiftDown() const
{
    return AnyKeyDown({XK_Shift_L, XK_Shift_R});
}

bool Connection::IsAltDown() const
{
    return AnyKeyDown({XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R});
}

bool Connection::IsSuperDown() const
{
    return AnyKeyDown({XK_Super_L, XK_Super_R});
}

bool Connection::IsScrollLockDown() const
{
    return AnyKeyDown({XK_Scroll_Lock});
}

bool Connection::IsCapsLockOn() const
{
    unsigned int state = 0;
    if (XkbGetIndicatorState(m_display, XkbUseCoreKbd, &state) != Success)
        return false;
    // The Caps Lock indicator is the first one on every common keymap.
    return (state & 1u) != 0;
}

std::vector<long> Connection::ReadProperty32(::Window window, Atom property, Atom type) const
{
    std::vector<long> values;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) != Success ||
        !data)
        return values;
    // Xlib hands 32-bit items over as longs.
    if (actualType == type && format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    XFree(data);
    return values;
}

Rect Connection::GetWorkArea()
{
    const Rect screen(0, DisplayWidth(m_display, m_screen) - 1, 0, DisplayHeight(m_display, m_screen) - 1);
    const std::vector<long> areas = ReadProperty32(m_root, GetAtom("_NET_WORKAREA"), XA_CARDINAL);
    const std::vector<long> desktop = ReadProperty32(m_root, GetAtom("_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    std::size_t index = desktop.empty() ? 0 : static_cast<std::size_t>(desktop[0]);
    if (areas.size() < 4)
        return screen;
    if ((index + 1) * 4 > areas.size())
        index = 0;
    const long* area = &areas[index * 4];
    if (area[2] <= 0 || area[3] <= 0)
        return screen;
    return Rect(static_cast<std::int32_t>(area[0]), static_cast<std::int32_t>(area[0] + area[2] - 1),
                static_cast<std::int32_t>(area[1]), static_cast<std::int32_t>(area[1] + area[3] - 1));
}

} // namespace UI::Native::X11
