#include "FuzzInstance.h"

#include "FuzzSupport.h"

#include "plugincore/ProcessRecord.h"

#include <algorithm>

extern "C" std::int32_t PluginCoreCallback(std::int32_t magic, std::int32_t opcode, std::int64_t context,
                                           void* instance, void* block) noexcept;

namespace Fuzz {

namespace {

// A host that answers every call with 0 and changes nothing, as the tests' host does by default.
std::int32_t QuietHost(std::int32_t, std::int32_t, std::int32_t, std::int64_t, void*)
{
    return 0;
}

StateChunkBlock ChunkBlock(std::uint32_t subOpcode, std::size_t size, std::uint8_t* data)
{
    StateChunkBlock block{};
    block.subOpcode = subOpcode;
    block.size = static_cast<std::uint32_t>(size);
    block.data = data;
    block.flag = Instance::kStateVersion;
    return block;
}

} // namespace

Instance::Instance()
{
    Sandbox();
    PluginCoreCreateInfo info{};
    info.hostCallback = &QuietHost;
    info.instanceOut = &m_plugin;
    info.sampleRate = kSampleRate;
    info.channelConfig = 1; // stereo
    if (PluginCoreCallback(kPluginCoreMagic, PluginCoreOpcodes::kCreate, PluginCoreContexts::kUI, nullptr, &info) !=
            PluginCoreResults::kDone ||
        !m_plugin)
        Fail("the instance cannot be made");
}

Instance::~Instance()
{
    PluginCoreCallback(kPluginCoreMagic, PluginCoreOpcodes::kDestroy, PluginCoreContexts::kUI, m_plugin, nullptr);
}

std::int32_t Instance::Call(std::int32_t opcode, std::int32_t context, void* block) const
{
    return PluginCoreCallback(kPluginCoreMagic, opcode, context, m_plugin, block);
}

bool Instance::Restore(std::vector<std::uint8_t> chunk, std::uint32_t version) const
{
    StateChunkBlock block = ChunkBlock(StateChunkSubOpcodes::kRestore, chunk.size(), chunk.data());
    block.flag = version;
    return Call(PluginCoreOpcodes::kStateChunk, PluginCoreContexts::kUI, &block) == PluginCoreResults::kDone &&
           block.failure == 0;
}

bool Instance::RestoreVersioned(std::vector<std::uint8_t> chunk, float version) const
{
    StateChunkBlock block = ChunkBlock(StateChunkSubOpcodes::kRestoreVersioned, chunk.size(), chunk.data());
    block.version = version;
    return Call(PluginCoreOpcodes::kStateChunk, PluginCoreContexts::kUI, &block) == PluginCoreResults::kDone &&
           block.failure == 0;
}

std::vector<std::uint8_t> Instance::Save() const
{
    StateChunkBlock query = ChunkBlock(StateChunkSubOpcodes::kSaveSize, 0, nullptr);
    Call(PluginCoreOpcodes::kStateChunk, PluginCoreContexts::kUI, &query);
    std::vector<std::uint8_t> chunk(query.size);
    StateChunkBlock write = ChunkBlock(StateChunkSubOpcodes::kWriteState, chunk.size(), chunk.data());
    if (Call(PluginCoreOpcodes::kStateChunk, PluginCoreContexts::kUI, &write) != PluginCoreResults::kDone ||
        write.failure != 0)
        return {};
    return chunk;
}

std::int32_t Instance::Process(std::vector<float>& left, std::vector<float>& right)
{
    float* channels[] = {left.data(), right.data()};
    ProcessRecord record{};
    record.frameCount = static_cast<std::uint32_t>(std::min(left.size(), right.size()));
    record.channels = channels;
    record.transport = &m_transport;
    return Call(PluginCoreOpcodes::kProcess, PluginCoreContexts::kProcessing, &record);
}

} // namespace Fuzz
