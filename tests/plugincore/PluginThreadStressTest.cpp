// One instance of the loaded module under two threads, as a host drives it: the processing thread
// processes blocks from context 0 while the host's UI side sets and reads parameters from both contexts,
// saves and restores state chunks and reads the latency. Both must end within a bound (a deadlock fails the
// test instead of hanging it), the output must stay finite and normal, and afterwards both contexts must
// read the values last set and a save/restore round trip must give the same bytes.
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"

#include "InstanceTesting.h"
#include "LoadedModule.h"
#include "ModuleInstance.h"
#include "support/DetachedTask.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using InstanceTesting::ModuleInstance;
using Bytes = ModuleInstance::Bytes;

constexpr std::int32_t kProcessing = ModuleInstance::kProcessing;
constexpr std::int32_t kUI = ModuleInstance::kUI;
constexpr float kSampleRate = 48000.0f;
constexpr auto kStressTime = 3s;
// Names a longer stress time in seconds, for runs under a thread sanitizer (which slows processing
// twentyfold).
constexpr const char* kStressSecondsVariable = "VENDARO_STRESS_SECONDS";
// How long past the stress time a thread may take to finish before it counts as deadlocked.
constexpr auto kWatchdogGrace = 60s;
// Mostly small blocks: many lock hand-overs for the processing time.
constexpr std::uint32_t kBlockSizes[] = {1, 16, 32, 64, 128, 256, 441, 512};
constexpr std::uint32_t kQualityIndex = ModuleInstance::kQualityParam;
constexpr std::uint32_t kParamCount = ModuleInstance::kParamCount;
constexpr std::uint32_t kQualityEvery = 40; // quality changes rebuild the engine's levels
constexpr std::uint32_t kChunkEvery = 8;
constexpr std::uint32_t kProcessingReadEvery = 4;
constexpr std::uint32_t kSeed = 4711;

// What the UI side may set per automatable index; the bools (output crackle only, global bypass) 0 or 1.
float RandomHostValue(std::uint32_t index, std::mt19937& random)
{
    switch (index) {
    case ModuleInstance::kQualityParam:
        return static_cast<float>(random() % 3);
    case ModuleInstance::kStrengthParam:
        return 1.0f + 0.25f * static_cast<float>(random() % 37); // 1 to 10
    case ModuleInstance::kSkewParam:
        return -10.0f + 0.5f * static_cast<float>(random() % 41); // -10 to 10
    default:
        return static_cast<float>(random() % 2);
    }
}

// A value of the parameter other than current.
float OtherHostValue(std::uint32_t index, float current)
{
    switch (index) {
    case ModuleInstance::kQualityParam:
        return static_cast<float>((static_cast<int>(current) + 1) % 3);
    case ModuleInstance::kStrengthParam:
        return current == 9.5f ? 2.5f : 9.5f;
    case ModuleInstance::kSkewParam:
        return current == -7.5f ? 4.0f : -7.5f;
    default:
        return current == 1.0f ? 0.0f : 1.0f;
    }
}

std::chrono::steady_clock::duration StressTime()
{
    const char* seconds = std::getenv(kStressSecondsVariable);
    const int value = seconds ? std::atoi(seconds) : 0;
    if (value <= 0)
        return kStressTime;
    return std::chrono::seconds(value);
}

bool IsNormalOrZero(float sample)
{
    const int kind = std::fpclassify(sample);
    return kind == FP_NORMAL || kind == FP_ZERO;
}

// Everything both threads touch, shared so that a deadlocked thread keeps it alive after the test.
struct StressRig
{
    StressRig() : instance(module, host, kSampleRate) {}

    InstanceTesting::ScopedSettingsDatabase settings; // before the instance
    InstanceTesting::LoadedModule module;
    TestSupport::TestHostCallback host;
    ModuleInstance instance;

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> blocks{0};
    std::atomic<std::uint64_t> processFailures{0};
    std::atomic<std::uint64_t> badSamples{0};
    std::atomic<std::uint64_t> hostCallFailures{0};
    std::atomic<std::uint64_t> chunkFailures{0};
    std::atomic<std::uint64_t> uiIterations{0};
    // Every value the host side set, per index; written by that thread only, read after it ended.
    std::array<std::set<float>, kParamCount> valuesSet;
};

// Noise blocks of changing sizes until told to stop; with each block the processing context also reads a
// parameter and the latency, as a host's automation and delay compensation do.
void ProcessUntilStopped(StressRig& rig)
{
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> left, right;
    for (std::uint64_t block = 0; !rig.stop.load(); ++block) {
        const std::uint32_t frames = kBlockSizes[block % std::size(kBlockSizes)];
        left.resize(frames);
        right.resize(frames);
        for (std::uint32_t i = 0; i < frames; ++i) {
            left[i] = noise(random);
            right[i] = noise(random);
        }
        if (rig.instance.Process(frames, left.data(), right.data()) != PluginCoreResults::kDone)
            ++rig.processFailures;
        for (std::uint32_t i = 0; i < frames; ++i)
            if (!IsNormalOrZero(left[i]) || !IsNormalOrZero(right[i]))
                ++rig.badSamples;
        rig.instance.GetParam(kProcessing, static_cast<std::uint32_t>(block % kParamCount));
        rig.instance.GetLatency(kProcessing);
        ++rig.blocks;
    }
}

// The host's UI side for the stress time: sets from context 1 and 0, reads back from both, reads the
// latency, and every few rounds saves the state and restores it. Every third set and every fourth round's
// reads come from the processing context, which waits for the block in progress.
void DriveHostSide(StressRig& rig)
{
    std::mt19937 random(kSeed + 1);
    const auto end = std::chrono::steady_clock::now() + StressTime();
    for (std::uint32_t round = 1; std::chrono::steady_clock::now() < end; ++round) {
        const std::uint32_t index =
            round % kQualityEvery == 0 ? kQualityIndex : 1 + static_cast<std::uint32_t>(random() % (kParamCount - 1));
        const std::int32_t context = round % 3 == 0 ? kProcessing : kUI;
        const float value = RandomHostValue(index, random);
        if (rig.instance.SetParam(context, index, value) != PluginCoreResults::kDone)
            ++rig.hostCallFailures;
        rig.valuesSet[index].insert(value);
        rig.instance.GetParam(kUI, index);
        rig.instance.GetLatency(kUI);
        if (round % kProcessingReadEvery == 0) { // waits for the block being processed
            rig.instance.GetParam(kProcessing, index);
            rig.instance.GetLatency(kProcessing);
        }
        if (round % kChunkEvery == 0) {
            const Bytes chunk = rig.instance.SaveChunk();
            if (chunk.empty() || !rig.instance.RestoreChunk(chunk))
                ++rig.chunkFailures;
        }
        rig.host.Clear(); // the recorder would keep every notification
        ++rig.uiIterations;
    }
}

void ProcessSilence(ModuleInstance& instance)
{
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    ASSERT_EQ(instance.Process(512, left.data(), right.data()), 0);
}

// A quality change made while blocks come is built off the processing thread and swapped in at a later
// block: blocks of silence until the processing side's latency is the UI side's (at most a few seconds).
void ProcessUntilTheLatenciesAgree(ModuleInstance& instance)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (instance.GetLatency(kUI) != instance.GetLatency(kProcessing) && std::chrono::steady_clock::now() < end) {
        ProcessSilence(instance);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// False when the task did not end within the bound; rethrows what it threw.
bool EndsWithin(std::future<void>& task, std::chrono::steady_clock::duration bound)
{
    if (task.wait_for(bound) != std::future_status::ready)
        return false;
    task.get();
    return true;
}

TEST(PluginThreadStress, ProcessingWhileTheHostSetsParametersAndMovesState)
{
    const auto rig = std::make_shared<StressRig>();
    ASSERT_TRUE(rig->module.IsLoaded()) << dlerror();
    ASSERT_TRUE(rig->instance.IsCreated());
    ASSERT_EQ(rig->instance.GetParamCount(), kParamCount);
    ASSERT_EQ(rig->instance.Call(PluginCoreOpcodes::kActivate, kUI, nullptr), 0);

    std::future<void> processing = TestSupport::RunDetached([rig] { ProcessUntilStopped(*rig); });
    std::future<void> hostSide = TestSupport::RunDetached([rig] { DriveHostSide(*rig); });
    const bool hostSideEnded = EndsWithin(hostSide, StressTime() + kWatchdogGrace);
    rig->stop = true;
    const bool processingEnded = EndsWithin(processing, kWatchdogGrace);
    // A deadlocked thread still holds the rig; the test fails without waiting for it.
    ASSERT_TRUE(hostSideEnded) << "the host side did not finish: deadlock";
    ASSERT_TRUE(processingEnded) << "the processing thread did not stop: deadlock";

    EXPECT_GT(rig->blocks.load(), 0u);
    EXPECT_GT(rig->uiIterations.load(), 0u);
    EXPECT_EQ(rig->processFailures.load(), 0u);
    EXPECT_EQ(rig->badSamples.load(), 0u) << "output samples not finite or subnormal";
    EXPECT_EQ(rig->hostCallFailures.load(), 0u);
    EXPECT_EQ(rig->chunkFailures.load(), 0u);

    // After a block has run the commands still queued and a save has taken over the processing side's
    // writes, both contexts read one of the values the host set.
    ModuleInstance& instance = rig->instance;
    ProcessSilence(instance);
    ASSERT_FALSE(instance.SaveChunk().empty());
    std::array<float, kParamCount> settled{};
    for (std::uint32_t index = 0; index < kParamCount; ++index) {
        settled[index] = instance.GetParam(kProcessing, index);
        EXPECT_EQ(instance.GetParam(kUI, index), settled[index]) << "index " << index;
        EXPECT_TRUE(rig->valuesSet[index].count(settled[index]) || rig->valuesSet[index].empty())
            << "index " << index << " reads " << settled[index] << ", never set";
    }

    // One last value per parameter from alternating contexts: once its block has run and the host repeated
    // a UI-context write (which completes the latency report deferred while blocks came), both contexts
    // read the last values and report one latency.
    std::array<float, kParamCount> last{};
    for (std::uint32_t index = 0; index < kParamCount; ++index) {
        last[index] = OtherHostValue(index, settled[index]);
        ASSERT_EQ(instance.SetParam(index % 2 == 0 ? kUI : kProcessing, index, last[index]), 0);
    }
    ProcessSilence(instance);
    ProcessUntilTheLatenciesAgree(instance);
    ASSERT_EQ(instance.SetParam(kUI, kParamCount - 1, last[kParamCount - 1]), 0);
    ASSERT_FALSE(instance.SaveChunk().empty());
    for (std::uint32_t index = 0; index < kParamCount; ++index) {
        EXPECT_EQ(instance.GetParam(kUI, index), last[index]) << "UI context, index " << index;
        EXPECT_EQ(instance.GetParam(kProcessing, index), last[index]) << "processing context, index " << index;
    }
    EXPECT_EQ(instance.GetLatency(kUI), instance.GetLatency(kProcessing));

    const Bytes saved = instance.SaveChunk();
    ASSERT_FALSE(saved.empty());
    ModuleInstance fresh(rig->module, rig->host, kSampleRate);
    ASSERT_TRUE(fresh.RestoreChunk(saved));
    EXPECT_EQ(fresh.SaveChunk(), saved);
    ASSERT_TRUE(instance.RestoreChunk(saved));
    EXPECT_EQ(instance.SaveChunk(), saved);
    RecordProperty("blocks", static_cast<int>(rig->blocks.load()));
    RecordProperty("hostRounds", static_cast<int>(rig->uiIterations.load()));
}

} // namespace
