#include "dsp/decrackle/WindowSums.h"

#include "dsp/decrackle/PrefixSumInt.h"

#include "decrackle/IntegerSumFrames.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLanes = 21; // vector bodies and scalar tails

struct Case
{
    std::uint32_t window;
    std::uint32_t depth;
    std::uint32_t limitFrames;
    float scale;
    float range;
};

const Case kCases[] = {
    {4, 40, 4, 2147483648.0f / (4 * 256.0f), 60.0f},
    {4, 40, 8, 2147483648.0f / (8 * 16.0f), 8.0f},
    {3, 15, 6, 2147483648.0f / (6 * 8.0f), 1.0f},
    {1, 3, 1, 1000.0f, 100.0f},
    {5, 1, 5, 64.0f, 1e6f},
};

// Every window a sums object keeps equals the difference of the totals of one deep PrefixSumInt fed
// the same frames, bit for bit: the float sums as Difference scales them, the double sums the exact
// integers, so that two windows added and scaled give what the totals' sum of both gives (where the
// clamp keeps two windows below 2^51). Streams long enough to wrap the rings many times, with resets
// of both in between.
TEST(WindowSumsTest, SumsEqualDifferencesOfTotals)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE("window " + std::to_string(c.window) + ", depth " + std::to_string(c.depth));
        WindowSums<float> scaled;
        WindowSums<double> exact;
        scaled.Setup(c.window, c.depth, kLanes, c.scale, c.limitFrames);
        exact.Setup(c.window, c.depth, kLanes, c.scale, c.limitFrames);
        PrefixSumInt totals;
        totals.Setup(c.depth + c.window, kLanes, c.scale, c.limitFrames);
        const float inverse = totals.GetInverseScale();
        ASSERT_EQ(scaled.GetInverseScale(), inverse);
        std::mt19937 random(c.window * 31 + c.depth);
        for (int t = 0; t < 6000; ++t) {
            if (t % 2500 == 1999) {
                scaled.Reset();
                exact.Reset();
                totals.Reset();
            }
            const std::vector<float> frame = IntegerSumsTest::RandomFrame(random, c.range, kLanes);
            scaled.Append(frame.data());
            exact.Append(frame.data());
            totals.Append(frame.data());
            for (std::uint32_t back = 0; back < c.depth; ++back) {
                const std::uint64_t* newer = totals.Total(back);
                const std::uint64_t* older = totals.Total(back + c.window);
                const std::uint32_t other = (back * 7 + 3) % c.depth;
                const std::uint64_t* otherNewer = totals.Total(other);
                const std::uint64_t* otherOlder = totals.Total(other + c.window);
                for (std::uint32_t k = 0; k < kLanes; ++k) {
                    ASSERT_EQ(scaled.Sum(back)[k], PrefixSumInt::Difference(newer[k], older[k], inverse))
                        << "lane " << k << ", back " << back << ", frame " << t;
                    ASSERT_EQ(exact.Sum(back)[k], static_cast<double>(static_cast<std::int64_t>(newer[k] - older[k])))
                        << "lane " << k << ", back " << back << ", frame " << t;
                    if (c.limitFrames < 2 * c.window)
                        continue;
                    const std::uint64_t both = newer[k] - older[k] + otherNewer[k];
                    ASSERT_EQ(static_cast<float>(exact.Sum(back)[k] + exact.Sum(other)[k]) * inverse,
                              PrefixSumInt::Difference(both, otherOlder[k], inverse))
                        << "lane " << k << ", backs " << back << " and " << other << ", frame " << t;
                }
            }
        }
    }
}

TEST(WindowSumsTest, ResetForgetsEveryFrame)
{
    WindowSums<float> sums;
    sums.Setup(3, 4, kLanes, 64.0f, 3);
    const std::vector<float> ones(kLanes, 1.0f);
    for (int t = 0; t < 5; ++t)
        sums.Append(ones.data());
    EXPECT_EQ(sums.Sum(0)[0], 3.0f);
    sums.Reset();
    for (std::uint32_t back = 0; back < 4; ++back)
        for (std::uint32_t k = 0; k < kLanes; ++k)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(sums.Sum(back)[k]), 0u) << "back " << back << ", lane " << k;
    sums.Append(ones.data());
    EXPECT_EQ(sums.Sum(0)[1], 1.0f);
    EXPECT_EQ(sums.Sum(1)[1], 0.0f);
}

} // namespace
