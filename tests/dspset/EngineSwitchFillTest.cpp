// The fill of an engine hand-over on its own: where its fades fall against the blocks, what it fills
// with, how long the fill lasts, a cover that turns back half way, and one that waits for the input.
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
                fill.Cover(kDelay, false, 0);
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
            fill.Cover(kDelay, true, 0);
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
            turning.Cover(0, true, 0);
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

// Silence, then a sound that never passes zero from kOnset on.
constexpr std::size_t kOnset = 1000;

float Sound(std::size_t n)
{
    return n < kOnset ? 0.0f : 0.5f + 0.001f * static_cast<float>(n % 100);
}

// A larger latency replays the input of the difference. Where that input is the silence before a sound
// the covered output already plays, the fade into the fill waits until the fill has the sound: the
// output never falls silent once it sounds. Elsewhere the fade starts at once.
TEST(EngineSwitchFill, ACoverWaitsRatherThanReplayTheSilenceBeforeASoundingOutput)
{
    constexpr std::uint32_t kBlock = 64;
    constexpr std::uint32_t kCovered = 100; // the covered output's delay
    struct Case
    {
        const char* name;
        std::size_t coverAt;
        std::uint32_t delay;
        bool silent;
        std::size_t fadeStart;
    };
    const Case cases[] = {
        {"before the covered output sounds", 1024, kDelay, false, 1024},
        {"the covered output sounds, the fill would not yet", 1152, kDelay, false, 1344},
        {"the fill has the sound", 1344, kDelay, false, 1344},
        {"a silent fill", 1152, kDelay, true, 1152},
        {"a smaller latency", 1152, kCovered / 2, false, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSwitchFill fill(1, 2 * kDelay, 256, kRamp);
        std::vector<float> buffer(kBlock);
        std::vector<float> out;
        std::size_t fadeStart = 0;
        bool swapped = false;
        for (std::size_t at = 0; at < 4096; at += kBlock) {
            for (std::uint32_t i = 0; i < kBlock; ++i)
                buffer[i] = Sound(at + i);
            const float* input[] = {buffer.data()};
            fill.Record(kBlock, input);
            if (at == c.coverAt)
                fill.Cover(c.delay, c.silent, kCovered);
            if (fill.IsCovered() && !swapped) {
                swapped = true;
                fill.Uncover(c.delay);
            }
            const std::uint32_t covered = swapped ? c.delay : kCovered;
            for (std::uint32_t i = 0; i < kBlock; ++i)
                buffer[i] = at + i >= covered ? Sound(at + i - covered) : 0.0f;
            const EngineSwitchFill::State before = fill.GetState();
            float* channels[] = {buffer.data()};
            fill.Mix(kBlock, channels);
            if (before == EngineSwitchFill::State::kArmed && fill.GetState() != before)
                fadeStart = at;
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        ASSERT_TRUE(swapped);
        EXPECT_EQ(fadeStart, c.fadeStart);
        EXPECT_EQ(fill.GetState(), EngineSwitchFill::State::kIdle);
        if (c.silent)
            continue;
        // Both the covered output and the fill sound from the later of their onsets on.
        const std::size_t sounding = kOnset + (fadeStart < kOnset + kCovered ? c.delay : kCovered);
        for (std::size_t n = sounding; n < out.size(); ++n)
            ASSERT_NE(out[n], 0.0f) << n;
    }
}

} // namespace
