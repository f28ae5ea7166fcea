#include "plugincore/dspset/DelayLine.h"

#include "TestSignals.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using DSP::DelayLine;
using DSPSetTesting::Delayed;
using DSPSetTesting::Ramp;

constexpr float kRate = 1000.0f; // one sample per millisecond

// The signal run through the line in blocks of blockSize.
std::vector<float> RunInBlocks(DelayLine& line, std::vector<float> signal, std::uint32_t blockSize)
{
    for (std::size_t at = 0; at < signal.size(); at += blockSize) {
        const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(blockSize, signal.size() - at));
        line.Process(frames, signal.data() + at);
    }
    return signal;
}

TEST(DelayLineTest, DelaysByWholeSamplesWhateverTheBlockSize)
{
    struct Case
    {
        std::uint32_t delay;
        std::uint32_t blockSize;
    };
    const Case cases[] = {{1, 1}, {1, 64}, {7, 3}, {7, 7}, {7, 100}, {64, 64}, {100, 17}, {100, 1000}};
    const std::vector<float> input = Ramp(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", blocks of " << c.blockSize);
        DelayLine line(kRate, 200.0f);
        line.SetDelaySamples(c.delay);
        EXPECT_EQ(RunInBlocks(line, input, c.blockSize), Delayed(input, c.delay));
        EXPECT_EQ(line.GetDelayMs(), static_cast<float>(c.delay));
    }
}

TEST(DelayLineTest, CapacityRoundsUpAndCutsLongerDelays)
{
    DelayLine line(44100.0f, 10.0f);
    EXPECT_EQ(line.GetCapacity(), 441u);
    DelayLine small(kRate, 4.5f);
    EXPECT_EQ(small.GetCapacity(), 5u);
    small.SetDelaySamples(50);
    EXPECT_EQ(small.GetDelaySamples(), 5u);
    const std::vector<float> input = Ramp(20);
    EXPECT_EQ(RunInBlocks(small, input, 6), Delayed(input, 5));

    DelayLine none(kRate, 0.0f);
    none.SetDelaySamples(3);
    EXPECT_EQ(none.GetDelaySamples(), 0u);
    EXPECT_EQ(RunInBlocks(none, input, 4), input);
}

TEST(DelayLineTest, TheSameDelayKeepsTheRingAndANewOneStartsFromSilence)
{
    DelayLine line(kRate, 100.0f);
    line.SetDelaySamples(4);
    std::vector<float> first = {1, 2, 3, 4, 5, 6};
    line.Process(6, first.data());
    line.SetDelaySamples(4);
    std::vector<float> second = {0, 0, 0, 0};
    line.Process(4, second.data());
    EXPECT_EQ(second, (std::vector<float>{3, 4, 5, 6}));

    line.SetDelaySamples(2);
    std::vector<float> third = {7, 8, 9};
    line.Process(3, third.data());
    EXPECT_EQ(third, (std::vector<float>{0, 0, 7}));
}

TEST(DelayLineTest, ZeroSwitchesTheLineOffAndResetSilencesIt)
{
    DelayLine line(kRate, 100.0f);
    line.SetDelaySamples(3);
    std::vector<float> block = {1, 2, 3};
    line.Process(3, block.data());
    line.Reset();
    std::vector<float> after = {4, 5, 6, 7};
    line.Process(4, after.data());
    EXPECT_EQ(after, (std::vector<float>{0, 0, 0, 4}));

    line.SetDelaySamples(0);
    std::vector<float> passed = {8, 9};
    line.Process(2, passed.data());
    EXPECT_EQ(passed, (std::vector<float>{8, 9}));
}

TEST(DelayLineTest, DelaysWithinTheCapacityAllocateNothing)
{
    DelayLine line(48000.0f, 1000.0f);
    std::vector<float> block(512, 1.0f);
    TestSupport::ScopedAllocationCount count;
    for (const std::uint32_t delay : {48000u, 10u, 30000u, 1u}) {
        line.SetDelaySamples(delay);
        line.Process(512, block.data());
        line.Reset();
    }
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
