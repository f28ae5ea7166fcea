// The X11 tests' user: its input arrives through the server as a person's does, and the real editor
// opens inside a host's bare top-level window and answers it.

#include "x11/X11User.h"
#include "x11/XvfbServer.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/draw/DIBits.h"
#include "ui/native/x11/X11Connection.h"
#include "ui/rodudod/PushButtons.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using TestSupport::X11User;

// A window of a second client that records the events the user's input brings it.
class Recorder
{
public:
    explicit Recorder(X11User& user) : m_user(user)
    {
        m_display = XOpenDisplay(nullptr);
        window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 100, 50, 200, 100, 0, 0, 0x3366CC);
        XSelectInput(m_display, window,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         StructureNotifyMask);
        XMapWindow(m_display, window);
        XSync(m_display, False);
        m_user.SetPump([this] { return Read(); });
        m_user.WaitUntil([this] { return m_user.IsShown(window); });
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    ~Recorder()
    {
        m_user.SetPump({});
        XCloseDisplay(m_display);
    }
    bool Read()
    {
        XSync(m_display, False);
        const bool any = XPending(m_display) > 0;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            events.push_back(event);
        }
        return any;
    }
    std::vector<XEvent> Of(int type) const
    {
        std::vector<XEvent> found;
        for (const XEvent& event : events)
            if (event.type == type)
                found.push_back(event);
        return found;
    }
    // The characters of the key presses, as the window's client looks them up.
    std::string Typed() const
    {
        std::string text;
        for (XEvent event : Of(KeyPress)) {
            char buffer[8] = {};
            KeySym keysym = 0;
            const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
            if (length == 1)
                text += buffer[0];
        }
        return text;
    }

    X11User::Window window = 0;
    std::vector<XEvent> events;

private:
    X11User& m_user;
    Display* m_display = nullptr;
};

class X11UserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        ASSERT_TRUE(user.IsReady()) << user.GetFailure();
    }
    X11User user;
};

TEST_F(X11UserTest, PointerInputArrivesInWindowCoordinates)
{
    Recorder recorder(user);
    user.Click(recorder.window, 30, 40);
    user.RightClick(recorder.window, 31, 41);
    user.Wheel(recorder.window, 5, 6, 2);
    user.Wheel(recorder.window, 5, 6, -1);
    const std::vector<XEvent> presses = recorder.Of(ButtonPress);
    ASSERT_EQ(presses.size(), 5u);
    EXPECT_EQ(presses[0].xbutton.button, static_cast<unsigned>(Button1));
    EXPECT_EQ(presses[0].xbutton.x, 30);
    EXPECT_EQ(presses[0].xbutton.y, 40);
    EXPECT_EQ(presses[1].xbutton.button, static_cast<unsigned>(Button3));
    EXPECT_EQ(presses[1].xbutton.x, 31);
    EXPECT_EQ(presses[2].xbutton.button, static_cast<unsigned>(Button4));
    EXPECT_EQ(presses[3].xbutton.button, static_cast<unsigned>(Button4));
    EXPECT_EQ(presses[4].xbutton.button, static_cast<unsigned>(Button5));
    EXPECT_EQ(recorder.Of(ButtonRelease).size(), 5u);

    // A drag holds the button through its motion; a double click is two presses close in time.
    recorder.events.clear();
    user.Drag(recorder.window, 10, 10, 90, 50, 4);
    const std::vector<XEvent> moves = recorder.Of(MotionNotify);
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(moves.back().xmotion.state & Button1Mask);
    EXPECT_EQ(moves.back().xmotion.x, 90);
    EXPECT_EQ(moves.back().xmotion.y, 50);
    recorder.events.clear();
    user.WaitPastDoubleClick();
    user.DoubleClick(recorder.window, 20, 20);
    const std::vector<XEvent> doubled = recorder.Of(ButtonPress);
    ASSERT_EQ(doubled.size(), 2u);
    EXPECT_LT(doubled[1].xbutton.time - doubled[0].xbutton.time, 400u) << "within a double-click time";
}

TEST_F(X11UserTest, KeysCarryTheirModifiersAndTextTypesAsKeys)
{
    Recorder recorder(user);
    user.MoveTo(recorder.window, 10, 10);
    user.Key(XK_d, X11User::kControl | X11User::kShift | X11User::kAlt);
    const std::vector<XEvent> chord = recorder.Of(KeyPress);
    ASSERT_EQ(chord.size(), 4u) << "three modifiers, then the key";
    EXPECT_EQ(XLookupKeysym(const_cast<XKeyEvent*>(&chord[3].xkey), 0), static_cast<KeySym>(XK_d));
    EXPECT_EQ(chord[3].xkey.state & (ShiftMask | ControlMask | Mod1Mask), ShiftMask | ControlMask | Mod1Mask);

    recorder.events.clear();
    user.Type("Az 5.0:");
    EXPECT_EQ(recorder.Typed(), "Az 5.0:");
    // A keysym of no key of the map still arrives.
    recorder.events.clear();
    user.Key(XK_ydiaeresis);
    const std::vector<XEvent> rare = recorder.Of(KeyPress);
    ASSERT_EQ(rare.size(), 1u);
    EXPECT_EQ(XLookupKeysym(const_cast<XKeyEvent*>(&rare[0].xkey), 0), static_cast<KeySym>(XK_ydiaeresis));
}

TEST_F(X11UserTest, TheScreenReadsBackWithWindowsOnTop)
{
    Recorder recorder(user);
    EXPECT_EQ(user.PixelAt(recorder.window, 5, 5), 0x3366CCu);
    const X11User::Geometry geometry = user.GetGeometry(recorder.window);
    // A window manager places the window itself.
    if (!TestSupport::XvfbServer::Shared().HasWindowManager()) {
        EXPECT_EQ(geometry.x, 100);
        EXPECT_EQ(geometry.y, 50);
    }
    EXPECT_EQ(user.WindowAt(geometry.x + 1, geometry.y + 1), recorder.window);
    const auto bits = user.Capture(recorder.window);
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits->GetWidth(), 200);
    EXPECT_EQ(bits->GetPixel(199, 99), 0xFF3366CCu);
    const auto screen = user.Capture(user.GetRoot());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetPixel(geometry.x + 50, geometry.y + 30), 0xFF3366CCu);
}

// The real editor in a host's window: a child of it, painted, and a click reaches its controls.
TEST(X11EditorTest, TheEditorOpensInTheHostsWindowAndAnswersAClick)
{
    TestSupport::X11Editor editor;
    ASSERT_TRUE(editor.Open());
    X11User& user = editor.User();
    EXPECT_EQ(user.GetParent(editor.GetEditorWindow()), editor.GetHostWindow());
    EXPECT_EQ(user.GetTopLevel(editor.GetEditorWindow()), editor.GetHostWindow());
    EXPECT_NE(user.PixelAt(editor.GetEditorWindow(), 200, 100), 0x202020u) << "the editor paints over the host";

    auto* main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
    ASSERT_NE(main, nullptr);
    auto* bypass = dynamic_cast<UI::Rodudod::OnOffPushButton*>(main->GetBypassButton());
    ASSERT_NE(bypass, nullptr);
    const bool was = bypass->IsOn();
    editor.Click(bypass);
    EXPECT_NE(bypass->IsOn(), was);
}

// An idle editor leaves the server alone: with no input, its periodic work sends (nearly) no requests,
// so its thread sleeps between ticks instead of waiting on round trips; and its loop reads the connection
// only when the connection has something, never a read that finds nothing on every dispatch.
TEST(X11EditorTest, AnIdleEditorSendsTheServerNoRequestsAndReadsNothing)
{
    TestSupport::X11Editor editor;
    ASSERT_TRUE(editor.Open());
    X11User& user = editor.User();
    const X11User::Geometry host = user.GetGeometry(editor.GetHostWindow());
    user.MoveTo(user.GetRoot(), host.x + host.width / 2, host.y + 5);
    user.Settle(1000);
    const std::shared_ptr<UI::Native::X11::Connection> connection = UI::Native::X11::Connection::ForCurrentThread();
    ::Display* ours = connection->GetDisplay();
    const unsigned long before = XNextRequest(ours);
    const UI::Native::X11::Connection::PumpCounts countsBefore = connection->GetPumpCounts();
    // The editor's loop alone (the user's pumping syncs the connection).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        const std::int32_t wait = UI::RunLoop::Current()->Dispatch();
        pollfd entry{UI::RunLoop::Current()->GetFd(), POLLIN, 0};
        ::poll(&entry, 1, wait < 0 || wait > 20 ? 20 : wait);
    }
    const unsigned long sent = XNextRequest(ours) - before;
    EXPECT_LT(sent, 20u) << "requests in two idle seconds";
    const UI::Native::X11::Connection::PumpCounts counts = connection->GetPumpCounts();
    EXPECT_GT(counts.passes, countsBefore.passes) << "the loop pumped the connection";
    EXPECT_EQ(counts.emptyReads - countsBefore.emptyReads, 0u) << "reads that found no event, in two idle seconds";
}

} // namespace
