// The audio thread's side of the bundle's plug-in in a host on liblilv: whatever the host does around
// run() (activation at any quality, a Quality changed before the first run, while audio flows or while
// the outputs are not connected), run() allocates nothing, so it builds no engine and plans no FFT;
// activation builds what the ports say, and a later change is handed over at a block boundary.

#include "lv2/support/Lv2TestHost.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Test {
namespace {

using TestSupport::AllocationCounter;
using Clock = std::chrono::steady_clock;

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr double kRate = 48000.0;
constexpr float kLow = 0.0f;
constexpr float kMedium = 1.0f;
constexpr float kHigh = 2.0f;
constexpr std::uint32_t kBlock = 512;
// Long enough for a build on a loaded machine; far below what a stalled hand-over would take.
constexpr auto kPatience = std::chrono::seconds(30);

TestPlugin::Options AtQuality(float quality)
{
    TestPlugin::Options options;
    options.controls = {{"quality", quality}};
    return options;
}

// One run of silence on buffers connected beforehand; answers what the run allocated.
std::uint64_t CountedRun(TestPlugin& plugin, std::uint32_t frames, bool connectOutputs = true)
{
    plugin.ConnectSilence(frames == 0 ? 1 : frames);
    if (!connectOutputs)
        plugin.DisconnectOutputs();
    AllocationCounter::Begin();
    plugin.Run(frames);
    return AllocationCounter::End();
}

// The latency an instance activated at the quality reports once it runs.
float SteadyLatency(float quality)
{
    TestPlugin plugin(kStereoUri, kRate, AtQuality(quality));
    plugin.RunSilence(kBlock);
    return plugin.GetLatency();
}

struct FirstRunCase
{
    const char* name;
    float quality;
    std::uint32_t frames; // of the first run; 0: a run without audio, as hosts make to read the latency
};

TEST(Lv2RealTimeTest, FirstRunAfterActivationAtAnyQualityBuildsNothingAndReportsItsLatency)
{
    const FirstRunCase cases[] = {
        {"Low, a block of 512", kLow, 512},
        {"Medium, a block of 64", kMedium, 64},
        {"High, a run without audio", kHigh, 0},
        {"High, a block of 512", kHigh, 512},
    };
    std::vector<float> firstLatencies;
    for (const FirstRunCase& run : cases) {
        SCOPED_TRACE(run.name);
        TestPlugin plugin(kStereoUri, kRate, AtQuality(run.quality));
        ASSERT_TRUE(plugin.IsValid());
        EXPECT_EQ(CountedRun(plugin, run.frames), 0u) << "the first run allocated";
        const float first = plugin.GetLatency();
        firstLatencies.push_back(first);
        std::uint64_t later = 0;
        for (int block = 0; block < 100; ++block) {
            later += CountedRun(plugin, kBlock);
            ASSERT_EQ(plugin.GetLatency(), first) << "the latency changed after " << block << " blocks";
        }
        EXPECT_EQ(later, 0u);
    }
    EXPECT_NE(firstLatencies[0], firstLatencies[1]);
    EXPECT_NE(firstLatencies[0], firstLatencies[3]);
}

// When and how the host changes Quality after activation, from Low to High.
struct ChangeCase
{
    const char* name;
    std::uint32_t blocksBefore; // blocks of audio run before the change
    std::uint32_t framesAfter;  // of the runs right after it: 0 none (a run to read the latency)
    bool outputsConnected;      // in those runs
};

TEST(Lv2RealTimeTest, QualityChangedAfterActivationIsHandedOverWithoutABuildInRun)
{
    const ChangeCase cases[] = {
        {"before the first run, runs without audio", 0, 0, true},
        {"while audio flows", 20, kBlock, true},
        {"while the outputs are not connected", 20, kBlock, false},
    };
    const float low = SteadyLatency(kLow);
    const float high = SteadyLatency(kHigh);
    ASSERT_NE(low, high);
    for (const ChangeCase& change : cases) {
        SCOPED_TRACE(change.name);
        TestPlugin plugin(kStereoUri, kRate, AtQuality(kLow));
        ASSERT_TRUE(plugin.IsValid());
        std::uint64_t allocations = 0;
        for (std::uint32_t block = 0; block < change.blocksBefore; ++block)
            allocations += CountedRun(plugin, kBlock);
        plugin.SetControl("quality", kHigh);
        // With no audio processed nothing is handed over; with audio the build may be ready already.
        const bool processes = change.framesAfter != 0 && change.outputsConnected;
        for (int run = 0; run < 10; ++run) {
            allocations += CountedRun(plugin, change.framesAfter, change.outputsConnected);
            if (!processes) {
                EXPECT_EQ(plugin.GetLatency(), low) << "taken over without audio, run " << run;
            }
        }
        const auto giveUp = Clock::now() + kPatience;
        int blocks = 0;
        while (plugin.GetLatency() != high && Clock::now() < giveUp) {
            allocations += CountedRun(plugin, kBlock);
            ASSERT_TRUE(plugin.GetLatency() == low || plugin.GetLatency() == high) << plugin.GetLatency();
            ++blocks;
        }
        EXPECT_EQ(plugin.GetLatency(), high) << "not handed over after " << blocks << " blocks";
        EXPECT_EQ(allocations, 0u);
    }
}

} // namespace
} // namespace Lv2Test
