#include "Lv2Plugin.h"

#include "CoreModule.h"
#include "HostAnswers.h"
#include "HostLog.h"

#include "plugincore/HostCallbackBlocks.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2_util.h>
#include <lv2/log/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

namespace Lv2Bundle {

namespace {

namespace Fields = ParamDescriptionFields;
constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;

struct HostFeatures
{
    LV2_URID_Map* map = nullptr;
    LV2_Log_Log* log = nullptr;
};

HostFeatures QueryFeatures(const LV2_Feature* const* features)
{
    HostFeatures found;
    lv2_features_query(features, LV2_URID__map, &found.map, false, LV2_LOG__log, &found.log, false, nullptr);
    return found;
}

} // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::Create(double sampleRate, const char* bundlePath,
                                             const LV2_Feature* const* features, std::int32_t channelConfig)
{
    const HostFeatures host = QueryFeatures(features);
    const HostLog log(host.log, host.map);
    try {
        std::string failure;
        const CoreModule* module = CoreModule::Load(bundlePath ? bundlePath : "", failure);
        if (!module) {
            log.Error(failure);
            return nullptr;
        }
        std::unique_ptr<Lv2Plugin> plugin(new Lv2Plugin(channelConfig, features));
        plugin->m_core = std::make_unique<CoreInstance>(
            *module, &HostCallback, reinterpret_cast<std::intptr_t>(plugin.get()), float(sampleRate), channelConfig);
        plugin->ReadParameters();
        return plugin;
    } catch (const std::exception& error) {
        char rate[32];
        std::snprintf(rate, sizeof(rate), "%g", sampleRate);
        log.Error(std::string("no instance at ") + rate + " Hz: " + error.what());
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(std::int32_t channelConfig, const LV2_Feature* const* features)
    : m_channels(ChannelCount(channelConfig))
{
    std::fill(std::begin(m_sent), std::end(m_sent), std::numeric_limits<float>::quiet_NaN());
    if (LV2_URID_Map* map = QueryFeatures(features).map) {
        m_chunkKey = map->map(map->handle, kChunkKeyUri);
        m_chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
}

Lv2Plugin::~Lv2Plugin() = default;

void Lv2Plugin::ReadParameters()
{
    const std::vector<ParamDescriptionRecord> records = m_core->GetParamDescriptions();
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
        const std::uint32_t index = CoreInstance::FindParameter(records, kControlPorts[port].parameterName);
        m_parameters[port] = {index, records[index].kind, records[index].minimum, records[index].maximum};
    }
}

void Lv2Plugin::ConnectPort(std::uint32_t port, void* data)
{
    if (port < kControlPortCount) {
        m_controls[port] = static_cast<const float*>(data);
    } else if (port == kLatencyPort) {
        m_latency = static_cast<float*>(data);
    } else if (port < InputPort(m_channels)) {
        m_inputs[port - InputPort(0)] = static_cast<const float*>(data);
    } else if (port < PortCount(m_channels)) {
        m_outputs[port - OutputPort(0, m_channels)] = static_cast<float*>(data);
    }
}

void Lv2Plugin::Activate()
{
    try {
        m_core->Activate();
    } catch (const std::exception&) {
        // Run passes the audio through unprocessed: the module refuses to process.
    }
    // The module counts the host as not processing until the first Run: a Quality is built here.
    ApplyControls();
}

void Lv2Plugin::ApplyControls()
{
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
        if (!m_controls[port] || *m_controls[port] == m_sent[port])
            continue;
        m_sent[port] = *m_controls[port];
        m_core->SetParamValue(kProcessing, m_parameters[port].index, ToParameterValue(port, m_sent[port]));
    }
}

void Lv2Plugin::Deactivate()
{
    m_core->Deactivate();
}

float Lv2Plugin::ToParameterValue(std::uint32_t port, float portValue) const
{
    const Parameter& parameter = m_parameters[port];
    if (kControlPorts[port].inverted)
        return portValue > 0.5f ? 0.0f : 1.0f;
    switch (parameter.kind) {
    case Fields::kKindBool:
        return portValue > 0.5f ? 1.0f : 0.0f;
    case Fields::kKindEnum:
        return std::clamp(std::round(portValue), parameter.minimum, parameter.maximum);
    default:
        return std::clamp(portValue, parameter.minimum, parameter.maximum);
    }
}

float Lv2Plugin::ToPortValue(std::uint32_t port, float parameterValue) const
{
    return kControlPorts[port].inverted ? 1.0f - parameterValue : parameterValue;
}

void Lv2Plugin::Run(std::uint32_t frames)
{
    m_core->Tick();
    ApplyControls();
    bool connected = frames > 0;
    for (std::uint32_t channel = 0; channel < m_channels; ++channel) {
        if (!m_outputs[channel]) {
            connected = false;
        } else if (!m_inputs[channel]) {
            std::fill_n(m_outputs[channel], frames, 0.0f);
        } else if (m_inputs[channel] != m_outputs[channel]) {
            std::memmove(m_outputs[channel], m_inputs[channel], frames * sizeof(float));
        }
    }
    if (connected)
        m_core->Process(frames, m_outputs);
    if (m_latency)
        *m_latency = float(m_core->GetLatency());
}

LV2_State_Status Lv2Plugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (!m_chunkKey)
        return LV2_STATE_ERR_NO_FEATURE;
    std::vector<std::uint8_t> chunk;
    try {
        chunk = m_core->SaveState();
    } catch (const std::exception&) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    if (chunk.empty())
        return LV2_STATE_ERR_UNKNOWN;
    return store(handle, m_chunkKey, chunk.data(), chunk.size(), m_chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (!m_chunkKey)
        return LV2_STATE_ERR_NO_FEATURE;
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* data = retrieve(handle, m_chunkKey, &size, &type, &flags);
    if (!data)
        return LV2_STATE_SUCCESS;
    if (type != m_chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (!m_core->RestoreState(std::vector<std::uint8_t>(bytes, bytes + size)))
            return LV2_STATE_ERR_UNKNOWN;
    } catch (const std::exception&) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
        if (m_controls[port])
            m_sent[port] = *m_controls[port];
    }
    return LV2_STATE_SUCCESS;
}

EditorAccess::OpenedEditor Lv2Plugin::OpenEditor(std::uint64_t parent, Listener& listener)
{
    OpenedEditor opened;
    try {
        const auto [width, height] = m_core->GetEditorSize();
        m_editorThread = std::this_thread::get_id();
        m_listener = &listener;
        opened.window = m_core->OpenEditor(parent, width, height);
        opened.width = width;
        opened.height = height;
    } catch (const std::exception&) {
        opened.window = 0;
    }
    if (!opened.window)
        m_listener = nullptr;
    return opened;
}

void Lv2Plugin::CloseEditor()
{
    m_core->CloseEditor();
    m_listener = nullptr;
}

std::int32_t Lv2Plugin::DispatchUIWork()
{
    return m_core->GetModule().DispatchUIWork();
}

std::int32_t Lv2Plugin::HostCallback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                     std::int64_t reference, void* block)
{
    if (magic != kPluginCoreMagic)
        return PluginCoreResults::kWrongMagic;
    auto* plugin = reinterpret_cast<Lv2Plugin*>(static_cast<std::intptr_t>(reference));
    if (!plugin)
        return PluginCoreResults::kUnsupported;
    return plugin->OnHostCall(hostOpcode, context, block);
}

std::int32_t Lv2Plugin::OnHostCall(std::int32_t hostOpcode, std::int32_t context, void* block)
{
    Listener* listener = nullptr;
    if (hostOpcode == HostOpcodes::kParamChange && block && context == kUI &&
        std::this_thread::get_id() == m_editorThread.load())
        listener = m_listener.load();
    if (listener) {
        const auto& change = *static_cast<const HostParamChangeBlock*>(block);
        for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
            if (m_parameters[port].index != change.paramIndex)
                continue;
            if (change.kind == HostParamChangeBlock::kKindValue)
                listener->OnValue(port, ToPortValue(port, change.value));
            else
                listener->OnGesture(port, change.kind == HostParamChangeBlock::kKindBegin);
        }
    }
    return AnswerHostQuery(hostOpcode, block);
}

} // namespace Lv2Bundle
