#pragma once

// UI::SimpleTimer calls a function at a fixed interval on the thread that made it, through that thread's
// UI::RunLoop, until the timer is destroyed. With a lock owner each tick runs inside the owner's lock
// (skipped while the lock is busy under the try-lock option) and one use of the owner's use count.
// A timer may be destroyed inside its own callback or another timer's, and from another thread.
// High-resolution mode posts each tick as a message after the interval's heartbeat, at most one waiting
// at a time; a loop that stalled for longer than the staleness limit skips that tick instead of running
// the missed ones, and no tick is posted before the first heartbeat.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/UseCount.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Atomic {
class CriticalSection;
}

namespace UI {

class RunLoop;

// What a timer may run its ticks under: the UI code token of the canvas is one.
class SimpleTimerLockOwner : public Util::UseCounted
{
public:
    // The lock to hold around each tick; none in the base.
    virtual Atomic::CriticalSection* GetLock() { return nullptr; }
};

class SimpleTimer
{
public:
    using Callback = std::function<void()>;
    using Function = void (*)(void*);
    using Owner = std::shared_ptr<SimpleTimerLockOwner>;

    static constexpr std::int32_t kModeNormal = 0;
    static constexpr std::int32_t kModeHighResolution = 1;
    static constexpr std::int32_t kDefaultStalenessLimitMs = 750;
    // How long a destructor on another thread waits for the timer's thread to finish the teardown.
    static constexpr std::int32_t kForeignTeardownWaitMs = 1000;

    SimpleTimer(Function function, void* argument, std::uint32_t intervalMs, bool tryLock = false, Owner owner = {},
                std::int32_t mode = kModeNormal, checked_value<std::int32_t> stalenessLimitMs = {});
    SimpleTimer(Callback callback, std::uint32_t intervalMs, bool tryLock = false, Owner owner = {},
                std::int32_t mode = kModeNormal, checked_value<std::int32_t> stalenessLimitMs = {});
    virtual ~SimpleTimer();

    SimpleTimer(const SimpleTimer&) = delete;
    SimpleTimer& operator=(const SimpleTimer&) = delete;

    bool IsStarted() const { return m_started; }

private:
    // Shared with the run loop's timer, so that a running tick never sees it freed.
    struct State;

    // One tick on the timer's thread; true when the timer was found stopped.
    static bool Tick(State& state);
    // High resolution: one interval's heartbeat, which posts a tick to the loop when it is due.
    static void PostTickAfterHeartbeat(RunLoop& loop, const std::shared_ptr<State>& state);
    void Start(Callback callback, std::uint32_t intervalMs, bool tryLock, Owner owner, std::int32_t mode,
               checked_value<std::int32_t> stalenessLimitMs);
    void StopFromOtherThread();

    std::shared_ptr<State> m_state;
    std::shared_ptr<RunLoop> m_loop;
    bool m_started = false;
};

} // namespace UI
