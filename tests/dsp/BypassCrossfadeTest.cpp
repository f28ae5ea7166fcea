#include "plugincore/dsp/BypassCrossfade.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::BypassCrossfade;

constexpr std::uint32_t kLength = 441; // 10 ms at 44100 Hz
constexpr float kDry = 1.0f;
constexpr float kProcessed = 0.0f;

// Two channels with a dry signal of 1 and a processed signal of 0, so that the output is the dry
// weight of the mix. Runs blocks of the given sizes and collects the output of channel 0.
class CrossfadeRun
{
public:
    explicit CrossfadeRun(BypassCrossfade& crossfade) : m_crossfade(crossfade) {}

    void Blocks(const std::vector<std::uint32_t>& sizes)
    {
        for (std::uint32_t frames : sizes) {
            std::vector<float> dryA(frames, kDry), dryB(frames, 2.0f * kDry);
            std::vector<float> outA(frames, kProcessed), outB(frames, kProcessed);
            const float* dry[] = {dryA.data(), dryB.data()};
            float* out[] = {outA.data(), outB.data()};
            m_crossfade.Process(frames, dry, out);
            for (std::uint32_t i = 0; i < frames; ++i)
                ASSERT_FLOAT_EQ(outB[i], 2.0f * outA[i]) << "channels mixed alike";
            output.insert(output.end(), outA.begin(), outA.end());
        }
    }

    float LargestStep() const
    {
        float largest = 0.0f;
        for (std::size_t i = 1; i < output.size(); ++i)
            largest = std::max(largest, std::fabs(output[i] - output[i - 1]));
        return largest;
    }

    std::vector<float> output;

private:
    BypassCrossfade& m_crossfade;
};

float LargestRampStep(const BypassCrossfade& crossfade)
{
    float largest = 0.0f;
    for (std::uint32_t i = 1; i < crossfade.GetLength(); ++i)
        largest = std::max(largest, crossfade.GetRamp()[i] - crossfade.GetRamp()[i - 1]);
    return largest;
}

struct RateCase
{
    float rate;
    std::uint32_t length;
};

TEST(BypassCrossfadeTest, LengthIsTenMillisecondsRoundedHalfAwayFromZero)
{
    const std::vector<RateCase> cases = {{44100.0f, 441}, {48000.0f, 480}, {96000.0f, 960}, {22050.0f, 221},
                                         {8000.0f, 80},   {50.0f, 1},      {0.0f, 0}};
    for (const RateCase& row : cases)
        EXPECT_EQ(BypassCrossfade::LengthForRate(row.rate), row.length) << row.rate << " Hz";
}

TEST(BypassCrossfadeTest, RampRisesFromZeroAndNeverReachesOne)
{
    BypassCrossfade crossfade(2, kLength);
    const float* ramp = crossfade.GetRamp();
    EXPECT_EQ(ramp[0], 0.0f);
    EXPECT_NEAR(ramp[220], 0.5f, 0.004f);
    EXPECT_LT(ramp[kLength - 1], 1.0f);
    for (std::uint32_t i = 1; i < kLength; ++i)
        ASSERT_GT(ramp[i], ramp[i - 1]) << i;

    for (std::uint32_t n : {0u, 1u}) {
        crossfade.SetLength(n);
        EXPECT_EQ(crossfade.GetLength(), 1u);
        EXPECT_EQ(crossfade.GetRamp()[0], 0.0f);
    }
}

TEST(BypassCrossfadeTest, SwitchToDryTakes441SamplesOverAnyBlocks)
{
    BypassCrossfade crossfade(2, kLength);
    CrossfadeRun run(crossfade);
    run.Blocks({64}); // settled processed: untouched
    EXPECT_EQ(run.output, std::vector<float>(64, kProcessed));

    crossfade.SetBypassed(true);
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kFadingToDry);
    run.Blocks({100, 7, 300, 33, 60});
    for (std::uint32_t i = 0; i < kLength; ++i)
        ASSERT_FLOAT_EQ(run.output[64 + i], crossfade.GetRamp()[i]) << "ramp sample " << i;
    for (std::size_t i = 64 + kLength; i < run.output.size(); ++i)
        ASSERT_EQ(run.output[i], kDry) << i;
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kDry);
    EXPECT_LE(run.LargestStep(), LargestRampStep(crossfade));
}

TEST(BypassCrossfadeTest, TurningBackMidRampContinuesFromTheMirroredPosition)
{
    BypassCrossfade crossfade(2, kLength);
    CrossfadeRun run(crossfade);
    run.Blocks({1});
    crossfade.SetBypassed(true);
    run.Blocks({60, 40});
    ASSERT_EQ(crossfade.GetPosition(), 100u);

    crossfade.SetBypassed(false);
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kFadingToProcessed);
    EXPECT_EQ(crossfade.GetPosition(), 340u);
    run.Blocks({50, 51}); // the 101 samples from 340 to the end of the ramp
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kProcessed);
    run.Blocks({20});
    EXPECT_EQ(run.output.back(), kProcessed);

    // No jump: the turn moves by at most two ramp values, like the steepest part of the ramp twice.
    EXPECT_LE(run.LargestStep(), 2.0f * LargestRampStep(crossfade));
    EXPECT_NEAR(run.output[101], run.output[100], 2.0f * LargestRampStep(crossfade));
}

TEST(BypassCrossfadeTest, SettledCrossfadeJumpsUntilAudioRuns)
{
    BypassCrossfade crossfade(2, kLength);
    crossfade.SetBypassed(true); // new crossfades are settled
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kDry);

    CrossfadeRun run(crossfade);
    run.Blocks({10});
    EXPECT_EQ(run.output, std::vector<float>(10, kDry));

    crossfade.SetBypassed(false); // audio has run: a ramp
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kFadingToProcessed);
    crossfade.SetBypassed(true);
    crossfade.Settle(); // a reset while inactive: dry from the first sample
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kDry);
    EXPECT_FALSE(crossfade.IsRunning());
    run.output.clear();
    run.Blocks({5});
    EXPECT_EQ(run.output, std::vector<float>(5, kDry));
}

// Re-timing mid-ramp keeps the ramp's place in proportion.
TEST(BypassCrossfadeTest, SetLengthDuringARampKeepsItsPlace)
{
    BypassCrossfade crossfade(1, 400);
    std::vector<float> dry(300, 1.0f), out(300, 0.0f);
    const float* dryChannels[] = {dry.data()};
    float* outChannels[] = {out.data()};
    crossfade.Process(1, dryChannels, outChannels);
    crossfade.SetBypassed(true);
    crossfade.Process(300, dryChannels, outChannels);
    crossfade.SetLength(100);
    EXPECT_EQ(crossfade.GetPosition(), 75u);
    EXPECT_TRUE(crossfade.IsRunning());
    crossfade.Process(25, dryChannels, outChannels);
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kDry);
}

TEST(BypassCrossfadeTest, ChannelsWithoutBuffersAreSkipped)
{
    BypassCrossfade crossfade(2, 4);
    std::vector<float> dry(8, 1.0f), out(8, 0.0f);
    const float* dryChannels[] = {dry.data(), nullptr};
    float* outChannels[] = {out.data(), nullptr};
    crossfade.Process(1, dryChannels, outChannels);
    crossfade.SetBypassed(true);
    crossfade.Process(8, dryChannels, outChannels);
    EXPECT_EQ(out.back(), 1.0f);
    crossfade.Process(8, nullptr, nullptr);
    EXPECT_EQ(crossfade.GetState(), BypassCrossfade::kDry);
}

TEST(BypassCrossfadeTest, MixingAllocatesNothing)
{
    BypassCrossfade crossfade(2, kLength);
    std::vector<float> a(4096, 1.0f), b(4096, 1.0f), outA(4096), outB(4096);
    const float* dry[] = {a.data(), b.data()};
    float* out[] = {outA.data(), outB.data()};
    TestSupport::ScopedAllocationCount count;
    crossfade.Process(16, dry, out);
    crossfade.SetBypassed(true);
    crossfade.Process(200, dry, out);
    crossfade.SetBypassed(false);
    crossfade.Process(4096, dry, out);
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
