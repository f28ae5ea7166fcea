// A Quality hand-over in a host on liblilv that runs blocks back to back, as an offline export does:
// the engine builder is made slow (its test hook), so that the build finishes late in audio time, just
// after the running engine's output has started to sound. Once the output sounds it never falls silent,
// and the new latency is taken over.

#include "lv2/support/Lv2TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace Lv2Test {
namespace {

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr double kRate = 48000.0;
constexpr float kLow = 0.0f;
constexpr float kHigh = 2.0f;
constexpr std::uint32_t kBlock = 512;
constexpr const char* kBuildDelayVariable = "VENDARO_BUILD_DELAY_MS";
// The builder's wait: far longer than the blocks before the pause take, even on a busy machine.
constexpr int kBuildDelayMs = 1000;
// The pause: the wait and the build itself.
constexpr auto kPause = std::chrono::milliseconds(kBuildDelayMs + 2000);
// Where silence would count as a hole: a window of the hand-over's fade.
constexpr std::size_t kWindow = 480;

// The builders of the instance made here wait before each build.
class SlowBuilds
{
public:
    SlowBuilds() { setenv(kBuildDelayVariable, std::to_string(kBuildDelayMs).c_str(), 1); }
    ~SlowBuilds() { unsetenv(kBuildDelayVariable); }
    SlowBuilds(const SlowBuilds&) = delete;
    SlowBuilds& operator=(const SlowBuilds&) = delete;
};

Channels Tone(std::size_t frames, std::size_t onset)
{
    Channels tone(2, std::vector<float>(frames, 0.0f));
    for (std::size_t n = onset; n < frames; ++n) {
        const double phase = 2.0 * std::numbers::pi * 441.0 * double(n - onset) / kRate;
        tone[0][n] = float(0.3 * std::sin(phase + 0.1));
        tone[1][n] = float(0.2 * std::cos(phase));
    }
    return tone;
}

Channels Slice(const Channels& audio, std::size_t from, std::size_t to)
{
    Channels slice;
    for (const std::vector<float>& channel : audio)
        slice.emplace_back(channel.begin() + std::ptrdiff_t(from), channel.begin() + std::ptrdiff_t(to));
    return slice;
}

void Append(Channels& audio, const Channels& more)
{
    for (std::size_t c = 0; c < audio.size(); ++c)
        audio[c].insert(audio[c].end(), more[c].begin(), more[c].end());
}

struct HandOverCase
{
    const char* name;
    std::size_t onset; // of the input's sound
    // Blocks of the sounding output before the pause in which the build gets ready.
    std::size_t soundingBlocks;
};

// Quality goes Low to High at the first run. The hand-over comes with the first block after the pause,
// when the Low engine's output has sounded for a few blocks: the fill, the input delayed by High's
// latency, would replay the silence before the sound there.
TEST(Lv2HandOverTest, LateBuildInBackToBackBlocksNeverSilencesASoundingOutput)
{
    const HandOverCase cases[] = {
        {"sound from the first frame", 0, 4},
        {"sound after a silence", 12000, 4},
        {"sound after a silence, long before the hand-over", 12000, 20},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlugin::Options options;
        options.controls = {{"quality", kLow}};
        std::unique_ptr<TestPlugin> made;
        {
            const SlowBuilds slow;
            made = std::make_unique<TestPlugin>(kStereoUri, kRate, options);
        }
        TestPlugin& plugin = *made;
        ASSERT_TRUE(plugin.IsValid());
        plugin.SetControl("quality", kHigh);
        std::vector<float> latencies;
        const Channels first = plugin.Process(Tone(kBlock, c.onset), {kBlock}, &latencies);
        const float low = latencies.front();

        const std::size_t frames = c.onset + 6 * 27191;
        const Channels input = Tone(frames, c.onset);
        const std::size_t pause = (c.onset + std::size_t(low)) / kBlock * kBlock + c.soundingBlocks * kBlock;
        Channels output = first;
        Append(output, plugin.Process(Slice(input, kBlock, pause), {kBlock}, &latencies));
        for (const float latency : latencies)
            ASSERT_EQ(latency, low) << "handed over before the pause: the builder's wait was too short";
        std::this_thread::sleep_for(kPause);
        latencies.clear();
        Append(output, plugin.Process(Slice(input, pause, frames), {kBlock}, &latencies));
        ASSERT_GT(latencies.back(), low) << "not handed over";

        std::size_t sounding = 0;
        while (sounding < frames && output[0][sounding] == 0.0f)
            ++sounding;
        ASSERT_LT(sounding, pause) << "the output does not sound before the pause";
        for (std::size_t at = sounding; at + kWindow <= frames; at += kWindow / 4) {
            bool silent = true;
            for (std::size_t n = at; n < at + kWindow && silent; ++n)
                silent = output[0][n] == 0.0f && output[1][n] == 0.0f;
            ASSERT_FALSE(silent) << "silent from " << at << " (the output sounds from " << sounding << ", the pause at "
                                 << pause << ")";
        }
    }
}

} // namespace
} // namespace Lv2Test
