// Quality changes and bypass through the entry point while the host processes: a change is built away
// from the process calls and taken over at a block boundary under a fill that fades in and out, the
// command queue stays bounded however fast the UI writes, the parameter and the state follow at once,
// and leaving bypass never leaves a gap in the audio.
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/ProcessRecord.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/DecrackleEngineBuilder.h"
#include "plugincore/dspset/EngineSwitchFill.h"
#include "plugincore/dspset/Global.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/Vavadariri.h"

#include "dspset/SourceResources.h"
#include "support/AllocationCounter.h"
#include "InstanceTesting.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;
using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;
constexpr std::uint32_t kQualityParam = 0; // host index; the value is the quality index
constexpr std::uint32_t kBlock = 512;
constexpr std::uint32_t kStateVersion = 3;
// Long enough for a build; far below what a stalled call would take.
constexpr auto kPatience = std::chrono::seconds(30);

// One instance at 48 kHz stereo, driven as a host drives it.
class Instance
{
public:
    // quietHost: a host that answers every call and records nothing, so that the test's host
    // allocates nothing inside a process call.
    explicit Instance(bool quietHost = false)
    {
        DSPSetTesting::UseSourceResources();
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &m_plugin, kRate, kStereo);
        if (quietHost)
            info.hostCallback = [](std::int32_t, std::int32_t, std::int32_t, std::int64_t, void*) { return 0; };
        EXPECT_EQ(Call(Ops::kCreate, 0, &info), 0);
    }
    ~Instance()
    {
        if (m_activated) {
            EXPECT_EQ(Call(Ops::kDeactivate, kUI, nullptr), 0);
        }
        if (m_plugin) {
            EXPECT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* block)
    {
        return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, m_plugin, block);
    }
    void Process(std::uint32_t frames, float** channels)
    {
        ProcessRecord record{};
        record.frameCount = frames;
        record.channels = channels;
        record.transport = &m_transport;
        EXPECT_EQ(Call(Ops::kProcess, kProcessing, &record), 0);
    }
    // The UI timer releases executed commands from the first activation on.
    void Activate()
    {
        EXPECT_EQ(Call(Ops::kActivate, kUI, nullptr), 0);
        m_activated = true;
    }
    // The host's write of a parameter from its UI thread.
    void SetParam(std::uint32_t index, float value)
    {
        ParamValueBlock block{index, value};
        EXPECT_EQ(Call(Ops::kSetParamValue, kUI, &block), 0);
    }
    float GetParam(std::uint32_t index)
    {
        ParamValueBlock block{index, -1.0f};
        EXPECT_EQ(Call(Ops::kGetParamValue, kUI, &block), 0);
        return block.value;
    }
    std::uint32_t Latency(std::int32_t context)
    {
        WordBlock word{};
        EXPECT_EQ(Call(Ops::kGetLatency, context, &word), 0);
        return word.value;
    }
    std::uint32_t Reset()
    {
        WordBlock word{};
        EXPECT_EQ(Call(Ops::kReset, kProcessing, &word), 0);
        return word.value;
    }
    std::vector<std::uint8_t> SaveState()
    {
        StateChunkBlock block{};
        block.subOpcode = StateChunkSubOpcodes::kSaveSize;
        EXPECT_EQ(Call(Ops::kStateChunk, kUI, &block), 0);
        std::vector<std::uint8_t> chunk(block.size);
        block.subOpcode = StateChunkSubOpcodes::kWriteState;
        block.data = chunk.data();
        EXPECT_EQ(Call(Ops::kStateChunk, kUI, &block), 0);
        return chunk;
    }
    bool RestoreState(std::vector<std::uint8_t> chunk)
    {
        StateChunkBlock block{};
        block.subOpcode = StateChunkSubOpcodes::kRestore;
        block.size = static_cast<std::uint32_t>(chunk.size());
        block.data = chunk.data();
        block.flag = kStateVersion;
        EXPECT_EQ(Call(Ops::kStateChunk, kUI, &block), 0);
        return block.failure == 0;
    }

    Plugin& GetPlugin() const { return *m_plugin; }
    DSP::Vavadariri& Decrackle() const { return *m_plugin->GetDSPSet()->GetDecrackle(); }
    DSP::Global& Global() const { return *m_plugin->GetDSPSet()->GetGlobal(); }

private:
    TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
    TransportRecord m_transport{};
    bool m_activated = false;
};

// Stereo blocks of a signal, processed in place.
class Blocks
{
public:
    explicit Blocks(std::uint32_t frames) : m_left(frames), m_right(frames) {}

    float** Fill(const std::vector<float>& signal, std::size_t at)
    {
        for (std::size_t i = 0; i < m_left.size(); ++i) {
            m_left[i] = at + i < signal.size() ? signal[at + i] : 0.0f;
            m_right[i] = -m_left[i];
        }
        m_channels[0] = m_left.data();
        m_channels[1] = m_right.data();
        return m_channels;
    }
    const std::vector<float>& Left() const { return m_left; }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
    float* m_channels[2] = {};
};

std::vector<float> Noise(std::size_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> gaussian(0.0f, 0.1f);
    std::vector<float> noise(frames);
    for (float& x : noise)
        x = gaussian(random);
    return noise;
}

std::vector<float> Sine(std::size_t frames, float amplitude)
{
    std::vector<float> sine(frames);
    for (std::size_t n = 0; n < frames; ++n)
        sine[n] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * n / kRate));
    return sine;
}

// Processes blocks of the signal until the engine running has the quality; false when it never does.
// allocations: when given, receives what the process calls allocated.
bool ProcessUntilRunning(Instance& instance, unsigned int quality, const std::vector<float>& signal,
                         std::uint64_t* allocations = nullptr)
{
    Blocks blocks(kBlock);
    const auto giveUp = Clock::now() + kPatience;
    for (std::size_t at = 0; instance.Decrackle().GetRunningQuality() != quality; at += kBlock) {
        if (Clock::now() > giveUp)
            return false;
        float** channels = blocks.Fill(signal, at % signal.size());
        TestSupport::AllocationCounter::Begin();
        instance.Process(kBlock, channels);
        const std::uint64_t counted = TestSupport::AllocationCounter::End();
        if (allocations)
            *allocations += counted;
    }
    return true;
}

// The blocks up to and including the one that swaps the engine in allocate nothing on the processing
// thread: the build, and the old engine's release, happen elsewhere.
TEST(PluginQualityChange, NoBlockAllocatesWhileAChangeIsBuiltAndSwappedIn)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance(true);
    const std::vector<float> noise = Noise(kBlock * 16, 3);
    Blocks blocks(kBlock);
    for (std::size_t at = 0; at < noise.size(); at += kBlock)
        instance.Process(kBlock, blocks.Fill(noise, at));
    for (const unsigned int quality : {DSP::Vavadariri::kQualityHigh, DSP::Vavadariri::kQualityLow}) {
        std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(quality)); }).join();
        std::uint64_t allocations = 0;
        ASSERT_TRUE(ProcessUntilRunning(instance, quality, noise, &allocations));
        EXPECT_EQ(allocations, 0u) << quality;
        EXPECT_EQ(instance.Latency(kProcessing), instance.Decrackle().GetDelayForQuality(quality));
    }
}

// The UI writes the quality far faster than builds finish while blocks keep coming. No call stalls,
// the queue stays bounded, builds are few, and at the end the instance runs the last quality with
// its latency and the settings in its levels.
TEST(PluginQualityChange, UIWritesInALoopNeverStallABlockAndEndInTheLastQuality)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance;
    instance.Activate();
    const std::vector<float> noise = Noise(kBlock * 64, 5);
    Blocks blocks(kBlock);
    instance.Process(kBlock, blocks.Fill(noise, 0)); // the host now processes

    constexpr int kWrites = 1500;
    constexpr unsigned int kLast = DSP::Vavadariri::kQualityMedium;
    std::atomic<bool> writing{true};
    std::thread ui([&] {
        for (int i = 0; i < kWrites; ++i) {
            instance.SetParam(kQualityParam, static_cast<float>(i % 3));
            if (i % 20 == 0)
                instance.GetPlugin().OnUITimer();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        instance.SetParam(kQualityParam, static_cast<float>(kLast));
        writing.store(false);
    });
    double worstCall = 0.0;
    std::size_t mostPending = 0;
    for (std::size_t at = 0; writing.load(); at += kBlock) {
        const auto start = Clock::now();
        instance.Process(kBlock, blocks.Fill(noise, at % noise.size()));
        worstCall = std::max(worstCall, std::chrono::duration<double>(Clock::now() - start).count());
        mostPending = std::max(mostPending, instance.GetPlugin().CountPendingCommands());
    }
    ui.join();
    instance.GetPlugin().OnUITimer();

    EXPECT_LT(worstCall, 1.0) << "a process call waited for a build";
    EXPECT_LT(mostPending, 200u) << "commands in flight grow with the writes";
    EXPECT_LT(instance.Decrackle().GetEngineBuilder().GetBuildCount(), static_cast<std::uint32_t>(kWrites / 4))
        << "superseded qualities are not all built";
    ASSERT_TRUE(ProcessUntilRunning(instance, kLast, noise));
    instance.GetPlugin().OnUITimer();
    EXPECT_EQ(instance.Decrackle().GetEngine().GetConfiguredQuality(), kLast);
    EXPECT_EQ(instance.GetParam(kQualityParam), static_cast<float>(kLast));
    EXPECT_EQ(instance.Latency(kProcessing), instance.Decrackle().GetDelayForQuality(kLast));
    EXPECT_EQ(instance.Latency(kUI), instance.Decrackle().GetDelayForQuality(kLast));

    for (const auto& level : instance.Decrackle().GetEngine().GetLevels())
        EXPECT_FLOAT_EQ(level->GetStrength(), DSP::Vavadariri::kStrengthDefault * Decrackle::kStrengthFactor);
    for (std::size_t at = 0; at < noise.size(); at += kBlock) {
        instance.Process(kBlock, blocks.Fill(noise, at));
        ASSERT_TRUE(std::all_of(blocks.Left().begin(), blocks.Left().end(), [](float x) { return std::isfinite(x); }));
    }
}

// The parameter, its read-back and the state chunk show the new quality at once; processing and its
// latency follow at the swap, with the strength set meanwhile.
TEST(PluginQualityChange, TheValueAndTheStateFollowAtOnceAndTheEngineAtTheSwap)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance;
    const std::vector<float> noise = Noise(kBlock * 16, 7);
    Blocks blocks(kBlock);
    instance.Process(kBlock, blocks.Fill(noise, 0));
    const std::uint32_t lowLatency = instance.Latency(kProcessing);

    float readBack = -1.0f;
    std::vector<std::uint8_t> chunk;
    std::thread ui([&] {
        instance.SetParam(kQualityParam, static_cast<float>(DSP::Vavadariri::kQualityHigh));
        readBack = instance.GetParam(kQualityParam);
        chunk = instance.SaveState();
    });
    ui.join();
    EXPECT_EQ(readBack, static_cast<float>(DSP::Vavadariri::kQualityHigh));
    EXPECT_EQ(instance.Decrackle().GetRunningQuality(), DSP::Vavadariri::kQualityLow) << "not built yet";
    instance.Process(kBlock, blocks.Fill(noise, kBlock)); // the change reaches the processing side
    const DSP::DispatchValue strength = 9.0f;
    instance.Decrackle().SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kStrengthName, &strength);

    ASSERT_TRUE(ProcessUntilRunning(instance, DSP::Vavadariri::kQualityHigh, noise));
    EXPECT_NE(instance.Latency(kProcessing), lowLatency);
    EXPECT_EQ(instance.Latency(kProcessing), instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityHigh));
    for (const auto& level : instance.Decrackle().GetEngine().GetLevels())
        EXPECT_FLOAT_EQ(level->GetStrength(), 9.0f * Decrackle::kStrengthFactor);

    Instance restored;
    ASSERT_TRUE(restored.RestoreState(chunk));
    EXPECT_EQ(restored.GetParam(kQualityParam), static_cast<float>(DSP::Vavadariri::kQualityHigh));
    EXPECT_EQ(restored.Decrackle().GetRunningQuality(), DSP::Vavadariri::kQualityHigh)
        << "restored before processing: built at once";
}

// The UI-side latency follows each quality the UI writes at once, also while the processing side
// keeps running the quality it has: no swap has to report it.
TEST(PluginQualityChange, UILatencyFollowsTheQualityWrittenWithoutASwap)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance;
    const std::vector<float> noise = Noise(kBlock * 16, 9);
    Blocks blocks(kBlock);
    instance.Process(kBlock, blocks.Fill(noise, 0)); // the host now processes
    std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(DSP::Vavadariri::kQualityHigh)); }).join();
    ASSERT_TRUE(ProcessUntilRunning(instance, DSP::Vavadariri::kQualityHigh, noise));
    instance.GetPlugin().OnUITimer();
    const std::uint32_t high = instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityHigh);
    const std::uint32_t low = instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityLow);
    ASSERT_NE(high, low);
    EXPECT_EQ(instance.Latency(kUI), high);
    for (const unsigned int quality : {DSP::Vavadariri::kQualityLow, DSP::Vavadariri::kQualityHigh}) {
        std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(quality)); }).join();
        EXPECT_EQ(instance.Latency(kUI), quality == DSP::Vavadariri::kQualityLow ? low : high) << quality;
        EXPECT_EQ(instance.Decrackle().GetRunningQuality(), DSP::Vavadariri::kQualityHigh);
    }
}

// Leaving bypass in the middle of a sine: the latency-aligned dry signal goes on until the engine's
// output is valid, then the crossfade leads to it. No 256-sample window after the toggle falls below
// half the sine's level.
TEST(PluginQualityChange, LeavingBypassKeepsTheSineGoing)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    constexpr float kAmplitude = 0.5f;
    constexpr std::uint32_t kWindow = 256;
    for (const unsigned int quality : {DSP::Vavadariri::kQualityLow, DSP::Vavadariri::kQualityMedium}) {
        SCOPED_TRACE(quality);
        Instance instance;
        instance.SetParam(kQualityParam, static_cast<float>(quality));
        const std::uint32_t latency = instance.Reset();
        const std::size_t toggleOn = 4 * latency / kBlock * kBlock;
        const std::size_t toggleOff = toggleOn + 40 * kBlock;
        const std::size_t end = toggleOff + 3 * latency;
        const std::vector<float> sine = Sine(end + kBlock, kAmplitude);
        std::vector<float> output;
        Blocks blocks(kBlock);
        for (std::size_t at = 0; at < end; at += kBlock) {
            if (at == toggleOn || at == toggleOff) {
                const DSP::DispatchValue bypass = at == toggleOn;
                instance.Global().SetParamValueByName(DSP::Element::kUISide, DSP::Global::kBypassName, &bypass);
            }
            instance.Process(kBlock, blocks.Fill(sine, at));
            output.insert(output.end(), blocks.Left().begin(), blocks.Left().end());
        }
        const double sineRms = kAmplitude / std::numbers::sqrt2;
        for (std::size_t at = toggleOff; at + kWindow <= output.size(); at += kWindow) {
            double energy = 0.0;
            for (std::size_t i = at; i < at + kWindow; ++i)
                energy += double{output[i]} * output[i];
            ASSERT_GE(std::sqrt(energy / kWindow), 0.5 * sineRms) << "window at " << at - toggleOff << " after";
        }
    }
}

// Low is ready while the fill of the switch to High still covers: the fill keeps the delay of the engine
// it fades into, so the Low engine waits for it to end and then comes in under a fill of its own delay.
TEST(PluginQualityChange, AnEngineReadyDuringTheFillOfAnotherDelayWaitsForItsEnd)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance;
    const std::vector<float> noise = Noise(kBlock * 16, 13);
    Blocks blocks(kBlock);
    instance.Process(kBlock, blocks.Fill(noise, 0)); // the host now processes
    std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(DSP::Vavadariri::kQualityHigh)); }).join();
    ASSERT_TRUE(ProcessUntilRunning(instance, DSP::Vavadariri::kQualityHigh, noise));
    const DSP::EngineSwitchFill& fill = instance.Decrackle().GetSwitchFill();
    ASSERT_TRUE(fill.IsActive());
    std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(DSP::Vavadariri::kQualityLow)); }).join();
    instance.Process(kBlock, blocks.Fill(noise, 0)); // the request reaches the builder
    const std::uint32_t builds = instance.Decrackle().GetEngineBuilder().GetBuildCount();
    const auto giveUp = Clock::now() + kPatience;
    while (instance.Decrackle().GetEngineBuilder().GetBuildCount() == builds && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fill.IsActive()) << "the fill of the switch to High ended before Low was built";
    bool idleBetween = false;
    for (std::size_t at = 0; instance.Decrackle().GetRunningQuality() != DSP::Vavadariri::kQualityLow; at += kBlock) {
        ASSERT_LT(Clock::now(), giveUp);
        idleBetween = idleBetween || !fill.IsActive();
        instance.Process(kBlock, blocks.Fill(noise, at % noise.size()));
        if (fill.IsActive()) {
            const unsigned int covered = idleBetween ? DSP::Vavadariri::kQualityLow : DSP::Vavadariri::kQualityHigh;
            ASSERT_EQ(fill.GetDelay(), instance.Decrackle().GetDelayForQuality(covered)) << at;
        }
    }
    EXPECT_TRUE(idleBetween);
    EXPECT_EQ(fill.GetDelay(), instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityLow));
    EXPECT_EQ(instance.Latency(kProcessing), instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityLow));
}

// Bypassed, the element's output is not heard: a switch takes the new engine over at once, with no fill.
TEST(PluginQualityChange, ASwitchWhileBypassedNeedsNoFill)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    Instance instance;
    const std::vector<float> noise = Noise(kBlock * 16, 11);
    Blocks blocks(kBlock);
    const DSP::DispatchValue bypass = true;
    instance.Global().SetParamValueByName(DSP::Element::kUISide, DSP::Global::kBypassName, &bypass);
    instance.Process(kBlock, blocks.Fill(noise, 0));
    std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(DSP::Vavadariri::kQualityHigh)); }).join();
    const auto giveUp = Clock::now() + kPatience;
    for (std::size_t at = 0; instance.Decrackle().GetRunningQuality() != DSP::Vavadariri::kQualityHigh; at += kBlock) {
        ASSERT_LT(Clock::now(), giveUp);
        instance.Process(kBlock, blocks.Fill(noise, at % noise.size()));
        ASSERT_FALSE(instance.Decrackle().GetSwitchFill().IsActive());
    }
    EXPECT_EQ(instance.Latency(kProcessing), instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityHigh));
}

// Low -> High -> Medium -> Low while a sine plays, in host blocks of several sizes. Each switch fades
// the old engine's output into the input delayed by the new latency (a copy of it, sample for
// sample), which lasts no longer than that latency and then fades into the new engine's output. No
// sample-to-sample step is larger than the sine's own, and no stretch of the output falls silent.
TEST(PluginQualityChange, ASwitchWhilePlayingFadesThroughTheDelayedInputWithoutAGap)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    constexpr float kAmplitude = 0.5f;
    constexpr std::uint32_t kWindow = 256;
    for (const std::uint32_t block : {64u, 512u, 4096u}) {
        SCOPED_TRACE(block);
        Instance instance;
        const std::uint32_t lowLatency = instance.Decrackle().GetDelayForQuality(DSP::Vavadariri::kQualityLow);
        const std::size_t total = 40 * lowLatency;
        const std::vector<float> sine = Sine(total + 4 * block, kAmplitude);
        Blocks blocks(block);
        std::vector<float> output;
        std::size_t at = 0;
        const auto process = [&] {
            instance.Process(block, blocks.Fill(sine, at));
            output.insert(output.end(), blocks.Left().begin(), blocks.Left().end());
            at += block;
        };
        while (at < 2 * lowLatency)
            process();
        const std::size_t settled = at;
        struct Switch
        {
            std::size_t swapBlock;
            std::uint32_t latency;
        };
        std::vector<Switch> switches;
        for (const unsigned int quality :
             {DSP::Vavadariri::kQualityHigh, DSP::Vavadariri::kQualityMedium, DSP::Vavadariri::kQualityLow}) {
            std::thread([&] { instance.SetParam(kQualityParam, static_cast<float>(quality)); }).join();
            const auto giveUp = Clock::now() + kPatience;
            while (instance.Decrackle().GetRunningQuality() != quality && Clock::now() < giveUp)
                process();
            ASSERT_EQ(instance.Decrackle().GetRunningQuality(), quality);
            const std::uint32_t latency = instance.Decrackle().GetDelayForQuality(quality);
            switches.push_back({at - block, latency});
            EXPECT_EQ(instance.Latency(kProcessing), latency);
            const std::size_t next = at + latency + 2 * kWindow;
            while (at < next)
                process();
        }
        ASSERT_LE(at, sine.size());

        float sineStep = 0.0f;
        for (std::size_t n = 1; n < at; ++n)
            sineStep = std::max(sineStep, std::fabs(sine[n] - sine[n - 1]));
        // The engine's own rounding may add a hair to the sine's step; a cut adds the sine's level.
        float largestStep = 0.0f;
        for (std::size_t n = settled; n < output.size(); ++n)
            largestStep = std::max(largestStep, std::fabs(output[n] - output[n - 1]));
        EXPECT_LE(largestStep, 1.02f * sineStep);
        const double sineRms = kAmplitude / std::numbers::sqrt2;
        for (std::size_t from = settled; from + kWindow <= output.size(); from += kWindow) {
            double energy = 0.0;
            for (std::size_t n = from; n < from + kWindow; ++n)
                energy += double{output[n]} * output[n];
            ASSERT_GE(std::sqrt(energy / kWindow), 0.5 * sineRms) << "a gap at " << from;
        }
        // The fill: the longest run of the input delayed by the new latency, around each swap.
        std::uint32_t previousLatency = lowLatency;
        for (const Switch& change : switches) {
            std::size_t longest = 0;
            std::size_t run = 0;
            const std::size_t end = std::min(output.size(), change.swapBlock + change.latency + 4 * kWindow);
            for (std::size_t n = change.swapBlock - std::min<std::size_t>(change.swapBlock, 2 * block + 2 * kWindow);
                 n < end; ++n) {
                run = n >= change.latency && output[n] == sine[n - change.latency] ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // The fades' outermost samples may round to the fill itself; all the more between Medium
            // and High, whose latency is the same, so that the fill lines up with the output before
            // and after it.
            const std::uint32_t rounded = change.latency == previousLatency ? 480 : 16;
            previousLatency = change.latency;
            EXPECT_LE(longest, change.latency + rounded) << "swapped at " << change.swapBlock;
            EXPECT_GE(longest + block + kWindow, change.latency) << "swapped at " << change.swapBlock;
            std::printf("block %u: swap at %zu, fill %zu samples, new latency %u, largest step %.3f of the sine's\n",
                        block, change.swapBlock, longest, change.latency, double(largestStep / sineStep));
        }
    }
}

} // namespace
