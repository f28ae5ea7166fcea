#include "qvbase/util/SimpleTimer.h"

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace {

class TestOwner : public UI::SimpleTimerLockOwner
{
public:
    explicit TestOwner(bool withLock) : m_withLock(withLock) {}

    Atomic::CriticalSection* GetLock() override { return m_withLock ? &lock : nullptr; }
    void BeginUICode() override { ++begins; }
    void EndUICode() override { ++ends; }

    Atomic::CriticalSection lock{"Test Owner"};
    std::atomic<int> begins = 0;
    std::atomic<int> ends = 0;

private:
    bool m_withLock;
};

bool IsHeldByAnotherThread(Atomic::CriticalSection& lock)
{
    bool taken = false;
    std::thread probe([&] {
        taken = lock.TryEnter();
        if (taken)
            lock.Leave();
    });
    probe.join();
    return !taken;
}

// Holds a lock on another thread from construction until Release.
class LockHolder
{
public:
    explicit LockHolder(Atomic::CriticalSection& lock)
        : m_thread([this, &lock] {
              lock.Enter();
              m_held = true;
              while (!m_release)
                  std::this_thread::yield();
              lock.Leave();
          })
    {
        while (!m_held)
            std::this_thread::yield();
    }
    ~LockHolder() { Release(); }

    void Release()
    {
        m_release = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_held = false;
    std::atomic<bool> m_release = false;
    std::thread m_thread;
};

// Runs the timers of this thread's loop on a clock the test moves.
class SimpleTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loop->SetClock([this] { return now.load(); });
    }
    void TearDown() override { loop->SetClock({}); }

    void Advance(std::int64_t ms)
    {
        now += ms;
        loop->Dispatch();
    }

    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    std::atomic<std::int64_t> now = 0;
};

TEST_F(SimpleTimerTest, TicksEachIntervalUntilDestroyed)
{
    int ticks = 0;
    auto timer = std::make_unique<UI::SimpleTimer>([&] { ++ticks; }, 100);
    EXPECT_TRUE(timer->IsStarted());
    Advance(99);
    EXPECT_EQ(ticks, 0);
    Advance(1);
    Advance(100);
    EXPECT_EQ(ticks, 2);
    timer.reset();
    Advance(1000);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(loop->Dispatch(), UI::RunLoop::kNoDeadline);
}

TEST_F(SimpleTimerTest, PlainFunctionReceivesItsArgument)
{
    int ticks = 0;
    UI::SimpleTimer timer([](void* argument) { ++*static_cast<int*>(argument); }, &ticks, 50);
    UI::SimpleTimer empty(UI::SimpleTimer::Function(nullptr), nullptr, 50);
    Advance(50);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SimpleTimerTest, TickRunsInsideTheOwnersLockAndOneUse)
{
    struct Case
    {
        const char* name;
        bool ownerHasLock;
        bool tryLock;
    };
    const Case cases[] = {
        {"lock", true, false},
        {"try-lock, lock free", true, true},
        {"owner without a lock", false, false},
    };
    for (const Case& c : cases) {
        const auto owner = std::make_shared<TestOwner>(c.ownerHasLock);
        int ticks = 0;
        bool lockHeld = false;
        int usesInside = 0;
        UI::SimpleTimer timer(
            [&] {
                ++ticks;
                lockHeld = IsHeldByAnotherThread(owner->lock);
                usesInside = owner->GetUseCount();
            },
            100, c.tryLock, owner);
        Advance(100);
        EXPECT_EQ(ticks, 1) << c.name;
        EXPECT_EQ(lockHeld, c.ownerHasLock) << c.name;
        EXPECT_EQ(usesInside, 1) << c.name;
        EXPECT_EQ(owner->GetUseCount(), 0) << c.name;
        EXPECT_EQ(owner->begins, 1) << c.name;
        EXPECT_EQ(owner->ends, 1) << c.name;
        EXPECT_FALSE(IsHeldByAnotherThread(owner->lock)) << c.name;
    }
}

TEST_F(SimpleTimerTest, TryLockSkipsTheTickWhileAnotherThreadHoldsTheLock)
{
    const auto owner = std::make_shared<TestOwner>(true);
    int ticks = 0;
    UI::SimpleTimer timer([&] { ++ticks; }, 100, true, owner);
    LockHolder holder(owner->lock);
    Advance(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(owner->begins, 0); // a skipped tick takes no use
    holder.Release();
    Advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SimpleTimerTest, CallbackMayDestroyItsOwnTimerOrAnother)
{
    for (const bool destroySelf : {true, false}) {
        std::unique_ptr<UI::SimpleTimer> first;
        std::unique_ptr<UI::SimpleTimer> second;
        int firstTicks = 0;
        int secondTicks = 0;
        // Captured state freed with the timer would be caught by the sanitizer build.
        auto label = std::make_shared<std::string>("first");
        first = std::make_unique<UI::SimpleTimer>(
            [&, label] {
                ++firstTicks;
                (destroySelf ? first : second).reset();
                EXPECT_EQ(*label, "first");
            },
            100);
        label.reset();
        second = std::make_unique<UI::SimpleTimer>([&] { ++secondTicks; }, 100);
        Advance(100);
        Advance(100);
        EXPECT_EQ(firstTicks, destroySelf ? 1 : 2) << destroySelf;
        EXPECT_EQ(secondTicks, destroySelf ? 2 : 0) << destroySelf;
    }
}

TEST_F(SimpleTimerTest, DestroyedFromAnotherThreadNeverTicksAgain)
{
    const auto owner = std::make_shared<TestOwner>(true);
    std::atomic<int> ticks = 0;
    auto timer = std::make_unique<UI::SimpleTimer>([&] { ++ticks; }, 10, false, owner);
    std::atomic<bool> destroyed = false;
    std::thread destroyer([&] {
        timer.reset();
        destroyed = true;
    });
    while (!destroyed)
        Advance(10);
    destroyer.join();
    const int ticksAtReturn = ticks;
    for (int i = 0; i < 5; ++i)
        Advance(10);
    EXPECT_EQ(ticks, ticksAtReturn);
    EXPECT_EQ(loop->Dispatch(), UI::RunLoop::kNoDeadline);
    EXPECT_EQ(owner->begins, owner->ends);
    EXPECT_EQ(owner->GetUseCount(), 0);
}

TEST_F(SimpleTimerTest, DestroyedFromAnotherThreadWhileItsThreadIsIdle)
{
    int ticks = 0;
    auto timer = std::make_unique<UI::SimpleTimer>([&] { ++ticks; }, 100);
    std::thread destroyer([&] { timer.reset(); }); // gives up waiting for this thread after a while
    destroyer.join();
    Advance(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(loop->Dispatch(), UI::RunLoop::kNoDeadline);
}

TEST_F(SimpleTimerTest, DestroyerOnAnotherThreadWaitsWithoutHoldingTheOwnersLock)
{
    const auto owner = std::make_shared<TestOwner>(true);
    auto timer = std::make_unique<UI::SimpleTimer>([] {}, 100, false, owner);
    std::atomic<bool> destroyed = false;
    std::thread destroyer([&] {
        timer.reset();
        destroyed = true;
    });
    // While the destroyer waits for this thread, the UI lock is free for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(IsHeldByAnotherThread(owner->lock));
    loop->Dispatch();
    destroyer.join();
    EXPECT_EQ(owner->GetUseCount(), 0);
}

TEST_F(SimpleTimerTest, HighResolutionPostsNoTickBeforeTheFirstHeartbeat)
{
    int ticks = 0;
    UI::SimpleTimer timer([&] { ++ticks; }, 50, false, {}, UI::SimpleTimer::kModeHighResolution);
    Advance(50); // the first heartbeat
    loop->Dispatch();
    EXPECT_EQ(ticks, 0);
    Advance(50); // posts the tick: it runs at the next dispatch
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(loop->Dispatch(), 50);
    EXPECT_EQ(ticks, 1);
    for (int i = 0; i < 3; ++i) {
        Advance(50);
        loop->Dispatch();
    }
    EXPECT_EQ(ticks, 4);
}

TEST_F(SimpleTimerTest, HighResolutionStallSkipsTheTickInsteadOfBursting)
{
    struct Case
    {
        const char* name;
        std::int64_t stallMs;
        int ticksAfterStall;
    };
    // The heartbeat is the timer's own interval; the limit counts the lateness beyond it.
    const Case cases[] = {
        {"short stall: one tick for all that were missed", 400, 1},
        {"at the limit", 750, 1},
        {"longer than the limit: skipped", 751, 0},
        {"far longer: skipped", 5000, 0},
    };
    for (const Case& c : cases) {
        int ticks = 0;
        UI::SimpleTimer timer([&] { ++ticks; }, 50, false, {}, UI::SimpleTimer::kModeHighResolution);
        Advance(50);
        Advance(50);
        loop->Dispatch();
        ASSERT_EQ(ticks, 1) << c.name;
        Advance(50 + c.stallMs);
        loop->Dispatch();
        loop->Dispatch();
        EXPECT_EQ(ticks, 1 + c.ticksAfterStall) << c.name;
        // After a stall the heartbeat is fresh again and the ticks resume at the interval.
        const std::int64_t toNextPhase = 50 - (c.stallMs % 50);
        Advance(toNextPhase);
        loop->Dispatch();
        EXPECT_EQ(ticks, 2 + c.ticksAfterStall) << c.name;
    }
}

TEST_F(SimpleTimerTest, HighResolutionCustomStalenessLimit)
{
    int ticks = 0;
    UI::SimpleTimer timer([&] { ++ticks; }, 50, false, {}, UI::SimpleTimer::kModeHighResolution, 100);
    Advance(50);
    Advance(150); // 100 ms late: within the limit
    loop->Dispatch();
    EXPECT_EQ(ticks, 1);
    Advance(151);
    loop->Dispatch();
    EXPECT_EQ(ticks, 1);
}

TEST_F(SimpleTimerTest, HighResolutionTryLockSkipClearsThePendingTick)
{
    const auto owner = std::make_shared<TestOwner>(true);
    int ticks = 0;
    UI::SimpleTimer timer([&] { ++ticks; }, 50, true, owner, UI::SimpleTimer::kModeHighResolution);
    Advance(50);
    LockHolder holder(owner->lock);
    Advance(50);
    loop->Dispatch();
    EXPECT_EQ(ticks, 0);
    holder.Release();
    // Were the skipped tick still pending, no new one would be posted.
    Advance(50);
    loop->Dispatch();
    EXPECT_EQ(ticks, 1);
}

TEST_F(SimpleTimerTest, HighResolutionTimerDestroyedWhileItsTickWaits)
{
    int ticks = 0;
    auto timer = std::make_unique<UI::SimpleTimer>([&] { ++ticks; }, 50, false, UI::SimpleTimer::Owner{},
                                                   UI::SimpleTimer::kModeHighResolution);
    Advance(50);
    Advance(50); // a tick is posted
    timer.reset();
    loop->Dispatch();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(loop->Dispatch(), UI::RunLoop::kNoDeadline);
}

} // namespace
