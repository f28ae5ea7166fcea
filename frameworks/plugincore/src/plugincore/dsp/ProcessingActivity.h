#pragma once

// DSP::ProcessingActivity: whether the host is processing, as the element host answers it. It is
// running while a process call is in progress and for kRunningWindowMs after the last call began;
// not before the first call, and not once the host reports that processing stopped.
// Ticks are the wrapping 32-bit millisecond count (Util::GetTickCount): the age of the last call is
// the unsigned difference of ticks, so the answer holds across the wrap, and whether a call ever
// came is its own flag rather than a tick of 0. (A call exactly 2^32 ms old reads as recent.)
//
// A process call that waits for the processing lock counts as running too: the UI side then posts its
// work instead of taking the lock again and again ahead of the waiting call.
//
// Threads: BeginProcessCall, EndProcessCall and the waits on the processing thread, IsRunning on any
// thread, Stop on whichever thread learns that processing stopped.

#include <atomic>
#include <cstdint>

namespace DSP {

class ProcessingActivity
{
public:
    static constexpr std::uint32_t kRunningWindowMs = 2500;

    void BeginProcessCall(std::uint32_t nowTicks);
    void EndProcessCall();
    // Around the wait of a process call for the processing lock.
    void BeginWaitForLock() { m_waiting.fetch_add(1, std::memory_order_acq_rel); }
    void EndWaitForLock() { m_waiting.fetch_sub(1, std::memory_order_acq_rel); }
    // The host reports that processing stopped, or processing is rebuilt: not running, at once.
    void Stop();

    bool IsRunning(std::uint32_t nowTicks) const;
    bool IsInProcessCall() const { return m_inCall.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_inCall{false};
    std::atomic<std::uint32_t> m_waiting{0};
    std::atomic<bool> m_hasProcessed{false};
    std::atomic<std::uint32_t> m_lastStartTicks{0};
};

} // namespace DSP
