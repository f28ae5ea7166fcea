#include "dsp/decrackle/FourWaySum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Every length around the vector widths and the leftover products after them, at an offset that
// leaves the vectors unaligned, against the product in double precision.
TEST(FourWaySumTest, DotProductsSumEveryTerm)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> a(200);
    std::vector<float> b(200);
    for (std::size_t k = 0; k < a.size(); ++k) {
        a[k] = value(random);
        b[k] = value(random);
    }
    for (std::uint32_t count : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 25u, 31u, 49u, 97u, 197u}) {
        double expected = 0.0;
        double magnitude = 0.0;
        for (std::uint32_t k = 0; k < count; ++k) {
            expected += static_cast<double>(a[k + 1]) * b[k + 3];
            magnitude += std::fabs(static_cast<double>(a[k + 1]) * b[k + 3]);
        }
        const double tolerance = 1e-6 * magnitude + 1e-12;
        EXPECT_NEAR(DSP::FourWayDot(count, a.data() + 1, b.data() + 3), expected, tolerance) << count;
        EXPECT_NEAR(DSP::EightWayDot(count, a.data() + 1, b.data() + 3), expected, tolerance) << count;
    }
}

// The summation order of EightWayDotPairMirrored written out one term at a time: eight partial sums
// (k mod 8) in two sets, the even vectors' and the odd vectors', added lane by lane, the products left
// after the last whole vector added to the first, then pairwise.
float PairedEightWayDot(std::uint32_t count, const float* a, const float* b, bool mirrored)
{
    std::vector<float> terms(count);
    for (std::uint32_t k = 0; k < count; ++k)
        terms[k] = a[k] * (mirrored ? b[count - 1 - k] : b[k]);
    float even[8] = {};
    float odd[8] = {};
    const std::uint32_t whole = count / 8 * 8;
    for (std::uint32_t k = 0; k < whole; ++k) {
        if ((k / 8) % 2 == 0)
            even[k % 8] += terms[k];
        else
            odd[k % 8] += terms[k];
    }
    float partial[8];
    for (std::uint32_t i = 0; i < 8; ++i)
        partial[i] = even[i] + odd[i];
    for (std::uint32_t k = whole; k < count; ++k)
        partial[0] += terms[k];
    for (std::uint32_t width = 4; width > 0; width /= 2)
        for (std::uint32_t i = 0; i < width; ++i)
            partial[i] = partial[2 * i] + partial[2 * i + 1];
    return partial[0];
}

// The pair of dot products in one pass sums each product in its stated order (the first with its second
// array read backwards), for lengths around the vector width, odd and even counts of whole vectors,
// with and without leftover products; and each is the product itself.
TEST(FourWaySumTest, MirroredDotPairSumsInItsOrder)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(4 * 220);
    for (float& v : values)
        v = value(random);
    const float* a0 = values.data() + 1;
    const float* b0 = values.data() + 220;
    const float* a1 = values.data() + 443;
    const float* b1 = values.data() + 661;
    for (std::uint32_t count : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 25u, 49u, 97u, 200u, 213u}) {
        const DSP::DotPair dots = DSP::EightWayDotPairMirrored({count, a0, b0, a1, b1});
        EXPECT_EQ(dots.dot0, PairedEightWayDot(count, a0, b0, true)) << count;
        EXPECT_EQ(dots.dot1, PairedEightWayDot(count, a1, b1, false)) << count;
        double expected0 = 0.0;
        double expected1 = 0.0;
        double magnitude = 0.0;
        for (std::uint32_t k = 0; k < count; ++k) {
            const double term0 = static_cast<double>(a0[k]) * b0[count - 1 - k];
            const double term1 = static_cast<double>(a1[k]) * b1[k];
            expected0 += term0;
            expected1 += term1;
            magnitude += std::fabs(term0) + std::fabs(term1);
        }
        EXPECT_NEAR(dots.dot0, expected0, 1e-6 * magnitude + 1e-12) << count;
        EXPECT_NEAR(dots.dot1, expected1, 1e-6 * magnitude + 1e-12) << count;
    }
}

} // namespace
