#include <gtest/gtest.h>

#include "ui/native/x11/X11Window.h"

#include "x11/X11TestClient.h"
#include "x11/XvfbServer.h"
#include "qvbase/util/RunLoop.h"
#include "ui/draw/WorkArea.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using UI::Native::NativeEvent;
using UI::Native::X11::Connection;
using UI::Native::X11::NativeWindow;

// Our windows on this thread's connection, and a second client standing for the host that owns the
// parent window and for the user's input.
class X11WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        connection = Connection::ForCurrentThread();
        ASSERT_NE(connection, nullptr) << "cannot open " << TestSupport::XvfbServer::Shared().GetDisplayName();
        foreign = XOpenDisplay(nullptr);
        ASSERT_NE(foreign, nullptr);
        host = XCreateSimpleWindow(foreign, DefaultRootWindow(foreign), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(foreign, host);
        XSync(foreign, False);
    }
    void TearDown() override
    {
        window.reset();
        if (foreign)
            XCloseDisplay(foreign);
    }

    void OpenChild(UI::Rect rect = {10, 109, 20, 99}, bool allowShm = true)
    {
        NativeWindow::Options options;
        options.allowShm = allowShm;
        options.kind = NativeWindow::Kind::Child;
        options.parent = host;
        options.rect = rect;
        window = NativeWindow::Create(connection, options, [this](const NativeEvent& e) { events.push_back(e); });
        ASSERT_NE(window, nullptr);
        window->Show();
        PumpUntil([] { return false; }, 100);
        events.clear();
    }

    // Dispatches this thread's loop until the condition holds or the time is up.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        return TestSupport::PumpUntil(connection->GetDisplay(), foreign, done, timeoutMs);
    }

    std::vector<NativeEvent> MouseEvents() const
    {
        std::vector<NativeEvent> mouse;
        for (const NativeEvent& e : events) {
            if (e.kind == NativeEvent::Kind::Mouse)
                mouse.push_back(e);
        }
        return mouse;
    }

    void SendButton(unsigned int button, bool press, Time time, int x = 5, int y = 6)
    {
        XEvent event{};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.display = foreign;
        event.xbutton.window = window->GetXid();
        event.xbutton.root = DefaultRootWindow(foreign);
        event.xbutton.time = time;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        XSendEvent(foreign, window->GetXid(), False, press ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    void SendKey(KeySym keySym, bool press, unsigned int state = 0)
    {
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = foreign;
        event.xkey.window = window->GetXid();
        event.xkey.root = DefaultRootWindow(foreign);
        event.xkey.time = 1;
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(foreign, keySym);
        event.xkey.same_screen = True;
        ASSERT_NE(event.xkey.keycode, 0u) << keySym;
        XSendEvent(foreign, window->GetXid(), False, press ? KeyPressMask : KeyReleaseMask, &event);
    }

    unsigned long PixelAt(int x, int y) { return TestSupport::PixelAt(foreign, window->GetXid(), x, y); }

    std::shared_ptr<Connection> connection;
    Display* foreign = nullptr;
    Window host = 0;
    std::unique_ptr<NativeWindow> window;
    std::vector<NativeEvent> events;
};

TEST_F(X11WindowTest, ChildWindowLivesInTheForeignParent)
{
    OpenChild();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(foreign, window->GetXid(), &root, &parent, &children, &count));
    if (children)
        XFree(children);
    EXPECT_EQ(parent, host);
    XWindowAttributes attributes{};
    XGetWindowAttributes(foreign, window->GetXid(), &attributes);
    EXPECT_EQ(attributes.x, 10);
    EXPECT_EQ(attributes.y, 20);
    EXPECT_EQ(attributes.width, 100);
    EXPECT_EQ(attributes.height, 80);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(connection->WindowFromPoint({15, 25}), window->GetXid());

    // A parent that does not exist gives no window, and no X error stops the program.
    NativeWindow::Options orphan;
    orphan.kind = NativeWindow::Kind::Child;
    orphan.parent = host + 0x10000;
    EXPECT_EQ(NativeWindow::Create(connection, orphan, {}), nullptr);
}

TEST_F(X11WindowTest, ExposeShowsTheLastImageAgainWithoutARepaint)
{
    OpenChild();
    auto surface = UI::DIBits::CreateSized(100, 80, 0xFF2040C0u);
    window->Present(*surface, {surface->GetPixelBounds()}, {});
    XSync(connection->GetDisplay(), False);
    EXPECT_EQ(PixelAt(50, 40), 0x2040C0u);
    // Someone draws over the window; the server then asks for it to be shown again.
    GC gc = XCreateGC(foreign, window->GetXid(), 0, nullptr);
    XSetForeground(foreign, gc, 0x00FF00);
    XFillRectangle(foreign, window->GetXid(), gc, 0, 0, 100, 80);
    XFreeGC(foreign, gc);
    XSync(foreign, False);
    ASSERT_EQ(PixelAt(50, 40), 0x00FF00u);
    const int putsBefore = window->GetImagePutCount();
    XClearArea(foreign, window->GetXid(), 0, 0, 0, 0, True);
    ASSERT_TRUE(PumpUntil([&] { return window->GetImagePutCount() > putsBefore; }));
    XSync(connection->GetDisplay(), False);
    EXPECT_EQ(PixelAt(50, 40), 0x2040C0u);
    EXPECT_EQ(PixelAt(0, 0), 0x2040C0u);
    EXPECT_TRUE(events.empty()) << "an expose reaches no handler";
}

TEST_F(X11WindowTest, PresentCopiesOnlyTheListedRectanglesAtTheOffset)
{
    // Through shared memory where the server offers it, and sent with each request otherwise.
    for (const bool allowShm : {true, false}) {
        window.reset();
        OpenChild({10, 109, 20, 99}, allowShm);
        auto red = UI::DIBits::CreateSized(100, 80, 0xFFFF0000u);
        window->Present(*red, {red->GetPixelBounds()}, {});
        auto blue = UI::DIBits::CreateSized(40, 30, 0xFF0000FFu);
        window->Present(*blue, {UI::Rect(0, 9, 0, 9)}, {20, 30});
        XSync(connection->GetDisplay(), False);
        EXPECT_EQ(window->UsesShm(), allowShm && connection->HasShm());
        EXPECT_EQ(PixelAt(25, 35), 0x0000FFu) << allowShm;
        EXPECT_EQ(PixelAt(31, 35), 0xFF0000u) << allowShm;
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u) << allowShm;
    }
    EXPECT_TRUE(connection->HasShm()) << "a local server offers shared memory";
}

TEST_F(X11WindowTest, FastSecondClickArrivesAsADoubleClickAndTheWheelAsNotches)
{
    OpenChild();
    SendButton(Button1, true, 1000);
    SendButton(Button1, false, 1050);
    SendButton(Button1, true, 1150);
    SendButton(Button1, false, 1200);
    SendButton(Button1, true, 5000); // slow: a plain press again
    SendButton(Button3, true, 5100);
    SendButton(Button2, true, 5200); // the middle button is not reported
    SendButton(Button4, true, 6000);
    SendButton(Button4, false, 6001);
    SendButton(Button5, true, 6100);
    ASSERT_TRUE(PumpUntil([&] { return MouseEvents().size() >= 8; }));
    const std::vector<NativeEvent> mouse = MouseEvents();
    ASSERT_EQ(mouse.size(), 8u);
    const int expectedTypes[] = {NativeEvent::kLeftDown,   NativeEvent::kLeftUp,    NativeEvent::kLeftDoubleClick,
                                 NativeEvent::kLeftUp,     NativeEvent::kLeftDown,  NativeEvent::kRightDown,
                                 NativeEvent::kMouseWheel, NativeEvent::kMouseWheel};
    for (std::size_t i = 0; i < mouse.size(); ++i)
        EXPECT_EQ(mouse[i].mouseType, expectedTypes[i]) << i;
    EXPECT_EQ(mouse[0].point, (UI::Point{5, 6}));
    EXPECT_EQ(mouse[0].flags, NativeEvent::kLeftButton) << "the pressed button is down in its own event";
    EXPECT_EQ(mouse[1].flags, 0u);
    EXPECT_EQ(mouse[6].extra, 120);
    EXPECT_EQ(mouse[7].extra, -120);
}

// A pop-up that passes the pointer (a tool tip) is not the window found under a point it covers; another
// pop-up is.
TEST_F(X11WindowTest, APopupThatPassesThePointerIsNotUnderIt)
{
    for (const bool passes : {false, true}) {
        SCOPED_TRACE(passes ? "passes the pointer" : "takes the pointer");
        NativeWindow::Options options;
        options.kind = NativeWindow::Kind::Popup;
        options.rect = {300, 399, 320, 379};
        options.passesPointer = passes;
        window = NativeWindow::Create(connection, options, [this](const NativeEvent& e) { events.push_back(e); });
        ASSERT_NE(window, nullptr);
        window->Show();
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(connection->WindowFromPoint({350, 350}) == window->GetXid(), !passes);
        window.reset();
    }
}

TEST_F(X11WindowTest, ServerEventsMakeTheRunLoopDescriptorReadable)
{
    OpenChild();
    const int fd = UI::RunLoop::Current()->GetFd();
    ASSERT_GE(fd, 0);
    auto readable = [fd](int timeoutMs) {
        pollfd entry{fd, POLLIN, 0};
        return poll(&entry, 1, timeoutMs) == 1;
    };
    UI::RunLoop::Current()->Dispatch();
    EXPECT_FALSE(readable(0));
    SendButton(Button1, true, 1000);
    XSync(foreign, False);
    ASSERT_TRUE(readable(3000));
    UI::RunLoop::Current()->Dispatch();
    EXPECT_EQ(MouseEvents().size(), 1u);
    EXPECT_FALSE(readable(0));
}

TEST_F(X11WindowTest, KeysArriveAsVirtualKeysWithTheirCharacters)
{
    OpenChild();
    SendKey(XK_KP_Enter, true);
    SendKey(XK_Tab, true);
    SendKey(XK_Tab, true); // held: a repeat
    SendKey(XK_Tab, false);
    SendKey(XK_a, true, ShiftMask);
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 9; }));
    struct Expected
    {
        int type;
        std::uint32_t code;
        bool repeat;
    };
    const Expected expected[] = {
        {NativeEvent::kKeyDown, 4096, false}, {NativeEvent::kKeyChar, 13, false},  {NativeEvent::kKeyDown, 9, false},
        {NativeEvent::kKeyChar, 9, false},    {NativeEvent::kKeyDown, 9, true},    {NativeEvent::kKeyChar, 9, true},
        {NativeEvent::kKeyUp, 9, false},      {NativeEvent::kKeyDown, 'A', false}, {NativeEvent::kKeyChar, 'A', false},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, NativeEvent::Kind::Key) << i;
        EXPECT_EQ(events[i].keyType, expected[i].type) << i;
        EXPECT_EQ(events[i].keyCode, expected[i].code) << i;
        EXPECT_EQ(events[i].character, expected[i].code & 0xFF) << i << ": the key's or the character's low byte";
        EXPECT_EQ(events[i].repeat, expected[i].repeat) << i;
    }
    EXPECT_EQ(events[7].modifiers, NativeEvent::kShift);
}

TEST_F(X11WindowTest, HandlerMayDestroyTheWindowInsideAKeyPress)
{
    OpenChild();
    int calls = 0;
    NativeWindow::Options options;
    options.kind = NativeWindow::Kind::Child;
    options.parent = host;
    window = NativeWindow::Create(connection, options, [&](const NativeEvent&) {
        ++calls;
        window.reset(); // the key-down's character never follows
    });
    ASSERT_NE(window, nullptr);
    window->Show();
    SendKey(XK_Tab, true);
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(calls, 1);
}

TEST_F(X11WindowTest, UnicodeKeySymsTypeTheirUtf16Units)
{
    OpenChild();
    // Two unused key codes get a key symbol each, as a keyboard layout outside Latin-1 would.
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(foreign, &minCode, &maxCode);
    std::vector<KeyCode> unused;
    for (int code = maxCode; code >= minCode && unused.size() < 2; --code) {
        if (XkbKeycodeToKeysym(foreign, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
            unused.push_back(static_cast<KeyCode>(code));
    }
    ASSERT_EQ(unused.size(), 2u);
    const KeySym euro = 0x010020AC;
    const KeySym smile = 0x0101F600;
    for (int i = 0; i < 2; ++i) {
        KeySym symbol = i == 0 ? euro : smile;
        XChangeKeyboardMapping(foreign, unused[i], 1, &symbol, 1);
    }
    XSync(foreign, False);
    PumpUntil([] { return false; }, 200); // the mapping change reaches this connection
    SendKey(euro, true);
    SendKey(smile, true);
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 3; }));
    // Keys without a virtual key send no key-down, only what they type.
    std::vector<std::uint32_t> characters;
    for (const NativeEvent& e : events) {
        EXPECT_EQ(e.keyType, NativeEvent::kKeyChar);
        characters.push_back(e.keyCode);
    }
    EXPECT_EQ(characters, (std::vector<std::uint32_t>{0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(events[0].character, 0xAC) << "the low byte";
    for (int i = 0; i < 2; ++i) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(foreign, unused[i], 1, &none, 1);
    }
    XSync(foreign, False);
}

TEST_F(X11WindowTest, TopLevelWindowReportsCloseRequestsAndConfigures)
{
    NativeWindow::Options options;
    options.kind = NativeWindow::Kind::Tool;
    options.parent = host;
    options.title = "Tool";
    options.rect = {50, 249, 60, 159};
    window = NativeWindow::Create(connection, options, [this](const NativeEvent& e) { events.push_back(e); });
    ASSERT_NE(window, nullptr);
    Window transientFor = 0;
    XSync(connection->GetDisplay(), False);
    ASSERT_TRUE(XGetTransientForHint(foreign, window->GetXid(), &transientFor));
    EXPECT_EQ(transientFor, host);

    window->Show();
    window->SetRect({70, 369, 80, 229});
    ASSERT_TRUE(PumpUntil([&] {
        return !events.empty() && events.back().kind == NativeEvent::Kind::Configure &&
               events.back().rect.Width() == 300;
    }));
    EXPECT_EQ(events.back().rect.Height(), 150);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window->GetXid();
    close.xclient.message_type = XInternAtom(foreign, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(foreign, "WM_DELETE_WINDOW", False));
    XSendEvent(foreign, window->GetXid(), False, NoEventMask, &close);
    ASSERT_TRUE(PumpUntil([&] { return events.back().kind == NativeEvent::Kind::CloseRequest; }));

    NativeWindow::Options popup;
    popup.kind = NativeWindow::Kind::Popup;
    auto menu = NativeWindow::Create(connection, popup, {});
    ASSERT_NE(menu, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(foreign, menu->GetXid(), &attributes);
    EXPECT_TRUE(attributes.override_redirect);
}

TEST_F(X11WindowTest, EveryCursorShapeMakesAnXCursor)
{
    OpenChild();
    for (int shape = 0; shape <= static_cast<int>(UI::CursorShape::Custom); ++shape) {
        for (int parameter = 0; parameter < 3; ++parameter) {
            const UI::Cursor cursor(static_cast<UI::CursorShape>(shape), parameter);
            EXPECT_NE(connection->GetCursor(cursor), 0u) << shape;
            window->SetCursor(cursor);
        }
    }
    EXPECT_EQ(connection->SyncAndTakeError(), 0);
    // Made once per connection.
    EXPECT_EQ(connection->GetCursor(UI::Cursor(UI::CursorShape::ZoomIn, 0)),
              connection->GetCursor(UI::Cursor(UI::CursorShape::ZoomIn, 1)));
    EXPECT_EQ(connection->GetCursor(UI::Cursor(UI::CursorShape::Custom, 0)), connection->GetCursor(UI::Cursor()));
}

TEST_F(X11WindowTest, WorkAreaFromTheWindowManagerOrTheScreen)
{
    const Window root = DefaultRootWindow(foreign);
    const Atom workArea = XInternAtom(foreign, "_NET_WORKAREA", False);
    XDeleteProperty(foreign, root, workArea);
    XSync(foreign, False);
    EXPECT_EQ(connection->GetWorkArea(), UI::Rect(0, 799, 0, 599));
    const long area[] = {0, 24, 800, 576};
    XChangeProperty(foreign, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(foreign, False);
    EXPECT_EQ(connection->GetWorkArea(), UI::Rect(0, 799, 24, 599));
    connection->InstallWorkAreaSource();
    EXPECT_EQ(UI::Native::ClampRectToWorkArea(UI::Rect(-50, 949, 0, 99)), UI::Rect(0, 799, 24, 123));
    UI::Native::SetWorkAreaSource({});
    XDeleteProperty(foreign, root, workArea);
    XSync(foreign, False);
}

TEST_F(X11WindowTest, FocusAndPointerCrossingsArriveAsRecords)
{
    OpenChild();
    auto has = [this](NativeEvent::Kind kind) {
        for (const NativeEvent& e : events) {
            if (e.kind == kind)
                return true;
        }
        return false;
    };
    window->TakeFocus();
    ASSERT_TRUE(PumpUntil([&] { return has(NativeEvent::Kind::FocusGained); }));
    EXPECT_TRUE(window->HasFocus());
    XSetInputFocus(foreign, host, RevertToParent, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return has(NativeEvent::Kind::FocusLost); }));
    EXPECT_FALSE(window->HasFocus());

    XWarpPointer(foreign, None, DefaultRootWindow(foreign), 0, 0, 0, 0, 30, 40);
    ASSERT_TRUE(PumpUntil([&] { return has(NativeEvent::Kind::MouseEnter); }));
    EXPECT_EQ(connection->GetPointerPosition(), (UI::Point{30, 40}));
    EXPECT_EQ(window->GetScreenOrigin(), (UI::Point{10, 20}));
    XWarpPointer(foreign, None, DefaultRootWindow(foreign), 0, 0, 0, 0, 300, 250);
    ASSERT_TRUE(PumpUntil([&] { return has(NativeEvent::Kind::MouseLeave); }));
}

TEST_F(X11WindowTest, ModifierStatesComeFromThePhysicalKeyboard)
{
    // Nothing is pressed on a fresh server.
    EXPECT_FALSE(connection->IsControlDown());
    EXPECT_FALSE(connection->IsShiftDown());
    EXPECT_FALSE(connection->IsAltDown());
    EXPECT_FALSE(connection->IsCapsLockOn());
}

} // namespace
