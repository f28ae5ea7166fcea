#pragma once

// Util::TaskQueue: a parallel-for. Run calls a function once for every index below a count and
// returns when all calls have finished. A serial queue (and any run of 0 or 1 items) calls the
// function inline, in index order, on the calling thread. A parallel queue owns a few worker
// threads, started with the queue and joined by its destructor; a run shares its indices between
// the calling thread and the workers, so the function must be safe for concurrent indices.
//
// A run hands its items over through atomics only: it allocates nothing, takes no lock and starts
// no thread, so it may be called on the processing thread. Workers sleep between runs (spinning
// only through gaps shorter than kMaxWorkerSpin, as their last gap predicts) and call
// every item in the calling thread's floating-point mode (rounding, flush-to-zero,
// denormals-are-zero), so an item computes the same on any thread. One run at a time per queue: a
// run started while another is shared (from one of its items, say) runs inline. Start and Wait
// split a run in two, so that the workers go on with it after the caller has returned.
//
// Item w of a run, for w below the worker count, goes to worker w first: runs whose items keep
// their meaning from run to run (a share of the same data each) find that data in the cache the
// same worker left. The other items go to whichever thread comes first; a thread with none left
// takes the owned items still open, so a worker that wakes late holds nothing up.

#include "qvbase/util/SpinBudget.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace Util {

// Raised by TaskQueue::Run when it is given an empty function.
class BadFunctionCall : public std::bad_function_call
{
public:
    static constexpr const char* kMessage = "call to empty boost::function";
    const char* what() const noexcept override { return kMessage; }
};

class TaskQueue
{
public:
    using Function = std::function<void(std::uint32_t)>;

    // Workers of a parallel queue built from the flag alone.
    static constexpr std::uint32_t kDefaultWorkers = 2;
    static constexpr std::uint32_t kMaxWorkers = 8;
    // The longest a worker spins for the next run, and the caller for the last items of its run,
    // before sleeping; each spins only as long as its last wait suggests (SpinBudget).
    static constexpr std::chrono::microseconds kMaxWorkerSpin{50};
    static constexpr std::chrono::microseconds kMaxCallerSpin{50};

    struct Workers
    {
        std::uint32_t count;
    };

    // Serial, or parallel with kDefaultWorkers workers.
    explicit TaskQueue(bool serial);
    // Parallel with that many workers (at most kMaxWorkers); 0 makes a serial queue. A worker that
    // cannot be started leaves its share to the others and to the calling thread.
    explicit TaskQueue(Workers workers);
    // Wakes the workers and joins them.
    virtual ~TaskQueue();

    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Throws BadFunctionCall for an empty function and a count above 0. When calls throw, the other
    // indices still run and the first exception is rethrown at the end.
    void Run(std::uint32_t count, const Function& function);

    // Starts a run and returns at once when it can be shared (a parallel queue, more than one item,
    // no run going on): the workers call the items while the caller goes on, and Wait completes
    // the run; until then every other run on the queue runs inline. Otherwise the items are called
    // inline before Start returns. Answers whether the run was left to Wait. The function must
    // outlive the run; its items take the caller's floating-point mode at Start.
    bool Start(std::uint32_t count, const Function& function);
    // Calls the items of the run left by Start that no worker has taken, in that run's
    // floating-point mode, and returns when all its items have returned; rethrows the first
    // exception of its calls. Nothing when no run was left. The destructor completes one too.
    void Wait();

    bool IsParallel() const { return !m_workers.empty(); }
    std::uint32_t GetWorkerCount() const { return static_cast<std::uint32_t>(m_workers.size()); }

private:
    // Work's thread: a worker's index, or the calling thread.
    static constexpr std::uint32_t kCaller = ~0u;

    void StartWorkers(std::uint32_t count);
    void WorkerLoop(std::uint32_t worker);
    void RunParallel(std::uint32_t count, const Function& function);
    // Hands a run to the workers (the caller holds m_running).
    void Publish(std::uint32_t count, const Function& function);
    // The caller's share of the published run, the wait for the rest, and its end.
    void Complete(std::uint32_t count);
    // Claims and calls items of the current run until none is left.
    void Work(std::uint32_t worker);
    bool Claim(std::uint32_t& index);
    // An open owned item of the given run among the wanted bits (all when 0).
    bool ClaimOwned(std::uint32_t run, std::uint32_t wanted, std::uint32_t& index);
    void Call(std::uint32_t index) noexcept;
    void WaitUntilDone(std::uint32_t count);

    std::vector<std::thread> m_workers;
    // Set while a run is shared.
    std::atomic<bool> m_running{false};

    // The run being shared: its function, item count and floating-point mode, written before its
    // items are published and read only by a thread that holds an item of the run.
    const Function* m_function = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_mode = 0;
    // Items of the run left by Start until Wait (0 when none); the starting thread's alone.
    std::uint32_t m_started = 0;
    // Count (high half) and next index (low half) of the run's shared items (those from the worker
    // count on), claimed by compare-and-swap, so that a thread that comes late to a finished run
    // claims nothing.
    alignas(64) std::atomic<std::uint64_t> m_items{0};
    // The run's number (high half) and its owned items (low half; bit w: item w, worker w's own, is
    // still open). A thread still working on an earlier run claims none of them, so that each item
    // goes to its own worker first.
    std::atomic<std::uint64_t> m_owned{0};
    // The number of the last published run; the caller's alone.
    std::uint32_t m_run = 0;
    // Items of the run that have returned.
    alignas(64) std::atomic<std::uint32_t> m_done{0};
    std::atomic<bool> m_callerWaiting{false};
    // The calling thread's spin for the last items (one run at a time, so one caller at a time).
    SpinBudget m_callerSpin{kMaxCallerSpin};
    // Raised once per run; workers sleep on it.
    alignas(64) std::atomic<std::uint32_t> m_wake{0};
    std::atomic<std::uint32_t> m_sleepers{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_error;
};

} // namespace Util
