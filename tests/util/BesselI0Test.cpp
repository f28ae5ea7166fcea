#include "qvbase/util/BesselI0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct BesselCase
{
    double x;
    double expected; // to 17 significant digits; the library's value may be a few units in the last place off
};

TEST(BesselI0Test, MatchesReferenceValuesToDoublePrecision)
{
    const BesselCase cases[] = {
        {0.0, 1.0},
        {0.5, 1.0634833707413235},
        {1.0, 1.2660658777520083},
        {2.5, 3.2898391440501230},
        {5.0, 27.239871823604447},
        {10.0, 2815.7166284662545},
        {15.707963267948966, 673451.06575627856}, // π × 5, the largest argument of the engine's windows
        {16.0, 893446.22792010502},
        {20.0, 43558282.559553533},
        {-3.0, 4.8807925858650241},
    };
    for (const BesselCase& c : cases)
        EXPECT_NEAR(Util::BesselI0(c.x), c.expected, 4e-15 * c.expected) << c.x;
}

TEST(BesselI0Test, IsEvenAndPassesNonFiniteArgumentsThrough)
{
    for (double x : {0.1, 3.7, 12.0, 700.0})
        EXPECT_EQ(Util::BesselI0(-x), Util::BesselI0(x));
    EXPECT_TRUE(std::isnan(Util::BesselI0(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Util::BesselI0(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Util::BesselI0(-std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// The ends of the range, where the library's function answers NaN or throws.
TEST(BesselI0Test, TinyArgumentsGiveOneAndHugeOnesInfinity)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (double x : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 1e-300, 1e-9})
        EXPECT_EQ(Util::BesselI0(x), 1.0) << x;
    EXPECT_GT(Util::BesselI0(1e-7), 1.0);
    EXPECT_TRUE(std::isfinite(Util::BesselI0(713.0)));
    for (double x : {714.0, 1e4, 1e10, std::numeric_limits<double>::max()})
        EXPECT_EQ(Util::BesselI0(x), kInfinity) << x;
}

} // namespace
