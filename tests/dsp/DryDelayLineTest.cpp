#include "plugincore/dsp/DryDelayLine.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using DSP::DryDelayLine;

std::vector<float> Ramp(std::uint32_t count)
{
    std::vector<float> samples(count);
    for (std::uint32_t i = 0; i < count; ++i)
        samples[i] = float(i + 1);
    return samples;
}

float Delayed(const std::vector<float>& input, std::uint32_t t, std::uint32_t delay)
{
    return t < delay ? 0.0f : input[t - delay];
}

// Frames [from, to) of output are the input delayed by delay samples.
void ExpectDelayed(const std::vector<float>& output, const std::vector<float>& input, std::uint32_t from,
                   std::uint32_t to, std::uint32_t delay)
{
    for (std::uint32_t t = from; t < to; ++t)
        ASSERT_EQ(output[t], Delayed(input, t, delay)) << "frame " << t;
}

// Runs input[first, first + count) through the line, into a separate buffer or in place.
void Feed(DryDelayLine& line, const std::vector<float>& input, std::vector<float>& output, std::uint32_t first,
          std::uint32_t count, bool inPlace)
{
    if (inPlace) {
        std::copy_n(input.begin() + first, count, output.begin() + first);
        line.Process({output.data() + first, count}, {output.data() + first, count});
        return;
    }
    line.Process({input.data() + first, count}, {output.data() + first, count});
}

TEST(DryDelayLineTest, FreshLineTakesItsDelayAtOnce)
{
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate");
        DryDelayLine line(64);
        EXPECT_TRUE(line.IsFresh());
        EXPECT_EQ(line.SetDelay(5), 5u);
        const std::vector<float> input = Ramp(300);
        std::vector<float> output(300);
        Feed(line, input, output, 0, 100, inPlace);
        Feed(line, input, output, 100, 200, inPlace);
        EXPECT_FALSE(line.IsFresh());
        ExpectDelayed(output, input, 0, 300, 5);
    }
}

TEST(DryDelayLineTest, LaterChangeFadesOver127Samples)
{
    DryDelayLine line(100);
    line.SetDelay(10);
    const std::vector<float> input = Ramp(600);
    std::vector<float> output(600);
    Feed(line, input, output, 0, 200, false);
    EXPECT_EQ(line.SetDelay(30), 30u);
    EXPECT_EQ(line.GetDelay(), 30u);
    Feed(line, input, output, 200, 400, false);

    for (std::uint32_t k = 0; k < 127; ++k) {
        const std::uint32_t t = 200 + k;
        const float p = float(k + 1) / 128.0f;
        ASSERT_NEAR(output[t], (1.0f - p) * Delayed(input, t, 10) + p * Delayed(input, t, 30), 1e-3f) << "k " << k;
    }
    ExpectDelayed(output, input, 327, 600, 30);
    EXPECT_FALSE(line.IsFading());
}

struct ClampCase
{
    const char* name;
    std::uint32_t requested;
    std::uint32_t effective;
};

// A delay the ring cannot hold is clamped to the longest it can, and the caller is told so.
TEST(DryDelayLineTest, DelayBeyondTheRingIsClampedAndReported)
{
    const std::vector<ClampCase> cases = {
        {"largest that fits", 16, 16},
        {"ring size", 17, 16},
        {"far beyond", 1000000, 16},
        {"zero", 0, 0},
    };
    for (const ClampCase& row : cases) {
        SCOPED_TRACE(row.name);
        DryDelayLine line(16);
        EXPECT_EQ(line.SetDelay(row.requested), row.effective);
        EXPECT_EQ(line.GetDelay(), row.effective);
        const std::vector<float> input = Ramp(100);
        std::vector<float> output(100);
        Feed(line, input, output, 0, 100, false);
        ExpectDelayed(output, input, 0, 100, row.effective);
    }
}

TEST(DryDelayLineTest, ResetKeepsThePendingDelayAndForgetsTheAudio)
{
    DryDelayLine line(50);
    line.SetDelay(4);
    const std::vector<float> input = Ramp(200);
    std::vector<float> output(200);
    Feed(line, input, output, 0, 100, false);
    line.SetDelay(20); // pending: the line has run
    line.Reset();
    EXPECT_TRUE(line.IsFresh());
    EXPECT_FALSE(line.IsFading());
    EXPECT_EQ(line.GetDelay(), 20u);

    Feed(line, input, output, 100, 100, false);
    for (std::uint32_t t = 100; t < 200; ++t)
        ASSERT_EQ(output[t], t < 120 ? 0.0f : input[t - 20]) << "frame " << t;
}

// Block copies, per-sample processing in place and fades give the same samples, however the
// stream is cut (blocks shorter and longer than the ring, fades crossing block ends).
TEST(DryDelayLineTest, AnySplitGivesTheSameOutput)
{
    constexpr std::uint32_t kFrames = 20000;
    const std::vector<float> input = Ramp(kFrames);
    const std::vector<std::uint32_t> delays = {0, 37, 300, 299, 1, 150};
    constexpr std::uint32_t kChange = 2000;

    auto stream = [&](std::uint32_t seed, std::uint32_t largest, bool inPlace) {
        DryDelayLine line(300);
        std::vector<float> output(kFrames);
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::uint32_t> size(1, largest);
        std::uint32_t next = 0;
        for (std::uint32_t first = 0; first < kFrames;) {
            // A new delay every kChange frames; blocks are cut at those frames.
            if (first == next * kChange && next < delays.size())
                line.SetDelay(delays[next++]);
            const std::uint32_t end = next < delays.size() ? next * kChange : kFrames;
            const std::uint32_t count = std::min(size(random), end - first);
            Feed(line, input, output, first, count, inPlace);
            first += count;
        }
        return output;
    };

    const std::vector<float> reference = stream(1, 1, true);
    EXPECT_EQ(stream(2, 1000, false), reference);
    EXPECT_EQ(stream(3, 1000, true), reference);
    EXPECT_EQ(stream(4, 5, false), reference);
}

TEST(DryDelayLineTest, ProcessingAllocatesNothing)
{
    DryDelayLine line(4096);
    line.SetDelay(1000);
    const std::vector<float> input = Ramp(8192);
    std::vector<float> output(8192);
    TestSupport::ScopedAllocationCount count;
    Feed(line, input, output, 0, 8192, false);
    line.SetDelay(10);
    Feed(line, input, output, 0, 8192, true);
    line.Reset();
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
