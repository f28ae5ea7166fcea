#include "CoreInstance.h"

#include "CoreModule.h"
#include "HostAnswers.h"

#include "tools/client/ClientError.h"

#include <stdexcept>

namespace Lv2Bundle {

namespace {

constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr PluginClient::HostIdentity kIdentity{CoreInstance::kHostInfo, CoreInstance::kHostFormat};

std::int32_t AnswerOnly(std::int32_t, std::int32_t hostOpcode, std::int32_t, std::int64_t, void* block)
{
    return AnswerHostQuery(hostOpcode, block);
}

} // namespace

CoreInstance::CoreInstance(const CoreModule& module, PluginCoreHostCallbackFunction callback, std::int64_t reference,
                           float sampleRate, std::int32_t channelConfig)
    : m_module(module), m_client(module, callback, reference, kIdentity, sampleRate, channelConfig)
{
    m_stateVersion = static_cast<std::uint32_t>(Describe(module).stateVersion);
    m_client.SetStreamFormat(sampleRate, channelConfig);
}

CoreInstance::CoreInstance(const CoreModule& module, float sampleRate, std::int32_t channelConfig)
    : CoreInstance(module, &AnswerOnly, 0, sampleRate, channelConfig)
{
}

CoreInstance::~CoreInstance()
{
    CloseEditor();
    Deactivate();
}

PluginCoreDescription CoreInstance::Describe(const CoreModule& module)
{
    return PluginClient::Instance::Describe(module, kIdentity);
}

std::vector<ParamDescriptionRecord> CoreInstance::GetParamDescriptions()
{
    return m_client.GetParamDescriptions();
}

std::uint32_t CoreInstance::FindParameter(const std::vector<ParamDescriptionRecord>& records, const char* name)
{
    if (const std::optional<std::uint32_t> index = PluginClient::Instance::FindParameter(records, name))
        return *index;
    throw std::runtime_error(std::string("the module has no parameter named \"") + name + "\"");
}

std::int32_t CoreInstance::SetParamValue(std::int32_t context, std::uint32_t index, float value)
{
    return m_client.SetParamValue(context, index, value);
}

void CoreInstance::Activate()
{
    if (m_client.IsActivated())
        return;
    EndProcessing();
    m_client.Activate();
    m_client.Reset();
}

void CoreInstance::Deactivate()
{
    if (!m_client.IsActivated())
        return;
    m_client.Deactivate();
    EndProcessing();
}

void CoreInstance::EndProcessing()
{
    m_client.StopTransport();
}

void CoreInstance::Tick()
{
    // The value is passed on to hooks that ignore it; only 0 would make the module skip the tick.
    ProcessingTickBlock tick{1, 0, 0, 0};
    m_client.Call(PluginCoreOpcodes::kProcessingTick, kProcessing, &tick);
}

std::uint32_t CoreInstance::GetLatency()
{
    WordBlock latency{0};
    const std::int32_t answer = m_client.Call(PluginCoreOpcodes::kGetLatency, kProcessing, &latency);
    return answer == PluginCoreResults::kDone ? latency.value : 0;
}

std::int32_t CoreInstance::Process(std::uint32_t frames, float** channels)
{
    return m_client.Process(frames, channels);
}

std::vector<std::uint8_t> CoreInstance::SaveState()
{
    try {
        return m_client.SaveState();
    } catch (const PluginClient::ClientError&) {
        return {};
    }
}

bool CoreInstance::RestoreState(std::vector<std::uint8_t> chunk)
{
    // No block comes during a restore: the module applies the chunk here, before the next block, instead
    // of queueing it behind the port values that block brings.
    EndProcessing();
    try {
        return m_client.RestoreState(std::move(chunk), m_stateVersion);
    } catch (const PluginClient::ClientError&) {
        return false;
    }
}

std::pair<std::uint32_t, std::uint32_t> CoreInstance::GetEditorSize()
{
    return m_client.ConstrainEditorSize(0, 0);
}

std::uint64_t CoreInstance::OpenEditor(std::uint64_t parent, std::uint32_t width, std::uint32_t height)
{
    try {
        m_client.OpenEditor(parent, width, height);
        return m_client.GetEditorWindow();
    } catch (const PluginClient::ClientError&) {
        return 0;
    }
}

void CoreInstance::CloseEditor()
{
    m_client.CloseEditor();
}

} // namespace Lv2Bundle
