#include "HostServices.h"

#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"

#include <cstring>

namespace OfflineHost {

namespace {

// The host answers with the module's own result codes.
constexpr std::int32_t kAnswered = PluginCoreResults::kDone;
constexpr std::int32_t kWrongMagic = PluginCoreResults::kWrongMagic;
constexpr std::int32_t kNoBlock = PluginCoreResults::kNoBlock;
constexpr std::int32_t kNotHandled = PluginCoreResults::kUnsupported;

constexpr std::uint32_t kActivationGranted = 1;
constexpr double kNanosecondsPerSecond = 1e9;

template <typename Block>
Block& As(void* block)
{
    return *static_cast<Block*>(block);
}

} // namespace

std::int32_t HostServices::Callback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                    std::int64_t reference, void* block)
{
    if (magic != kPluginCoreMagic)
        return kWrongMagic;
    auto* services = reinterpret_cast<HostServices*>(static_cast<std::intptr_t>(reference));
    if (!services)
        return kNotHandled;
    if (GetHostBlockSize(hostOpcode) != 0 && !block)
        return kNoBlock;
    return services->Answer(hostOpcode, context, block);
}

void HostServices::AddCallTime(std::int32_t context, double seconds)
{
    const auto nanoseconds = static_cast<std::int64_t>(seconds * kNanosecondsPerSecond);
    (context == PluginCoreContexts::kUI ? m_uiNanoseconds : m_processingNanoseconds).fetch_add(nanoseconds);
}

std::optional<std::int32_t> HostServices::GetReportedLatency(std::int32_t context) const
{
    const std::int64_t latency = (context == PluginCoreContexts::kUI ? m_uiLatency : m_processingLatency).load();
    if (latency == kNoLatency)
        return std::nullopt;
    return static_cast<std::int32_t>(latency);
}

std::int32_t HostServices::Answer(std::int32_t hostOpcode, std::int32_t context, void* block)
{
    switch (hostOpcode) {
    case HostOpcodes::kParamChange: ++m_paramChanges; return kAnswered;
    case HostOpcodes::kLatency: {
        auto& latency = context == PluginCoreContexts::kUI ? m_uiLatency : m_processingLatency;
        latency.store(As<HostLatencyBlock>(block).latency);
        return kAnswered;
    }
    case HostOpcodes::kRequest:
    case HostOpcodes::kEndUICode:
    case HostOpcodes::kBeginUICode:
    case HostOpcodes::kFlag: return kAnswered;
    case HostOpcodes::kExtraLatency: As<HostLatencyBlock>(block).latency = 0; return kAnswered;
    case HostOpcodes::kHostApplication: {
        auto& application = As<HostApplicationBlock>(block);
        application.name = kHostName;
        application.nameLength = static_cast<std::uint32_t>(std::strlen(kHostName));
        application.version = kHostVersion;
        return kAnswered;
    }
    case HostOpcodes::kControlEvent: return kAnswered; // an offline host takes no control events
    case HostOpcodes::kActivation: As<HostActivationBlock>(block) = {kActivationGranted, 0, 0}; return kAnswered;
    case HostOpcodes::kProcessingTime:
        As<HostTimeBlock>(block).seconds = float(double(m_processingNanoseconds.load()) / kNanosecondsPerSecond);
        return kAnswered;
    case HostOpcodes::kUITime:
        As<HostTimeBlock>(block).seconds = float(double(m_uiNanoseconds.load()) / kNanosecondsPerSecond);
        return kAnswered;
    default: return kNotHandled; // private messages included: the host understands none
    }
}

} // namespace OfflineHost
