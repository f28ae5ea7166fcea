#include "plugincore/dsp/ProcessingActivity.h"

namespace DSP {

void ProcessingActivity::BeginProcessCall(std::uint32_t nowTicks)
{
    m_lastStartTicks.store(nowTicks, std::memory_order_relaxed);
    m_hasProcessed.store(true, std::memory_order_release);
    m_inCall.store(true, std::memory_order_release);
}

void ProcessingActivity::EndProcessCall()
{
    m_inCall.store(false, std::memory_order_release);
}

void ProcessingActivity::Stop()
{
    m_inCall.store(false, std::memory_order_release);
    m_hasProcessed.store(false, std::memory_order_release);
}

bool ProcessingActivity::IsRunning(std::uint32_t nowTicks) const
{
    if (m_inCall.load(std::memory_order_acquire) || m_waiting.load(std::memory_order_acquire) != 0)
        return true;
    if (!m_hasProcessed.load(std::memory_order_acquire))
        return false;
    const std::uint32_t age = nowTicks - m_lastStartTicks.load(std::memory_order_relaxed);
    return age < kRunningWindowMs;
}

} // namespace DSP
