#pragma once

// The user at the tests' X server: a client of its own that sends pointer and key input through the
// XTest extension, so that it comes through the server exactly as a person's does (focus, grabs and
// pointer-window rules included), waits while the program under test runs its loop, and reads what the
// screen shows (pixels, window tree, properties, focus). Window coordinates are relative to the named
// window; the program's loop is pumped between steps by the pump (by default this thread's UI loop).

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace UI {
class DIBits;
}

namespace TestSupport {

class X11User
{
public:
    // Xlib's types, without Xlib's macros in every test that includes this.
    using Display = ::_XDisplay;
    using Window = unsigned long;
    using KeySym = unsigned long;
    using KeyCode = unsigned char;
    static constexpr unsigned kLeftButton = 1;
    static constexpr unsigned kRightButton = 3;

    // Modifier keys held around a key press.
    enum Modifier : unsigned {
        kShift = 1u << 0,
        kControl = 1u << 1,
        kAlt = 1u << 2,
        kSuper = 1u << 3,
    };

    // Opens the display of the program's X server (XvfbServer::Shared()); see IsReady and GetFailure.
    X11User();
    ~X11User();
    X11User(const X11User&) = delete;
    X11User& operator=(const X11User&) = delete;

    bool IsReady() const { return m_display != nullptr && m_failure.empty(); }
    const std::string& GetFailure() const { return m_failure; }
    Display* GetDisplay() const { return m_display; }
    Window GetRoot() const;

    // What runs the program under test for one short step, answering true while work waits; the default
    // dispatches this thread's UI loop and syncs this thread's X11 backend connection.
    void SetPump(std::function<bool()> pump) { m_pump = std::move(pump); }
    // Pumps until done holds or the time is up; answers done's last value.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000);
    // Pumps until the program is idle: the server has answered, no X event waits in the program's
    // connection and the loop has no immediate work; at least minimumMs pass.
    void Settle(int minimumMs = 0);
    // Pumps for the time, so that the next click is no second click of the last.
    void WaitPastDoubleClick();
    // Lets the time pass before the next input, inside a step too (the program's loop runs meanwhile).
    void Pause(int ms);
    // Runs the steps one after another, each once the program is idle, from a timer of this thread's UI
    // loop: so also inside the loops the program runs itself (menus, inline editors, message boxes),
    // which a test waiting in Settle could not reach. Input sent inside a step goes out one event a
    // turn before the next step; checks inside a step see the program as it is between two steps. Past the time, Escape
    // is pressed until the program's own loops end; answers whether every step ran in time.
    bool Run(std::vector<std::function<void()>> steps, int timeoutMs = 10000);
    bool IsRunningSteps() const { return m_stepDepth > 0; }

    // Pointer, in the window's coordinates; each event settles before the next.
    void MoveTo(Window window, int x, int y);
    void ButtonDown(unsigned button = kLeftButton);
    void ButtonUp(unsigned button = kLeftButton);
    void Click(Window window, int x, int y, unsigned button = kLeftButton);
    void RightClick(Window window, int x, int y) { Click(window, x, y, kRightButton); }
    void DoubleClick(Window window, int x, int y);
    // Move, press and release sent at once, as a quick hand's arrive: the program reads them together.
    void QuickClick(Window window, int x, int y, unsigned button = kLeftButton);
    // Wheel notches over the point: positive away from the user (button 4), negative towards (button 5).
    void Wheel(Window window, int x, int y, int notches);
    // Press at from, move in steps, release at to.
    void Drag(Window window, int fromX, int fromY, int toX, int toY, int steps = 8);

    // Keys by keysym, with modifiers held around it; each event settles before the next.
    void KeyDown(KeySym keysym);
    void KeyUp(KeySym keysym);
    void Key(KeySym keysym, unsigned modifiers = 0);
    // Each character of the ASCII text as its key (Shift where the keymap needs it); \n is Return.
    void Type(std::string_view text);

    // Reading the screen.
    Window GetInputFocus() const;
    Window GetParent(Window window) const;
    std::vector<Window> GetChildren(Window window) const;
    // The top-level windows that are mapped, bottom to top: the children of the root, or under a window
    // manager the client windows inside its frames (and the pop-ups it leaves alone).
    std::vector<Window> GetViewableTopLevels() const;
    // The top-level ancestor of the window: the child of the root, or the client window inside a frame.
    Window GetTopLevel(Window window) const;
    // The client window a child of the root shows: the window itself, or the one a frame holds.
    Window ClientOf(Window rootChild) const;
    bool IsShown(Window window) const;
    // x, y in root coordinates, width, height.
    struct Geometry
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool Contains(const Geometry& inner) const;
        int CentreX() const { return x + width / 2; }
        int CentreY() const { return y + height / 2; }
    };
    Geometry GetGeometry(Window window) const;
    std::string GetName(Window window) const;
    Window GetTransientFor(Window window) const;
    // WM_CLASS's instance and class, "instance/class"; empty when missing.
    std::string GetClass(Window window) const;
    // The property's 32-bit items (CARDINAL, WINDOW, ATOM...); empty when missing.
    std::vector<long> GetProperty32(Window window, const char* property) const;
    // The deepest viewable window under the root point; 0 for the root.
    Window WindowAt(int rootX, int rootY) const;

    // Pixels as shown on the screen (the root's contents, pop-ups on top included), 0xRRGGBB.
    std::uint32_t PixelAt(Window window, int x, int y) const;
    // The window's area of the screen (or the whole screen for the root), opaque 0xFFRRGGBB.
    std::shared_ptr<UI::DIBits> Capture(Window window) const;
    // Capture as a PNG file; false when it cannot be written.
    bool SavePng(Window window, const std::string& path) const;

private:
    struct FakeEvent
    {
        enum Kind {
            kMotion,
            kButton,
            kKey,
            kQuickClick,
            kPause,
        } kind = kMotion;
        unsigned code = 0;
        bool press = false;
        int x = 0;
        int y = 0;
        int settleMs = 0;
    };
    // Sends the event and settles; inside a step it waits for its turn.
    void Send(const FakeEvent& event);
    void Perform(const FakeEvent& event);
    bool Pump();
    void Flush();
    KeyCode CodeOf(KeySym keysym, bool* needsShift = nullptr) const;
    void ModifiersDown(unsigned modifiers);
    void ModifiersUp(unsigned modifiers);
    void RootPoint(Window window, int x, int y, int* rootX, int* rootY) const;
    // The window under the child of the root that carries WM_STATE; 0 for none.
    Window FindClient(Window rootChild) const;

    Display* m_display = nullptr;
    std::string m_failure;
    std::function<bool()> m_pump;
    int m_stepDepth = 0;
    std::deque<FakeEvent> m_queued;
    std::chrono::steady_clock::time_point m_pausedUntil;
};

} // namespace TestSupport
