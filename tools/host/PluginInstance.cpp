#include "PluginInstance.h"

#include "HostError.h"
#include "HostServices.h"
#include "PluginModule.h"

#include "plugincore/PluginCoreBlocks.h"

#include <chrono>
#include <cstring>
#include <iterator>
#include <string>

namespace OfflineHost {

namespace {

namespace Opcodes = PluginCoreOpcodes;
namespace Results = PluginCoreResults;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;
constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;

constexpr std::int32_t kHostFormat = PluginCoreHostFormats::kSA;

struct OpcodeName
{
    std::int32_t opcode;
    const char* action;
};

// What each opcode the host calls does, for its messages: users read actions, not opcode numbers.
constexpr OpcodeName kOpcodeNames[] = {
    {Opcodes::kDescribe, "describing the product"},
    {Opcodes::kCreate, "creating an instance"},
    {Opcodes::kActivate, "activating the instance"},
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

std::string NameAction(std::int32_t opcode)
{
    for (const OpcodeName& entry : kOpcodeNames) {
        if (entry.opcode == opcode)
            return entry.action;
    }
    return "a request";
}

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

} // namespace

PluginCoreDescription PluginInstance::Describe(const PluginModule& module)
{
    auto description = ZeroedBlock<PluginCoreDescription>();
    auto block = ZeroedBlock<PluginCoreDescribeBlock>();
    std::strncpy(block.hostBlock.hostInfo, HostServices::kHostInfo, PluginCoreHostBlock::kHostInfoSize - 1);
    block.hostBlock.hostFormat = kHostFormat;
    block.record = &description;
    const std::int32_t answer = module.Call(Opcodes::kDescribe, kUI, nullptr, &block);
    if (answer != Results::kDone)
        throw HostError("the module failed at " + NameAction(Opcodes::kDescribe) + ": " + DescribeAnswer(answer));
    return description;
}

PluginInstance::PluginInstance(const PluginModule& module, HostServices& services, float sampleRate,
                               std::int32_t channelConfig)
    : m_module(module), m_services(services)
{
    Plugin* created = nullptr;
    auto create = ZeroedBlock<PluginCoreCreateInfo>();
    create.hostCallback = &HostServices::Callback;
    create.hostReference = services.GetReference();
    std::strncpy(create.hostBlock.hostInfo, HostServices::kHostInfo, PluginCoreHostBlock::kHostInfoSize - 1);
    create.hostBlock.hostFormat = kHostFormat;
    create.instanceOut = &created;
    create.sampleRate = sampleRate;
    create.channelConfig = channelConfig;
    Require(Opcodes::kCreate, Call(Opcodes::kCreate, kUI, &create));
    if (!created)
        throw HostError("the module failed at " + NameAction(Opcodes::kCreate) + ": it made none");
    m_instance = created;
}

PluginInstance::~PluginInstance()
{
    CloseEditor();
    if (m_activated)
        Call(Opcodes::kDeactivate, kUI, nullptr);
    Call(Opcodes::kDestroy, kUI, nullptr);
}

std::int32_t PluginInstance::Call(std::int32_t opcode, std::int32_t context, void* block)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t answer = m_module.Call(opcode, context, m_instance, block);
    m_services.AddCallTime(context, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return answer;
}

void PluginInstance::Require(std::int32_t opcode, std::int32_t answer) const
{
    if (answer == Results::kDone)
        return;
    if (MeansNotAvailable(answer))
        throw HostError(NameAction(opcode) + " is not available in this module (" + DescribeAnswer(answer) + ")");
    throw HostError("the module failed at " + NameAction(opcode) + ": " + DescribeAnswer(answer));
}

void PluginInstance::SetStreamFormat(float sampleRate, std::int32_t channelConfig)
{
    StreamFormatBlock format{sampleRate, channelConfig};
    Require(Opcodes::kSetStreamFormat, Call(Opcodes::kSetStreamFormat, kUI, &format));
}

std::vector<ParamDescriptionRecord> PluginInstance::GetParamDescriptions()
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

float PluginInstance::GetParamValue(std::uint32_t index)
{
    ParamValueBlock value{index, 0.0f};
    Require(Opcodes::kGetParamValue, Call(Opcodes::kGetParamValue, kUI, &value));
    return value.value;
}

void PluginInstance::SetParamValue(std::uint32_t index, float value)
{
    ParamValueBlock block{index, value};
    Require(Opcodes::kSetParamValue, Call(Opcodes::kSetParamValue, kUI, &block));
}

std::vector<std::uint8_t> PluginInstance::SaveState()
{
    constexpr std::uint32_t kLengthFieldSize = 4; // a chunk starts with its text's length
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = StateChunkSubOpcodes::kSaveSize;
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    if (block.size <= kLengthFieldSize) {
        throw HostError("saving the state is not available in this module: it reports a state of " +
                        std::to_string(block.size) + " bytes");
    }
    std::vector<std::uint8_t> chunk(block.size);
    block.subOpcode = StateChunkSubOpcodes::kWriteState;
    block.data = chunk.data();
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    if (block.failure != 0)
        throw HostError("the module failed at " + NameAction(Opcodes::kStateChunk) + ": it did not write its state");
    return chunk;
}

bool PluginInstance::RestoreState(const std::vector<std::uint8_t>& chunk, std::uint32_t version)
{
    std::vector<std::uint8_t> copy = chunk; // the block's pointer is not const
    auto block = ZeroedBlock<StateChunkBlock>();
    block.subOpcode = StateChunkSubOpcodes::kRestore;
    block.size = static_cast<std::uint32_t>(copy.size());
    block.data = copy.data();
    block.flag = version;
    Require(Opcodes::kStateChunk, Call(Opcodes::kStateChunk, kUI, &block));
    return block.failure == 0;
}

void PluginInstance::Activate()
{
    Require(Opcodes::kActivate, Call(Opcodes::kActivate, kUI, nullptr));
    m_activated = true;
}

std::uint32_t PluginInstance::Reset()
{
    WordBlock latency{0};
    Require(Opcodes::kReset, Call(Opcodes::kReset, kProcessing, &latency));
    return latency.value;
}

std::uint32_t PluginInstance::GetLatency()
{
    WordBlock latency{0};
    Require(Opcodes::kGetLatency, Call(Opcodes::kGetLatency, kProcessing, &latency));
    return latency.value;
}

std::uint32_t PluginInstance::GetLatency(std::int32_t context)
{
    WordBlock latency{0};
    Require(Opcodes::kGetLatency, Call(Opcodes::kGetLatency, context, &latency));
    return latency.value;
}

void PluginInstance::StopTransport()
{
    TransportStateBlock stopped{0, 0};
    Require(Opcodes::kSetTransportState, Call(Opcodes::kSetTransportState, kUI, &stopped));
}

void PluginInstance::Settle()
{
    Require(Opcodes::kSettle, Call(Opcodes::kSettle, kProcessing, nullptr));
    m_transport = TransportRecord{};
}

void PluginInstance::Process(std::uint32_t frames, float** channels)
{
    m_transport.state = TransportRecord::kStatePlaying;
    m_transport.samplePositionPresent = 1;
    ProcessWithTransport(frames, channels);
    m_transport.samplePosition += frames;
}

void PluginInstance::ProcessStopped(std::uint32_t frames, float** channels)
{
    m_transport.state = TransportRecord::kStateStopped;
    ProcessWithTransport(frames, channels);
}

void PluginInstance::ProcessWithTransport(std::uint32_t frames, float** channels)
{
    auto record = ZeroedBlock<ProcessRecord>();
    record.frameCount = frames;
    record.channels = channels;
    record.transport = &m_transport;
    Require(Opcodes::kProcess, Call(Opcodes::kProcess, kProcessing, &record));
}

void PluginInstance::OpenEditor(std::uint64_t parentWindow, std::uint32_t width, std::uint32_t height)
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kOpen;
    editor.parentWindow = parentWindow;
    editor.width = width;
    editor.height = height;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    m_editorOpen = true;
}

std::pair<std::uint32_t, std::uint32_t> PluginInstance::ConstrainEditorSize(std::uint32_t width, std::uint32_t height)
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kConstrainSize;
    editor.xOrProposedWidth = width;
    editor.yOrProposedHeight = height;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    return {editor.xOrProposedWidth, editor.yOrProposedHeight};
}

std::uint64_t PluginInstance::GetEditorWindow()
{
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kGetNativeWindow;
    Require(Opcodes::kEditor, Call(Opcodes::kEditor, kUI, &editor));
    return editor.nativeWindowOut;
}

void PluginInstance::CloseEditor()
{
    if (!m_editorOpen)
        return;
    auto editor = ZeroedBlock<EditorBlock>();
    editor.subOpcode = EditorSubOpcodes::kClose;
    Call(Opcodes::kEditor, kUI, &editor);
    m_editorOpen = false;
}

} // namespace OfflineHost
