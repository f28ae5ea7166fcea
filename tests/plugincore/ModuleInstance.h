#pragma once

// InstanceTesting::ModuleInstance: one instance made through the loaded module's exported entry point and
// driven only through it by the entry point's client, as a host-format wrapper drives it: stereo blocks
// in place from the processing context, parameters by host index, latency, and state chunks. Calls may
// come from several threads; the entry point's locks serialise them. The client keeps the transport
// record the host must keep valid for the instance's life and moves it on with every block.

#include "plugincore/PluginCoreBlocks.h"

#include "InstanceTesting.h"
#include "LoadedModule.h"
#include "support/TestHostCallback.h"
#include "tools/client/ClientError.h"
#include "tools/client/ClientInstance.h"
#include "tools/client/ClientModule.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace InstanceTesting {

class ModuleInstance
{
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
    static constexpr std::int32_t kUI = PluginCoreContexts::kUI;
    static constexpr std::int32_t kStereo = 1;
    static constexpr std::uint32_t kStateVersion = 3;
    // Host indices of the automatable parameters.
    static constexpr std::uint32_t kQualityParam = 0; // enum: 0 Low, 1 Medium, 2 High
    static constexpr std::uint32_t kStrengthParam = 1;
    static constexpr std::uint32_t kSkewParam = 2;
    static constexpr std::uint32_t kCrackleOnlyParam = 3; // bool
    static constexpr std::uint32_t kBypassParam = 4;      // bool
    static constexpr std::uint32_t kParamCount = 5;

    ModuleInstance(const LoadedModule& module, const TestSupport::TestHostCallback& host, float sampleRate)
        : m_module(VENDARO_MODULE_PATH, module.GetEntry())
    {
        if (!module.GetEntry())
            return;
        try {
            m_instance = std::make_unique<PluginClient::Instance>(m_module, host.GetFunction(), host.GetReference(),
                                                                  kIdentity, sampleRate, kStereo);
        } catch (const PluginClient::ClientError&) {
            m_instance.reset();
        }
    }
    ModuleInstance(const ModuleInstance&) = delete;
    ModuleInstance& operator=(const ModuleInstance&) = delete;

    bool IsCreated() const { return m_instance != nullptr; }

    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block) const
    {
        return m_instance->Call(opcode, context, block);
    }

    // One stereo block, processed in place from the processing context.
    std::int32_t Process(std::uint32_t frames, float* left, float* right)
    {
        float* channels[] = {left, right};
        return m_instance->Process(frames, channels);
    }

    // -1 when the module does not answer.
    float GetParam(std::int32_t context, std::uint32_t index) const
    {
        ParamValueBlock block{index, -1.0f};
        Call(PluginCoreOpcodes::kGetParamValue, context, &block);
        return block.value;
    }
    std::int32_t SetParam(std::int32_t context, std::uint32_t index, float value) const
    {
        return m_instance->SetParamValue(context, index, value);
    }
    std::uint32_t GetParamCount() const
    {
        WordBlock count{};
        Call(PluginCoreOpcodes::kGetParamCount, kUI, &count);
        return count.value;
    }

    std::uint32_t GetLatency(std::int32_t context) const
    {
        WordBlock latency{};
        Call(PluginCoreOpcodes::kGetLatency, context, &latency);
        return latency.value;
    }

    // The full state; empty when the write failed.
    Bytes SaveChunk() const
    {
        try {
            return m_instance->SaveState();
        } catch (const PluginClient::ClientError&) {
            return {};
        }
    }
    // True when the call answered 0 and the failure byte stayed clear.
    bool RestoreChunk(Bytes chunk) const
    {
        try {
            return m_instance->RestoreState(std::move(chunk), kStateVersion);
        } catch (const PluginClient::ClientError&) {
            return false;
        }
    }

private:
    static constexpr PluginClient::HostIdentity kIdentity{"", PluginCoreHostFormats::kSA};

    PluginClient::Module m_module;
    std::unique_ptr<PluginClient::Instance> m_instance;
};

} // namespace InstanceTesting
