#include "qvbase/util/TaskQueue.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct InlineCase
{
    bool serial;
    std::uint32_t count;
};

TEST(TaskQueue, SerialQueuesAndSingleItemsRunInlineInIndexOrder)
{
    const InlineCase cases[] = {{true, 3}, {true, 0}, {true, 1}, {false, 1}, {false, 0}};
    for (const InlineCase& c : cases) {
        Util::TaskQueue queue(c.serial);
        EXPECT_EQ(queue.IsParallel(), !c.serial);
        std::vector<std::uint32_t> order;
        std::vector<std::thread::id> threads;
        queue.Run(c.count, [&](std::uint32_t index) {
            order.push_back(index);
            threads.push_back(std::this_thread::get_id());
        });
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < c.count; ++i)
            expected.push_back(i);
        EXPECT_EQ(order, expected) << "serial " << c.serial << ", count " << c.count;
        for (std::thread::id id : threads)
            EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST(TaskQueue, ParallelRunCallsEveryIndexExactlyOnceBeforeReturning)
{
    constexpr std::uint32_t kCount = 2000;
    Util::TaskQueue queue(false);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::atomic<int>> calls(kCount);
        std::atomic<std::uint32_t> finished{0};
        queue.Run(kCount, [&](std::uint32_t index) {
            if (index % 97 == 0) // some items finish long after later ones
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++calls[index];
            ++finished;
        });
        EXPECT_EQ(finished.load(), kCount);
        for (std::uint32_t i = 0; i < kCount; ++i)
            ASSERT_EQ(calls[i].load(), 1) << "index " << i;
    }
}

TEST(TaskQueue, ParallelItemsRunAtTheSameTime)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    Util::TaskQueue queue(false);
    std::mutex lock;
    std::condition_variable arrived;
    int waiting = 0;
    bool metOther = false;
    queue.Run(2, [&](std::uint32_t) {
        std::unique_lock guard(lock);
        ++waiting;
        arrived.notify_all();
        if (arrived.wait_for(guard, std::chrono::seconds(10), [&] { return waiting == 2; }))
            metOther = true;
    });
    EXPECT_TRUE(metOther) << "the two items never ran together";
}

TEST(TaskQueue, EmptyFunctionRaisesTheBadFunctionCallError)
{
    for (bool serial : {true, false}) {
        Util::TaskQueue queue(serial);
        try {
            queue.Run(3, Util::TaskQueue::Function());
            ADD_FAILURE() << "no error, serial " << serial;
        } catch (const std::bad_function_call& error) {
            EXPECT_STREQ(error.what(), "call to empty boost::function");
        }
        EXPECT_NO_THROW(queue.Run(0, Util::TaskQueue::Function()));
    }
}

TEST(TaskQueue, ParallelRunFinishesTheOtherIndicesAndRethrowsAFailure)
{
    Util::TaskQueue queue(false);
    std::atomic<int> calls{0};
    EXPECT_THROW(queue.Run(100,
                           [&](std::uint32_t index) {
                               ++calls;
                               if (index == 7)
                                   throw std::runtime_error("item failed");
                           }),
                 std::runtime_error);
    EXPECT_EQ(calls.load(), 100);
}

std::size_t CountThreads()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The thread count once it is `expected`, or after a second: a joined thread can stay listed for a
// moment after it has ended.
std::size_t ThreadsSettledAt(std::size_t expected)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::size_t count = CountThreads();
    while (count != expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = CountThreads();
    }
    return count;
}

struct WorkersCase
{
    std::uint32_t asked;
    std::uint32_t workers;
};

// The workers start with the queue, never with a run, and the destructor joins them.
TEST(TaskQueue, WorkersStartWithTheQueueAndAreJoinedByItsDestructor)
{
    const WorkersCase cases[] = {{0, 0},
                                 {1, 1},
                                 {2, 2},
                                 {Util::TaskQueue::kMaxWorkers, Util::TaskQueue::kMaxWorkers},
                                 {1000, Util::TaskQueue::kMaxWorkers}};
    const std::size_t before = CountThreads();
    for (const WorkersCase& c : cases) {
        auto queue = std::make_unique<Util::TaskQueue>(Util::TaskQueue::Workers{c.asked});
        EXPECT_EQ(queue->GetWorkerCount(), c.workers) << c.asked;
        EXPECT_EQ(queue->IsParallel(), c.workers > 0) << c.asked;
        EXPECT_EQ(ThreadsSettledAt(before + c.workers), before + c.workers) << c.asked;
        std::atomic<std::uint32_t> calls{0};
        queue->Run(50, [&](std::uint32_t) { ++calls; });
        EXPECT_EQ(calls.load(), 50u);
        EXPECT_EQ(ThreadsSettledAt(before + c.workers), before + c.workers) << c.asked;
        queue.reset();
        EXPECT_EQ(ThreadsSettledAt(before), before) << c.asked;
    }
    EXPECT_EQ(Util::TaskQueue(false).GetWorkerCount(), Util::TaskQueue::kDefaultWorkers);
    EXPECT_EQ(Util::TaskQueue(true).GetWorkerCount(), 0u);
}

// Many short runs one after another, as an engine gives them: a worker that comes late to a run
// that has ended must take nothing from it or from the next one.
TEST(TaskQueue, BackToBackRunsCallEachIndexOfTheirOwnRunOnce)
{
    Util::TaskQueue queue(Util::TaskQueue::Workers{3});
    constexpr std::uint32_t kMaxCount = 9;
    std::vector<std::atomic<std::uint32_t>> calls(kMaxCount);
    for (std::uint32_t round = 0; round < 20000; ++round) {
        const std::uint32_t count = 2 + round % (kMaxCount - 1);
        const std::uint32_t tag = round + 1;
        queue.Run(count, [&, tag](std::uint32_t index) {
            // A stale function or index shows as a tag of another round.
            EXPECT_LT(index, count);
            calls[index].store(calls[index].load() == tag - 1 ? tag : 0);
        });
        for (std::uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(calls[i].exchange(tag), tag) << "round " << round << ", index " << i;
        for (std::uint32_t i = count; i < kMaxCount; ++i)
            calls[i].store(tag);
    }
}

// Items on the workers compute in the caller's floating-point mode: flushing denormals or not.
TEST(TaskQueue, ItemsRunInTheCallersFloatingPointMode)
{
    Util::TaskQueue queue(Util::TaskQueue::Workers{2});
    constexpr std::uint32_t kItems = 64;
    constexpr std::uint32_t kStatus = 0x3F;
    for (const bool guarded : {true, false, true}) {
        std::unique_ptr<Util::DenormalGuard> guard = guarded ? std::make_unique<Util::DenormalGuard>() : nullptr;
        const std::uint32_t mode = Util::DenormalGuard::Read() & ~kStatus;
        std::vector<std::uint32_t> modes(kItems);
        std::vector<float> results(kItems);
        std::vector<std::thread::id> threads(kItems);
        volatile float tiny = 1e-30f;
        queue.Run(kItems, [&](std::uint32_t index) {
            modes[index] = Util::DenormalGuard::Read() & ~kStatus;
            results[index] = tiny * 1e-10f; // a denormal unless flushed
            threads[index] = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        const std::set<std::thread::id> distinct(threads.begin(), threads.end());
        EXPECT_GT(distinct.size(), 1u) << "every item ran on one thread";
        for (std::uint32_t i = 0; i < kItems; ++i) {
            EXPECT_EQ(modes[i], mode) << "guarded " << guarded << ", item " << i;
            EXPECT_EQ(results[i] == 0.0f, guarded) << "guarded " << guarded << ", item " << i;
        }
    }
}

// A run started by an item of a run of the same queue runs inline instead of waiting for itself.
TEST(TaskQueue, ARunInsideARunRunsInline)
{
    Util::TaskQueue queue(false);
    std::atomic<std::uint32_t> inner{0};
    queue.Run(4, [&](std::uint32_t) {
        const std::thread::id self = std::this_thread::get_id();
        queue.Run(3, [&](std::uint32_t) {
            EXPECT_EQ(std::this_thread::get_id(), self);
            ++inner;
        });
    });
    EXPECT_EQ(inner.load(), 12u);
}

// A started run goes on after Start returns: the workers take items while the caller does other
// work, runs meanwhile go inline, Wait calls what is left in the mode of the start and returns
// once every item has; a serial queue, or a queue already running, calls the items inside Start.
TEST(TaskQueue, StartedRunGoesOnUntilWaitCompletesIt)
{
    constexpr std::uint32_t kItems = 16;
    constexpr std::uint32_t kStatus = 0x3F;
    Util::TaskQueue queue(Util::TaskQueue::Workers{2});
    std::vector<std::atomic<std::uint32_t>> calls(kItems);
    std::vector<std::uint32_t> modes(kItems);
    std::atomic<std::uint32_t> done{0};
    const Util::TaskQueue::Function item = [&](std::uint32_t index) {
        modes[index] = Util::DenormalGuard::Read() & ~kStatus;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++calls[index];
        ++done;
    };
    std::uint32_t startMode = 0;
    {
        Util::DenormalGuard guard;
        startMode = Util::DenormalGuard::Read() & ~kStatus;
        ASSERT_TRUE(queue.Start(kItems, item));
    }
    const std::uint32_t callerMode = Util::DenormalGuard::Read() & ~kStatus;
    ASSERT_NE(callerMode, startMode);
    // Eight 2 ms items per worker: the run is not done when Start returns.
    EXPECT_LT(done.load(), kItems);
    std::uint32_t inner = 0;
    const std::thread::id self = std::this_thread::get_id();
    queue.Run(3, [&](std::uint32_t) {
        EXPECT_EQ(std::this_thread::get_id(), self);
        ++inner;
    });
    EXPECT_EQ(inner, 3u);
    EXPECT_FALSE(queue.Start(2, [&](std::uint32_t) { ++inner; }));
    EXPECT_EQ(inner, 5u);
    queue.Wait();
    EXPECT_EQ(done.load(), kItems);
    EXPECT_EQ(Util::DenormalGuard::Read() & ~kStatus, callerMode);
    for (std::uint32_t i = 0; i < kItems; ++i) {
        EXPECT_EQ(calls[i].load(), 1u) << "item " << i;
        EXPECT_EQ(modes[i], startMode) << "item " << i;
    }
    queue.Wait(); // nothing left: returns at once

    Util::TaskQueue serial(true);
    std::uint32_t count = 0;
    EXPECT_FALSE(serial.Start(4, [&](std::uint32_t) { ++count; }));
    EXPECT_EQ(count, 4u);
}

// One item per worker, each waiting until all have a thread, so that none can take another's: item w
// runs on worker w, the same thread run after run, whoever wakes first.
TEST(TaskQueue, EachWorkerTakesItsOwnItemFirst)
{
    constexpr std::uint32_t kWorkers = 3;
    Util::TaskQueue queue(Util::TaskQueue::Workers{kWorkers});
    std::vector<std::thread::id> threads(kWorkers);
    std::vector<std::thread::id> firstRun;
    for (int run = 0; run < 20; ++run) {
        std::atomic<std::uint32_t> started{0};
        const Util::TaskQueue::Function item = [&](std::uint32_t index) {
            threads[index] = std::this_thread::get_id();
            ++started;
            while (started.load() < kWorkers)
                std::this_thread::yield();
        };
        ASSERT_TRUE(queue.Start(kWorkers, item));
        while (started.load() < kWorkers)
            std::this_thread::yield();
        queue.Wait();
        const std::set<std::thread::id> distinct(threads.begin(), threads.end());
        EXPECT_EQ(distinct.size(), kWorkers) << "run " << run;
        EXPECT_EQ(distinct.count(std::this_thread::get_id()), 0u) << "run " << run;
        if (run == 0)
            firstRun = threads;
        EXPECT_EQ(threads, firstRun) << "run " << run;
    }
}

// A queue destroyed with a started run completes it first.
TEST(TaskQueue, DestructorCompletesAStartedRun)
{
    std::atomic<std::uint32_t> done{0};
    const Util::TaskQueue::Function item = [&](std::uint32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++done;
    };
    {
        Util::TaskQueue queue(Util::TaskQueue::Workers{2});
        ASSERT_TRUE(queue.Start(8, item));
    }
    EXPECT_EQ(done.load(), 8u);
}

double CPUSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU that the threads other than this one use.
double OtherThreadsCPUSeconds()
{
    return CPUSeconds(CLOCK_PROCESS_CPUTIME_ID) - CPUSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Runs that come milliseconds apart, as the chunks of a host's processing calls: once a run has
// returned, the workers go to sleep instead of spinning for a next run that is milliseconds away. A
// worker that spins after each run for the longest spin uses at least that much CPU after it.
TEST(TaskQueue, WorkersSleepAfterRunsThatComeFarApart)
{
    constexpr std::uint32_t kWorkers = 2;
    constexpr std::uint32_t kItems = 3 * (kWorkers + 1);
    constexpr int kRuns = 20;
    constexpr auto kGap = std::chrono::milliseconds(3);
    Util::TaskQueue queue(Util::TaskQueue::Workers{kWorkers});
    std::atomic<std::uint32_t> calls{0};
    // Items long enough that every worker wakes and works within the run.
    const Util::TaskQueue::Function item = [&](std::uint32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++calls;
    };
    double afterRuns = 0.0;
    for (int run = 0; run < kRuns; ++run) {
        // Both forms the engine uses: a run waited for at once, and one started and completed later.
        if (run % 2 == 0) {
            queue.Run(kItems, item);
        } else {
            queue.Start(kItems, item);
            queue.Wait();
        }
        const double end = OtherThreadsCPUSeconds();
        std::this_thread::sleep_for(kGap);
        afterRuns += OtherThreadsCPUSeconds() - end;
    }
    EXPECT_EQ(calls.load(), kItems * kRuns);
    const double oneSpinPerRun =
        kRuns * kWorkers * std::chrono::duration<double>(Util::TaskQueue::kMaxWorkerSpin).count();
    EXPECT_LT(afterRuns, oneSpinPerRun / 2)
        << "the workers used " << afterRuns * 1e6 << " us of CPU after " << kRuns << " runs";
}

} // namespace
