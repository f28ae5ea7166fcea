#include "qvbase/util/SimpleTimer.h"

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <utility>

namespace UI {

struct SimpleTimer::State
{
    std::shared_ptr<Callback> callback;
    Owner owner;
    bool tryLock = false;
    // Set by a destructor on another thread; the next tick, or the teardown it posts, removes the timer.
    std::atomic<bool> stopped = false;
    std::int32_t mode = kModeNormal;
    std::int32_t stalenessLimitMs = kDefaultStalenessLimitMs;
    std::int64_t intervalMs = 0;
    RunLoop::TimerId timerId = 0;
    // High resolution: the loop time of the last heartbeat (none before the first), and whether a tick
    // was posted and has not run yet.
    std::atomic<std::int64_t> lastHeartbeat = kNoHeartbeat;
    std::atomic<bool> tickPending = false;

    static constexpr std::int64_t kNoHeartbeat = std::numeric_limits<std::int64_t>::min();
};

namespace {

// The owner's lock for one tick or teardown: taken, tried, or none when the owner has no lock.
class OwnerLock
{
public:
    OwnerLock(const SimpleTimer::Owner& owner, bool tryLock) : m_lock(owner ? owner->GetLock() : nullptr)
    {
        if (!m_lock)
            return;
        if (tryLock) {
            m_held = m_lock->TryEnter();
            return;
        }
        m_lock->Enter();
        m_held = true;
    }
    ~OwnerLock()
    {
        if (m_held)
            m_lock->Leave();
    }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    bool IsBusy() const { return m_lock && !m_held; }

private:
    Atomic::CriticalSection* m_lock;
    bool m_held = false;
};

} // namespace

SimpleTimer::SimpleTimer(Function function, void* argument, std::uint32_t intervalMs, bool tryLock, Owner owner,
                         std::int32_t mode, checked_value<std::int32_t> stalenessLimitMs)
{
    Callback callback;
    if (function)
        callback = [function, argument] { function(argument); };
    Start(std::move(callback), intervalMs, tryLock, std::move(owner), mode, stalenessLimitMs);
}

SimpleTimer::SimpleTimer(Callback callback, std::uint32_t intervalMs, bool tryLock, Owner owner, std::int32_t mode,
                         checked_value<std::int32_t> stalenessLimitMs)
{
    Start(std::move(callback), intervalMs, tryLock, std::move(owner), mode, stalenessLimitMs);
}

void SimpleTimer::Start(Callback callback, std::uint32_t intervalMs, bool tryLock, Owner owner, std::int32_t mode,
                        checked_value<std::int32_t> stalenessLimitMs)
{
    m_state = std::make_shared<State>();
    m_state->callback = std::make_shared<Callback>(std::move(callback));
    m_state->owner = std::move(owner);
    m_state->tryLock = tryLock;
    m_state->mode = mode;
    m_state->stalenessLimitMs = stalenessLimitMs.ValueOr(kDefaultStalenessLimitMs);
    m_state->intervalMs = std::max<std::int64_t>(intervalMs, RunLoop::kMinimumIntervalMs);
    m_loop = RunLoop::Current();
    RunLoop* loop = m_loop.get();
    m_state->timerId = loop->AddTimer(intervalMs, [loop, state = m_state] {
        if (state->mode == kModeHighResolution) {
            PostTickAfterHeartbeat(*loop, state);
            return;
        }
        if (Tick(*state))
            loop->RemoveTimer(state->timerId);
    });
    m_started = true;
}

void SimpleTimer::PostTickAfterHeartbeat(RunLoop& loop, const std::shared_ptr<State>& state)
{
    // The tick is posted only while the heartbeat is fresh: none before the first one, none after the
    // loop stalled for longer than the staleness limit, and never a second one while one waits.
    const std::int64_t now = loop.Now();
    const std::int64_t last = state->lastHeartbeat.exchange(now);
    if (last == State::kNoHeartbeat || now - last - state->intervalMs > state->stalenessLimitMs)
        return;
    if (state->tickPending.exchange(true))
        return;
    loop.Post([loop = &loop, state] {
        if (Tick(*state))
            loop->RemoveTimer(state->timerId);
    });
}

SimpleTimer::~SimpleTimer()
{
    if (!m_started)
        return;
    if (!m_loop->IsLoopThread()) {
        StopFromOtherThread();
        return;
    }
    m_state->stopped = true; // a tick running this destructor from its callback sees it at once
    m_loop->RemoveTimer(m_state->timerId);
}

void SimpleTimer::StopFromOtherThread()
{
    {
        // Like a tick: under the owner's lock and one use; a busy lock under try-lock is not waited for.
        OwnerLock lock(m_state->owner, m_state->tryLock);
        Util::ScopedUse use(lock.IsBusy() ? nullptr : m_state->owner);
        m_state->stopped = true;
    }
    // Removing the timer belongs to its own thread; wait a while so that a callback running there ends
    // before the caller frees what it uses.
    const auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    RunLoop* loop = m_loop.get();
    m_loop->Post([loop, state = m_state, done] {
        loop->RemoveTimer(state->timerId);
        done->set_value();
    });
    finished.wait_for(std::chrono::milliseconds(kForeignTeardownWaitMs));
}

bool SimpleTimer::Tick(State& state)
{
    {
        OwnerLock lock(state.owner, state.tryLock);
        if (lock.IsBusy()) {
            state.tickPending = false;
            return false;
        }
        Util::ScopedUse use(state.owner);
        if (!state.stopped) {
            const std::shared_ptr<Callback> callback = state.callback;
            if (*callback)
                (*callback)();
        }
        state.tickPending = false;
    }
    return state.stopped;
}

} // namespace UI
