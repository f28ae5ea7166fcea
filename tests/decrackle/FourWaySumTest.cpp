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

} // namespace
