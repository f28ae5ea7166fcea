#pragma once

// UI::RunLoop: the work queue of one UI thread. A plug-in on Linux has no message queue of its own, so the
// host's UI thread runs the loop: it waits until GetFd() is readable (or for the time Dispatch answered)
// and calls Dispatch(), which runs the posted messages and the due timers on that thread.
// Timers, the clock and Dispatch belong to the loop's own thread; Post may be called from any thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace UI {

class RunLoop
{
public:
    using Task = std::function<void()>;
    // Monotonic time in milliseconds. Tests inject their own; the default reads CLOCK_MONOTONIC.
    using Clock = std::function<std::int64_t()>;
    using TimerId = std::uint64_t;
    // Runs on every dispatch, told whether its descriptor is readable (a pump reads it only then);
    // answers true while it still holds work it read ahead (as Xlib queues events), so that Dispatch
    // answers 0.
    using Pump = std::function<bool(bool readable)>;
    // Asked after the timers, before Dispatch answers: true when the source holds work read ahead while
    // they ran (a reply wait queues the events before the reply), which the descriptor no longer shows.
    // It may send what the source has buffered; it hands nothing out.
    using HoldsWork = std::function<bool()>;
    using SourceId = std::uint64_t;

    // Dispatch's answer when no timer is scheduled and no message waits: sleep until the fd is readable.
    static constexpr std::int32_t kNoDeadline = -1;
    // Shorter intervals are raised to this one, so that a zero interval cannot keep the loop busy.
    static constexpr std::uint32_t kMinimumIntervalMs = 10;

    // The calling thread's loop, made on first use and kept for the thread's lifetime.
    static const std::shared_ptr<RunLoop>& Current();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Readable while a message waits or a timer is due by the system clock; -1 when the descriptors
    // could not be made (Dispatch still works).
    int GetFd() const { return m_pollFd; }

    // Runs the messages posted before the call, then every due timer once, in deadline order. Answers
    // the milliseconds until the next deadline: 0 when work is already waiting, kNoDeadline when
    // nothing is scheduled. While the host's own toolkit loop is served from a modal loop of ours
    // (HostToolkitLoop), a call from the host does no work: it answers that loop's period.
    std::int32_t Dispatch();
    // Dispatch for a modal loop of ours (a message box, a file dialog's wait): also runs what the host's own
    // toolkit loop has ready, so that the host's windows go on repainting, and then answers at most
    // that loop's period.
    std::int32_t DispatchModal();

    // Queues a task for the loop's thread; it runs at the next Dispatch. Any thread.
    void Post(Task task);

    // A timer that calls tick every interval of clock time, first one interval from now. A dispatch
    // after a stall calls it once and keeps its phase: due ticks are never run in a burst.
    TimerId AddTimer(std::uint32_t intervalMs, Task tick);
    // False when there is no such timer. Safe from inside any tick, the timer's own included.
    bool RemoveTimer(TimerId id);

    // Watches a descriptor: GetFd() becomes readable with it, and its pump runs on every dispatch, after
    // the posted messages and before the timers; holdsWork (when given) runs after the timers. 0 when
    // the descriptor cannot be watched.
    SourceId AddSource(int fd, Pump pump, HoldsWork holdsWork = {});
    // False when there is no such source. Safe from inside a pump, its own included.
    bool RemoveSource(SourceId id);

    std::int64_t Now() const;
    // An empty clock puts the system clock back.
    void SetClock(Clock clock);

    bool IsLoopThread() const { return std::this_thread::get_id() == m_thread; }

private:
    struct Timer
    {
        std::int64_t deadline = 0;
        std::int64_t interval = 0;
        std::shared_ptr<Task> tick; // shared, so that a tick may remove its own timer while it runs
    };

    struct Source
    {
        int fd = -1;
        std::shared_ptr<Pump> pump;
        std::shared_ptr<HoldsWork> holdsWork;
    };

    // The descriptors one look at the poll set found readable; all, when it could not be asked.
    struct Readiness
    {
        static constexpr int kCapacity = 8;
        bool all = true;
        int count = 0;
        int fds[kCapacity] = {};
        bool Has(int fd) const;
    };

    Readiness PollDescriptors() const;
    void DrainDescriptors(const Readiness& ready);
    bool RunSources(const Readiness& ready);
    bool SourcesHoldWork();
    void RunPostedTasks();
    void RunDueTimers();
    std::int32_t MillisecondsToNextDeadline() const;
    void ArmDeadlineTimer();
    bool HasPostedTasks() const;

    const std::thread::id m_thread;
    int m_pollFd = -1;
    int m_wakeFd = -1;
    int m_deadlineFd = -1;
    Clock m_clock;
    // The deadline the descriptor's timer is set for (none: disarmed), while it has not expired.
    bool m_armed = false;
    std::optional<std::int64_t> m_armedDeadline;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimerId = 1;
    std::map<SourceId, Source> m_sources;
    SourceId m_nextSourceId = 1;
    mutable std::mutex m_postedLock;
    std::deque<Task> m_posted;
};

} // namespace UI
