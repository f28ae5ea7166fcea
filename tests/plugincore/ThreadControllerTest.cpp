// The instance's two context locks: which one a context gets, their names, and the both-locks guard
// against a thread that nests them the other way.
#include "plugincore/ThreadController.h"

#include "support/DetachedTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

TEST(ThreadController, ContextOneGetsTheUILockEveryOtherValueTheProcessingLock)
{
    const ThreadController controller(ThreadController::kDefaultName);
    struct Case
    {
        std::int32_t context;
        bool ui;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}, Case{INT32_MIN, false}}) {
        Atomic::CriticalSection& expected = c.ui ? controller.GetUILock() : controller.GetProcessingLock();
        EXPECT_EQ(controller.GetLock(c.context).get(), &expected) << "context " << c.context;
    }
    EXPECT_NE(&controller.GetUILock(), &controller.GetProcessingLock());
}

TEST(ThreadController, LocksAreNamedAfterTheController)
{
    const ThreadController controller(ThreadController::kDefaultName);
    EXPECT_EQ(controller.GetName(), "PluginCore");
    EXPECT_EQ(controller.GetProcessingLock().GetName(), "PluginCore Processing CritSec");
    EXPECT_EQ(controller.GetUILock().GetName(), "PluginCore UI CritSec");
}

TEST(ThreadController, AHeldLockOutlivesTheController)
{
    std::shared_ptr<Atomic::CriticalSection> uiLock;
    {
        const ThreadController controller(ThreadController::kDefaultName);
        uiLock = controller.GetLock(1);
    }
    const std::lock_guard<Atomic::CriticalSection> guard(*uiLock);
    EXPECT_EQ(uiLock->GetName(), "PluginCore UI CritSec");
}

TEST(ThreadController, BothLocksHoldsBothUntilItEnds)
{
    ThreadController controller(ThreadController::kDefaultName);
    auto triesFromAnotherThread = [&controller] {
        return std::async(std::launch::async,
                          [&controller] {
                              const bool processing = controller.GetProcessingLock().TryEnter();
                              if (processing)
                                  controller.GetProcessingLock().Leave();
                              const bool ui = controller.GetUILock().TryEnter();
                              if (ui)
                                  controller.GetUILock().Leave();
                              return std::pair(processing, ui);
                          })
            .get();
    };
    {
        const ThreadController::BothLocks both(controller);
        EXPECT_EQ(triesFromAnotherThread(), std::pair(false, false));
        const ThreadController::BothLocks again(controller); // re-entrant on the holding thread
    }
    EXPECT_EQ(triesFromAnotherThread(), std::pair(true, true));
}

// The UI side runs element commands under the processing lock while it holds the UI lock; a
// stream-format change takes both. Neither may wait forever on the other.
TEST(ThreadController, BothLocksNeverDeadlocksAgainstTheUIThenProcessingNesting)
{
    auto controller = std::make_shared<ThreadController>(ThreadController::kDefaultName);
    constexpr int kRounds = 20000;
    std::future<void> both = TestSupport::RunDetached([controller] {
        for (int i = 0; i < kRounds; ++i)
            const ThreadController::BothLocks locks(*controller);
    });
    std::future<void> nested = TestSupport::RunDetached([controller] {
        for (int i = 0; i < kRounds; ++i) {
            const std::lock_guard<Atomic::CriticalSection> ui(controller->GetUILock());
            const std::lock_guard<Atomic::CriticalSection> processing(controller->GetProcessingLock());
        }
    });
    // A generous bound that only a deadlock exceeds.
    EXPECT_EQ(both.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "deadlock";
    EXPECT_EQ(nested.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "deadlock";
}

} // namespace
