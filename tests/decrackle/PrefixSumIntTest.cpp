#include "dsp/decrackle/PrefixSumInt.h"

#include "dsp/decrackle/RunningSumInt.h"

#include "decrackle/IntegerSumFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLanes = 13; // vector body and scalar tail

// A window of `window` frames ending `back` frames behind the newest, read from the totals, equals the
// sum of a RunningSumInt of that ring size fed the same frames `back` pushes late: bit for bit, over
// streams long enough for the totals to wrap many times.
TEST(PrefixSumIntTest, WindowDifferencesEqualRunningSums)
{
    struct Case
    {
        std::uint32_t window;
        std::uint32_t back;
        float scale;
        float range;
    };
    const Case cases[] = {
        {4, 0, 2147483648.0f / (4 * 64.0f), 8.0f},
        {3, 5, 2147483648.0f / (3 * 16.0f), 30.0f},
        {8, 11, 2147483648.0f / (8 * 8.0f), 1.0f},
        {1, 2, 1000.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.window) + ", back " + std::to_string(c.back));
        PrefixSumInt totals;
        totals.Setup(c.back + c.window, kLanes, c.scale, c.window);
        RunningSumInt reference;
        reference.Setup(c.window, 0.0f, c.scale, kLanes);
        std::mt19937 random(c.window * 31 + c.back);
        std::vector<std::vector<float>> frames(c.back + 1, std::vector<float>(kLanes, 0.0f));
        std::vector<float> expected(kLanes);
        for (int t = 0; t < 20000; ++t) {
            frames[t % frames.size()] = IntegerSumsTest::RandomFrame(random, c.range, kLanes);
            totals.Append(frames[t % frames.size()].data());
            // The frame `back` appends ago (zero before the stream began).
            reference.Push(frames[(t + 1) % frames.size()].data(), expected.data());
            const std::uint64_t* newer = totals.Total(c.back);
            const std::uint64_t* older = totals.Total(c.back + c.window);
            for (std::uint32_t k = 0; k < kLanes; ++k)
                ASSERT_EQ(PrefixSumInt::Difference(newer[k], older[k], totals.GetInverseScale()), expected[k])
                    << "lane " << k << ", frame " << t;
        }
    }
}

TEST(PrefixSumIntTest, ResetForgetsEveryFrame)
{
    PrefixSumInt totals;
    totals.Setup(3, kLanes, 64.0f, 3);
    const std::vector<float> ones(kLanes, 1.0f);
    for (int t = 0; t < 5; ++t)
        totals.Append(ones.data());
    EXPECT_EQ(PrefixSumInt::Difference(totals.Total(0)[0], totals.Total(3)[0], totals.GetInverseScale()), 3.0f);
    totals.Reset();
    for (std::uint32_t back = 0; back <= 3; ++back)
        for (std::uint32_t k = 0; k < kLanes; ++k)
            ASSERT_EQ(totals.Total(back)[k], 0u);
    totals.Append(ones.data());
    EXPECT_EQ(PrefixSumInt::Difference(totals.Total(0)[1], totals.Total(3)[1], totals.GetInverseScale()), 1.0f);
}

} // namespace
