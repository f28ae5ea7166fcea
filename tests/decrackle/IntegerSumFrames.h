#pragma once

// Frames for the tests of the exact integer sums: random values with, now and then, one beyond the
// clamp or a NaN.

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace IntegerSumsTest {

inline std::vector<float> RandomFrame(std::mt19937& random, float range, std::uint32_t lanes)
{
    std::uniform_real_distribution<float> value(-range, range);
    std::uniform_int_distribution<int> rare(0, 200);
    std::vector<float> frame(lanes);
    for (float& x : frame) {
        x = value(random);
        const int pick = rare(random);
        if (pick == 0)
            x = 1e12f;
        else if (pick == 1)
            x = -1e12f;
        else if (pick == 2)
            x = std::numeric_limits<float>::quiet_NaN();
    }
    return frame;
}

} // namespace IntegerSumsTest
