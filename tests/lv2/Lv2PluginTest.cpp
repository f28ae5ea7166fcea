// The bundle's plug-ins in a host on liblilv: latency at every rate, quality and block length, the
// host's bypass, state round trips and what a host may hand over instead of a chunk.

#include "lv2/support/Lv2TestHost.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Test {
namespace {

constexpr const char* kMonoUri = "urn:vendaro:WX6Dcrackle:mono";
constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr float kLow = 0.0f;
constexpr float kMedium = 1.0f;
constexpr float kHigh = 2.0f;

// The latency port's upper bound as the Turtle states it.
std::size_t MaximumLatency(const TestPlugin& plugin)
{
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin.GetPlugin());
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    lilv_plugin_get_port_ranges_float(plugin.GetPlugin(), minimum.data(), maximum.data(), defaults.data());
    return std::size_t(maximum[plugin.GetPortIndex("latency")]);
}

// Options with control values set before activation.
TestPlugin::Options Controls(std::vector<std::pair<std::string, float>> controls)
{
    TestPlugin::Options options;
    options.controls = std::move(controls);
    return options;
}

// Each channel of input delayed by lag (zeros before), cut to the input's length.
Channels Delayed(const Channels& input, std::size_t lag)
{
    Channels delayed(input.size(), std::vector<float>(input[0].size(), 0.0f));
    for (std::size_t channel = 0; channel < input.size(); ++channel) {
        std::copy_n(input[channel].begin(), input[channel].size() - std::min(lag, input[channel].size()),
                    delayed[channel].begin() + std::ptrdiff_t(std::min(lag, input[channel].size())));
    }
    return delayed;
}

float MaxDifference(const Channels& a, const Channels& b)
{
    float difference = 0.0f;
    for (std::size_t channel = 0; channel < a.size(); ++channel) {
        for (std::size_t n = 0; n < a[channel].size(); ++n)
            difference = std::max(difference, std::fabs(a[channel][n] - b[channel][n]));
    }
    return difference;
}

// A burst per channel (a different tone in each) after some silence, with room for the latency after it.
Channels Bursts(double sampleRate, std::uint32_t channels, std::size_t maximumLatency)
{
    const std::size_t onset = 300;
    const auto length = std::size_t(0.03 * sampleRate);
    Channels input;
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        input.push_back(
            ToneBurst(sampleRate, onset + length + maximumLatency + 1000, onset, length, 440.0 * (channel + 1), 0.5f));
    }
    return input;
}

// Music with crackle: a chord with sparse clicks, so that the de-crackle has work to do.
Channels Crackly(double sampleRate, std::uint32_t channels, std::size_t frames)
{
    Channels input(channels, std::vector<float>(frames));
    std::uint32_t noise = 12345;
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = double(n) / sampleRate;
            float sample =
                float(0.2 * std::sin(2.0 * M_PI * 220.0 * t) + 0.1 * std::sin(2.0 * M_PI * 331.0 * (channel + 1) * t));
            noise = noise * 1664525u + 1013904223u;
            if ((noise >> 24) == 7)
                sample += ((noise >> 8) & 1) ? 0.6f : -0.6f;
            input[channel][n] = sample;
        }
    }
    return input;
}

struct StreamCase
{
    const char* name;
    double sampleRate;
    float quality;
};

void PrintTo(const StreamCase& stream, std::ostream* out)
{
    *out << stream.name;
}

class Lv2LatencyTest : public ::testing::TestWithParam<StreamCase>
{
};

struct BlockPattern
{
    const char* name;
    std::vector<std::uint32_t> lengths;
};

const BlockPattern kBlockPatterns[] = {
    {"1", {1}}, {"17", {17}}, {"512", {512}}, {"4096", {4096}}, {"odd lengths", {37, 1, 4095, 600, 23, 8192}},
};

TEST_P(Lv2LatencyTest, ToneBurstComesOutDelayedByTheLatencyPortInEveryBlockLength)
{
    const StreamCase& stream = GetParam();
    Channels reference;
    std::size_t referenceLatency = 0;
    for (const BlockPattern& pattern : kBlockPatterns) {
        SCOPED_TRACE(std::string("blocks of ") + pattern.name);
        TestPlugin plugin(kStereoUri, stream.sampleRate, Controls({{"quality", stream.quality}}));
        ASSERT_TRUE(plugin.IsValid());
        const std::size_t maximumLatency = MaximumLatency(plugin);
        const Channels input = Bursts(stream.sampleRate, plugin.GetChannels(), maximumLatency);
        std::vector<float> latencies;
        const Channels output = plugin.Process(input, pattern.lengths, &latencies);

        ASSERT_FALSE(latencies.empty());
        const auto latency = std::size_t(latencies.front());
        EXPECT_GT(latency, 0u);
        EXPECT_LE(latency, maximumLatency);
        EXPECT_TRUE(
            std::all_of(latencies.begin(), latencies.end(), [&](float value) { return value == latencies.front(); }));
        // A smooth tone passes through all but unchanged.
        EXPECT_LT(MaxDifference(output, Delayed(input, latency)), 0.02f);
        if (reference.empty()) {
            for (std::size_t channel = 0; channel < input.size(); ++channel)
                EXPECT_EQ(BestLag(input[channel], output[channel], maximumLatency), latency) << "channel " << channel;
            reference = output;
            referenceLatency = latency;
            continue;
        }
        EXPECT_EQ(latency, referenceLatency);
        // The same samples as the first block length's: delayed by the same lag.
        EXPECT_EQ(MaxDifference(output, reference), 0.0f) << "the output depends on the block length";
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Lv2LatencyTest,
                         ::testing::Values(StreamCase{"Low44k1", 44100.0, kLow},
                                           StreamCase{"Medium44k1", 44100.0, kMedium},
                                           StreamCase{"High44k1", 44100.0, kHigh}, StreamCase{"Low48k", 48000.0, kLow},
                                           StreamCase{"Medium48k", 48000.0, kMedium},
                                           StreamCase{"High48k", 48000.0, kHigh}, StreamCase{"Low96k", 96000.0, kLow},
                                           StreamCase{"Medium96k", 96000.0, kMedium},
                                           StreamCase{"High96k", 96000.0, kHigh}),
                         [](const auto& info) { return std::string(info.param.name); });

// The latency grows with the rate: at High and the highest rate the plug-in takes it is the Turtle's
// maximum, and no rate the plug-in takes reports more.
TEST(Lv2PluginTest, LatencyMaximumIsHighsLatencyAtTheHighestRateTaken)
{
    std::size_t maximum = 0;
    float previous = 0.0f;
    for (const double rate : {44100.0, 96000.0, 192000.0, 384000.0, 768000.0}) {
        SCOPED_TRACE(rate);
        TestPlugin plugin(kStereoUri, rate, Controls({{"quality", kHigh}}));
        ASSERT_TRUE(plugin.IsValid());
        maximum = MaximumLatency(plugin);
        plugin.RunSilence(0);
        EXPECT_GT(plugin.GetLatency(), previous);
        EXPECT_LE(plugin.GetLatency(), float(maximum));
        previous = plugin.GetLatency();
    }
    EXPECT_EQ(previous, float(maximum));
    EXPECT_FALSE(TestPlugin(kStereoUri, 768001.0).IsValid()) << "a rate above the highest was taken";
}

TEST(Lv2PluginTest, MonoPluginDelaysByItsLatencyToo)
{
    TestPlugin plugin(kMonoUri, 48000.0);
    ASSERT_TRUE(plugin.IsValid());
    ASSERT_EQ(plugin.GetChannels(), 1u);
    const std::size_t maximumLatency = MaximumLatency(plugin);
    const Channels input = Bursts(48000.0, 1, maximumLatency);
    const Channels output = plugin.Process(input, {256});
    const auto latency = std::size_t(plugin.GetLatency());
    EXPECT_GT(latency, 0u);
    EXPECT_EQ(BestLag(input[0], output[0], maximumLatency), latency);
}

TEST(Lv2PluginTest, LatencyPortFollowsQualityChangesWithinTheMaximum)
{
    // The module switches quality once the running engine has handed over (about a second and a half at
    // 48 kHz): until then the port keeps the old latency, never a value in between.
    constexpr std::uint32_t kBlock = 512;
    constexpr int kMaximumBlocks = 48000 * 10 / kBlock;
    TestPlugin plugin(kStereoUri, 48000.0);
    ASSERT_TRUE(plugin.IsValid());
    const float maximum = float(MaximumLatency(plugin));
    plugin.RunSilence(kBlock);
    float previous = plugin.GetLatency();
    std::vector<float> byQuality;
    for (const float quality : {kLow, kHigh, kMedium, kLow}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        TestPlugin fresh(kStereoUri, 48000.0, Controls({{"quality", quality}}));
        fresh.RunSilence(kBlock);
        const float expected = fresh.GetLatency();
        plugin.SetControl("quality", quality);
        int blocks = 0;
        for (; blocks < kMaximumBlocks; ++blocks) {
            plugin.RunSilence(kBlock);
            const float latency = plugin.GetLatency();
            if (latency == expected)
                break;
            ASSERT_EQ(latency, previous) << "after " << blocks << " blocks";
        }
        EXPECT_LT(blocks, kMaximumBlocks) << "the latency port stayed at " << plugin.GetLatency();
        EXPECT_LE(expected, maximum);
        previous = expected;
        byQuality.push_back(expected);
    }
    EXPECT_NE(byQuality[0], byQuality[1]) << "Low and High report the same latency";
}

// How hosts bring a new setting to an instance that has processed before: between deactivate and
// activate as a port or in a restored chunk, or after activate and before the first run in a restored
// chunk. Hosts read the latency after that first run (often one with no audio), so the setting takes
// effect at once. (A port changed after activate is handed over as any running change: below.)
struct ReactivationCase
{
    const char* name;
    bool setWhileInactive;  // else after activate
    bool asChunk;           // else as the port
    std::uint32_t firstRun; // frames of the run the latency is read after
};

void PrintTo(const ReactivationCase& reactivation, std::ostream* out)
{
    *out << reactivation.name;
}

class Lv2ReactivationTest : public ::testing::TestWithParam<ReactivationCase>
{
};

TEST_P(Lv2ReactivationTest, QualitySetBeforeTheFirstRunTakesEffectInIt)
{
    const ReactivationCase& reactivation = GetParam();
    TestPlugin high(kStereoUri, 48000.0, Controls({{"quality", kHigh}}));
    ASSERT_TRUE(high.IsValid());
    high.RunSilence(32);
    const float expected = high.GetLatency();
    const std::string chunk = high.SaveState();

    TestPlugin plugin(kStereoUri, 48000.0);
    ASSERT_TRUE(plugin.IsValid());
    plugin.RunSilence(1024); // Low, and the module counts the host as processing
    ASSERT_NE(plugin.GetLatency(), expected);
    lilv_instance_deactivate(plugin.GetInstance());
    const auto set = [&] {
        if (reactivation.asChunk)
            plugin.RestoreState(chunk);
        else
            plugin.SetControl("quality", kHigh);
    };
    if (reactivation.setWhileInactive)
        set();
    lilv_instance_activate(plugin.GetInstance());
    if (!reactivation.setWhileInactive)
        set();
    plugin.RunSilence(reactivation.firstRun);
    EXPECT_EQ(plugin.GetLatency(), expected) << "the first run after activation still reports the old quality";

    const Channels input = Bursts(48000.0, plugin.GetChannels(), MaximumLatency(plugin));
    std::vector<float> latencies;
    const Channels output = plugin.Process(input, {1024}, &latencies);
    EXPECT_TRUE(std::all_of(latencies.begin(), latencies.end(), [&](float value) { return value == expected; }));
    EXPECT_EQ(BestLag(input[0], output[0], MaximumLatency(plugin)), std::size_t(expected));
}

INSTANTIATE_TEST_SUITE_P(HostOrders, Lv2ReactivationTest,
                         ::testing::Values(ReactivationCase{"PortWhileInactive", true, false, 1024},
                                           ReactivationCase{"PortWhileInactiveRunWithoutAudio", true, false, 0},
                                           ReactivationCase{"ChunkWhileInactive", true, true, 1024},
                                           ReactivationCase{"ChunkAfterActivate", false, true, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lv2PluginTest, EnabledOffIsTheModulesBypassDelayedByTheLatency)
{
    TestPlugin processed(kStereoUri, 48000.0);
    TestPlugin bypassed(kStereoUri, 48000.0);
    ASSERT_TRUE(processed.IsValid() && bypassed.IsValid());
    bypassed.SetControl("enabled", 0.0f);
    const Channels input = Crackly(48000.0, 2, 48000);
    const Channels wet = processed.Process(input, {512});
    const Channels dry = bypassed.Process(input, {512});
    const auto latency = std::size_t(bypassed.GetLatency());
    EXPECT_EQ(latency, std::size_t(processed.GetLatency()));
    EXPECT_EQ(MaxDifference(dry, Delayed(input, latency)), 0.0f) << "bypass is not the input delayed";
    EXPECT_GT(MaxDifference(wet, Delayed(input, latency)), 0.1f) << "the clicks were not removed";
}

// A host may hand over any finite float: huge ones used to overflow the engine into NaN and infinity
// for the rest of the run.
TEST(Lv2PluginTest, HugeFiniteSamplesGiveFiniteOutput)
{
    for (const float quality : {kLow, kHigh}) {
        TestPlugin plugin(kStereoUri, 48000.0);
        ASSERT_TRUE(plugin.IsValid());
        plugin.SetControl("quality", quality);
        Channels input = Crackly(48000.0, 2, 24000);
        input[0][2000] = 1e20f;
        input[1][3000] = -std::numeric_limits<float>::max();
        const Channels output = plugin.Process(input, {512});
        for (const std::vector<float>& channel : output)
            EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); }))
                << "quality " << quality;
    }
}

TEST(Lv2PluginTest, StateRestoredIntoANewInstanceGivesIdenticalOutput)
{
    TestPlugin original(kStereoUri, 48000.0, Controls({{"quality", kHigh}, {"strength", 8.5f}, {"skew", -3.0f}}));
    ASSERT_TRUE(original.IsValid());
    original.RunSilence(32);
    const std::string state = original.SaveState();
    EXPECT_NE(state.find("urn:vendaro:WX6Dcrackle:chunk"), std::string::npos) << state;

    TestPlugin restored(kStereoUri, 48000.0);
    ASSERT_TRUE(restored.IsValid());
    restored.RestoreState(state);
    EXPECT_EQ(restored.GetControl("quality"), kHigh);
    EXPECT_EQ(restored.GetControl("strength"), 8.5f);
    EXPECT_EQ(restored.GetControl("skew"), -3.0f);
    restored.RunSilence(32);
    const Channels input = Crackly(48000.0, 2, 24000);
    const Channels a = original.Process(input, {512});
    const Channels b = restored.Process(input, {512});
    EXPECT_EQ(MaxDifference(a, b), 0.0f);
}

// A port the host changes after a restore (from what it held when the chunk came) wins over the chunk:
// before the first run, and between runs (where the module counts the host as processing).
TEST(Lv2PluginTest, PortsChangedAfterARestoreWinOverTheChunk)
{
    TestPlugin saved(kStereoUri, 48000.0, Controls({{"strength", 10.0f}, {"crackle_only", 1.0f}}));
    ASSERT_TRUE(saved.IsValid());
    saved.RunSilence(32);
    const std::string state = saved.SaveState();
    const Channels input = Crackly(48000.0, 2, 24000);
    for (const bool ranBefore : {false, true}) {
        SCOPED_TRACE(ranBefore ? "between runs" : "before the first run");
        TestPlugin restored(kStereoUri, 48000.0, Controls({{"strength", 3.0f}, {"crackle_only", 1.0f}}));
        TestPlugin plain(kStereoUri, 48000.0);
        ASSERT_TRUE(restored.IsValid() && plain.IsValid());
        if (ranBefore) {
            restored.RunSilence(32);
            plain.RunSilence(32);
        }
        restored.RestoreState(state);
        // The host sets its own port values after the chunk: these are the defaults.
        restored.SetControl("strength", plain.GetControl("strength"));
        restored.SetControl("crackle_only", 0.0f);
        EXPECT_EQ(MaxDifference(restored.Process(input, {512}), plain.Process(input, {512})), 0.0f);
    }
}

// A state of the chunk alone (a host that keeps no port values, or one that restores the chunk after
// setting its ports) restores every setting in it: the output and the chunk saved again are the
// original's.
TEST(Lv2PluginTest, StateOfTheChunkAloneRestoresEverySetting)
{
    TestPlugin original(kStereoUri, 48000.0,
                        Controls({{"quality", kHigh}, {"strength", 8.5f}, {"skew", -3.0f}, {"crackle_only", 1.0f}}));
    ASSERT_TRUE(original.IsValid());
    original.RunSilence(32);
    const std::string chunkOnly = original.SaveState(false);
    ASSERT_NE(chunkOnly.find("urn:vendaro:WX6Dcrackle:chunk"), std::string::npos) << chunkOnly;
    ASSERT_EQ(chunkOnly.find("lv2:port"), std::string::npos) << chunkOnly;

    TestPlugin restored(kStereoUri, 48000.0);
    TestPlugin plain(kStereoUri, 48000.0);
    ASSERT_TRUE(restored.IsValid() && plain.IsValid());
    ASSERT_NE(restored.SaveState(false), chunkOnly) << "the defaults save the same chunk";
    restored.RestoreState(chunkOnly);
    EXPECT_EQ(restored.SaveState(false), chunkOnly);
    const Channels input = Crackly(48000.0, 2, 24000);
    const Channels expected = original.Process(input, {512});
    EXPECT_EQ(MaxDifference(restored.Process(input, {512}), expected), 0.0f);
    EXPECT_GT(MaxDifference(plain.Process(input, {512}), expected), 0.01f);
    EXPECT_EQ(restored.SaveState(false), chunkOnly) << "the ports, left alone, overrode the chunk";
}

// What a host's retrieve function hands over in place of a good chunk.
struct ChunkCase
{
    const char* name;
    bool present;
    bool chunkType;
    LV2_State_Status expected;
};

struct Retrieval
{
    const ChunkCase* chunkCase;
    std::vector<std::uint8_t> bytes{0, 0, 0, 40, 1, 2, 3, 4, 5, 6, 7, 8};
};

const void* Retrieve(LV2_State_Handle handle, std::uint32_t, std::size_t* size, std::uint32_t* type,
                     std::uint32_t* flags)
{
    auto& retrieval = *static_cast<Retrieval*>(handle);
    if (!retrieval.chunkCase->present)
        return nullptr;
    *size = retrieval.bytes.size();
    *type = TestWorld::Shared().GetUrids().Map(retrieval.chunkCase->chunkType ? LV2_ATOM__Chunk : LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD;
    return retrieval.bytes.data();
}

TEST(Lv2PluginTest, MissingOrBadChunksLeaveTheInstanceWorking)
{
    const ChunkCase cases[] = {
        {"missing chunk", false, true, LV2_STATE_SUCCESS},
        {"chunk of another type", true, false, LV2_STATE_ERR_BAD_TYPE},
        {"damaged chunk", true, true, LV2_STATE_ERR_UNKNOWN},
    };
    const Channels input = Crackly(48000.0, 2, 12000);
    TestPlugin plain(kStereoUri, 48000.0);
    ASSERT_TRUE(plain.IsValid());
    const Channels expected = plain.Process(input, {512});
    for (const ChunkCase& chunkCase : cases) {
        SCOPED_TRACE(chunkCase.name);
        TestPlugin plugin(kStereoUri, 48000.0);
        ASSERT_TRUE(plugin.IsValid());
        const auto* state = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(plugin.GetInstance(), LV2_STATE__interface));
        ASSERT_NE(state, nullptr);
        Retrieval retrieval{&chunkCase};
        EXPECT_EQ(state->restore(lilv_instance_get_handle(plugin.GetInstance()), &Retrieve, &retrieval, 0, nullptr),
                  chunkCase.expected);
        EXPECT_EQ(MaxDifference(plugin.Process(input, {512}), expected), 0.0f);
    }
}

TEST(Lv2PluginTest, RunsWithoutAnyHostFeature)
{
    TestPlugin::Options options;
    options.withUridMap = false;
    TestPlugin bare(kStereoUri, 44100.0, options);
    TestPlugin mapped(kStereoUri, 44100.0);
    ASSERT_TRUE(bare.IsValid() && mapped.IsValid());
    const Channels input = Crackly(44100.0, 2, 8000);
    EXPECT_EQ(MaxDifference(bare.Process(input, {1}), mapped.Process(input, {1})), 0.0f);
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(bare.GetInstance(), LV2_STATE__interface));
    ASSERT_NE(state, nullptr);
    const auto store = [](LV2_State_Handle, std::uint32_t, const void*, std::size_t, std::uint32_t, std::uint32_t) {
        return LV2_STATE_SUCCESS;
    };
    EXPECT_EQ(state->save(lilv_instance_get_handle(bare.GetInstance()), store, nullptr, 0, nullptr),
              LV2_STATE_ERR_NO_FEATURE);
}

} // namespace
} // namespace Lv2Test
