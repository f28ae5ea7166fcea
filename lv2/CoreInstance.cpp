#include "CoreInstance.h"

#include "CoreModule.h"

#include <cstring>
#include <stdexcept>

namespace Lv2Bundle {

namespace {

namespace Opcodes = PluginCoreOpcodes;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;
constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr std::int32_t kDone = PluginCoreResults::kDone;

template <typename Block>
Block ZeroedBlock()
{
    Block block;
    std::memset(&block, 0, sizeof(block));
    return block;
}

std::string TextOf(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

CoreInstance::CoreInstance(const CoreModule& module, PluginCoreHostCallbackFunction callback,
                           std::int64_t reference, float sampleRate, std::int32_t channelConfig)
    : m_module(module)
{
    Plugin* created = nullptr;
    auto create = ZeroedBlock<PluginCoreCreateInfo>();
    create.hostCallback = callback;
    create.hostReference = reference;
    std::strncpy(create.hostBlock.hostInfo, kHostInfo, PluginCoreHostBlock::kHostInfoSize - 1);
    create.hostBlock.hostFormat = kHostFormat;
    create.instanceOut = &created;
    create.sampleRate = sampleRate;
    create.channelConfig = channelConfig;
    m_stateVersion = static_cast<std::uint32_t>(Describe(module).stateVersion);
    if (module.Call(Opcodes::kCreate, kUI, nullptr, &create) != kDone || !created)
        throw std::runtime_error("the module made no instance");
    m_instance = created;
    StreamFormatBlock format{sampleRate, channelConfig};
    Require(Opcodes::kSetStreamFormat, kUI, &format, "take the stream format");
}

CoreInstance::~CoreInstance()
{
    CloseEditor();
    Deactivate();
    Call(Opcodes::kDestroy, kUI, nullptr);
}

PluginCoreDescription CoreInstance::Describe(const CoreModule& module)
{
    auto description = ZeroedBlock<PluginCoreDescription>();
    auto block = ZeroedBlock<PluginCoreDescribeBlock>();
    std::strncpy(block.hostBlock.hostInfo, kHostInfo, PluginCoreHostBlock::kHostInfoSize - 1);
    block.hostBlock.hostFormat = kHostFormat;
    block.record = &description;
    if (module.Call(Opcodes::kDescribe, kUI, nullptr, &block) != kDone)
        throw std::runtime_error("the module does not describe itself");
    return description;
}

std::int32_t CoreInstance::Call(std::int32_t opcode, std::int32_t context, void* block)
{
    return m_module.Call(opcode, context, m_instance, block);
}

void CoreInstance::Require(std::int32_t opcode, std::int32_t context, void* block, const char* action)
{
    const std::int32_t answer = Call(opcode, context, block);
    if (answer != kDone)
        throw std::runtime_error(std::string("the module did not ") + action + " (answer " + std::to_string(answer) + ")");
}

std::vector<ParamDescriptionRecord> CoreInstance::GetParamDescriptions()
{
    WordBlock count{0};
    Require(Opcodes::kGetParamCount, kUI, &count, "count its parameters");
    std::vector<ParamDescriptionRecord> records(count.value);
    if (records.empty())
        return records;
    std::memset(records.data(), 0, records.size() * sizeof(ParamDescriptionRecord));
    ParamDescriptionsBlock block{count.value, 0, records.data()};
    Require(Opcodes::kGetParamDescriptions, kUI, &block, "describe its parameters");
    return records;
}

std::uint32_t CoreInstance::FindParameter(const std::vector<ParamDescriptionRecord>& records, const char* name)
{
    for (std::uint32_t index = 0; index < records.size(); ++index) {
        if (TextOf(records[index].name, sizeof(records[index].name)) == name)
            return index;
    }
    throw std::runtime_error(std::string("the module has no parameter named \"") + name + "\"");
}

std::int32_t CoreInstance::SetParamValue(std::int32_t context, std::uint32_t index, float value)
{
    ParamValueBlock block{index, value};
    return Call(Opcodes::kSetParamValue, context, &block);
}

void CoreInstance::Activate()
{
    if (m_activated)
        return;
    EndProcessing();
    Require(Opcodes::kActivate, kUI, nullptr, "activate");
    WordBlock latency{0};
    Require(Opcodes::kReset, kProcessing, &latency, "reset");
    m_activated = true;
}

void CoreInstance::Deactivate()
{
    if (!m_activated)
        return;
    Call(Opcodes::kDeactivate, kUI, nullptr);
    EndProcessing();
    m_activated = false;
}

void CoreInstance::EndProcessing()
{
    TransportStateBlock stopped{0, 0};
    Call(Opcodes::kSetTransportState, kUI, &stopped);
}

void CoreInstance::Tick()
{
    // The value is passed on to hooks that ignore it; only 0 would make the module skip the tick.
    ProcessingTickBlock tick{1, 0, 0, 0};
    Call(Opcodes::kProcessingTick, kProcessing, &tick);
}

std::uint32_t CoreInstance::GetLatency()
{
    WordBlock latency{0};
    return Call(Opcodes::kGetLatency, kProcessing, &latency) == kDone ? latency.value : 0;
}

std::int32_t CoreInstance::Process(std::uint32_t frames, float** channels)
{
    m_transport.state = TransportRecord::kStatePlaying;
    m_transport.samplePositionPresent = 1;
    m_record.frameCount = frames;
    m_record.channels = channels;
    m_record.transport = &m_transport;
    const std::int32_t answer = Call(Opcodes::kProcess, kProcessing, &m_record);
    m_transport.samplePosition += frames;
    return answer;
}

std::vector<std::uint8_t> CoreInstance::SaveState()
{
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = StateChunkSubOpcodes::kSaveSize;
    if (Call(Opcodes::kStateChunk, kUI, &block) != kDone || block.size == 0)
        return {};
    std::vector<std::uint8_t> chunk(block.size);
    block.subOpcode = StateChunkSubOpcodes::kWriteState;
    block.data = chunk.data();
    if (Call(Opcodes::kStateChunk, kUI, &block) != kDone || block.failure != 0)
        return {};
    return chunk;
}

bool CoreInstance::RestoreState(std::vector<std::uint8_t> chunk)
{
    // No block comes during a restore: the module applies the chunk here, before the next block, instead
    // of queueing it behind the port values that block brings.
    EndProcessing();
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = StateChunkSubOpcodes::kRestore;
    block.size = static_cast<std::uint32_t>(chunk.size());
    block.data = chunk.data();
    block.flag = m_stateVersion;
    return Call(Opcodes::kStateChunk, kUI, &block) == kDone && block.failure == 0;
}

std::pair<std::uint32_t, std::uint32_t> CoreInstance::GetEditorSize()
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kConstrainSize;
    Require(Opcodes::kEditor, kUI, &editor, "give its editor's size");
    return {editor.xOrProposedWidth, editor.yOrProposedHeight};
}

std::uint64_t CoreInstance::OpenEditor(std::uint64_t parent, std::uint32_t width, std::uint32_t height)
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kOpen;
    editor.parentWindow = parent;
    editor.width = width;
    editor.height = height;
    if (Call(Opcodes::kEditor, kUI, &editor) != kDone)
        return 0;
    m_editorOpen = true;
    editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kGetNativeWindow;
    Call(Opcodes::kEditor, kUI, &editor);
    return editor.nativeWindowOut;
}

void CoreInstance::CloseEditor()
{
    if (!m_editorOpen)
        return;
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kClose;
    Call(Opcodes::kEditor, kUI, &editor);
    m_editorOpen = false;
}

} // namespace Lv2Bundle
