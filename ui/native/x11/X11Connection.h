#pragma once

// UI::Native::X11::Connection: the X11 display connection of one UI thread, watched by that thread's
// UI::RunLoop: its events are read and handed to the registered windows on every dispatch. It also
// answers what the GUI asks the system: the pointer, the window under a screen point, focus, the
// modifier keys (physical state through XQueryKeymap), the monitor work area and the double-click
// settings, and it serves the CLIPBOARD selection. X errors of its requests are recorded, never fatal. UI thread of its
// run loop.

#include "ui/native/x11/X11Cursors.h"
#include "ui/properties/Geometry.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UI {
class RunLoop;
}

namespace UI::Native::X11 {

class ClipboardService;

// What a connection hands the events of one window to.
class EventSink
{
public:
    virtual ~EventSink() = default;
    virtual void HandleEvent(const XEvent& event) = 0;
};

class Connection
{
public:
    // The calling thread's connection to $DISPLAY, opened on first use; null when no display opens.
    static std::shared_ptr<Connection> ForCurrentThread();
    // Forgets the calling thread's connection; it closes when its last window lets go of it.
    static void ReleaseForCurrentThread();

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* GetDisplay() const { return m_display; }
    int GetScreen() const { return m_screen; }
    ::Window GetRoot() const { return m_root; }
    Atom GetAtom(const char* name);
    bool HasShm() const { return m_hasShm; }

    void Register(::Window window, EventSink* sink);
    void Unregister(::Window window);

    // Hands out the events Xlib holds, after one read of the connection when it is readable and none
    // are held; true while Xlib still holds some.
    bool Pump(bool readable);
    // Sends the requests made since the last flush; true when events are held (a reply wait, or the
    // flush itself, reads those that came before).
    bool FlushAndCheckQueued();
    // What the pumps did, for tests: passes, reads of the connection, and reads that found no event.
    struct PumpCounts
    {
        std::uint64_t passes = 0;
        std::uint64_t reads = 0;
        std::uint64_t emptyReads = 0;
    };
    const PumpCounts& GetPumpCounts() const { return m_pumpCounts; }
    // Sees every button press before the window it is for: passes it on, takes it, or leaves it first in
    // the queue and ends the pump (so that an inline edit ends before the press is handed out). One at a
    // time (an open drop-down list, an inline edit); answers the one it replaces, an empty one removes it.
    enum class PressVerdict { kPass, kTake, kLeaveQueued };
    using PressFilter = std::function<PressVerdict(const XButtonEvent&)>;
    PressFilter SetPressFilter(PressFilter filter) { return std::exchange(m_pressFilter, std::move(filter)); }

    // Runs XSync and answers the first X error code since the last call (0 for none).
    int SyncAndTakeError();

    // The pointer in screen pixels, (0, 0) when it cannot be read.
    Point GetPointerPosition() const;
    // The deepest window under the screen point, 0 for none.
    ::Window WindowFromPoint(Point screen) const;
    ::Window GetFocus() const;
    // Physical key states at the moment of the call.
    bool IsControlDown() const;
    bool IsShiftDown() const;
    bool IsAltDown() const;
    bool IsSuperDown() const;
    bool IsScrollLockDown() const;
    bool IsCapsLockOn() const;
    // _NET_WORKAREA of the current desktop; the whole screen where the window manager names none.
    Rect GetWorkArea();

    // The CLIPBOARD selection, served while the connection is open.
    ClipboardService& GetClipboard() { return *m_clipboard; }

    // The X cursor of a cursor value, made once per connection.
    ::Cursor GetCursor(const Cursor& cursor) { return m_cursors->Get(cursor); }

    std::uint32_t GetDoubleClickTime() const { return m_doubleClickTime; }
    std::int32_t GetDoubleClickBox() const { return m_doubleClickBox; }

    // The 32-bit items of a window property of that type; empty when it is missing or of another type.
    std::vector<long> ReadProperty32(::Window window, Atom property, Atom type) const;

    // Makes this connection the source of UI::Native::GetMonitorWorkArea while it lives.
    void InstallWorkAreaSource();

    // Records an error of this connection; the process-wide X error handler calls it.
    void RecordError(int code);
    static Connection* Find(::Display* display);

private:
    Connection(::Display* display, std::shared_ptr<RunLoop> loop);
    bool AnyKeyDown(std::initializer_list<unsigned long> keySyms) const;

    ::Display* m_display;
    int m_screen;
    ::Window m_root;
    bool m_hasShm = false;
    std::shared_ptr<RunLoop> m_loop;
    std::uint64_t m_sourceId = 0;
    // XNextRequest at the last flush: requests made since are not yet sent.
    unsigned long m_flushedRequest = 0;
    PumpCounts m_pumpCounts;
    std::map<::Window, EventSink*> m_sinks;
    PressFilter m_pressFilter;
    std::map<std::string, Atom> m_atoms;
    int m_firstError = 0;
    bool m_isWorkAreaSource = false;
    std::uint32_t m_doubleClickTime;
    std::int32_t m_doubleClickBox;
    std::unique_ptr<CursorCache> m_cursors;
    std::unique_ptr<ClipboardService> m_clipboard;
};

} // namespace UI::Native::X11
