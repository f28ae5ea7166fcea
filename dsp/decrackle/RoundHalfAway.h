#pragma once

// DSP::RoundHalfAway: the rounding of sizes derived from seconds and rates in the de-crackle code:
// x + 0.5 (x >= 0) or x - 0.5 (x < 0) in single precision, truncated toward zero. A NaN gives 0;
// values beyond the int32 range give its bounds.

#include <cstdint>
#include <limits>

namespace DSP {

inline std::int32_t RoundHalfAway(float x)
{
    constexpr float kLimit = 2147483648.0f; // 2^31
    const float shifted = x >= 0.0f ? x + 0.5f : x - 0.5f;
    if (!(shifted == shifted))
        return 0;
    if (shifted >= kLimit)
        return std::numeric_limits<std::int32_t>::max();
    if (shifted <= -kLimit)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(shifted);
}

} // namespace DSP
