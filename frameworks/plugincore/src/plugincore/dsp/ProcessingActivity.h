#pragma once

// DSP::ProcessingActivity: whether the host is processing, as the element host answers it. It is
// running while a process call is in progress and for kRunningWindowMs after the last call began;
// not before the first call, and not once the host reports that processing stopped.
// Ticks are the wrapping 32-bit millisecond count (Util::GetTickCount): the age of the last call is
// the unsigned difference of ticks, so the answer holds across the wrap, and whether a call ever
// came is its own flag rather than a tick of 0. (A call exactly 2^32 ms old reads as recent.)
//
// Threads: BeginProcessCall and EndProcessCall on the processing thread, IsRunning on any thread,
// Stop on whichever thread learns that processing stopped.

#include <atomic>
#include <cstdint>

namespace DSP {

class ProcessingActivity
{
public:
    static constexpr std::uint32_t kRunningWindowMs = 2500;

    void BeginProcessCall(std::uint32_t nowTicks);
    void EndProcessCall();
    // The host reports that processing stopped, or processing is rebuilt: not running, at once.
    void Stop();

    bool IsRunning(std::uint32_t nowTicks) const;
    bool IsInProcessCall() const { return m_inCall.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_inCall{false};
    std::atomic<bool> m_hasProcessed{false};
    std::atomic<std::uint32_t> m_lastStartTicks{0};
};

} // namespace DSP
