// The fill of an engine hand-over on its own: where its fades fall against the blocks, what it fills
// with, how long the fill lasts, and a cover that turns back half way.
#include "plugincore/dspset/EngineSwitchFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::EngineSwitchFill;

constexpr std::uint32_t kRamp = 100;
constexpr std::uint32_t kDelay = 300;
// What the element's processing leaves in the buffer: far from every input value.
constexpr float kProcessed = -1.0f;

float Input(std::size_t n)
{
    return 0.001f * static_cast<float>(n % 1000);
}

// Runs the fill over blocks of one size as the element does: Record, the processing, Mix. `event`
// is called at the start of each block (before the element's commands) with the block's first frame.
template <typename Event>
std::vector<float> RunBlocks(EngineSwitchFill& fill, std::uint32_t block, std::size_t frames, Event event)
{
    std::vector<float> output;
    std::vector<float> buffer(block);
    for (std::size_t at = 0; at < frames; at += block) {
        for (std::uint32_t i = 0; i < block; ++i)
            buffer[i] = Input(at + i);
        const float* input[] = {buffer.data()};
        fill.Record(block, input);
        event(at);
        std::fill(buffer.begin(), buffer.end(), kProcessed);
        float* channels[] = {buffer.data()};
        fill.Mix(block, channels);
        output.insert(output.end(), buffer.begin(), buffer.end());
    }
    return output;
}

// Covered at one block, swapped in at the first block after the fade: the fade ends with the block
// when the block holds it, the fill is the input `kDelay` frames earlier and lasts exactly kDelay
// frames from the end of the fade, then the processed output is back after one ramp.
TEST(EngineSwitchFill, TheFillIsTheDelayedInputForTheNewLatencyAfterTheFade)
{
    struct Case
    {
        std::uint32_t block;
        std::size_t fadeEnd; // the first frame of the fill alone
    };
    const std::size_t coverAt = 1024;
    for (const Case& c : {Case{256, 1280}, Case{64, 1024 + kRamp}}) {
        SCOPED_TRACE(c.block);
        EngineSwitchFill fill(1, 2 * kDelay, 256, kRamp);
        bool swapped = false;
        const std::vector<float> out = RunBlocks(fill, c.block, 4096, [&](std::size_t at) {
            if (at == coverAt)
                fill.Cover(kDelay, false);
            if (at > coverAt && fill.IsCovered() && !swapped) {
                swapped = true;
                fill.Uncover(kDelay);
            }
        });
        ASSERT_TRUE(swapped);
        const std::size_t fadeStart = c.fadeEnd - kRamp;
        const std::size_t fillEnd = c.fadeEnd + kDelay;
        for (std::size_t n = 0; n < out.size(); ++n) {
            if (n < fadeStart || n >= fillEnd + kRamp)
                ASSERT_EQ(out[n], kProcessed) << n;
            else if (n >= c.fadeEnd && n < fillEnd)
                ASSERT_EQ(out[n], Input(n - kDelay)) << n;
            else
                ASSERT_TRUE(out[n] != kProcessed && out[n] != Input(n - kDelay)) << "a fade at " << n;
        }
        EXPECT_EQ(fill.GetState(), EngineSwitchFill::State::kIdle);
    }
}

// A silent fill (the crackle-only output) fades to exact zeros; a cover dropped half way through its
// fade turns back from the gain it had reached, with no step larger than a ramp's.
TEST(EngineSwitchFill, ASilentFillAndACoverThatTurnsBack)
{
    EngineSwitchFill fill(1, kDelay, 256, kRamp);
    const std::vector<float> silent = RunBlocks(fill, 50, 1000, [&](std::size_t at) {
        if (at == 100)
            fill.Cover(kDelay, true);
        if (at == 300)
            fill.Uncover(kDelay);
    });
    EXPECT_EQ(silent[99], kProcessed);
    for (std::size_t n = 200; n < 500; ++n)
        ASSERT_EQ(silent[n], 0.0f) << n;
    EXPECT_EQ(silent.back(), kProcessed);

    EngineSwitchFill turning(1, kDelay, 256, kRamp);
    const std::vector<float> out = RunBlocks(turning, 50, 600, [&](std::size_t at) {
        if (at == 100)
            turning.Cover(0, true);
        if (at == 150)
            turning.Uncover(kDelay);
    });
    // Half the ramp towards silence, then back: the deepest point is half way, the end is processed.
    const float deepest = *std::max_element(out.begin(), out.end());
    EXPECT_NEAR(deepest, 0.5f * kProcessed, 0.05f);
    float step = 0.0f;
    for (std::size_t n = 1; n < out.size(); ++n)
        step = std::max(step, std::fabs(out[n] - out[n - 1]));
    EXPECT_LT(step, 2.0f / kRamp);
    EXPECT_EQ(out.back(), kProcessed);
    EXPECT_EQ(turning.GetState(), EngineSwitchFill::State::kIdle);
}

} // namespace
