#include "qvbase/util/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A thread whose body is given by the test; it stops itself in its destructor, as deriving classes do.
class TestThread : public Util::Thread
{
public:
    using Body = std::function<void(TestThread&)>;

    TestThread(Body body, const String& name = "Test Thread", int priorityCode = 3)
        : Util::Thread(name, priorityCode), m_body(std::move(body))
    {
    }
    ~TestThread() override { Kill(); }

    using Util::Thread::WaitForStopRequest;

    std::atomic<int> runs{0};
    std::atomic<int> finishedHooks{0};

private:
    void Run() override
    {
        m_body(*this);
        ++runs;
    }
    void OnFinished() override { ++finishedHooks; }

    Body m_body;
};

void WaitForStop(TestThread& self)
{
    while (!self.WaitForStopRequest(1000)) {
    }
}

TEST(Thread, RunsTheBodyAndTheFinishedHookAndCanBeStartedAgain)
{
    TestThread thread([](TestThread&) {});
    EXPECT_EQ(thread.GetState(), Util::Thread::kIdle);
    for (int run = 1; run <= 2; ++run) {
        thread.Start();
        EXPECT_TRUE(thread.Join());
        EXPECT_EQ(thread.GetState(), Util::Thread::kIdle);
        EXPECT_EQ(thread.runs.load(), run);
        EXPECT_EQ(thread.finishedHooks.load(), run);
    }
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, KillAsksTheBodyToStopAndWaitsForIt)
{
    TestThread thread(WaitForStop);
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsStopRequested());
    thread.Kill();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetState(), Util::Thread::kIdle);
    EXPECT_EQ(thread.runs.load(), 1) << "the body returned by itself";
}

TEST(Thread, JoinWithATimeOutLeavesARunningThreadRunning)
{
    TestThread thread(WaitForStop);
    EXPECT_TRUE(thread.Join(0u)) << "an idle thread";
    thread.Start();
    EXPECT_FALSE(thread.Join(0u));
    EXPECT_FALSE(thread.Join(10u));
    EXPECT_TRUE(thread.IsRunning());
    thread.RequestStop();
    EXPECT_TRUE(thread.Join(10000u));
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StartWaitsForThePreviousRunToEnd)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    TestThread thread([&](TestThread&) {
        if (++active > 1)
            overlapped = true;
        released.wait();
        --active;
    });
    thread.Start();
    auto releaser = std::async(std::launch::async, [&] {
        Util::Thread::Sleep(50);
        release.set_value();
    });
    thread.Start(); // returns only after the first run has ended
    EXPECT_GE(thread.runs.load(), 1);
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(thread.runs.load(), 2);
    EXPECT_FALSE(overlapped.load());
}

TEST(Thread, DestroyingARunningThreadStopsIt)
{
    std::atomic<bool> returned{false};
    {
        TestThread thread([&](TestThread& self) {
            WaitForStop(self);
            returned = true;
        });
        thread.Start();
    }
    EXPECT_TRUE(returned.load());
}

TEST(Thread, BodyCanAskItselfToStopWithoutWaitingForItself)
{
    std::atomic<bool> joinedItself{true};
    TestThread thread([&](TestThread& self) {
        self.Kill();
        EXPECT_TRUE(self.IsStopRequested());
        joinedItself = self.Join() || self.Join(0u);
    });
    thread.Start();
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(joinedItself.load());
    EXPECT_EQ(thread.GetState(), Util::Thread::kIdle);
}

struct PriorityCase
{
    int code;
    int threadPriority;
    bool proAudio;
};

TEST(Thread, PriorityCodesMapToThreadPriorities)
{
    const PriorityCase cases[] = {
        {0, Util::Thread::kPriorityIdle, false},         {1, Util::Thread::kPriorityLowest, false},
        {2, Util::Thread::kPriorityBelowNormal, false},  {3, Util::Thread::kPriorityNormal, false},
        {4, Util::Thread::kPriorityAboveNormal, false},  {5, Util::Thread::kPriorityHighest, false},
        {6, Util::Thread::kPriorityTimeCritical, false}, {7, Util::Thread::kPriorityTimeCritical, true},
        {8, Util::Thread::kPriorityNormal, false},       {-1, Util::Thread::kPriorityNormal, false},
    };
    for (const PriorityCase& c : cases) {
        const Util::Thread::Priority p = Util::Thread::MapPriority(c.code);
        EXPECT_EQ(p.threadPriority, c.threadPriority) << "code " << c.code;
        EXPECT_EQ(p.proAudioTask, c.proAudio) << "code " << c.code;
    }
}

// The scheduling policy and nice value the body saw.
struct Scheduling
{
    int policy = -1;
    int nice = 0;
};

Scheduling ScheduleOfBody(int priorityCode)
{
    Scheduling seen;
    TestThread thread(
        [&](TestThread&) {
            sched_param param{};
            pthread_getschedparam(pthread_self(), &seen.policy, &param);
            seen.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        },
        "Priority", priorityCode);
    thread.Start();
    thread.Join();
    return seen;
}

TEST(Thread, PriorityIsAppliedOnTheThread)
{
    const int inherited = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_EQ(ScheduleOfBody(0).policy, SCHED_IDLE);
    const Scheduling normal = ScheduleOfBody(3);
    EXPECT_EQ(normal.policy, SCHED_OTHER);
    EXPECT_EQ(normal.nice, inherited);
    if (inherited <= 15) {
        EXPECT_EQ(ScheduleOfBody(1).nice, inherited + 4) << "lowest";
        EXPECT_EQ(ScheduleOfBody(2).nice, inherited + 2) << "below normal";
    }
    const Scheduling proAudio = ScheduleOfBody(7); // real time where permitted, else time critical
    EXPECT_TRUE(proAudio.policy == SCHED_FIFO || proAudio.nice <= inherited);
}

std::string NameOfBody(const String& name)
{
    char seen[64] = {};
    TestThread thread([&](TestThread&) { pthread_getname_np(pthread_self(), seen, sizeof seen); }, name);
    thread.Start();
    thread.Join();
    return seen;
}

TEST(Thread, BodyRunsUnderTheThreadsName)
{
    EXPECT_EQ(NameOfBody("HTTP Helper"), "HTTP Helper");
    EXPECT_EQ(NameOfBody("HTTP Helper Thread"), "HTTP Helper Thr") << "cut to 15 bytes";
    EXPECT_EQ(NameOfBody("Thread number \xC3\xA9"), "Thread number ") << "not inside a UTF-8 sequence";
}

TEST(Thread, NamesAnotherThreadById)
{
    std::promise<std::uint32_t> id;
    std::promise<void> named;
    char seen[64] = {};
    std::thread other([&] {
        id.set_value(Util::Thread::GetCurrentThreadId());
        named.get_future().wait();
        pthread_getname_np(pthread_self(), seen, sizeof seen);
    });
    const std::uint32_t otherId = id.get_future().get();
    EXPECT_NE(otherId, Util::Thread::GetCurrentThreadId());
    TestThread namer([](TestThread&) {}, "Named By Id");
    namer.SetDebuggerName(otherId);
    named.set_value();
    other.join();
    EXPECT_STREQ(seen, "Named By Id");
}

} // namespace
