#pragma once

// Helpers of the exact integer running sums (RunningSumInt, PrefixSumInt): how a value becomes an
// integer and how large one may be so that a window of them still fits a 64-bit total. The totals
// are 64 bits wide because a level's detection values exceed the range that keeps a window of them
// within 32 bits on loud material; 64 bits hold any float the sums meet exactly.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace IntegerSums {

// Rounds to the nearest integer, ties to even, as the SSE conversion does in the default mode.
inline std::int64_t RoundToInt(float y)
{
#if defined(__SSE2__)
    return _mm_cvtss_si64(_mm_set_ss(y));
#else
    return static_cast<std::int64_t>(std::nearbyint(y));
#endif
}

// The largest float not above (2^63 - 1) / values.
inline float LimitFor(std::uint32_t values)
{
    // Compared exactly: a double cannot tell the bound from the float above it.
    const std::int64_t bound = std::numeric_limits<std::int64_t>::max() / std::max<std::int64_t>(values, 1);
    float limit = static_cast<float>(bound);
    if (static_cast<long double>(limit) > static_cast<long double>(bound))
        limit = std::nextafter(limit, 0.0f);
    return limit;
}

// x × scale clamped to ±limit (a NaN takes the lower bound, as the vector form's max does), rounded.
inline std::int64_t Quantize(float x, float scale, float limit)
{
    float y = x * scale;
    y = y > -limit ? y : -limit;
    y = y < limit ? y : limit;
    return RoundToInt(y);
}

} // namespace IntegerSums
