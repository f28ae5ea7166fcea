#include "plugincore/PluginLatency.h"

namespace {

bool IsKnownContext(std::int32_t context)
{
    return context == PluginLatency::kProcessingContext || context == PluginLatency::kUIContext;
}

} // namespace

PluginLatency::Change PluginLatency::Update(std::int32_t context, std::uint32_t computed)
{
    if (!IsKnownContext(context))
        return {};
    m_computed[context] = static_cast<std::int32_t>(computed);
    const std::int32_t reported = Select(computed);
    if (reported == m_reported[context])
        return {false, reported};
    m_reported[context] = reported;
    return {true, reported};
}

std::int32_t PluginLatency::GetReported(std::int32_t context) const
{
    return IsKnownContext(context) ? m_reported[context] : 0;
}

std::int32_t PluginLatency::GetComputed(std::int32_t context) const
{
    return IsKnownContext(context) ? m_computed[context] : 0;
}

bool PluginLatency::SetDelayCompensationEnabled(bool enabled)
{
    if (enabled == m_compensation)
        return false;
    m_compensation = enabled;
    return true;
}

bool PluginLatency::SetFrozenSystemDelay(const checked_value<std::int32_t>& delay)
{
    if (delay == m_frozen)
        return false;
    m_frozen = delay;
    return true;
}

std::uint32_t PluginLatency::EncodeFrozen(const checked_value<std::int32_t>& delay)
{
    return delay.IsPresent() ? static_cast<std::uint32_t>(*delay) : kNotFrozen;
}

checked_value<std::int32_t> PluginLatency::DecodeFrozen(std::uint32_t stored)
{
    if (stored == kNotFrozen)
        return {};
    return static_cast<std::int32_t>(stored);
}

bool PluginLatency::TakeRequest(std::atomic<std::uint32_t>& request)
{
    std::uint32_t raised = 1;
    return request.compare_exchange_strong(raised, 0);
}

std::int32_t PluginLatency::Select(std::uint32_t computed) const
{
    if (!m_compensation)
        return 0;
    if (m_frozen.IsPresent())
        return *m_frozen;
    return static_cast<std::int32_t>(computed);
}
