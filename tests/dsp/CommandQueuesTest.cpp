#include "plugincore/dsp/CommandQueues.h"

#include "support/AllocationCounter.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct CommandLog
{
    std::vector<int> executed;
    std::vector<int> deleted;
};

// Answers true for its first trueAnswers runs, then false.
class RecordingCommand : public DSP::DSPCommand
{
public:
    RecordingCommand(int id, CommandLog& log, bool persistent, int trueAnswers)
        : m_id(id), m_log(log), m_persistent(persistent), m_trueAnswers(trueAnswers)
    {
    }
    ~RecordingCommand() override { m_log.deleted.push_back(m_id); }

    bool Execute() override
    {
        m_log.executed.push_back(m_id);
        return ++m_runs <= m_trueAnswers;
    }
    bool IsPersistent() const override { return m_persistent; }

private:
    int m_id;
    CommandLog& m_log;
    bool m_persistent;
    int m_trueAnswers;
    int m_runs = 0;
};

std::vector<int> Ids(int first, int end)
{
    std::vector<int> ids;
    for (int i = first; i < end; ++i)
        ids.push_back(i);
    return ids;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CommandQueuesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_host.SetProcessingRunning(true); }

    RecordingCommand* Post(int id, bool persistent = false, int trueAnswers = 0)
    {
        auto command = std::make_unique<RecordingCommand>(id, m_log, persistent, trueAnswers);
        RecordingCommand* raw = command.get();
        m_queues->Post(std::move(command), [this] {
            ++m_processPendingCalls;
            m_queues->ProcessPending();
        });
        return raw;
    }

    void PostRange(int first, int end, bool persistent = false, int trueAnswers = 0)
    {
        for (int id = first; id < end; ++id)
            Post(id, persistent, trueAnswers);
    }

    // One block of the processing side, then one tick of the UI side.
    void Cycle()
    {
        m_queues->ProcessPending();
        m_queues->Service();
    }

    std::size_t InFlight() const { return m_host.GetCommandsInFlight().size(); }

    CommandLog m_log;
    int m_elementTag = 0;
    DSP::Element* const m_element = reinterpret_cast<DSP::Element*>(&m_elementTag);
    TestSupport::TestElementHost m_host;
    std::unique_ptr<DSP::CommandQueues> m_queues = std::make_unique<DSP::CommandQueues>("Decrackle", m_host, m_element);
    int m_processPendingCalls = 0;
};

TEST_F(CommandQueuesTest, NamesAndSizesItsFifosAfterTheElement)
{
    EXPECT_EQ(m_queues->GetProcessFifo().GetName(), "Decrackle Process FIFO");
    EXPECT_EQ(m_queues->GetUIFifo().GetName(), "Decrackle UI FIFO");
    EXPECT_EQ(m_queues->GetProcessFifo().GetReadLock().GetName(), "Decrackle Process FIFO Read Lock");
    EXPECT_EQ(m_queues->GetProcessFifo().GetSlotCount(), 512u);
    EXPECT_EQ(m_queues->GetUIFifo().GetSlotCount(), 512u);
    EXPECT_TRUE(m_queues->GetProcessFifo().IsGrowable());
    EXPECT_FALSE(m_queues->GetUIFifo().IsGrowable());
}

TEST_F(CommandQueuesTest, WhileProcessingACommandRunsAtTheBlockAndIsDeletedAtTheNextTick)
{
    m_queues->Post(nullptr, {});
    EXPECT_EQ(m_host.GetRegisterCallCount(), 0u) << "nothing is posted for a null command";

    PostRange(1, 4);
    EXPECT_TRUE(m_log.executed.empty());
    EXPECT_EQ(InFlight(), 3u) << "registered before being queued";
    EXPECT_EQ(m_host.GetCommandsInFlight().front(),
              (TestSupport::TestElementHost::CommandPair{m_element, m_host.GetCommandsInFlight().front().command}));

    m_queues->ProcessPending();
    EXPECT_EQ(m_log.executed, Ids(1, 4));
    EXPECT_TRUE(m_log.deleted.empty()) << "the processing side frees nothing";
    EXPECT_EQ(m_queues->GetUIFifo().GetCount(), 3u);

    m_queues->Service();
    EXPECT_EQ(m_log.deleted, Ids(1, 4));
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_EQ(m_host.GetUnregisterCallCount(), 3u);
    EXPECT_EQ(m_processPendingCalls, 0);
}

// However processing came to be not running, a post with the lock free runs the waiting commands,
// then the new one, and deletes the new one before it returns.
TEST_F(CommandQueuesTest, WithProcessingStoppedAPostRunsAtOnceAfterTheWaitingCommands)
{
    struct Case
    {
        const char* how;
        void (*stop)(TestSupport::TestElementHost&);
    };
    const Case cases[] = {
        {"reported stopped", [](TestSupport::TestElementHost& host) { host.ReportProcessingStopped(); }},
        {"2500 ms after the last call began",
         [](TestSupport::TestElementHost& host) {
             host.EndProcessCall();
             host.AdvanceTicks(2500);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        m_log = {};
        m_processPendingCalls = 0;
        m_host.SetProcessingRunning(true);
        PostRange(1, 3);
        c.stop(m_host);
        ASSERT_FALSE(m_host.IsProcessingRunning());

        Post(3);
        EXPECT_EQ(m_log.executed, Ids(1, 4));
        EXPECT_EQ(m_log.deleted, Ids(3, 4));
        EXPECT_EQ(m_processPendingCalls, 1);
        EXPECT_EQ(InFlight(), 2u) << "the earlier two travel back through the UI FIFO";

        m_queues->Service();
        EXPECT_EQ(m_log.deleted, (std::vector<int>{3, 1, 2}));
        EXPECT_EQ(InFlight(), 0u);
    }
}

TEST_F(CommandQueuesTest, WithTheLockHeldElsewhereThePostWaitsForTheNextFreeTick)
{
    m_host.ReportProcessingStopped();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    std::thread holder([&] {
        std::lock_guard processing(*m_host.GetProcessingLock());
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }

    Post(1);
    m_queues->Service();
    EXPECT_TRUE(m_log.executed.empty()) << "the UI side never waits for the processing lock";
    EXPECT_EQ(m_queues->GetProcessFifo().GetCount(), 1u);

    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    holder.join();

    m_queues->Service();
    EXPECT_EQ(m_log.executed, Ids(1, 2));
    EXPECT_EQ(m_log.deleted, Ids(1, 2));
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(CommandQueuesTest, OnlyPersistentActiveCommandsRunAgain)
{
    struct Case
    {
        const char* what;
        bool persistent;
        int trueAnswers;
        int runs; // cycles until deleted
    };
    const Case cases[] = {
        {"one-shot answering false", false, 0, 1},
        {"one-shot answering true", false, 5, 1},
        {"persistent answering false", true, 0, 1},
        {"persistent answering true twice", true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log = {};
        Post(7, c.persistent, c.trueAnswers);
        for (int cycle = 1; cycle <= c.runs; ++cycle) {
            EXPECT_TRUE(m_log.deleted.empty()) << "cycle " << cycle;
            Cycle();
        }
        EXPECT_EQ(m_log.executed, std::vector<int>(std::size_t(c.runs), 7));
        EXPECT_EQ(m_log.deleted, Ids(7, 8));
        Cycle();
        EXPECT_EQ(m_log.executed.size(), std::size_t(c.runs)) << "a deleted command never runs again";
    }
}

TEST_F(CommandQueuesTest, ADoneCommandIsDeletedAtItsNextPassEvenWhenItStaysActive)
{
    RecordingCommand* command = Post(1, true, 1000);
    Cycle();
    Cycle();
    EXPECT_TRUE(m_log.deleted.empty());
    command->MarkDone();
    Cycle();
    EXPECT_EQ(m_log.executed, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m_log.deleted, Ids(1, 2));
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(CommandQueuesTest, ServicingWithProcessingStoppedRunsQueuedCommandsAndKeepsTheActiveOnes)
{
    Post(1);
    Post(2, true, 1);
    Post(3, true, 1)->MarkDone();
    m_host.ReportProcessingStopped();
    m_queues->Service();
    EXPECT_EQ(m_log.executed, Ids(1, 4));
    EXPECT_EQ(m_log.deleted, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_queues->GetProcessFifo().GetCount(), 1u) << "the persistent one stays queued";
    m_queues->Service();
    EXPECT_EQ(m_log.deleted, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(InFlight(), 0u);
}

// More commands than the UI FIFO can carry back in one block: none is lost, the processing side
// allocates nothing, and the way back keeps the order (seen by persistent commands re-queued).
TEST_F(CommandQueuesTest, AFullUIFifoLosesNoCommandAndTheProcessingSideAllocatesNothing)
{
    constexpr int kCount = 1500;
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "one-shot");
        m_log = {};
        m_log.executed.reserve(2 * kCount);
        PostRange(0, kCount, persistent, 1);

        const int rounds = persistent ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            TestSupport::AllocationCounter::Begin();
            m_queues->ProcessPending();
            EXPECT_EQ(TestSupport::AllocationCounter::End(), 0u);
            EXPECT_EQ(m_queues->GetUIFifo().GetCount(), 511u);
            EXPECT_TRUE(m_queues->HasOverflow());
            m_queues->Service();
            EXPECT_FALSE(m_queues->HasOverflow());
        }
        std::vector<int> expectedRuns = Ids(0, kCount);
        if (persistent)
            expectedRuns = Concat(expectedRuns, Ids(0, kCount));
        EXPECT_EQ(m_log.executed, expectedRuns);
        EXPECT_EQ(m_log.deleted, Ids(0, kCount));
        EXPECT_EQ(InFlight(), 0u);
    }
}

TEST_F(CommandQueuesTest, DestructionUnregistersAndDeletesEveryCommandStillQueued)
{
    PostRange(0, 1000);
    m_queues->ProcessPending(); // 511 in the UI FIFO, the rest in the overflow
    m_queues.reset();
    EXPECT_EQ(m_log.deleted, Ids(0, 1000)) << "the way back in order";
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_EQ(m_host.GetUnregisterCallCount(), 1000u);

    m_queues = std::make_unique<DSP::CommandQueues>("Decrackle", m_host, m_element);
    PostRange(1000, 1005); // in the Process FIFO
    m_queues.reset();
    EXPECT_EQ(m_log.deleted, Concat(Ids(0, 1000), Ids(1000, 1005)));
    EXPECT_EQ(InFlight(), 0u);
    EXPECT_EQ(m_host.GetUnregisterCallCount(), 1005u);
}

// A host that never services the UI side still posts from it: each post first takes in what came back
// (the way back in order, overflow included), so the commands in flight stay those not yet run.
TEST_F(CommandQueuesTest, PostingTakesInWhatCameBackFirst)
{
    for (int round = 0; round < 3; ++round) {
        PostRange(round * 1000, round * 1000 + 1000);
        m_queues->ProcessPending(); // 511 in the UI FIFO, the rest in the overflow
        EXPECT_EQ(InFlight(), 1000u);
    }
    Post(5000);
    EXPECT_EQ(m_log.deleted, Concat(Ids(0, 1000), Concat(Ids(1000, 2000), Ids(2000, 3000))))
        << "each round's commands were taken in by the next round's first post";
    EXPECT_EQ(InFlight(), 1u);
    EXPECT_FALSE(m_queues->HasOverflow());
}

// A processing thread runs blocks under the lock while the UI thread posts and services: every
// command runs once, in posting order, and comes back to the UI side in that order.
TEST_F(CommandQueuesTest, ProcessingAndUIThreadsTogetherRunEveryCommandOnceInOrder)
{
    constexpr int kCount = 20000;
    constexpr int kServiceEvery = 1500; // often enough to overflow the UI FIFO now and then
    m_log.executed.reserve(kCount);
    std::atomic<bool> stop{false};
    std::thread processing([&] {
        while (!stop.load()) {
            std::lock_guard lock(*m_host.GetProcessingLock());
            m_queues->ProcessPending();
        }
    });
    for (int id = 0; id < kCount; ++id) {
        Post(id);
        if (id % kServiceEvery == 0)
            m_queues->Service();
    }
    while (m_queues->GetProcessFifo().GetCount() > 0)
        std::this_thread::yield();
    stop = true;
    processing.join();
    m_queues->ProcessPending();
    m_queues->Service();

    EXPECT_EQ(m_log.executed, Ids(0, kCount));
    EXPECT_EQ(m_log.deleted, Ids(0, kCount));
    EXPECT_EQ(InFlight(), 0u);
}

} // namespace
