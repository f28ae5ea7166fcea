// The client of the module's entry point against the stand-in module of the host's tests: loading and
// its failures, an instance through its whole life, the refusals it turns into messages, and the host
// callback's answers.

#include "tools/client/ClientError.h"
#include "tools/client/ClientInstance.h"
#include "tools/client/ClientModule.h"
#include "tools/client/HostAnswers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using PluginClient::ClientError;
using PluginClient::HostAnswers;
using PluginClient::HostIdentity;
using PluginClient::Instance;
using PluginClient::Module;

constexpr HostIdentity kIdentity{"Host:client test|Version:1.0|Lang:en", PluginCoreHostFormats::kSA};
constexpr float kRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::uint32_t kLowLatency = 64; // the stand-in's latency at Quality Low

// The message of the ClientError that running f throws; empty when it throws none.
template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const ClientError& error) {
        return error.what();
    }
    return {};
}

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~ScopedVariable() { unsetenv(m_name); }

private:
    const char* m_name;
};

// A host that keeps the latency reports it is sent, answering the rest as every host does.
class LatencyKeepingHost : public HostAnswers
{
public:
    LatencyKeepingHost() : HostAnswers("client test", 2.5f) {}
    std::vector<std::int32_t> latencies;

protected:
    std::int32_t Answer(std::int32_t hostOpcode, std::int32_t context, void* block) override
    {
        if (hostOpcode == HostOpcodes::kLatency)
            latencies.push_back(static_cast<HostLatencyBlock*>(block)->latency);
        return HostAnswers::Answer(hostOpcode, context, block);
    }
};

TEST(PluginClientModule, LoadingFailsWithTheReason)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "client-module";
    std::filesystem::create_directories(folder);
    const std::filesystem::path text = folder / "notes.so";
    std::ofstream(text) << "not a library";
    const std::filesystem::path pipe = folder / "pipe.so";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    struct Case
    {
        std::filesystem::path path;
        const char* message;
    };
    const Case cases[] = {
        {folder / "missing.so", "cannot find the module"},
        {folder, "it is not a regular file"},
        {pipe, "it is not a regular file"},
        {text, "cannot load the module"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { Module module(c.path.string()); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
    std::filesystem::remove_all(folder);
}

TEST(PluginClientInstance, DrivesTheModuleThroughItsLife)
{
    const Module module(VENDARO_FAKE_MODULE_PATH);
    EXPECT_EQ(module.GetPath(), std::filesystem::canonical(VENDARO_FAKE_MODULE_PATH).string());
    const PluginCoreDescription description = Instance::Describe(module, kIdentity);
    EXPECT_STREQ(description.productName, "Fake module");
    EXPECT_EQ(description.buildNumber, 42);

    LatencyKeepingHost host;
    std::vector<std::uint8_t> state;
    {
        Instance instance(module, host, kIdentity, kRate, kStereo);
        instance.SetStreamFormat(kRate, kStereo);
        const std::vector<ParamDescriptionRecord> records = instance.GetParamDescriptions();
        const std::optional<std::uint32_t> strength = Instance::FindParameter(records, "Strength");
        const std::optional<std::uint32_t> quality = Instance::FindParameter(records, "Quality");
        ASSERT_TRUE(strength && quality);
        EXPECT_FALSE(Instance::FindParameter(records, "Strength "));
        EXPECT_FLOAT_EQ(instance.GetParamValue(*strength), 5.0f);
        EXPECT_EQ(instance.SetParamValue(Instance::kUI, *strength, 42.0f), PluginCoreResults::kDone);
        EXPECT_FLOAT_EQ(instance.GetParamValue(*strength), 10.0f); // the module's range holds
        EXPECT_EQ(instance.SetParamValue(Instance::kUI, *quality, 0.0f), PluginCoreResults::kDone);
        state = instance.SaveState();

        instance.Activate();
        EXPECT_EQ(instance.Reset(), kLowLatency);
        // The stand-in delays by its latency: one block of a ramp comes out shifted by it.
        std::vector<float> left(256), right(256);
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = float(i + 1);
        float* channels[] = {left.data(), right.data()};
        EXPECT_EQ(instance.Process(256, channels), PluginCoreResults::kDone);
        EXPECT_EQ(left[kLowLatency - 1], 0.0f);
        EXPECT_EQ(left[kLowLatency], 1.0f);
        EXPECT_EQ(right[255], float(256 - kLowLatency));
        // Its time went to the host, which answers it to the module's time queries.
        EXPECT_GT(host.GetCallTime(Instance::kProcessing), 0.0);
    }

    Instance restored(module, host, kIdentity, kRate, kStereo);
    const std::uint32_t strength = *Instance::FindParameter(restored.GetParamDescriptions(), "Strength");
    EXPECT_TRUE(restored.RestoreState(state, 3));
    EXPECT_FLOAT_EQ(restored.GetParamValue(strength), 10.0f);
    EXPECT_FALSE(restored.RestoreState({'n', 'o'}, 3)); // a chunk the module does not take
}

// The last transport state the stand-in was given, as its destroyed instance logs it; empty before.
std::string ReadLog(const std::filesystem::path& log)
{
    std::ifstream file(log);
    std::string line;
    std::getline(file, line);
    return line;
}

TEST(PluginClientInstance, TakesTheHostsTransportAndDestroysOnceWhenAsked)
{
    const Module module(VENDARO_FAKE_MODULE_PATH);
    LatencyKeepingHost host;
    const std::filesystem::path log = std::filesystem::path(testing::TempDir()) / "client-transport.log";
    std::filesystem::remove(log);
    const ScopedVariable logged("VENDARO_FAKE_TRANSPORT_LOG", log.c_str());
    {
        Instance instance(module, host, kIdentity, kRate, kStereo);
        float silence[16] = {};
        float* channels[] = {silence, silence};
        TransportRecord recording{};
        recording.state = TransportRecord::kStateRecording;
        ASSERT_EQ(instance.Process(16, channels, recording), PluginCoreResults::kDone);
        EXPECT_EQ(ReadLog(log), "");
        EXPECT_EQ(instance.Destroy(), PluginCoreResults::kDone);
        EXPECT_EQ(ReadLog(log), "last transport state 3");
        std::filesystem::remove(log);
        EXPECT_EQ(instance.Destroy(), PluginCoreResults::kNoInstance);
        EXPECT_EQ(instance.Process(16, channels), PluginCoreResults::kNoInstance);
    }
    EXPECT_FALSE(std::filesystem::exists(log)) << "destroyed a second time";
}

TEST(PluginClientInstance, RefusalsNameTheActionAndTheAnswer)
{
    const Module module(VENDARO_FAKE_MODULE_PATH);
    LatencyKeepingHost host;
    {
        const ScopedVariable refuse("VENDARO_FAKE_REFUSE", "1");
        EXPECT_EQ(ErrorOf([&] { Instance instance(module, host, kIdentity, kRate, kStereo); }),
                  "creating an instance is not available in this module (the request or one of its values is "
                  "not supported)");
    }
    Instance instance(module, host, kIdentity, kRate, kStereo);
    const ScopedVariable refuse("VENDARO_FAKE_REFUSE", "31");
    EXPECT_EQ(ErrorOf([&] { instance.SaveState(); }),
              "saving and restoring the state is not available in this module (the request or one of its values "
              "is not supported)");
    // The processing side gets the answer, never an exception.
    float silence[16] = {};
    float* channels[] = {silence, silence};
    EXPECT_EQ(instance.StopTransport(), PluginCoreResults::kUnsupported);
    EXPECT_EQ(instance.Process(16, channels), PluginCoreResults::kDone);
    const auto wrongThread = [] {
        Instance::Require(PluginCoreOpcodes::kProcess, PluginCoreResults::kContextNotAccepted);
    };
    EXPECT_EQ(ErrorOf(wrongThread), "the module failed at processing audio: the call came from the wrong thread");
    EXPECT_EQ(ErrorOf([] { Instance::Require(99, 42); }),
              "the module failed at a request: an answer the host does not know");
}

TEST(PluginClientHostAnswers, AnswerEveryHostQueryTheSameWay)
{
    LatencyKeepingHost host;
    const PluginCoreHostCallbackFunction callback = host.GetFunction();
    const std::int64_t reference = host.GetReference();

    HostApplicationBlock application{};
    ASSERT_EQ(callback(kPluginCoreMagic, HostOpcodes::kHostApplication, 1, reference, &application), 0);
    EXPECT_EQ(std::string(application.name, application.nameLength), "client test");
    EXPECT_FLOAT_EQ(application.version, 2.5f);
    HostActivationBlock activation{};
    ASSERT_EQ(callback(kPluginCoreMagic, HostOpcodes::kActivation, 1, reference, &activation), 0);
    EXPECT_EQ(activation.state, 1u);
    HostLatencyBlock extra{-1};
    ASSERT_EQ(callback(kPluginCoreMagic, HostOpcodes::kExtraLatency, 1, reference, &extra), 0);
    EXPECT_EQ(extra.latency, 0);
    host.AddCallTime(PluginCoreContexts::kUI, 0.25);
    HostTimeBlock time{};
    ASSERT_EQ(callback(kPluginCoreMagic, HostOpcodes::kUITime, 1, reference, &time), 0);
    EXPECT_FLOAT_EQ(time.seconds, 0.25f);
    // A notification reaches the subclass and is answered.
    HostLatencyBlock report{300};
    ASSERT_EQ(callback(kPluginCoreMagic, HostOpcodes::kLatency, 0, reference, &report), 0);
    EXPECT_EQ(host.latencies, std::vector<std::int32_t>{300});

    struct Case
    {
        std::int32_t magic;
        std::int32_t hostOpcode;
        std::int64_t reference;
        void* block;
        std::int32_t answer;
    };
    const Case refusals[] = {
        {kPluginCoreMagic + 1, HostOpcodes::kUITime, reference, &time, PluginCoreResults::kWrongMagic},
        {kPluginCoreMagic, HostOpcodes::kUITime, reference, nullptr, PluginCoreResults::kNoBlock},
        {kPluginCoreMagic, HostOpcodes::kUITime, 0, &time, PluginCoreResults::kUnsupported},
        {kPluginCoreMagic, HostOpcodes::kPrivateMessage + 1, reference, nullptr, PluginCoreResults::kUnsupported},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(callback(c.magic, c.hostOpcode, 1, c.reference, c.block), c.answer) << c.hostOpcode;
}

} // namespace
