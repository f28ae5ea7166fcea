#include "dsp/decrackle/RunningSumInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(RunningSumIntTest, ValuesEnterRoundedToNearestWithTiesToEven)
{
    struct Case
    {
        float value;
        float sum;
    };
    const Case cases[] = {{0.5f, 0.0f},  {1.5f, 2.0f},  {2.5f, 2.0f},    {-0.5f, 0.0f}, {-1.5f, -2.0f},
                          {0.49f, 0.0f}, {0.51f, 1.0f}, {-2.51f, -3.0f}, {7.0f, 7.0f}};
    for (const Case& c : cases) {
        RunningSumInt sum;
        sum.Setup(1, 0.0f, 1.0f);
        EXPECT_EQ(sum.Push(c.value), c.sum) << c.value;
    }
}

// The sum of the last ringSize values, each quantised to the scale, exactly, however long the stream.
TEST(RunningSumIntTest, SumIsExactOverLongStreams)
{
    struct Case
    {
        std::uint32_t ringSize;
        float scale;
    };
    const Case cases[] = {{1, 1000.0f}, {3, 2147483648.0f / (3 * 64)}, {8, 2147483648.0f / (8 * 8.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ring " + std::to_string(c.ringSize));
        RunningSumInt sum;
        sum.Setup(c.ringSize, 0.0f, c.scale);
        std::mt19937 random(c.ringSize);
        std::uniform_real_distribution<float> value(0.0f, 8.0f);
        std::deque<std::int64_t> window(c.ringSize, 0);
        std::int64_t expected = 0;
        for (int t = 0; t < 200000; ++t) {
            const float x = value(random);
            const auto q = static_cast<std::int64_t>(std::nearbyint(x * c.scale));
            expected += q - window.front();
            window.pop_front();
            window.push_back(q);
            const float answer = sum.Push(x);
            ASSERT_EQ(sum.GetTotal(0), expected) << "push " << t;
            ASSERT_EQ(answer, static_cast<float>(static_cast<std::int32_t>(expected)) * (1.0f / c.scale));
        }
    }
}

TEST(RunningSumIntTest, LanesAreIndependentSums)
{
    constexpr std::uint32_t kLanes = 13; // vector body and scalar tail
    RunningSumInt lanes;
    lanes.Setup(4, 0.25f, 512.0f, kLanes);
    std::vector<RunningSumInt> singles(kLanes);
    for (RunningSumInt& single : singles)
        single.Setup(4, 0.25f, 512.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> x(kLanes);
    std::vector<float> sums(kLanes);
    for (int t = 0; t < 50; ++t) {
        for (float& v : x)
            v = value(random);
        lanes.Push(x.data(), t % 3 == 0 ? nullptr : sums.data());
        for (std::uint32_t k = 0; k < kLanes; ++k) {
            const float single = singles[k].Push(x[k]);
            ASSERT_EQ(lanes.GetTotal(k), singles[k].GetTotal(0)) << "lane " << k << ", push " << t;
            if (t % 3 != 0) {
                ASSERT_EQ(sums[k], single);
            }
        }
    }
}

TEST(RunningSumIntTest, ResetFillsTheRingWithTheInitialValue)
{
    RunningSumInt sum;
    sum.Setup(5, 1.25f, 4.0f);
    EXPECT_EQ(sum.GetTotal(0), 25);
    sum.Push(100.0f);
    sum.Push(-3.0f);
    sum.Reset();
    EXPECT_EQ(sum.GetTotal(0), 25);
    EXPECT_EQ(sum.GetPosition(), 0u);
    // One initial value leaves for each new one.
    EXPECT_EQ(sum.Push(0.0f), 5.0f);
}

TEST(RunningSumIntTest, EmptyRingAnswersItsInput)
{
    RunningSumInt sum;
    sum.Setup(0, 0.0f, 10.0f, 3);
    const float x[] = {1.5f, -2.0f, 3.25f};
    float sums[3] = {};
    sum.Push(x, sums);
    EXPECT_EQ(sums[0], 1.5f);
    EXPECT_EQ(sums[1], -2.0f);
    EXPECT_EQ(sums[2], 3.25f);
    RunningSumInt unset;
    EXPECT_EQ(unset.Push(4.0f), 4.0f);
}

// Values beyond the designed range are bounded: the total stays a valid sum instead of wrapping.
TEST(RunningSumIntTest, HugeValuesSaturateWithoutOverflow)
{
    constexpr std::uint32_t kLanes = 6;
    RunningSumInt sum;
    sum.Setup(4, 0.0f, 2147483648.0f / 4.0f, kLanes);
    const float huge[kLanes] = {1e30f, -1e30f, HUGE_VALF, -HUGE_VALF, 1e12f, -1e12f};
    float sums[kLanes] = {};
    for (int t = 0; t < 10; ++t)
        sum.Push(huge, sums);
    for (std::uint32_t k = 0; k < kLanes; ++k) {
        EXPECT_TRUE(std::isfinite(sums[k])) << k;
        EXPECT_EQ(sums[k] > 0.0f, huge[k] > 0.0f) << k;
        // Four values at the bound: just below 2^51, the largest window sum.
        EXPECT_LT(std::fabs(static_cast<double>(sum.GetTotal(k))), 2251799813685248.0) << k;
        EXPECT_GT(std::fabs(static_cast<double>(sum.GetTotal(k))), 0.999 * 2251799813685248.0) << k;
    }
    const float zeros[kLanes] = {};
    for (int t = 0; t < 4; ++t)
        sum.Push(zeros, sums);
    for (float s : sums)
        EXPECT_EQ(s, 0.0f);
}

} // namespace
