// A stand-in plug-in module for the offline host's tests, with the entry point's binary contract and
// nothing else: six parameters (the host's five in a shuffled order after one it does not use), a
// latency that depends on the quality, processing that delays the audio by exactly that latency, and
// a state chunk that is the parameter values as text. Processing is accepted only from context 0 and
// state only from context 1, as the real module does.
//
// VENDARO_FAKE_REFUSE=<opcode> makes it answer 6 to that opcode; VENDARO_FAKE_REFUSE=noparams makes it
// list no parameters. VENDARO_FAKE_SLOW=<milliseconds> makes every process call take at least that long.
// VENDARO_FAKE_TRANSPORT_LOG=<file> makes a destroyed instance write there the transport state its last
// process call was given ("last transport state N", 0 for none).

#include "plugincore/DescriptionRecord.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Opcodes = PluginCoreOpcodes;
namespace Results = PluginCoreResults;
namespace Fields = ParamDescriptionFields;

constexpr const char* kRefuseVariable = "VENDARO_FAKE_REFUSE";
constexpr const char* kSlowVariable = "VENDARO_FAKE_SLOW";
constexpr const char* kTransportLogVariable = "VENDARO_FAKE_TRANSPORT_LOG";
constexpr const char* kNoParams = "noparams";
constexpr const char* kChunkHeader = "FAKE1\n";

struct FakeParam
{
    const char* name;
    std::uint32_t kind;
    float minimum;
    float maximum;
    float defaultValue;
    const char* enumNames;
};

constexpr std::array<FakeParam, 6> kParams = {{
    {"Meter mode", Fields::kKindEnum, 0, 1, 0, "Peak\tRMS"},
    {"Global bypass", Fields::kKindBool, 0, 1, 0, ""},
    {"Strength", Fields::kKindFloat, 1, 10, 5, ""},
    {"Quality", Fields::kKindEnum, 0, 2, 1, "Low\tMedium\tHigh"},
    {"Output crackle only", Fields::kKindBool, 0, 1, 0, ""},
    {"Amplitude skew", Fields::kKindFloat, -10, 10, 0, ""},
}};
constexpr std::size_t kQualityIndex = 3;
constexpr std::array<std::uint32_t, 3> kLatencyByQuality = {64, 300, 1000};

struct FakeInstance
{
    PluginCoreHostCallbackFunction callback = nullptr;
    std::int64_t reference = 0;
    std::uint32_t channels = 0;
    std::array<float, kParams.size()> values{};
    std::vector<std::vector<float>> delayLines;
    std::size_t position = 0;
    std::string hostName;
    std::int32_t extraLatency = -1;
    std::uint32_t activation = 0;
    std::uint32_t lastTransportState = 0;

    std::uint32_t GetLatency() const
    {
        const auto quality = static_cast<std::size_t>(std::lround(values[kQualityIndex]));
        return kLatencyByQuality[std::min(quality, kLatencyByQuality.size() - 1)];
    }

    std::int32_t CallHost(std::int32_t hostOpcode, void* block) const
    {
        return callback(kPluginCoreMagic, hostOpcode, PluginCoreContexts::kUI, reference, block);
    }

    void ResetDelay()
    {
        delayLines.assign(channels, std::vector<float>(GetLatency(), 0.0f));
        position = 0;
    }

    std::string StateText() const
    {
        std::ostringstream text;
        text << kChunkHeader;
        for (std::size_t i = 0; i < kParams.size(); ++i)
            text << kParams[i].name << '=' << values[i] << '\n';
        text << "host=" << hostName << " extra=" << extraLatency << " activation=" << activation << '\n';
        return text.str();
    }
};

bool Refuses(std::int32_t opcode)
{
    const char* refuse = std::getenv(kRefuseVariable);
    return refuse && std::strcmp(refuse, kNoParams) != 0 && std::atoi(refuse) == opcode;
}

std::uint32_t ParamCount()
{
    const char* refuse = std::getenv(kRefuseVariable);
    return refuse && std::strcmp(refuse, kNoParams) == 0 ? 0 : std::uint32_t(kParams.size());
}

unsigned ChannelsOf(std::int32_t config)
{
    if (config == 0)
        return 1;
    if (config == 1)
        return 2;
    return unsigned(config - 10);
}

std::int32_t Create(PluginCoreCreateInfo& create)
{
    auto instance = std::make_unique<FakeInstance>();
    instance->callback = create.hostCallback;
    instance->reference = create.hostReference;
    instance->channels = ChannelsOf(create.channelConfig);
    for (std::size_t i = 0; i < kParams.size(); ++i)
        instance->values[i] = kParams[i].defaultValue;
    HostApplicationBlock application{};
    if (instance->CallHost(HostOpcodes::kHostApplication, &application) == 0 && application.name)
        instance->hostName.assign(application.name, application.nameLength);
    *create.instanceOut = reinterpret_cast<Plugin*>(instance.release());
    return Results::kDone;
}

void Activate(FakeInstance& instance)
{
    HostActivationBlock activation{};
    if (instance.CallHost(HostOpcodes::kActivation, &activation) == 0)
        instance.activation = activation.state;
    HostLatencyBlock extra{-1};
    if (instance.CallHost(HostOpcodes::kExtraLatency, &extra) == 0)
        instance.extraLatency = extra.latency;
    instance.ResetDelay();
}

void Process(FakeInstance& instance, const ProcessRecord& record)
{
    if (const char* slow = std::getenv(kSlowVariable))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(slow)));
    instance.lastTransportState = record.transport ? record.transport->state : 0;
    const std::uint32_t latency = instance.GetLatency();
    if (instance.delayLines.empty() || instance.delayLines[0].size() != latency)
        instance.ResetDelay();
    for (std::uint32_t frame = 0; frame < record.frameCount; ++frame) {
        for (std::uint32_t channel = 0; channel < instance.channels; ++channel) {
            float& sample = record.channels[channel][frame];
            float& stored = instance.delayLines[channel][instance.position];
            std::swap(sample, stored);
        }
        instance.position = (instance.position + 1) % latency;
    }
}

std::int32_t StateChunk(FakeInstance& instance, StateChunkBlock& state)
{
    const std::string text = instance.StateText();
    switch (state.subOpcode) {
    case StateChunkSubOpcodes::kSaveSize:
        state.size = std::uint32_t(text.size());
        return Results::kDone;
    case StateChunkSubOpcodes::kWriteState:
        if (state.size != text.size())
            state.failure = 1;
        else
            std::memcpy(state.data, text.data(), text.size());
        return Results::kDone;
    case StateChunkSubOpcodes::kRestore: {
        const std::string chunk(reinterpret_cast<const char*>(state.data), state.size);
        if (chunk.rfind(kChunkHeader, 0) != 0) {
            state.failure = 1;
            return Results::kDone;
        }
        std::istringstream lines(chunk.substr(std::strlen(kChunkHeader)));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find('=');
            for (std::size_t i = 0; i < kParams.size(); ++i) {
                if (equals != std::string::npos && line.substr(0, equals) == kParams[i].name)
                    instance.values[i] = std::stof(line.substr(equals + 1));
            }
        }
        return Results::kDone;
    }
    default:
        return Results::kUnsupported;
    }
}

void Describe(ParamDescriptionRecord* records)
{
    for (std::size_t i = 0; i < kParams.size(); ++i) {
        ParamDescriptionRecord& record = records[i];
        std::strcpy(record.name, kParams[i].name);
        std::strcpy(record.enumNames, kParams[i].enumNames);
        record.kind = kParams[i].kind;
        record.automatable = 1;
        record.minimum = kParams[i].minimum;
        record.maximum = kParams[i].maximum;
        record.defaultValue = kParams[i].defaultValue;
    }
}

std::int32_t SetParam(FakeInstance& instance, const ParamValueBlock& value)
{
    if (value.index >= ParamCount())
        return Results::kUnsupported;
    const FakeParam& param = kParams[value.index];
    float stored = std::clamp(value.value, param.minimum, param.maximum);
    if (param.kind != Fields::kKindFloat)
        stored = std::round(stored);
    instance.values[value.index] = stored;
    return Results::kDone;
}

void LogTransport(const FakeInstance& instance)
{
    const char* path = std::getenv(kTransportLogVariable);
    if (!path)
        return;
    std::ofstream(path) << "last transport state " << instance.lastTransportState << '\n';
}

std::int32_t Dispatch(std::int32_t opcode, std::int32_t context, FakeInstance& instance, void* block)
{
    switch (opcode) {
    case Opcodes::kActivate:
        Activate(instance);
        return Results::kDone;
    case Opcodes::kDeactivate:
        return Results::kDone;
    case Opcodes::kDestroy:
        LogTransport(instance);
        std::unique_ptr<FakeInstance>{&instance};
        return Results::kDone;
    case Opcodes::kSetStreamFormat:
        instance.channels = ChannelsOf(static_cast<StreamFormatBlock*>(block)->channelConfig);
        return Results::kDone;
    case Opcodes::kGetParamCount:
        static_cast<WordBlock*>(block)->value = ParamCount();
        return Results::kDone;
    case Opcodes::kGetParamDescriptions: {
        auto* descriptions = static_cast<ParamDescriptionsBlock*>(block);
        if (descriptions->count != ParamCount())
            return Results::kUnsupported;
        Describe(descriptions->records);
        return Results::kDone;
    }
    case Opcodes::kGetParamValue: {
        auto* value = static_cast<ParamValueBlock*>(block);
        if (value->index >= ParamCount())
            return Results::kUnsupported;
        value->value = instance.values[value->index];
        return Results::kDone;
    }
    case Opcodes::kSetParamValue:
        return SetParam(instance, *static_cast<ParamValueBlock*>(block));
    case Opcodes::kReset:
        instance.ResetDelay();
        [[fallthrough]];
    case Opcodes::kGetLatency:
        static_cast<WordBlock*>(block)->value = instance.GetLatency();
        return Results::kDone;
    case Opcodes::kProcess:
        if (context != PluginCoreContexts::kProcessing)
            return Results::kContextNotAccepted;
        Process(instance, *static_cast<ProcessRecord*>(block));
        return Results::kDone;
    case Opcodes::kStateChunk:
        if (context != PluginCoreContexts::kUI)
            return Results::kContextNotAccepted;
        return StateChunk(instance, *static_cast<StateChunkBlock*>(block));
    default:
        return Results::kUnsupported;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t PluginCoreCallback(std::int32_t magic,
                                                                                  std::int32_t opcode,
                                                                                  std::int64_t context, void* instance,
                                                                                  void* block)
{
    if (magic != kPluginCoreMagic)
        return Results::kWrongMagic;
    if (Refuses(opcode))
        return Results::kUnsupported;
    if (opcode == Opcodes::kDescribe) {
        auto* describe = static_cast<PluginCoreDescribeBlock*>(block);
        std::strcpy(describe->record->productName, "Fake module");
        std::strcpy(describe->record->versionText, "0.1");
        describe->record->buildNumber = 42;
        return Results::kDone;
    }
    if (opcode == Opcodes::kCreate)
        return Create(*static_cast<PluginCoreCreateInfo*>(block));
    if (!instance)
        return Results::kNoInstance;
    return Dispatch(opcode, static_cast<std::int32_t>(context), *static_cast<FakeInstance*>(instance), block);
}
