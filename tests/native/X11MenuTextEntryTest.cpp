#include <gtest/gtest.h>

#include "ui/native/x11/X11MenuTextEntrySupport.h"

#include "x11/XvfbServer.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/RunLoop.h"
#include "ui/draw/PNG.h"
#include "ui/native/menus/MenuView.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using UI::Native::InlineEditController;
using UI::Native::InlineEditSession;
using UI::Native::MenuView;
using UI::Native::PopupMenu;
using UI::Native::X11::Connection;

// Our menus and edits on this thread's connection, and a second client standing for the host that
// owns the parent window and for the user's input.
class X11MenuTextEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        connection = Connection::ForCurrentThread();
        ASSERT_NE(connection, nullptr);
        foreign = XOpenDisplay(nullptr);
        ASSERT_NE(foreign, nullptr);
        host = XCreateSimpleWindow(foreign, DefaultRootWindow(foreign), 0, 0, 400, 300, 0, 0, 0xFFFFFF);
        XMapWindow(foreign, host);
        XSync(foreign, False);
        support = std::make_unique<UI::Native::X11::MenuTextEntrySupport>();
    }
    void TearDown() override
    {
        support.reset();
        if (foreign)
            XCloseDisplay(foreign);
    }

    // Runs the step inside the nested loop once the window it needs is open.
    void WhenOpen(std::function<::Window()> window, std::function<void(::Window)> step)
    {
        UI::RunLoop::Current()->Post([this, window, step] {
            if (const ::Window open = window()) {
                XSync(connection->GetDisplay(), False);
                step(open);
                XSync(foreign, False);
            } else {
                WhenOpen(window, step);
            }
        });
    }

    void SendButton(::Window target, bool press, UI::Point at)
    {
        XEvent event{};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.display = foreign;
        event.xbutton.window = target;
        event.xbutton.root = DefaultRootWindow(foreign);
        event.xbutton.time = ++time;
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(foreign, target, False, press ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    void SendMotion(::Window target, UI::Point at)
    {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.display = foreign;
        event.xmotion.window = target;
        event.xmotion.root = DefaultRootWindow(foreign);
        event.xmotion.time = ++time;
        event.xmotion.x = at.x;
        event.xmotion.y = at.y;
        event.xmotion.same_screen = True;
        XSendEvent(foreign, target, False, PointerMotionMask, &event);
    }

    void SendKey(::Window target, KeySym keySym)
    {
        for (const bool press : {true, false}) {
            XEvent event{};
            event.xkey.type = press ? KeyPress : KeyRelease;
            event.xkey.display = foreign;
            event.xkey.window = target;
            event.xkey.root = DefaultRootWindow(foreign);
            event.xkey.time = ++time;
            event.xkey.keycode = XKeysymToKeycode(foreign, keySym);
            event.xkey.same_screen = True;
            XSendEvent(foreign, target, False, press ? KeyPressMask : KeyReleaseMask, &event);
        }
    }

    // Saves what the server shows of a window as a PNG in the test's temporary folder.
    bool SaveWindowPNG(::Window window, const char* name)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(foreign, window, &attributes);
        XImage* image = XGetImage(foreign, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        UI::DIBits bits(attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x)
                bits.Row(y)[x] = 0xFF000000 | (XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        const std::string path = ::testing::TempDir() + name;
        return UI::WritePNGFile(bits, bits.GetPixelBounds(), FilePath(path.c_str()));
    }

    std::shared_ptr<Connection> connection;
    Display* foreign = nullptr;
    ::Window host = 0;
    std::unique_ptr<UI::Native::X11::MenuTextEntrySupport> support;
    Time time = 1;
};

TEST_F(X11MenuTextEntryTest, ClickOnADrawnMenuItemFiresItsSignal)
{
    const std::shared_ptr<PopupMenu> menu = UI::Native::CreatePopupMenu();
    Trackable owner;
    std::vector<std::string> fired;
    for (const char* name : {"Cut", "Copy", "", "Paste"}) {
        const bool separator = *name == '\0';
        const auto signal = menu->InsertItem(separator, name, false, separator ? 0 : 8, separator ? 0 : name[0],
                                             nullptr, std::nullopt, std::nullopt, nullptr);
        if (signal)
            Util::ConnectTrackedSlot(
                *signal, [&fired, name] { fired.push_back(name); }, owner);
    }
    bool saved = false;
    WhenOpen([this] { return support->GetOpenMenuWindows().empty() ? 0 : support->GetOpenMenuWindows()[0]; },
             [&](::Window window) {
                 saved = SaveWindowPNG(window, "x11-menu.png");
                 const UI::Rect row = MenuView(*menu).GetRowRect(3);
                 const UI::Point centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
                 SendMotion(window, centre);
                 SendButton(window, true, centre);
                 SendButton(window, false, centre);
             });
    EXPECT_EQ(menu->Track(host, {40, 30}), 3) << "Paste is command 4: the separator takes 3";
    EXPECT_EQ(fired, (std::vector<std::string>{"Paste"}));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(support->GetOpenMenuWindows().empty()) << "the menu's windows are gone";

    EXPECT_EQ(
        XGrabPointer(foreign, host, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
        GrabSuccess)
        << "the pointer grab is released";
    XUngrabPointer(foreign, CurrentTime);
}

TEST_F(X11MenuTextEntryTest, HoverOpensASubMenuWindowWhoseItemsFire)
{
    const std::shared_ptr<PopupMenu> sub = UI::Native::CreatePopupMenu();
    Trackable owner;
    std::vector<std::string> fired;
    for (const char* name : {"a.wav", "b.wav"})
        Util::ConnectTrackedSlot(
            *sub->InsertItem(false, name, false, 0, 0, nullptr, std::nullopt, std::nullopt, nullptr),
            [&fired, name] { fired.push_back(name); }, owner);
    const std::shared_ptr<PopupMenu> menu = UI::Native::CreatePopupMenu();
    menu->InsertItem(false, "Recent", false, 0, 0, sub, std::nullopt, std::nullopt, nullptr);
    const auto centre = [](const PopupMenu& of, std::size_t item) {
        const UI::Rect row = MenuView(of).GetRowRect(item);
        return UI::Point{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    };
    WhenOpen([this] { return support->GetOpenMenuWindows().empty() ? 0 : support->GetOpenMenuWindows()[0]; },
             [&](::Window window) { SendMotion(window, centre(*menu, 0)); });
    WhenOpen([this] { return support->GetOpenMenuWindows().size() < 2 ? 0 : support->GetOpenMenuWindows()[1]; },
             [&](::Window window) {
                 SendMotion(window, centre(*sub, 1));
                 SendButton(window, true, centre(*sub, 1));
                 SendButton(window, false, centre(*sub, 1));
             });
    EXPECT_EQ(menu->Track(host, {20, 20}), 2) << "Recent 1, a.wav 2, b.wav 3";
    EXPECT_EQ(fired, (std::vector<std::string>{"b.wav"}));
}

TEST_F(X11MenuTextEntryTest, PressOutsideTheMenuDismissesIt)
{
    const std::shared_ptr<PopupMenu> menu = UI::Native::CreatePopupMenu();
    Trackable owner;
    bool fired = false;
    Util::ConnectTrackedSlot(
        *menu->InsertItem(false, "Only", false, 0, 0, nullptr, std::nullopt, std::nullopt, nullptr),
        [&fired] { fired = true; }, owner);
    WhenOpen([this] { return support->GetOpenMenuWindows().empty() ? 0 : support->GetOpenMenuWindows()[0]; },
             [&](::Window window) {
                 SendButton(window, true, {-30, -20});
             });
    EXPECT_EQ(menu->Track(host, {200, 150}), std::nullopt);
    EXPECT_FALSE(fired);
}

TEST_F(X11MenuTextEntryTest, EditIsAChildOverThePointAndEndsOnItsKeys)
{
    struct Case
    {
        const char* name;
        std::vector<KeySym> keys;
        int result;
        String text;
    };
    const Case cases[] = {
        {"typed and Return", {XK_7, XK_8, XK_Return}, InlineEditController::kAccepted, "78"},
        {"keypad Enter", {XK_KP_Enter}, InlineEditController::kAccepted, "12.5"},
        {"Escape", {XK_9, XK_Escape}, InlineEditController::kAbandoned, "12.5"},
    };
    bool saved = false;
    for (const Case& c : cases) {
        InlineEditSession session;
        session.parent = host;
        session.position = {100, 50};
        session.text = "12.5";
        WhenOpen([this] { return support->GetOpenEditWindow(); },
                 [&](::Window window) {
                     XWindowAttributes attributes{};
                     XGetWindowAttributes(foreign, window, &attributes);
                     EXPECT_EQ(attributes.x, 100 - 14) << c.name;
                     EXPECT_EQ(attributes.y, 50 - 9) << c.name;
                     EXPECT_EQ(attributes.width, 29) << c.name;
                     EXPECT_EQ(attributes.height, 18) << c.name;
                     if (!saved)
                         saved = SaveWindowPNG(window, "x11-edit.png");
                     for (const KeySym key : c.keys)
                         SendKey(window, key);
                 });
        const int result = support->RunEditLoop(session);
        EXPECT_EQ(result, c.result) << c.name;
        if (result == InlineEditController::kAccepted) {
            EXPECT_EQ(session.text, c.text) << c.name;
        }
        EXPECT_EQ(support->GetOpenEditWindow(), 0u);
    }
    EXPECT_TRUE(saved);
}

TEST_F(X11MenuTextEntryTest, FocusMovingAwayAcceptsTheEdit)
{
    InlineEditSession session;
    session.parent = host;
    session.position = {60, 60};
    session.text = "old";
    WhenOpen([this] { return support->GetOpenEditWindow(); },
             [&](::Window window) {
                 SendKey(window, XK_n);
                 XSync(foreign, False);
                 // Typed first, then the focus goes elsewhere.
                 WhenOpen([this] { return support->GetOpenEditWindow(); },
                          [&](::Window) { XSetInputFocus(foreign, host, RevertToParent, CurrentTime); });
             });
    EXPECT_EQ(support->RunEditLoop(session), InlineEditController::kAccepted);
    EXPECT_EQ(session.text, "n");
}

TEST_F(X11MenuTextEntryTest, PressOnAnotherWindowEndsTheEntryAndReachesThatWindow)
{
    std::vector<UI::Native::NativeEvent> presses;
    UI::Native::X11::NativeWindow::Options options;
    options.kind = UI::Native::X11::NativeWindow::Kind::Child;
    options.parent = host;
    options.rect = {200, 299, 100, 199};
    const auto other =
        UI::Native::X11::NativeWindow::Create(connection, options, [&](const UI::Native::NativeEvent& e) {
            // The second press comes soon enough to be a double click.
            if (e.kind == UI::Native::NativeEvent::Kind::Mouse &&
                (e.mouseType == UI::Native::NativeEvent::kLeftDown ||
                 e.mouseType == UI::Native::NativeEvent::kLeftDoubleClick))
                presses.push_back(e);
        });
    ASSERT_NE(other, nullptr);
    other->Show();
    for (const bool keyCapture : {false, true}) {
        InlineEditSession session;
        session.keyCapture = keyCapture;
        session.parent = host;
        session.position = {60, 60};
        session.text = "5";
        WhenOpen([this] { return support->GetOpenEditWindow(); },
                 [&](::Window window) {
                     if (!keyCapture)
                         SendKey(window, XK_4);
                     // The press comes later, as a user's does: read by a dispatch of its own.
                     auto timer = std::make_shared<UI::RunLoop::TimerId>();
                     *timer = UI::RunLoop::Current()->AddTimer(10, [this, timer, &other] {
                         UI::RunLoop::Current()->RemoveTimer(*timer);
                         SendButton(other->GetXid(), true, {7, 8});
                         XSync(foreign, False);
                     });
                 });
        const int result = support->RunEditLoop(session);
        EXPECT_EQ(result, keyCapture ? InlineEditController::kAbandoned : InlineEditController::kAccepted);
        if (!keyCapture) {
            EXPECT_EQ(session.text, "4");
        }
        EXPECT_TRUE(presses.empty()) << "the press waits until the entry has ended";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (presses.empty() && std::chrono::steady_clock::now() < until)
            UI::RunLoop::Current()->Dispatch();
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].point, (UI::Point{7, 8}));
        presses.clear();
    }
}

} // namespace
