// The reference's direct sums: the Hann smoother across bins, the running Hann sums and the exact
// sliding sum.

#include "decrackle/reference/PlainSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(ReferencePlainSums, HannSmoothKeepsConstantsAndRampsAndMirrorsAtTheEnds)
{
    struct Case
    {
        std::uint32_t n, w;
    };
    for (const Case& test : {Case{65, 8}, Case{33, 5}, Case{9, 100}, Case{129, 11}}) {
        SCOPED_TRACE(std::to_string(test.n) + " " + std::to_string(test.w));
        std::vector<float> constant(test.n, 0.25f);
        std::vector<float> out(test.n);
        Reference::HannSmooth(constant.data(), out.data(), test.n, test.w);
        for (float v : out)
            EXPECT_NEAR(v, 0.25f, 1e-6f); // the weights sum to N, also where the input is mirrored

        // Symmetric weights keep a ramp wherever the window stays inside the input.
        std::vector<float> ramp(test.n);
        for (std::uint32_t i = 0; i < test.n; ++i)
            ramp[i] = static_cast<float>(i);
        Reference::HannSmooth(ramp.data(), out.data(), test.n, test.w);
        const std::uint32_t half = std::min(test.w, test.n / 2 - 1);
        for (std::uint32_t i = half; i + half < test.n; ++i)
            EXPECT_NEAR(out[i], ramp[i], 1e-4f) << i;
        // Mirroring pulls the first value up: x[-1-j] = x[j].
        EXPECT_GT(out[0], 0.0f);
    }
    const std::vector<float> two = {1.0f, 3.0f};
    std::vector<float> out(2);
    Reference::HannSmooth(two.data(), out.data(), 2, 4);
    EXPECT_EQ(out, two);
}

TEST(ReferencePlainSums, RunningHannSumsWeighTheLastNValues)
{
    for (const std::uint32_t half : {1u, 3u, 84u}) {
        SCOPED_TRACE(half);
        const std::uint32_t length = 2 * half + 1;
        Reference::DoubleHann sum;
        sum.Setup(half, 0.0, Reference::kDoubleHannZeroWeight);
        // The impulse response is the window: symmetric around half, summing to N, then 0.
        std::vector<double> response;
        response.push_back(sum.Process(1.0));
        for (std::uint32_t k = 1; k < length + 3; ++k)
            response.push_back(sum.Process(0.0));
        double total = 0.0;
        for (std::uint32_t k = 0; k < length; ++k) {
            EXPECT_NEAR(response[k], response[length - 1 - k], 1e-12) << k;
            EXPECT_LE(response[k], response[half] + 1e-12) << k;
            total += response[k];
        }
        EXPECT_NEAR(total, length, 1e-9);
        for (std::uint32_t k = length; k < response.size(); ++k)
            EXPECT_EQ(response[k], 0.0);
        // A constant settles to N x the constant after N values; a reset starts from the initial value.
        Reference::FloatHann constant;
        constant.Setup(half, 2.0f, Reference::kFloatHannZeroWeight);
        EXPECT_NEAR(constant.Process(2.0f), 2.0f * length, 1e-3f * length);
        constant.Reset();
        for (std::uint32_t k = 0; k < length; ++k)
            constant.Process(-1.0f);
        EXPECT_NEAR(constant.Process(-1.0f), -1.0f * length, 1e-3f * length);
    }
    // Half-length 0: the double sums return their input, the float filters twice it.
    Reference::DoubleHann single;
    single.Setup(0, 0.0, Reference::kDoubleHannZeroWeight);
    EXPECT_EQ(single.Process(0.75), 0.75);
    Reference::FloatHann singleFloat;
    singleFloat.Setup(0, 0.0f, Reference::kFloatHannZeroWeight);
    EXPECT_EQ(singleFloat.Process(0.75f), 1.5f);
}

TEST(ReferencePlainSums, QuantisedSumIsExactOverLongStreams)
{
    constexpr std::uint32_t kSize = 4;
    constexpr float kScale = 2147483648.0f / (kSize * 128.0f);
    Reference::QuantisedSum sum;
    sum.Setup(kSize, 0.0f, kScale);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 128.0f);
    std::vector<float> last(kSize, 0.0f);
    for (std::uint32_t n = 0; n < 1000000; ++n) {
        const float x = value(random);
        last[n % kSize] = x;
        const float total = sum.Push(x);
        if (n % 99991 == 0) {
            EXPECT_NEAR(total, last[0] + last[1] + last[2] + last[3], 1e-4f);
        }
    }
    for (std::uint32_t k = 0; k < kSize - 1; ++k)
        sum.Push(0.0f);
    EXPECT_EQ(sum.Push(0.0f), 0.0f); // every value left as the integer it entered as

    Reference::QuantisedSum empty;
    empty.Setup(0, 0.0f, 1.0f);
    EXPECT_EQ(empty.Push(3.5f), 3.5f);
    Reference::QuantisedSum primed;
    primed.Setup(3, 1.0f, 1024.0f);
    EXPECT_EQ(primed.Push(1.0f), 3.0f);
}

} // namespace
