#include "HostServices.h"

namespace OfflineHost {

std::optional<std::int32_t> HostServices::GetReportedLatency(std::int32_t context) const
{
    const std::int64_t latency = (context == PluginCoreContexts::kUI ? m_uiLatency : m_processingLatency).load();
    if (latency == kNoLatency)
        return std::nullopt;
    return static_cast<std::int32_t>(latency);
}

std::int32_t HostServices::Answer(std::int32_t hostOpcode, std::int32_t context, void* block)
{
    if (hostOpcode == HostOpcodes::kParamChange)
        ++m_paramChanges;
    if (hostOpcode == HostOpcodes::kLatency) {
        auto& latency = context == PluginCoreContexts::kUI ? m_uiLatency : m_processingLatency;
        latency.store(static_cast<HostLatencyBlock*>(block)->latency);
    }
    // An offline host takes no control events and understands no private message: the client's answers.
    return HostAnswers::Answer(hostOpcode, context, block);
}

} // namespace OfflineHost
