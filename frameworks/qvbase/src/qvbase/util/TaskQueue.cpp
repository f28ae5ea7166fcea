#include "qvbase/util/TaskQueue.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/SpinBudget.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <system_error>

namespace Util {

namespace {

constexpr const char* kWorkerName = "TaskQueue";
// The sticky exception flags of the control and status register; the rest is the mode.
constexpr std::uint32_t kStatusFlags = 0x3F;
constexpr unsigned kPausesPerClockRead = 32;

using Clock = std::chrono::steady_clock;

std::uint64_t PackItems(std::uint32_t count, std::uint32_t next)
{
    return static_cast<std::uint64_t>(count) << 32 | next;
}

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until ready() holds or the time is up; answers whether it held. No time: one look.
template <typename Ready>
bool SpinUntil(std::chrono::nanoseconds limit, Ready ready)
{
    if (limit.count() <= 0)
        return ready();
    const auto end = Clock::now() + limit;
    for (;;) {
        for (unsigned i = 0; i < kPausesPerClockRead; ++i) {
            if (ready())
                return true;
            Pause();
        }
        if (Clock::now() >= end)
            return ready();
    }
}

// The mode without the sticky flags.
std::uint32_t ReadMode()
{
    return DenormalGuard::Read() & ~kStatusFlags;
}

void SetMode(std::uint32_t mode)
{
    const std::uint32_t current = DenormalGuard::Read();
    if ((current & ~kStatusFlags) != mode)
        DenormalGuard::Write(mode | (current & kStatusFlags));
}

} // namespace

TaskQueue::TaskQueue(bool serial) : TaskQueue(Workers{serial ? 0u : kDefaultWorkers})
{
}

TaskQueue::TaskQueue(Workers workers)
{
    StartWorkers(std::min(workers.count, kMaxWorkers));
}

TaskQueue::~TaskQueue()
{
    try {
        Wait();
    } catch (...) {
        // Nobody is left to take the exception of a run left by Start.
    }
    m_stopping.store(true);
    m_wake.fetch_add(1);
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void TaskQueue::StartWorkers(std::uint32_t count)
{
    m_workers.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        try {
            m_workers.emplace_back([this, i] { WorkerLoop(i); });
        } catch (const std::system_error&) {
            break;
        }
        pthread_setname_np(m_workers.back().native_handle(), kWorkerName);
    }
}

void TaskQueue::Run(std::uint32_t count, const Function& function)
{
    if (count == 0)
        return;
    if (!function)
        throw BadFunctionCall();
    // A run started while one is going on (from one of its items, say) runs inline.
    if (IsParallel() && count > 1 && !m_running.exchange(true, std::memory_order_acquire)) {
        RunParallel(count, function);
        return;
    }
    for (std::uint32_t index = 0; index < count; ++index)
        function(index);
}

bool TaskQueue::Start(std::uint32_t count, const Function& function)
{
    if (count == 0)
        return false;
    if (!function)
        throw BadFunctionCall();
    if (IsParallel() && count > 1 && !m_running.exchange(true, std::memory_order_acquire)) {
        Publish(count, function);
        m_started = count;
        return true;
    }
    for (std::uint32_t index = 0; index < count; ++index)
        function(index);
    return false;
}

void TaskQueue::Wait()
{
    const std::uint32_t count = m_started;
    if (count == 0)
        return;
    m_started = 0;
    // The caller's share runs in the mode the run started with.
    const std::uint32_t callerMode = ReadMode();
    SetMode(m_mode);
    struct RestoreMode
    {
        std::uint32_t mode;
        ~RestoreMode() { SetMode(mode); }
    } restore{callerMode};
    Complete(count);
}

void TaskQueue::RunParallel(std::uint32_t count, const Function& function)
{
    Publish(count, function);
    Complete(count);
}

void TaskQueue::Publish(std::uint32_t count, const Function& function)
{
    m_function = &function;
    m_count = count;
    m_mode = ReadMode();
    m_failed.store(false, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    const std::uint32_t owned = std::min(count, GetWorkerCount());
    ++m_run;
    m_owned.store(static_cast<std::uint64_t>(m_run) << 32 | ((1u << owned) - 1), std::memory_order_release);
    m_items.store(PackItems(count, owned), std::memory_order_release);
    m_wake.fetch_add(1);
    if (m_sleepers.load() != 0)
        m_wake.notify_all();
}

void TaskQueue::Complete(std::uint32_t count)
{
    Work(kCaller);
    WaitUntilDone(count);
    std::exception_ptr error = m_failed.load(std::memory_order_relaxed) ? std::move(m_error) : nullptr;
    m_error = nullptr;
    m_running.store(false, std::memory_order_release);
    if (error)
        std::rethrow_exception(error);
}

void TaskQueue::WorkerLoop(std::uint32_t worker)
{
    std::uint32_t seen = 0;
    SpinBudget spin(kMaxWorkerSpin);
    for (;;) {
        std::uint32_t now = seen;
        const auto idle = Clock::now();
        const bool woken =
            SpinUntil(spin.Get(), [&] { return (now = m_wake.load(std::memory_order_acquire)) != seen; });
        if (!woken) {
            m_sleepers.fetch_add(1);
            while ((now = m_wake.load()) == seen)
                m_wake.wait(seen);
            m_sleepers.fetch_sub(1);
        }
        spin.Learn(Clock::now() - idle);
        seen = now;
        if (m_stopping.load())
            return;
        Work(worker);
    }
}

// A worker's own item first, then the shared ones, then the owned items still open, all of the run
// published when the worker came here.
void TaskQueue::Work(std::uint32_t worker)
{
    const auto run = static_cast<std::uint32_t>(m_owned.load(std::memory_order_acquire) >> 32);
    // Only a thread that holds an item of the run reads its function and mode: the run cannot end
    // before the item has returned.
    const auto call = [&](std::uint32_t index) {
        if (worker != kCaller)
            SetMode(m_mode);
        Call(index);
    };
    std::uint32_t index = 0;
    if (worker != kCaller && ClaimOwned(run, 1u << worker, index))
        call(index);
    while (Claim(index))
        call(index);
    while (ClaimOwned(run, 0, index))
        call(index);
}

bool TaskQueue::ClaimOwned(std::uint32_t run, std::uint32_t wanted, std::uint32_t& index)
{
    std::uint64_t owned = m_owned.load(std::memory_order_relaxed);
    for (;;) {
        if (static_cast<std::uint32_t>(owned >> 32) != run)
            return false;
        std::uint32_t open = static_cast<std::uint32_t>(owned);
        if (wanted != 0)
            open &= wanted;
        if (open == 0)
            return false;
        const std::uint32_t bit = open & (~open + 1);
        if (m_owned.compare_exchange_weak(owned, owned & ~std::uint64_t{bit}, std::memory_order_acquire)) {
            index = static_cast<std::uint32_t>(std::countr_zero(bit));
            return true;
        }
    }
}

bool TaskQueue::Claim(std::uint32_t& index)
{
    std::uint64_t items = m_items.load(std::memory_order_acquire);
    for (;;) {
        const auto count = static_cast<std::uint32_t>(items >> 32);
        const auto next = static_cast<std::uint32_t>(items);
        if (next >= count)
            return false;
        if (m_items.compare_exchange_weak(items, PackItems(count, next + 1), std::memory_order_acquire)) {
            index = next;
            return true;
        }
    }
}

void TaskQueue::Call(std::uint32_t index) noexcept
{
    try {
        (*m_function)(index);
    } catch (...) {
        if (!m_failed.exchange(true, std::memory_order_relaxed))
            m_error = std::current_exception();
    }
    // The caller wakes once, for the last item: the count is read while the run cannot end.
    const std::uint32_t count = m_count;
    if (m_done.fetch_add(1) + 1 == count && m_callerWaiting.load())
        m_done.notify_one();
}

void TaskQueue::WaitUntilDone(std::uint32_t count)
{
    const auto isDone = [&] { return m_done.load(std::memory_order_acquire) == count; };
    if (isDone())
        return;
    const auto start = Clock::now();
    if (!SpinUntil(m_callerSpin.Get(), isDone)) {
        m_callerWaiting.store(true);
        for (std::uint32_t done = m_done.load(); done != count; done = m_done.load())
            m_done.wait(done);
        m_callerWaiting.store(false);
    }
    m_callerSpin.Learn(Clock::now() - start);
}

} // namespace Util
