#include <gtest/gtest.h>

#include "ui/native/x11/X11Connection.h"

#include "x11/XvfbServer.h"
#include "qvbase/util/RunLoop.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

using UI::Native::X11::Connection;

class CountingSink : public UI::Native::X11::EventSink
{
public:
    void HandleEvent(const XEvent& event) override
    {
        if (event.type == PropertyNotify)
            ++properties;
    }
    int properties = 0;
};

// This thread's connection and loop on a test clock, a window of ours that reports property changes, and
// a second client that changes them.
class X11ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        connection = Connection::ForCurrentThread();
        ASSERT_NE(connection, nullptr);
        ours = connection->GetDisplay();
        window = XCreateSimpleWindow(ours, connection->GetRoot(), 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(ours, window, PropertyChangeMask);
        connection->Register(window, &sink);
        XSync(ours, False);
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        property = XInternAtom(other, "VENDARO_TEST_PROPERTY", False);
        loop->SetClock([this] { return now; });
        while (loop->Dispatch() == 0) {
        }
    }
    void TearDown() override
    {
        for (const UI::RunLoop::TimerId timer : timers)
            loop->RemoveTimer(timer);
        loop->SetClock({});
        if (other)
            XCloseDisplay(other);
        if (connection) {
            connection->Unregister(window);
            XDestroyWindow(ours, window);
            XSync(ours, False);
        }
    }
    void ChangeProperty(::Display* display)
    {
        const long value = ++changes;
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    void AddTimer(UI::RunLoop::Task tick) { timers.push_back(loop->AddTimer(10, std::move(tick))); }

    std::shared_ptr<Connection> connection;
    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    std::int64_t now = 1000;
    ::Display* ours = nullptr;
    ::Display* other = nullptr;
    ::Window window = 0;
    Atom property = None;
    long changes = 0;
    CountingSink sink;
    std::vector<UI::RunLoop::TimerId> timers;
};

// A reply wait reads the events that came before the reply into Xlib's queue, where the descriptor no
// longer shows them: a loop that slept on the descriptor would leave them there until its next deadline.
TEST_F(X11ConnectionTest, EventsAReplyWaitQueuedInATimerAreHandedOutWithoutASleep)
{
    AddTimer([this] {
        ChangeProperty(other);
        XSync(other, False);
        XSync(ours, False); // the change's event is ours before this reply
    });
    now += 10;
    EXPECT_EQ(loop->Dispatch(), 0) << "work waits in Xlib's queue";
    EXPECT_EQ(sink.properties, 0) << "the pump ran before the timer";
    EXPECT_NE(loop->Dispatch(), 0);
    EXPECT_EQ(sink.properties, 1);
}

// Requests a timer makes are sent before the loop sleeps, not at its next wake-up.
TEST_F(X11ConnectionTest, RequestsATimerMakesAreSentBeforeTheLoopSleeps)
{
    AddTimer([this] { ChangeProperty(ours); });
    now += 10;
    // It may answer 0 when the change's own event is back already; what counts is the other client.
    loop->Dispatch();
    // The other client waits for the change to reach the server; the loop is not run again meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool arrived = false;
    while (!arrived && std::chrono::steady_clock::now() < until) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(other, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data);
        arrived = data && count == 1;
        if (data)
            XFree(data);
    }
    EXPECT_TRUE(arrived);
}

} // namespace
