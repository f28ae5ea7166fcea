#include "HostAnswers.h"

#include <cstring>

namespace PluginClient {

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

std::int32_t HostAnswers::Callback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                   std::int64_t reference, void* block)
{
    if (magic != kPluginCoreMagic)
        return kWrongMagic;
    auto* host = reinterpret_cast<HostAnswers*>(static_cast<std::intptr_t>(reference));
    if (!host)
        return kNotHandled;
    return host->Query(hostOpcode, context, block);
}

std::int32_t HostAnswers::Query(std::int32_t hostOpcode, std::int32_t context, void* block)
{
    if (GetHostBlockSize(hostOpcode) != 0 && !block)
        return kNoBlock;
    return Answer(hostOpcode, context, block);
}

void HostAnswers::AddCallTime(std::int32_t context, double seconds)
{
    const auto nanoseconds = static_cast<std::int64_t>(seconds * kNanosecondsPerSecond);
    (context == PluginCoreContexts::kUI ? m_uiNanoseconds : m_processingNanoseconds).fetch_add(nanoseconds);
}

double HostAnswers::GetCallTime(std::int32_t context) const
{
    const auto& nanoseconds = context == PluginCoreContexts::kUI ? m_uiNanoseconds : m_processingNanoseconds;
    return double(nanoseconds.load()) / kNanosecondsPerSecond;
}

std::int32_t HostAnswers::Answer(std::int32_t hostOpcode, std::int32_t, void* block)
{
    switch (hostOpcode) {
    case HostOpcodes::kParamChange:
    case HostOpcodes::kLatency:
    case HostOpcodes::kRequest:
    case HostOpcodes::kEndUICode:
    case HostOpcodes::kBeginUICode:
    case HostOpcodes::kControlEvent:
    case HostOpcodes::kFlag:
        return kAnswered;
    case HostOpcodes::kExtraLatency:
        As<HostLatencyBlock>(block).latency = 0;
        return kAnswered;
    case HostOpcodes::kHostApplication: {
        auto& application = As<HostApplicationBlock>(block);
        application.name = m_name;
        application.nameLength = static_cast<std::uint32_t>(std::strlen(m_name));
        application.version = m_version;
        return kAnswered;
    }
    case HostOpcodes::kActivation:
        As<HostActivationBlock>(block) = {kActivationGranted, 0, 0};
        return kAnswered;
    case HostOpcodes::kProcessingTime:
        As<HostTimeBlock>(block).seconds = float(GetCallTime(PluginCoreContexts::kProcessing));
        return kAnswered;
    case HostOpcodes::kUITime:
        As<HostTimeBlock>(block).seconds = float(GetCallTime(PluginCoreContexts::kUI));
        return kAnswered;
    default:
        return kNotHandled; // private messages included: re-instantiation is not offered
    }
}

} // namespace PluginClient
