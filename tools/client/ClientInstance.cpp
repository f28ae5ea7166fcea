#include "ClientInstance.h"

#include "ClientError.h"
#include "ClientModule.h"
#include "HostAnswers.h"

#include <chrono>
#include <cstring>
#include <iterator>

namespace PluginClient {

namespace {

namespace Opcodes = PluginCoreOpcodes;
namespace Results = PluginCoreResults;

// A state chunk starts with its text's length: a chunk of no more says nothing.
constexpr std::uint32_t kLengthFieldSize = 4;

struct OpcodeName
{
    std::int32_t opcode;
    const char* action;
};

// What each opcode a host calls does, for messages: users read actions, not opcode numbers.
constexpr OpcodeName kOpcodeNames[] = {
    {Opcodes::kDescribe, "describing the product"},
    {Opcodes::kCreate, "creating an instance"},
    {Opcodes::kActivate, "activating the instance"},
    {Opcodes::kDeactivate, "deactivating the instance"},
    {Opcodes::kGetParamCount, "counting the parameters"},
    {Opcodes::kGetParamDescriptions, "describing the parameters"},
    {Opcodes::kGetParamValue, "reading a parameter value"},
    {Opcodes::kSetParamValue, "setting a parameter value"},
    {Opcodes::kSetStreamFormat, "setting the stream format"},
    {Opcodes::kGetLatency, "reporting the latency"},
    {Opcodes::kReset, "resetting the instance"},
    {Opcodes::kSetTransportState, "stopping the transport"},
    {Opcodes::kSettle, "settling the instance"},
    {Opcodes::kProcess, "processing audio"},
    {Opcodes::kStateChunk, "saving and restoring the state"},
    {Opcodes::kEditor, "opening the editor"},
};

// The meaning of each result code, by code.
constexpr const char* kAnswerMeanings[] = {
    "done",
    "the call was not meant for it",
    "the call came from the wrong thread",
    "it does not know the request",
    "no instance was given",
    "no argument block was given",
    "the request or one of its values is not supported",
    "it has no editor",
};

std::string DescribeAnswer(std::int32_t answer)
{
    const bool known = answer >= 0 && answer < std::int32_t(std::size(kAnswerMeanings));
    return known ? kAnswerMeanings[answer] : "an answer the host does not know";
}

bool MeansNotAvailable(std::int32_t answer)
{
    return answer == Results::kUnsupported || answer == Results::kNoSuchOpcode;
}

template <typename Block>
Block ZeroedBlock()
{
    Block block;
    std::memset(&block, 0, sizeof(block));
    return block;
}

template <typename Block>
Block IdentifiedBlock(const HostIdentity& identity)
{
    auto block = ZeroedBlock<Block>();
    std::strncpy(block.hostBlock.hostInfo, identity.hostInfo, PluginCoreHostBlock::kHostInfoSize - 1);
    block.hostBlock.hostFormat = identity.hostFormat;
    return block;
}

// A restore sub-opcode's block over the chunk, which must outlive the call.
StateChunkBlock RestoreBlock(std::uint32_t subOpcode, std::vector<std::uint8_t>& chunk)
{
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = subOpcode;
    block.size = static_cast<std::uint32_t>(chunk.size());
    block.data = chunk.data();
    return block;
}

std::string TextOf(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

std::string Instance::NameAction(std::int32_t opcode)
{
    for (const OpcodeName& entry : kOpcodeNames) {
        if (entry.opcode == opcode)
            return entry.action;
    }
    return "a request";
}

void Instance::Require(std::int32_t opcode, std::int32_t answer)
{
    if (answer == Results::kDone)
        return;
    if (MeansNotAvailable(answer))
        throw ClientError(NameAction(opcode) + " is not available in this module (" + DescribeAnswer(answer) + ")");
    throw ClientError("the module failed at " + NameAction(opcode) + ": " + DescribeAnswer(answer));
}

PluginCoreDescription Instance::Describe(const Module& module, const HostIdentity& identity)
{
    auto description = ZeroedBlock<PluginCoreDescription>();
    auto block = IdentifiedBlock<PluginCoreDescribeBlock>(identity);
    block.record = &description;
    const std::int32_t answer = module.Call(Opcodes::kDescribe, kUI, nullptr, &block);
    if (answer != Results::kDone)
        throw ClientError("the module failed at " + NameAction(Opcodes::kDescribe) + ": " + DescribeAnswer(answer));
    return description;
}

Instance::Instance(const Module& module, HostAnswers& host, const HostIdentity& identity, float sampleRate,
                   std::int32_t channelConfig)
    : m_module(module), m_host(&host)
{
    Create(host.GetFunction(), host.GetReference(), identity, sampleRate, channelConfig);
}

Instance::Instance(const Module& module, PluginCoreHostCallbackFunction callback, std::int64_t reference,
                   const HostIdentity& identity, float sampleRate, std::int32_t channelConfig)
    : m_module(module)
{
    Create(callback, reference, identity, sampleRate, channelConfig);
}

void Instance::Create(PluginCoreHostCallbackFunction callback, std::int64_t reference, const HostIdentity& identity,
                      float sampleRate, std::int32_t channelConfig)
{
    Plugin* created = nullptr;
    auto create = IdentifiedBlock<PluginCoreCreateInfo>(identity);
    create.hostCallback = callback;
    create.hostReference = reference;
    create.instanceOut = &created;
    create.sampleRate = sampleRate;
    create.channelConfig = channelConfig;
    Require(Opcodes::kCreate, Call(Opcodes::kCreate, kUI, &create));
    if (!created)
        throw ClientError("the module failed at " + NameAction(Opcodes::kCreate) + ": it made none");
    m_instance = created;
}

Instance::~Instance()
{
    Destroy();
}

std::int32_t Instance::Destroy()
{
    if (!m_instance)
        return Results::kNoInstance;
    CloseEditor();
    Deactivate();
    const std::int32_t answer = Call(Opcodes::kDestroy, kUI, nullptr);
    m_instance = nullptr;
    return answer;
}

std::int32_t Instance::Call(std::int32_t opcode, std::int32_t context, void* block)
{
    if (!m_host)
        return m_module.Call(opcode, context, m_instance, block);
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t answer = m_module.Call(opcode, context, m_instance, block);
    m_host->AddCallTime(context, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return answer;
}

void Instance::SetStreamFormat(float sampleRate, std::int32_t channelConfig)
{
    StreamFormatBlock format{sampleRate, channelConfig};
    Require(Opcodes::kSetStreamFormat, Call(Opcodes::kSetStreamFormat, kUI, &format));
}

std::vector<ParamDescriptionRecord> Instance::GetParamDescriptions()
{
    WordBlock count{0};
    Require(Opcodes::kGetParamCount, Call(Opcodes::kGetParamCount, kUI, &count));
    std::vector<ParamDescriptionRecord> records(count.value);
    if (records.empty())
        return records;
    std::memset(records.data(), 0, records.size() * sizeof(ParamDescriptionRecord));
    ParamDescriptionsBlock block{count.value, 0, records.data()};
    Require(Opcodes::kGetParamDescriptions, Call(Opcodes::kGetParamDescriptions, kUI, &block));
    return records;
}

std::optional<std::uint32_t> Instance::FindParameter(const std::vector<ParamDescriptionRecord>& records,
                                                     const std::string& name)
{
    for (std::uint32_t index = 0; index < records.size(); ++index) {
        if (TextOf(records[index].name, sizeof(records[index].name)) == name)
            return index;
    }
    return std::nullopt;
}

float Instance::GetParamValue(std::uint32_t index)
{
    ParamValueBlock value{index, 0.0f};
    Require(Opcodes::kGetParamValue, Call(Opcodes::kGetParamValue, kUI, &value));
    return value.value;
}

std::int32_t Instance::SetParamValue(std::int32_t context, std::uint32_t index, float value)
{
    ParamValueBlock block{index, value};
    return Call(Opcodes::kSetParamValue, context, &block);
}

std::vector<std::uint8_t> Instance::SaveState()
{
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = StateChunkSubOpcodes::kSaveSize;
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    if (block.size <= kLengthFieldSize) {
        throw ClientError("saving the state is not available in this module: it reports a state of " +
                          std::to_string(block.size) + " bytes");
    }
    std::vector<std::uint8_t> chunk(block.size);
    block.subOpcode = StateChunkSubOpcodes::kWriteState;
    block.data = chunk.data();
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    if (block.failure != 0)
        throw ClientError("the module failed at " + NameAction(Opcodes::kStateChunk) + ": it did not write its state");
    return chunk;
}

bool Instance::RestoreState(std::vector<std::uint8_t> chunk, std::uint32_t version)
{
    StateChunkBlock block = RestoreBlock(StateChunkSubOpcodes::kRestore, chunk);
    block.flag = version;
    return Restore(block);
}

bool Instance::RestoreVersionedState(std::vector<std::uint8_t> chunk, float version)
{
    StateChunkBlock block = RestoreBlock(StateChunkSubOpcodes::kRestoreVersioned, chunk);
    block.version = version;
    return Restore(block);
}

bool Instance::Restore(StateChunkBlock& block)
{
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    return block.failure == 0;
}

void Instance::Activate()
{
    Require(Opcodes::kActivate, Call(Opcodes::kActivate, kUI, nullptr));
    m_activated = true;
}

void Instance::Deactivate()
{
    if (!m_activated)
        return;
    Call(Opcodes::kDeactivate, kUI, nullptr);
    m_activated = false;
}

std::uint32_t Instance::Reset()
{
    WordBlock latency{0};
    Require(Opcodes::kReset, Call(Opcodes::kReset, kProcessing, &latency));
    return latency.value;
}

std::uint32_t Instance::GetLatency(std::int32_t context)
{
    WordBlock latency{0};
    Require(Opcodes::kGetLatency, Call(Opcodes::kGetLatency, context, &latency));
    return latency.value;
}

std::int32_t Instance::Process(std::uint32_t frames, float** channels)
{
    m_transport.state = TransportRecord::kStatePlaying;
    m_transport.samplePositionPresent = 1;
    const std::int32_t answer = ProcessWithTransport(frames, channels);
    m_transport.samplePosition += frames;
    return answer;
}

std::int32_t Instance::ProcessStopped(std::uint32_t frames, float** channels)
{
    m_transport.state = TransportRecord::kStateStopped;
    return ProcessWithTransport(frames, channels);
}

std::int32_t Instance::Process(std::uint32_t frames, float** channels, const TransportRecord& transport)
{
    m_transport = transport;
    return ProcessWithTransport(frames, channels);
}

std::int32_t Instance::ProcessWithTransport(std::uint32_t frames, float** channels)
{
    m_record.frameCount = frames;
    m_record.channels = channels;
    m_record.transport = &m_transport;
    return Call(Opcodes::kProcess, kProcessing, &m_record);
}

std::int32_t Instance::StopTransport()
{
    TransportStateBlock stopped{0, 0};
    return Call(Opcodes::kSetTransportState, kUI, &stopped);
}

void Instance::Settle()
{
    Require(Opcodes::kSettle, Call(Opcodes::kSettle, kProcessing, nullptr));
    m_transport = TransportRecord{};
}

void Instance::OpenEditor(std::uint64_t parentWindow, std::uint32_t width, std::uint32_t height)
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kOpen;
    editor.parentWindow = parentWindow;
    editor.width = width;
    editor.height = height;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    m_editorOpen = true;
}

std::pair<std::uint32_t, std::uint32_t> Instance::ConstrainEditorSize(std::uint32_t width, std::uint32_t height)
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kConstrainSize;
    editor.xOrProposedWidth = width;
    editor.yOrProposedHeight = height;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    return {editor.xOrProposedWidth, editor.yOrProposedHeight};
}

std::uint64_t Instance::GetEditorWindow()
{
    if (!m_editorOpen)
        return 0;
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kGetNativeWindow;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    return editor.nativeWindowOut;
}

void Instance::CloseEditor()
{
    if (!m_editorOpen)
        return;
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kClose;
    Call(Opcodes::kEditor, kUI, &editor);
    m_editorOpen = false;
}

} // namespace PluginClient
