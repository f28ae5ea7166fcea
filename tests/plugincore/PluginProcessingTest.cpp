// The instance's audio side through the entry point: host blocks, the buffer-size log, the transport
// answers, the processing window that decides when commands run, latency reporting and the
// stream-format change.
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/ProcessRecord.h"

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/ProfilerRegistry.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/Vavadariri.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/PerfLog.h"

#include "support/AllocationCounter.h"
#include "support/ScopedSettingsDatabase.h"
#include "InstanceTesting.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>
#include <variant>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;

constexpr float kRate = 48000.0f;
constexpr std::int32_t kMono = 0;
constexpr std::int32_t kStereo = 1;
constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;
constexpr std::uint32_t kLowDelayAt48k = 20527;
constexpr std::uint32_t kMediumDelayAt48k = 27191;

class PluginProcessing : public ::testing::Test
{
protected:
    void SetUp() override { CreateInstance(); }
    void CreateInstance()
    {
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &m_plugin, kRate, kStereo);
        ASSERT_EQ(Call(Ops::kCreate, 0, &info), 0);
        ASSERT_NE(m_plugin, nullptr);
        ASSERT_NE(Decrackle(), nullptr);
        m_host.Clear();
    }
    void TearDown() override
    {
        if (m_plugin) {
            EXPECT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
        }
    }

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* block)
    {
        return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, m_plugin, block);
    }

    std::int32_t Process(std::uint32_t frames, float** channels)
    {
        ProcessRecord record{};
        record.frameCount = frames;
        record.channels = channels;
        record.transport = &m_transport;
        return Call(Ops::kProcess, kProcessing, &record);
    }

    // Stereo blocks of the signal, block frames at a time; false when any output is not finite.
    bool ProcessFinite(std::vector<float> signal, std::uint32_t block)
    {
        std::vector<float> right = signal;
        for (std::size_t offset = 0; offset < signal.size(); offset += block) {
            const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, signal.size() - offset));
            float* channels[] = {signal.data() + offset, right.data() + offset};
            EXPECT_EQ(Process(frames, channels), 0);
        }
        for (std::size_t i = 0; i < signal.size(); ++i)
            if (!std::isfinite(signal[i]) || !std::isfinite(right[i]))
                return false;
        return true;
    }

    std::int32_t SetFormat(float rate, std::int32_t config)
    {
        StreamFormatBlock format{rate, config};
        return Call(Ops::kSetStreamFormat, kUI, &format);
    }

    std::uint32_t Latency(std::int32_t context)
    {
        WordBlock word{};
        EXPECT_EQ(Call(Ops::kGetLatency, context, &word), 0);
        return word.value;
    }

    // The latencies the host was told, per context, in order.
    std::vector<std::int32_t> Reported(std::int32_t context) const
    {
        std::vector<std::int32_t> values;
        for (const auto& call : m_host.GetCalls(HostOpcodes::kLatency))
            if (call.context == context)
                values.push_back(call.BlockAs<HostLatencyBlock>().latency);
        return values;
    }

    DSP::Element* Decrackle() const
    {
        const DSP::ProductDSPSet* set = m_plugin->GetDSPSet();
        return set ? set->GetElement(DSP::Vavadariri::kElementName).get() : nullptr;
    }

    InstanceTesting::ScopedSettingsDatabase m_settings; // before any instance
    TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
    TransportRecord m_transport{};
};

// --- Host blocks -----------------------------------------------------------------------------------------

TEST_F(PluginProcessing, AZeroFrameRecordDoesNothing)
{
    m_plugin->GetBufferSizeLog().SetCapture(true);
    EXPECT_EQ(Process(0, nullptr), 0);
    EXPECT_EQ(m_plugin->CountCapturedBufferSizes(), 0u);
    EXPECT_FALSE(m_plugin->IsProcessingRunning());
    EXPECT_TRUE(m_host.GetCalls().empty());
}

TEST_F(PluginProcessing, BufferSizeCaptureLeavesTheLastEntryFree)
{
    std::vector<float> left(64), right(64);
    float* channels[] = {left.data(), right.data()};
    EXPECT_EQ(Process(64, channels), 0); // capture off
    m_plugin->GetBufferSizeLog().SetCapture(true);
    for (std::uint32_t block = 0; block < 25; ++block)
        ASSERT_EQ(Process(block + 1, channels), 0);

    std::uint32_t capacity = 0;
    const auto& entries = m_plugin->GetCapturedBufferSizes(capacity);
    EXPECT_EQ(capacity, 20u);
    EXPECT_EQ(m_plugin->CountCapturedBufferSizes(), 19u);
    for (std::uint32_t i = 0; i < 19; ++i)
        EXPECT_EQ(entries[i], i + 1);
    EXPECT_EQ(entries[19], PluginBufferSizeLog::kFreeEntry);
}

// The pointer tables of the pieces and the extra buses live on the call's stack.
TEST_F(PluginProcessing, ALongBlockWithExtraBusesAllocatesNothing)
{
    std::vector<float> left(20000), right(20000), side(20000);
    float* channels[] = {left.data(), right.data()};
    float* sideChain[] = {side.data(), nullptr};
    ProcessRecord record{};
    record.frameCount = 20000;
    record.channels = channels;
    record.transport = &m_transport;
    record.extraBusCount = 1;
    record.extraBusChannels[0] = sideChain;
    record.extraBusChannelCounts[0] = 2;
    m_transport.samplePositionPresent = 1;
    ASSERT_EQ(Call(Ops::kProcess, kProcessing, &record), 0); // warm-up
    const std::int64_t before = m_plugin->GetSamplePosition();

    TestSupport::ScopedAllocationCount allocations;
    ASSERT_EQ(Call(Ops::kProcess, kProcessing, &record), 0);
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(m_plugin->GetSamplePosition() - before, 20000);
}

TEST_F(PluginProcessing, TransportAnswersComeFromTheLastRecord)
{
    struct Case
    {
        const char* name;
        double tempo;
        double position;
        std::uint32_t positionPresent;
        checked_value<double> hostNextBeat;
        checked_value<double> expected;
    };
    const Case cases[] = {
        {"between beats", 120.0, 30000.0, 1, {}, 18000.0}, {"on a beat", 120.0, 48000.0, 1, {}, 0.0},
        {"host's own value", 120.0, 30000.0, 1, 7.0, 7.0}, {"no tempo", 0.0, 30000.0, 1, {}, {}},
        {"negative tempo", -60.0, 30000.0, 1, {}, {}},     {"no position", 120.0, 30000.0, 0, {}, {}},
    };
    ASSERT_EQ(SetFormat(kRate, kStereo), 0);
    std::vector<float> left(16), right(16);
    float* channels[] = {left.data(), right.data()};
    EXPECT_FALSE(m_plugin->GetTempo().IsPresent()); // no record yet
    for (const auto& c : cases) {
        m_transport = TransportRecord{};
        m_transport.tempo = c.tempo;
        m_transport.samplePosition = c.position;
        m_transport.samplePositionPresent = c.positionPresent;
        m_transport.samplesToNextBeat = c.hostNextBeat.Value();
        m_transport.samplesToNextBeatPresent = c.hostNextBeat.IsPresent() ? 1 : 0;
        m_transport.state = TransportRecord::kStatePlaying;
        ASSERT_EQ(Process(16, channels), 0);
        EXPECT_EQ(m_plugin->GetSamplesToNextBeat(), c.expected) << c.name;
        EXPECT_EQ(m_plugin->GetTransportState().playing, checked_value<bool>(true)) << c.name;
    }
    // Outside a call the host's record is read as it stands: the pieces do not move it on.
    m_transport.samplePosition = 100.5;
    m_transport.samplePositionPresent = 1;
    ASSERT_EQ(Process(16, channels), 0);
    EXPECT_EQ(m_plugin->GetTransportSamplePosition(), checked_value<std::int64_t>(101));
    m_transport.state = 9;
    EXPECT_EQ(m_plugin->GetPlayState(), 0);
    EXPECT_FALSE(m_plugin->GetTransportState().playing.IsPresent());
}

// Commands posted from another thread wait for the next block while the host processes.
TEST_F(PluginProcessing, TheProcessingWindowDecidesWhetherCommandsRunNow)
{
    EXPECT_TRUE(m_plugin->ShouldApplyDirectly()); // never processed
    bool onProcessingThread = false;
    std::thread host([&] {
        std::vector<float> left(32), right(32);
        float* channels[] = {left.data(), right.data()};
        EXPECT_EQ(Process(32, channels), 0);
        onProcessingThread = m_plugin->ShouldApplyDirectly();
    });
    host.join();
    EXPECT_TRUE(onProcessingThread);
    EXPECT_TRUE(m_plugin->IsProcessingRunning());
    EXPECT_TRUE(m_plugin->IsProcessingRecently());
    EXPECT_FALSE(m_plugin->ShouldApplyDirectly());
    EXPECT_TRUE(m_plugin->IsOutsideHostParamCall());

    TransportStateBlock stopped{0, 0};
    ASSERT_EQ(Call(Ops::kSetTransportState, kUI, &stopped), 0);
    EXPECT_FALSE(m_plugin->IsProcessingRunning());
    EXPECT_TRUE(m_plugin->ShouldApplyDirectly());
}

// A process call that waits for the processing lock counts as processing: the UI side posts its
// parameter work instead of taking the lock ahead of the call again and again (a Quality written in a
// tight loop from creation on held the first block up for seconds).
TEST_F(PluginProcessing, AProcessCallWaitingForItsLockCountsAsProcessing)
{
    ASSERT_TRUE(m_plugin->ShouldApplyDirectly()); // never processed
    std::unique_lock held(*m_plugin->GetProcessingLock());
    std::thread host([&] {
        std::vector<float> left(32), right(32);
        float* channels[] = {left.data(), right.data()};
        EXPECT_EQ(Process(32, channels), 0);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_plugin->IsProcessingRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(m_plugin->IsProcessingRunning()) << "the waiting call is not seen";
    EXPECT_FALSE(m_plugin->ShouldApplyDirectly());
    held.unlock();
    host.join();
    TransportStateBlock stopped{0, 0};
    ASSERT_EQ(Call(Ops::kSetTransportState, kUI, &stopped), 0);
    EXPECT_FALSE(m_plugin->IsProcessingRunning()) << "the wait is over once the call ran";
}

// Settle (first flag alone) moves the sample position back to 0 from either context; the other flag
// pairs leave it.
TEST_F(PluginProcessing, TransportStateSettlesOnlyForTheFirstFlagAlone)
{
    struct Case
    {
        std::int32_t context;
        std::uint32_t flag1;
        std::uint32_t flag2;
        bool settles;
    };
    const Case cases[] = {
        {kProcessing, 1, 0, true}, {kUI, 1, 0, true}, {kUI, 1, 1, false}, {kUI, 0, 1, false}, {kUI, 0, 0, false},
    };
    std::vector<float> left(100), right(100);
    float* channels[] = {left.data(), right.data()};
    for (const auto& c : cases) {
        ASSERT_EQ(Process(100, channels), 0);
        const std::int64_t before = m_plugin->GetSamplePosition();
        ASSERT_GT(before, 0);
        TransportStateBlock state{c.flag1, c.flag2};
        ASSERT_EQ(Call(Ops::kSetTransportState, c.context, &state), 0);
        EXPECT_EQ(m_plugin->GetSamplePosition(), c.settles ? 0 : before)
            << "context " << c.context << " flags " << c.flag1 << c.flag2;
        EXPECT_FALSE(m_plugin->IsRebuilding());
    }
}

// --- Latency ---------------------------------------------------------------------------------------------

// The instance starts at quality Low; a quality change on the UI side is reported for both contexts
// at once while the host is not processing.
TEST_F(PluginProcessing, LatencyFollowsTheQualityAndIsReportedOncePerContext)
{
    WordBlock reset{};
    ASSERT_EQ(Call(Ops::kReset, kUI, &reset), 0);
    EXPECT_EQ(reset.value, kLowDelayAt48k);
    EXPECT_TRUE(m_host.GetCalls(HostOpcodes::kLatency).empty()); // reset does not report

    const DSP::DispatchValue medium = DSP::Vavadariri::kQualityMedium;
    Decrackle()->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kQualityName, &medium);
    EXPECT_EQ(Latency(kProcessing), kMediumDelayAt48k);
    EXPECT_EQ(Latency(kUI), kMediumDelayAt48k);
    const std::vector<std::int32_t> once{static_cast<std::int32_t>(kMediumDelayAt48k)};
    EXPECT_EQ(Reported(kUI), once);
    EXPECT_EQ(Reported(kProcessing), once);
}

// While the host processes, a quality change is built away from the blocks and the old engine runs
// on; the block at which the new engine takes over reports the new processing latency, once, and
// leaves the UI side to the UI timer.
TEST_F(PluginProcessing, WhileBlocksComeTheLatencyChangesAtTheBlockThatSwapsTheEngine)
{
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};
    ASSERT_EQ(Process(256, channels), 0);
    m_plugin->TakeUIRefreshRequest();
    m_host.Clear();

    const DSP::DispatchValue medium = DSP::Vavadariri::kQualityMedium;
    Decrackle()->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kQualityName, &medium);
    EXPECT_EQ(Latency(kProcessing), kLowDelayAt48k);
    EXPECT_TRUE(Reported(kProcessing).empty());

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Latency(kProcessing) == kLowDelayAt48k && std::chrono::steady_clock::now() < giveUp) {
        EXPECT_TRUE(Reported(kProcessing).empty());
        ASSERT_EQ(Process(256, channels), 0);
    }
    EXPECT_EQ(Reported(kProcessing), std::vector<std::int32_t>{static_cast<std::int32_t>(kMediumDelayAt48k)});
    EXPECT_EQ(Latency(kProcessing), kMediumDelayAt48k);
    EXPECT_TRUE(m_plugin->TakeUIRefreshRequest());
    ASSERT_EQ(Process(256, channels), 0);
    EXPECT_EQ(Reported(kProcessing).size(), 1u) << "reported once";
}

TEST_F(PluginProcessing, CompensationOffAndFrozenDelayReportEachChangedContextOnce)
{
    WordBlock reset{};
    ASSERT_EQ(Call(Ops::kReset, kUI, &reset), 0);
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};

    m_plugin->SetDelayCompensationEnabled(false);
    m_plugin->SetDelayCompensationEnabled(false); // unchanged: nothing more
    EXPECT_EQ(Reported(kUI), std::vector<std::int32_t>{0});
    ASSERT_EQ(Process(256, channels), 0); // the processing side follows at the next block
    ASSERT_EQ(Process(256, channels), 0);
    EXPECT_EQ(Reported(kProcessing), std::vector<std::int32_t>{0});
    EXPECT_EQ(Latency(kProcessing), 0u);
    EXPECT_EQ(Latency(kUI), 0u);

    m_host.Clear();
    m_plugin->SetFrozenSystemDelay(1000); // compensation still off: still 0
    EXPECT_TRUE(Reported(kUI).empty());
    m_plugin->SetDelayCompensationEnabled(true);
    ASSERT_EQ(Process(256, channels), 0);
    EXPECT_EQ(Reported(kUI), std::vector<std::int32_t>{1000});
    EXPECT_EQ(Reported(kProcessing), std::vector<std::int32_t>{1000});
    EXPECT_EQ(Latency(kProcessing), 1000u);
    EXPECT_EQ(Latency(kUI), 1000u);
    EXPECT_EQ(m_plugin->GetProcessingSystemDelaySamples(), 1000u);
}

TEST_F(PluginProcessing, LatencySettingsPersistForTheNextInstance)
{
    m_plugin->SetDelayCompensationEnabled(false);
    m_plugin->SetFrozenSystemDelay(1000);
    ASSERT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
    m_plugin = nullptr;
    CreateInstance();
    EXPECT_FALSE(m_plugin->IsDelayCompensationEnabled());
    EXPECT_EQ(m_plugin->GetFrozenSystemDelay(), checked_value<std::int32_t>(1000));

    m_plugin->SetFrozenSystemDelay({});
    m_plugin->SetDelayCompensationEnabled(true);
    ASSERT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
    m_plugin = nullptr;
    CreateInstance();
    EXPECT_TRUE(m_plugin->IsDelayCompensationEnabled());
    EXPECT_FALSE(m_plugin->GetFrozenSystemDelay().IsPresent());
}

// --- Stream format ---------------------------------------------------------------------------------------

// The same format again is done without a rebuild; a rate that is not finite, is below 8 kHz or is
// above 768 kHz, is refused (6) and changes nothing, whatever the configuration.
TEST_F(PluginProcessing, TheSameFormatAgainDoesNothingAndABadRateIsRefused)
{
    const DSP::Element* before = Decrackle();
    ASSERT_EQ(SetFormat(kRate, kStereo), 0);
    for (float rate : {0.0f, -44100.0f, std::nanf(""), INFINITY, -INFINITY, 768001.0f, 1e9f, 1e-10f,
                       std::numeric_limits<float>::denorm_min(), 1.0f, 7999.0f}) {
        for (const std::int32_t config : {kStereo, kMono}) {
            EXPECT_EQ(SetFormat(rate, config), 6) << rate;
            EXPECT_EQ(Decrackle(), before) << rate;
            EXPECT_EQ(m_plugin->GetSampleRate(), kRate) << rate;
            EXPECT_EQ(m_plugin->GetChannelConfig(), kStereo) << rate;
        }
    }
    EXPECT_TRUE(m_host.GetCalls().empty());
}

TEST_F(PluginProcessing, ChangingOnlyTheChannelConfigurationRebuildsAndKeepsParameters)
{
    const DSP::DispatchValue strength = 8.5f;
    Decrackle()->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kStrengthName, &strength);
    const DSP::Element* before = Decrackle();

    ASSERT_EQ(SetFormat(kRate, kMono), 0);
    ASSERT_NE(Decrackle(), before);
    EXPECT_EQ(m_plugin->GetChannelCount(), 1u);
    EXPECT_EQ(Decrackle()->GetChannelCount(), 1u);
    const DSP::DispatchValue kept =
        Decrackle()->GetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kStrengthName);
    EXPECT_EQ(kept, strength);
    EXPECT_FALSE(m_plugin->IsRebuilding());
    EXPECT_FALSE(m_plugin->IsReinitialising());
}

TEST_F(PluginProcessing, TheBufferProfilerBracketsEveryBlockAtTheCurrentRate)
{
    DSP::BufferProfiler* profiler = DSP::ProfilerRegistry::Instance().FindByName(String("Plugin"));
    ASSERT_NE(profiler, nullptr);
    ASSERT_EQ(profiler, m_plugin->GetBufferProfiler());
    EXPECT_TRUE(profiler->IsGlobal());
    EXPECT_EQ(profiler->GetSampleRate().ValueOr(0.0f), kRate);

    // With threshold 0 every timed block is a dropout, so the dropout record shows the block that was timed.
    TestSupport::ScopedSettingsDatabase settings;
    DSP::ProfilerRegistry& registry = DSP::ProfilerRegistry::Instance();
    struct Restore
    {
        DSP::ProfilerRegistry& registry;
        float threshold = registry.GetThreshold();
        bool alerts = registry.AreAlertsOn();
        ~Restore()
        {
            registry.SetDropoutThreshold(threshold);
            registry.SetDropoutAlerts(alerts);
        }
    } restore{registry};
    registry.SetDropoutThreshold(0.0f);
    const auto rearm = [&] {
        registry.SetDropoutAlerts(false);
        registry.SetDropoutAlerts(true);
    };
    std::vector<float> left(300), right(300);
    float* channels[] = {left.data(), right.data()};
    for (std::uint32_t frames : {300u, 20u}) {
        rearm();
        ASSERT_EQ(Process(frames, channels), 0);
        ASSERT_TRUE(profiler->GetDropout().IsPresent()) << frames;
        EXPECT_EQ(profiler->GetDropout()->frames, frames);
        EXPECT_FALSE(profiler->IsRunning());
    }

    ASSERT_EQ(SetFormat(96000.0f, kStereo), 0);
    EXPECT_EQ(profiler->GetSampleRate().ValueOr(0.0f), 96000.0f);
    EXPECT_EQ(m_plugin->GetBufferProfiler(), profiler) << "the instance keeps its profiler";
}

TEST_F(PluginProcessing, OutputStaysFiniteForNoiseAndSilence)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float rate : {8000.0f, 44100.0f, 48000.0f, 96000.0f}) {
        ASSERT_EQ(SetFormat(rate, kStereo), 0);
        for (std::uint32_t block : {1u, 17u, 512u, 8192u}) {
            std::vector<float> signal(8192);
            for (float& sample : signal)
                sample = noise(random);
            EXPECT_TRUE(ProcessFinite(signal, block)) << rate << " Hz, noise in blocks of " << block;
            EXPECT_TRUE(ProcessFinite(std::vector<float>(8192, 0.0f), block))
                << rate << " Hz, silence in blocks of " << block;
        }
    }
}

// --- The engine's workers ---------------------------------------------------------------------------------

struct WorkersCase
{
    float rate;
    unsigned int quality;
    std::uint32_t block;
};

// An instance with the default workers and one built serial ("EngineThreads" 0) give the same
// output, bit for bit, whatever the rate, quality and host block.
TEST_F(PluginProcessing, WorkersAndTheSerialEngineGiveTheSameOutput)
{
    ASSERT_TRUE(m_plugin->GetTaskQueue()->IsParallel());
    ASSERT_TRUE(m_plugin->GetSettings()->SetUnsigned(Plugin::kEngineThreadsSetting, 0));
    Plugin* serial = nullptr;
    PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &serial, kRate, kStereo);
    ASSERT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kCreate, 0, nullptr, &info), 0);
    ASSERT_NE(serial, nullptr);
    m_plugin->GetSettings()->DeleteValue(Plugin::kEngineThreadsSetting);
    EXPECT_FALSE(serial->GetTaskQueue()->IsParallel());

    const WorkersCase cases[] = {{48000.0f, DSP::Vavadariri::kQualityMedium, 64},
                                 {44100.0f, DSP::Vavadariri::kQualityLow, 333},
                                 {96000.0f, DSP::Vavadariri::kQualityHigh, 4096}};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::bernoulli_distribution click(0.001);
    for (const WorkersCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.rate)) + " Hz, quality " + std::to_string(c.quality) +
                     ", blocks of " + std::to_string(c.block));
        const std::vector<std::vector<float>> input = [&] {
            std::vector<std::vector<float>> channels(2, std::vector<float>(static_cast<std::size_t>(c.rate)));
            for (auto& channel : channels)
                for (float& x : channel)
                    x = 0.1f * noise(random) + (click(random) ? 0.8f : 0.0f);
            return channels;
        }();
        std::vector<std::vector<float>> outputs[2] = {input, input};
        Plugin* instances[2] = {m_plugin, serial};
        for (int i = 0; i < 2; ++i) {
            StreamFormatBlock format{c.rate, kStereo};
            ASSERT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kSetStreamFormat, kUI, instances[i], &format), 0);
            const DSP::DispatchValue quality = c.quality;
            instances[i]
                ->GetDSPSet()
                ->GetElement(DSP::Vavadariri::kElementName)
                ->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kQualityName, &quality);
            std::vector<std::vector<float>>& signal = outputs[i];
            for (std::size_t at = 0; at < signal[0].size(); at += c.block) {
                ProcessRecord record{};
                record.frameCount = static_cast<std::uint32_t>(std::min<std::size_t>(c.block, signal[0].size() - at));
                float* channels[] = {signal[0].data() + at, signal[1].data() + at};
                record.channels = channels;
                record.transport = &m_transport;
                ASSERT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kProcess, kProcessing, instances[i], &record),
                          0);
            }
        }
        EXPECT_NE(outputs[1][0], std::vector<float>(input[0].size(), 0.0f)) << "the serial engine gave silence";
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(std::memcmp(outputs[0][ch].data(), outputs[1][ch].data(), input[ch].size() * sizeof(float)), 0)
                << "channel " << ch;
    }
    EXPECT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kDestroy, 0, serial, nullptr), 0);
}

// Host blocks of 64 frames at Medium, with the engine's work on the workers: no thread allocates.
TEST_F(PluginProcessing, WithWorkersOnProcessCallsAllocateOnNoThread)
{
    ASSERT_TRUE(m_plugin->GetTaskQueue()->IsParallel());
    const DSP::DispatchValue medium = DSP::Vavadariri::kQualityMedium;
    Decrackle()->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kQualityName, &medium);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(64), right(64);
    float* channels[] = {left.data(), right.data()};
    auto fill = [&] {
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = noise(random);
            right[i] = noise(random);
        }
    };
    for (int block = 0; block < 100; ++block) { // the quality change and the first chunks
        fill();
        ASSERT_EQ(Process(64, channels), 0);
    }
    std::uint64_t allocations = 0;
    for (int block = 0; block < 1000; ++block) {
        fill();
        TestSupport::AllThreadsAllocationCount count;
        ASSERT_EQ(Process(64, channels), 0);
        allocations += count.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

} // namespace

namespace {

// The settle writes one performance-log line when "PerfLogLevel" is set. The level is read once per process,
// so the test needs a process in which nothing has read it yet (as ctest runs every test).
TEST(PluginPerfLog, EverySettleWritesOneLineWhenTheLevelIsSet)
{
    TestSupport::ScopedSettingsDatabase settings;
    ASSERT_TRUE(Util::ConfigFile(String(PerfLog::kSettingsKey)).SetInt(String(PerfLog::kLevelValue), 1));
    if (!PerfLog::GetLevelSetting().level)
        GTEST_SKIP() << "the level was read earlier in this process";
    TestHostCallback host;
    Plugin* plugin = nullptr;
    PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&host, &plugin, kRate, kStereo);
    ASSERT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kCreate, 0, nullptr, &info), 0);
    ASSERT_NE(plugin, nullptr);
    testing::internal::CaptureStderr();
    plugin->onSettle();
    plugin->onSettle();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kDestroy, 0, plugin, nullptr), 0);
    EXPECT_TRUE(
        std::regex_match(out, std::regex(R"((\[PerfLog\] void __cdecl Plugin::onSettle\(void\): [0-9.]+ ms\n){2})")))
        << out;
}

// NaN and infinite input samples are taken as silence: the output stays finite for good, at every quality.
TEST_F(PluginProcessing, NonFiniteInputNeverPoisonsTheOutput)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const DSP::DispatchValue qualities[] = {DSP::Vavadariri::kQualityLow, DSP::Vavadariri::kQualityMedium,
                                            DSP::Vavadariri::kQualityHigh};
    for (std::uint32_t quality = 0; quality < 3; ++quality) {
        Decrackle()->SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kQualityName, &qualities[quality]);
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        std::size_t nonFinite = 0;
        for (int block = 0; block < 200; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                left[i] = right[i] = 0.3f * std::sin(0.01f * static_cast<float>(block * 512 + static_cast<int>(i)));
                if (block < 4 && i % 100 == 0)
                    left[i] = bad[i / 100 % 3];
            }
            ProcessRecord record{};
            record.frameCount = 512;
            record.channels = channels;
            record.transport = &m_transport;
            ASSERT_EQ(Call(Ops::kProcess, kProcessing, &record), 0);
            for (std::size_t i = 0; i < left.size(); ++i)
                nonFinite += !std::isfinite(left[i]) + !std::isfinite(right[i]);
        }
        EXPECT_EQ(nonFinite, 0u) << "quality " << quality;
    }
}

} // namespace
