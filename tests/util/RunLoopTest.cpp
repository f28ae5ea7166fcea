#include "qvbase/util/RunLoop.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool IsReadable(int fd, int timeoutMs = 0)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) == 1 && (entry.revents & POLLIN) != 0;
}

class RunLoopTest : public ::testing::Test
{
protected:
    RunLoopTest()
    {
        loop.SetClock([this] { return now; });
    }

    std::int64_t now = 1000;
    UI::RunLoop loop;
};

TEST_F(RunLoopTest, TimerFiresOncePerIntervalAndNeverInABurst)
{
    int ticks = 0;
    loop.AddTimer(100, [&] { ++ticks; });
    struct Step
    {
        std::int64_t at;
        int ticksSoFar;
        std::int32_t answer;
    };
    const Step steps[] = {
        {1000, 0, 100},                                 // not due on creation
        {1099, 0, 1},   {1100, 1, 100}, {1100, 1, 100}, // a second dispatch at the same time does not fire again
        {1150, 1, 50},  {1200, 2, 100}, {2250, 3, 50},  // a stall of a second fires once and keeps the phase
        {2300, 4, 100},
    };
    for (const Step& step : steps) {
        now = step.at;
        const std::int32_t answer = loop.Dispatch();
        EXPECT_EQ(ticks, step.ticksSoFar) << "at " << step.at;
        EXPECT_EQ(answer, step.answer) << "at " << step.at;
    }
}

TEST_F(RunLoopTest, AnswersTheNearestDeadlineOrNoneWhenIdle)
{
    EXPECT_EQ(loop.Dispatch(), UI::RunLoop::kNoDeadline);
    const auto slow = loop.AddTimer(300, [] {});
    loop.AddTimer(70, [] {});
    EXPECT_EQ(loop.Dispatch(), 70);
    EXPECT_TRUE(loop.RemoveTimer(slow));
    EXPECT_FALSE(loop.RemoveTimer(slow));
    now += 70;
    EXPECT_EQ(loop.Dispatch(), 70);
}

TEST_F(RunLoopTest, ShortIntervalsAreRaisedToTheMinimum)
{
    int ticks = 0;
    loop.AddTimer(0, [&] { ++ticks; });
    EXPECT_EQ(loop.Dispatch(), static_cast<std::int32_t>(UI::RunLoop::kMinimumIntervalMs));
    EXPECT_EQ(ticks, 0);
    now += UI::RunLoop::kMinimumIntervalMs;
    loop.Dispatch();
    EXPECT_EQ(ticks, 1);
}

TEST_F(RunLoopTest, DueTimersRunInDeadlineOrderThenCreationOrder)
{
    std::string order;
    loop.AddTimer(50, [&] { order += 'a'; });
    loop.AddTimer(30, [&] { order += 'b'; });
    loop.AddTimer(50, [&] { order += 'c'; });
    now += 50;
    loop.Dispatch();
    EXPECT_EQ(order, "bac");
}

TEST_F(RunLoopTest, TicksMayRemoveTimersTheirOwnIncluded)
{
    // Each row: which timer the first tick removes; the expected ticks of the two timers.
    struct Case
    {
        const char* name;
        bool removeSelf;
        std::vector<int> ticksAfterTwoPeriods;
    };
    const Case cases[] = {
        {"itself", true, {1, 2}},
        {"the other one before it runs", false, {2, 0}},
    };
    for (const Case& c : cases) {
        UI::RunLoop local;
        std::int64_t time = 0;
        local.SetClock([&] { return time; });
        std::vector<int> ticks(2, 0);
        UI::RunLoop::TimerId ids[2] = {};
        // The captured text is freed with the timer: reading it after removal would be caught by ASan.
        auto label = std::make_shared<std::string>("first");
        ids[0] = local.AddTimer(100, [&, label] {
            ++ticks[0];
            local.RemoveTimer(c.removeSelf ? ids[0] : ids[1]);
            EXPECT_EQ(*label, "first");
        });
        label.reset();
        ids[1] = local.AddTimer(100, [&] { ++ticks[1]; });
        time = 100;
        local.Dispatch();
        time = 200;
        local.Dispatch();
        EXPECT_EQ(ticks, c.ticksAfterTwoPeriods) << c.name;
    }
}

TEST_F(RunLoopTest, TimerAddedInsideATickStartsOneIntervalLater)
{
    int inner = 0;
    loop.AddTimer(100, [&] {
        if (inner == 0)
            loop.AddTimer(100, [&] { ++inner; });
    });
    now += 100;
    loop.Dispatch();
    EXPECT_EQ(inner, 0);
    now += 100;
    loop.Dispatch();
    EXPECT_EQ(inner, 1);
}

TEST_F(RunLoopTest, PostedTasksRunAtTheNextDispatchInOrder)
{
    std::string order;
    loop.Post([&] {
        order += '1';
        loop.Post([&] { order += '3'; }); // posted while dispatching: waits for the next call
    });
    loop.Post([&] { order += '2'; });
    EXPECT_EQ(order, "");
    EXPECT_EQ(loop.Dispatch(), 0);
    EXPECT_EQ(order, "12");
    EXPECT_EQ(loop.Dispatch(), UI::RunLoop::kNoDeadline);
    EXPECT_EQ(order, "123");
}

TEST_F(RunLoopTest, DescriptorIsReadableOnlyWhileWorkWaits)
{
    ASSERT_GE(loop.GetFd(), 0);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
    bool ran = false;
    std::thread poster([&] { loop.Post([&] { ran = true; }); });
    poster.join();
    EXPECT_TRUE(IsReadable(loop.GetFd()));
    loop.Dispatch();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
}

TEST(RunLoop, DescriptorBecomesReadableWhenATimerIsDueBySystemTime)
{
    UI::RunLoop loop;
    int ticks = 0;
    loop.AddTimer(UI::RunLoop::kMinimumIntervalMs, [&] { ++ticks; });
    EXPECT_FALSE(IsReadable(loop.GetFd()));
    ASSERT_TRUE(IsReadable(loop.GetFd(), 5000));
    loop.Dispatch();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
}

TEST(RunLoop, EachThreadHasItsOwnCurrentLoop)
{
    const UI::RunLoop* mine = UI::RunLoop::Current().get();
    EXPECT_EQ(UI::RunLoop::Current().get(), mine);
    EXPECT_TRUE(UI::RunLoop::Current()->IsLoopThread());
    const UI::RunLoop* other = nullptr;
    bool otherIsLoopThread = true;
    std::thread thread([&] {
        other = UI::RunLoop::Current().get();
        otherIsLoopThread = UI::RunLoop::Current()->IsLoopThread();
    });
    thread.join();
    EXPECT_NE(other, mine);
    EXPECT_TRUE(otherIsLoopThread);
}

} // namespace

TEST(RunLoop, SourceMakesTheDescriptorReadableAndPumpsOnEveryDispatch)
{
    UI::RunLoop loop;
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeFds), 0);
    std::vector<bool> told;
    bool readAhead = false;
    const UI::RunLoop::SourceId id = loop.AddSource(pipeFds[0], [&](bool readable) {
        told.push_back(readable);
        char byte = 0;
        while (IsReadable(pipeFds[0]) && read(pipeFds[0], &byte, 1) == 1) {
        }
        return readAhead;
    });
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    EXPECT_TRUE(IsReadable(loop.GetFd()));
    EXPECT_EQ(loop.Dispatch(), UI::RunLoop::kNoDeadline);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
    // A pump runs even when its descriptor is quiet (data read ahead sits in the source, not the
    // kernel), told so, so that it does not read.
    EXPECT_EQ(loop.Dispatch(), UI::RunLoop::kNoDeadline);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    readAhead = true;
    EXPECT_EQ(loop.Dispatch(), 0);
    EXPECT_TRUE(loop.RemoveSource(id));
    EXPECT_FALSE(loop.RemoveSource(id));
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    EXPECT_FALSE(IsReadable(loop.GetFd()));
    EXPECT_EQ(loop.Dispatch(), UI::RunLoop::kNoDeadline);
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(loop.AddSource(-1, [](bool) { return false; }), 0u);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// Work a timer reads ahead for a source (as a reply wait queues the events before the reply) shows on no
// descriptor: the source is asked after the timers, so that Dispatch answers 0 instead of a sleep.
TEST_F(RunLoopTest, WorkATimerReadsAheadForASourceIsNotSleptOn)
{
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeFds), 0);
    int held = 0;
    int handled = 0;
    int asked = 0;
    loop.AddSource(
        pipeFds[0],
        [&](bool) {
            handled += held;
            held = 0;
            return false;
        },
        [&] {
            ++asked;
            return held > 0;
        });
    loop.AddTimer(100, [&] { ++held; });
    EXPECT_EQ(loop.Dispatch(), 100);
    EXPECT_EQ(asked, 1) << "asked on every dispatch";
    now += 100;
    EXPECT_EQ(loop.Dispatch(), 0) << "the timer left work in the source";
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(loop.Dispatch(), 100);
    EXPECT_EQ(handled, 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
}
