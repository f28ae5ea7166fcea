#include "dsp/decrackle/HannSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// The definition, in double precision: Hann weights over src mirrored about both ends.
std::vector<double> Reference(const std::vector<float>& src, std::uint32_t w)
{
    const auto n = static_cast<std::int32_t>(src.size());
    const std::int32_t half = n <= 2 ? 0 : std::min<std::int32_t>(static_cast<std::int32_t>(w), n / 2 - 1);
    std::vector<double> dst(src.begin(), src.end());
    if (half == 0)
        return dst;
    const double length = 2.0 * half + 1.0;
    for (std::int32_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::int32_t m = -half; m <= half; ++m) {
            std::int32_t j = i + m;
            j = j < 0 ? -1 - j : (j >= n ? 2 * n - 1 - j : j);
            sum += (1.0 + std::cos(2.0 * std::numbers::pi * m / length)) * src[static_cast<std::size_t>(j)];
        }
        dst[static_cast<std::size_t>(i)] = sum / length;
    }
    return dst;
}

struct SmoothCase
{
    std::uint32_t n;
    std::uint32_t w;
};

// The direct form's order, in single precision: x[i] w0, then w_m (x[i - m] + x[i + m]) added for
// m = 1 ... w, with w_m = (1 + cos(2πm/N)) / N rounded to a float.
std::vector<float> DirectOrder(const std::vector<float>& src, std::uint32_t w)
{
    const auto n = static_cast<std::int32_t>(src.size());
    const auto half = static_cast<std::int32_t>(w);
    const double length = 2.0 * half + 1.0;
    const auto at = [&](std::int32_t j) {
        j = j < 0 ? -1 - j : (j >= n ? 2 * n - 1 - j : j);
        return src[static_cast<std::size_t>(j)];
    };
    std::vector<float> dst(src.size());
    for (std::int32_t i = 0; i < n; ++i) {
        float sum = at(i) * static_cast<float>(2.0 / length);
        for (std::int32_t m = 1; m <= half; ++m) {
            const auto weight = static_cast<float>((1.0 + std::cos(2.0 * std::numbers::pi * m / length)) / length);
            sum += weight * (at(i - m) + at(i + m));
        }
        dst[static_cast<std::size_t>(i)] = sum;
    }
    return dst;
}

// Every output of the direct form has the bits of the one order of its sums, whichever width, row
// length and position (blocks, single vectors, single outputs, the widths unrolled or not).
TEST(HannSmoothTest, DirectFormSumsEveryOutputInOneOrder)
{
    for (std::uint32_t w = 1; w <= DSP::kHannSmoothDirectHalfWidth; ++w) {
        for (std::uint32_t n : {2 * w + 2, 2 * w + 9, 33u + 2 * w, 65u + 2 * w, 200u}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", w " + std::to_string(w));
            std::mt19937 random(n * 31 + w);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            std::vector<float> src(n);
            for (float& v : src)
                v = value(random);
            std::vector<float> dst(n, -1.0f);
            DSP::HannSmooth(src.data(), dst.data(), n, w);
            const std::vector<float> expected = DirectOrder(src, w);
            for (std::uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(dst[i]), std::bit_cast<std::uint32_t>(expected[i]))
                    << "at " << i;
        }
    }
}

// Both ways of summing (tabulated weights up to kHannSmoothDirectHalfWidth, the running form beyond),
// edges and limited widths.
TEST(HannSmoothTest, MatchesTheMirroredHannDefinition)
{
    const SmoothCase cases[] = {{5, 1},      {5, 8},       {33, 2},   {33, 5},   {65, 8},
                                {129, 11},   {129, 8},     {257, 32}, {257, 33}, {257, 100},
                                {1025, 300}, {2049, 1023}, {64, 31},  {64, 40},  {4, 3}};
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", w " + std::to_string(c.w));
        std::mt19937 random(c.n + c.w);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::vector<float> src(c.n);
        for (float& v : src)
            v = value(random);
        src[c.n / 2] = 20.0f; // a peak, as a spectrum has
        std::vector<float> dst(c.n, -1.0f);
        DSP::HannSmooth(src.data(), dst.data(), c.n, c.w);
        const std::vector<double> expected = Reference(src, c.w);
        for (std::uint32_t i = 0; i < c.n; ++i)
            ASSERT_NEAR(dst[i], expected[i], 2e-5 * (1.0 + std::fabs(expected[i]))) << "at " << i;
    }
}

TEST(HannSmoothTest, KeepsAConstant)
{
    for (std::uint32_t w : {1u, 7u, 32u, 50u}) {
        std::vector<float> src(129, 0.75f);
        std::vector<float> dst(129);
        DSP::HannSmooth(src.data(), dst.data(), 129, w);
        for (float v : dst)
            ASSERT_NEAR(v, 0.75f, 1e-5f) << "w " << w;
    }
}

// The one output a row of one value smooths to, bit for bit what HannSmooth gives at every position,
// for copied rows and the direct sums; the running form (wide or long rows) answers no.
TEST(HannSmoothTest, ConstantRowsGiveTheirOneOutput)
{
    struct ConstantCase
    {
        std::uint32_t n;
        std::uint32_t w;
        float value;
        bool known;
    };
    const ConstantCase cases[] = {{33, 5, 1.0f, true},    {65, 8, 1.0f, true},    {129, 11, 1.0f, true},
                                  {129, 11, 0.0f, true},  {33, 5, -0.0f, true},   {129, 11, 0.3f, true},
                                  {257, 32, 1.0f, true},  {3, 1, 1.0f, true},     {9, 0, 0.7f, true},
                                  {257, 33, 1.0f, false}, {1025, 8, 1.0f, false}, {129, 40, 0.0f, false}};
    for (const ConstantCase& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", w " + std::to_string(c.w) + ", value " + std::to_string(c.value));
        float output = -1.0f;
        ASSERT_EQ(DSP::HannSmoothConstant(c.value, c.n, c.w, &output), c.known);
        if (!c.known)
            continue;
        const std::vector<float> src(c.n, c.value);
        std::vector<float> dst(c.n);
        DSP::HannSmooth(src.data(), dst.data(), c.n, c.w);
        for (std::uint32_t i = 0; i < c.n; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(dst[i]), std::bit_cast<std::uint32_t>(output)) << "at " << i;
    }
}

// With no half-width left (n <= 2, w = 0, or n = 3, where w is limited to 0) the values are
// copied, never doubled by the single centre weight.
TEST(HannSmoothTest, CopiesWhenNoHalfWidthIsLeft)
{
    const SmoothCase cases[] = {{1, 5}, {2, 1}, {3, 1}, {3, 9}, {9, 0}, {0, 4}};
    for (const SmoothCase& c : cases) {
        std::vector<float> src(c.n);
        for (std::uint32_t i = 0; i < c.n; ++i)
            src[i] = 1.0f + static_cast<float>(i);
        std::vector<float> dst(c.n, -1.0f);
        DSP::HannSmooth(src.data(), dst.data(), c.n, c.w);
        EXPECT_EQ(dst, src) << "n " << c.n << ", w " << c.w;
    }
}

// The impulse responses that set-up builds kernels from equal smoothing the impulse, bit for bit: the
// engine's rows, impulses at and near both ends (where the mirrored copy adds to the impulse), a
// limited half-width, a copied row and rows that take the running form.
TEST(HannSmoothTest, ImpulseEqualsSmoothingTheImpulse)
{
    struct Case
    {
        std::uint32_t n;
        std::uint32_t w;
    };
    const Case cases[] = {{33, 5}, {33, 2}, {65, 8}, {129, 11}, {257, 11}, {9, 8}, {2, 3}, {1000, 40}, {1100, 5}};
    for (const Case& c : cases) {
        std::vector<float> impulse(c.n, 0.0f);
        std::vector<float> expected(c.n);
        std::vector<float> found(c.n);
        for (std::uint32_t i = 0; i < c.n; ++i) {
            impulse[i] = 1.0f;
            DSP::HannSmooth(impulse.data(), expected.data(), c.n, c.w);
            impulse[i] = 0.0f;
            std::fill(found.begin(), found.end(), -1.0f);
            DSP::HannSmoothImpulse(c.n, c.w, i, found.data());
            for (std::uint32_t k = 0; k < c.n; ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(found[k]), std::bit_cast<std::uint32_t>(expected[k]))
                    << "n " << c.n << ", w " << c.w << ", impulse " << i << ", output " << k;
        }
    }
}

} // namespace
