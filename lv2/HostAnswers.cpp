#include "HostAnswers.h"

#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"

#include <cstring>

namespace Lv2Bundle {

namespace {

constexpr std::int32_t kAnswered = PluginCoreResults::kDone;
constexpr std::int32_t kNoBlock = PluginCoreResults::kNoBlock;
constexpr std::int32_t kNotHandled = PluginCoreResults::kUnsupported;
constexpr std::uint32_t kActivationGranted = 1;

template <typename Block>
Block& As(void* block)
{
    return *static_cast<Block*>(block);
}

} // namespace

std::int32_t AnswerHostQuery(std::int32_t hostOpcode, void* block)
{
    if (GetHostBlockSize(hostOpcode) != 0 && !block)
        return kNoBlock;
    switch (hostOpcode) {
    case HostOpcodes::kParamChange:
    case HostOpcodes::kLatency:
    case HostOpcodes::kRequest:
    case HostOpcodes::kEndUICode:
    case HostOpcodes::kBeginUICode:
    case HostOpcodes::kControlEvent:
    case HostOpcodes::kFlag: return kAnswered;
    case HostOpcodes::kExtraLatency: As<HostLatencyBlock>(block).latency = 0; return kAnswered;
    case HostOpcodes::kHostApplication: {
        auto& application = As<HostApplicationBlock>(block);
        application.name = kHostName;
        application.nameLength = static_cast<std::uint32_t>(std::strlen(kHostName));
        application.version = kHostVersion;
        return kAnswered;
    }
    case HostOpcodes::kActivation: As<HostActivationBlock>(block) = {kActivationGranted, 0, 0}; return kAnswered;
    case HostOpcodes::kProcessingTime:
    case HostOpcodes::kUITime: As<HostTimeBlock>(block).seconds = 0.0f; return kAnswered;
    default: return kNotHandled; // private messages included: re-instantiation is not offered
    }
}

} // namespace Lv2Bundle
