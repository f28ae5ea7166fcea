#pragma once

// InstanceTesting::ModuleInstance: one instance made through the loaded module's exported entry point and
// driven only through it, as a host-format wrapper drives it: stereo blocks in place from the processing
// context, parameters by host index, latency, and state chunks. Calls may come from several threads; the
// entry point's locks serialise them, this object keeps no state of its own besides the transport record
// the host must keep valid for the instance's life.

#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"

#include "InstanceTesting.h"
#include "LoadedModule.h"
#include "support/TestHostCallback.h"

#include <cstdint>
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
    static constexpr std::uint32_t kBypassParam = 4; // bool
    static constexpr std::uint32_t kParamCount = 5;

    ModuleInstance(const LoadedModule& module, const TestSupport::TestHostCallback& host, float sampleRate)
        : m_entry(module.GetEntry())
    {
        if (!m_entry)
            return;
        PluginCoreCreateInfo info = MakeCreateInfo(&host, reinterpret_cast<Plugin**>(&m_instance), sampleRate, kStereo);
        if (m_entry(kPluginCoreMagic, PluginCoreOpcodes::kCreate, 0, nullptr, &info) != PluginCoreResults::kDone)
            m_instance = nullptr;
    }
    ~ModuleInstance()
    {
        if (m_instance)
            m_entry(kPluginCoreMagic, PluginCoreOpcodes::kDestroy, 0, m_instance, nullptr);
    }
    ModuleInstance(const ModuleInstance&) = delete;
    ModuleInstance& operator=(const ModuleInstance&) = delete;

    bool IsCreated() const { return m_instance != nullptr; }

    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block) const
    {
        return m_entry(kPluginCoreMagic, opcode, context, m_instance, block);
    }

    // One stereo block, processed in place from the processing context.
    std::int32_t Process(std::uint32_t frames, float* left, float* right)
    {
        float* channels[] = {left, right};
        ProcessRecord record{};
        record.frameCount = frames;
        record.channels = channels;
        record.transport = &m_transport;
        return Call(PluginCoreOpcodes::kProcess, kProcessing, &record);
    }

    float GetParam(std::int32_t context, std::uint32_t index) const
    {
        ParamValueBlock block{index, -1.0f};
        Call(PluginCoreOpcodes::kGetParamValue, context, &block);
        return block.value;
    }
    std::int32_t SetParam(std::int32_t context, std::uint32_t index, float value) const
    {
        ParamValueBlock block{index, value};
        return Call(PluginCoreOpcodes::kSetParamValue, context, &block);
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

    // The full state: the size query, then a write into a buffer of that size; empty when the write failed.
    Bytes SaveChunk() const
    {
        StateChunkBlock query = ChunkBlock(StateChunkSubOpcodes::kSaveSize, 0, nullptr);
        Call(PluginCoreOpcodes::kStateChunk, kUI, &query);
        Bytes chunk(query.size);
        StateChunkBlock write = ChunkBlock(StateChunkSubOpcodes::kWriteState, query.size, chunk.data());
        if (Call(PluginCoreOpcodes::kStateChunk, kUI, &write) != PluginCoreResults::kDone || write.failure != 0)
            return {};
        return chunk;
    }
    // True when the call answered 0 and the failure byte stayed clear.
    bool RestoreChunk(Bytes chunk) const
    {
        StateChunkBlock restore = ChunkBlock(StateChunkSubOpcodes::kRestore, static_cast<std::uint32_t>(chunk.size()),
                                             chunk.empty() ? nullptr : chunk.data());
        return Call(PluginCoreOpcodes::kStateChunk, kUI, &restore) == PluginCoreResults::kDone && restore.failure == 0;
    }

private:
    static StateChunkBlock ChunkBlock(std::uint32_t subOpcode, std::uint32_t size, std::uint8_t* data)
    {
        StateChunkBlock block{};
        block.subOpcode = subOpcode;
        block.size = size;
        block.data = data;
        block.flag = kStateVersion;
        return block;
    }

    EntryPoint m_entry;
    void* m_instance = nullptr;
    TransportRecord m_transport{};
};

} // namespace InstanceTesting
