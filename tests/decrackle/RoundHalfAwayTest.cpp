#include "dsp/decrackle/RoundHalfAway.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(RoundHalfAway, HalvesGoAwayFromZeroInSinglePrecision)
{
    struct Case
    {
        float x;
        std::int32_t rounded;
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.5f, 2},
        {-1.5f, -2},
        {2.4999f, 2},
        {-2.4999f, -2},
        {0.15f / 0.1f, 2}, // exactly 1.5 in single precision (1.4999… in double)
        {0.49999997f, 1},  // x + 0.5 rounds up to 1 in single precision
        {180.210846f, 180},
        {1e10f, std::numeric_limits<std::int32_t>::max()},
        {-1e10f, std::numeric_limits<std::int32_t>::min()},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DSP::RoundHalfAway(c.x), c.rounded) << c.x;
}

} // namespace
