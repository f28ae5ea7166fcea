#include "dsp/decrackle/BandMeans.h"

#include "dsp/decrackle/HannSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct MeansCase
{
    std::uint32_t bins;
    std::uint32_t width;
    std::uint32_t halfWidth;
};

// The row smoothed across its bins, then each band's mean: what the band means stand for.
std::vector<float> SmoothThenAverage(const float* row, const MeansCase& c)
{
    std::vector<float> smoothed(c.bins);
    DSP::HannSmooth(row, smoothed.data(), c.bins, c.halfWidth);
    std::vector<float> means;
    for (std::uint32_t first = 0; first < c.bins; first += c.width) {
        const std::uint32_t end = std::min(c.bins, first + c.width);
        double sum = 0.0;
        for (std::uint32_t k = first; k < end; ++k)
            sum += smoothed[k];
        means.push_back(static_cast<float>(sum / (end - first)));
    }
    return means;
}

// The engine's levels (33, 65 and 129 bins), full and narrow last bands, one band, a half-width
// below or above the band width, width 1, rows that the smoothing reaches across from end to end,
// rows short enough that HannSmooth limits the half-width or copies, and a row long enough for its
// running form.
TEST(BandMeansTest, EqualsSmoothingThenAveraging)
{
    const MeansCase cases[] = {{33, 5, 5},    {65, 8, 8},  {129, 11, 11}, {257, 16, 16}, {64, 8, 8},  {40, 8, 3},
                               {40, 4, 9},    {7, 7, 7},   {9, 5, 5},     {12, 6, 6},    {17, 1, 1},  {5, 4, 4},
                               {2, 2, 2},     {1, 1, 1},   {3, 2, 2},     {100, 3, 2},   {16, 16, 3}, {1100, 40, 40},
                               {257, 11, 11}, {129, 8, 8}, {65, 5, 5}};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(0.0f, 4.0f);
    for (const MeansCase& c : cases) {
        DSP::BandMeans means;
        means.Setup(c.bins, c.width, c.halfWidth);
        const std::uint32_t bands = (c.bins + c.width - 1) / c.width;
        ASSERT_EQ(means.GetBandCount(), bands);
        // Two rows one after another, as the channels of a slot lie: a constant and a random one,
        // then two random ones.
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<float> rows(2 * c.bins);
            for (std::uint32_t k = 0; k < rows.size(); ++k)
                rows[k] = trial == 0 && k < c.bins ? 1.0f : value(random);
            std::vector<float> found(2 * bands + 1, -99.0f);
            means.Process(rows.data(), found.data(), 2);
            for (std::uint32_t r = 0; r < 2; ++r) {
                const std::vector<float> expected = SmoothThenAverage(rows.data() + r * c.bins, c);
                for (std::uint32_t b = 0; b < bands; ++b)
                    ASSERT_NEAR(found[r * bands + b], expected[b], 2e-6f * std::max(1.0f, std::fabs(expected[b])))
                        << "bins " << c.bins << " width " << c.width << " half-width " << c.halfWidth << " row " << r
                        << " band " << b;
            }
            EXPECT_EQ(found[2 * bands], -99.0f) << "bins " << c.bins << ": wrote past the last row's bands";
        }
    }
}

} // namespace
