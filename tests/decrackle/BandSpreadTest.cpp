#include "dsp/decrackle/BandSpread.h"

#include "dsp/decrackle/HannSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct SpreadCase
{
    std::uint32_t bins;
    std::uint32_t width;
    std::uint32_t halfWidth;
};

// Band values written to their bins, then smoothed across them: what the spread stands for.
std::vector<float> SpreadThenSmooth(const std::vector<float>& bands, const SpreadCase& c)
{
    std::vector<float> spread(c.bins);
    for (std::uint32_t k = 0; k < c.bins; ++k)
        spread[k] = bands[k / c.width];
    std::vector<float> smoothed(c.bins);
    DSP::HannSmooth(spread.data(), smoothed.data(), c.bins, c.halfWidth);
    return smoothed;
}

// Full and narrow last bands, one band, two bands, a half-width below the band width, width 1, and
// rows short enough that HannSmooth limits the half-width (or copies).
TEST(BandSpreadTest, EqualsSpreadingThenSmoothing)
{
    const SpreadCase cases[] = {{33, 5, 5}, {65, 8, 8}, {129, 11, 11}, {257, 16, 16}, {64, 8, 8},
                                {40, 8, 3}, {7, 7, 7},  {9, 5, 5},     {12, 6, 6},    {17, 1, 1},
                                {5, 4, 4},  {2, 2, 2},  {1, 1, 1},     {3, 2, 2},     {100, 3, 2}};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-2.0f, 5.0f);
    for (const SpreadCase& c : cases) {
        DSP::BandSpread spreader;
        spreader.Setup(c.bins, c.width, c.halfWidth);
        const std::uint32_t bands = (c.bins + c.width - 1) / c.width;
        ASSERT_EQ(spreader.GetBandCount(), bands);
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<float> bandValues(bands);
            for (float& v : bandValues)
                v = trial == 0 ? 1.0f : value(random);
            const std::vector<float> expected = SpreadThenSmooth(bandValues, c);
            std::vector<float> found(c.bins, -99.0f);
            spreader.Process(bandValues.data(), found.data());
            const float scale = *std::max_element(bandValues.begin(), bandValues.end(),
                                                  [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            for (std::uint32_t k = 0; k < c.bins; ++k)
                ASSERT_NEAR(found[k], expected[k], 1e-6f * std::fabs(scale) + 1e-7f)
                    << "bins " << c.bins << " width " << c.width << " half-width " << c.halfWidth << " bin " << k;
        }
    }
}

} // namespace
