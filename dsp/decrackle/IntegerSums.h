#pragma once

// Helpers of the exact integer running sums (RunningSumInt, PrefixSumInt): how a value becomes an
// integer and how large one may be so that a window of them still fits a 32-bit total.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace IntegerSums {

// Rounds to the nearest integer, ties to even, as the SSE conversion does in the default mode.
inline std::int32_t RoundToInt(float y)
{
#if defined(__SSE2__)
    return _mm_cvtss_si32(_mm_set_ss(y));
#else
    return static_cast<std::int32_t>(std::nearbyint(y));
#endif
}

// The largest float not above (2^31 - 1) / values.
inline float LimitFor(std::uint32_t values)
{
    const double bound = static_cast<double>(std::numeric_limits<std::int32_t>::max()) / std::max(values, 1u);
    float limit = static_cast<float>(bound);
    if (static_cast<double>(limit) > bound)
        limit = std::nextafter(limit, 0.0f);
    return limit;
}

// x × scale clamped to ±limit (a NaN takes the lower bound, as the vector form's max does), rounded.
inline std::int32_t Quantize(float x, float scale, float limit)
{
    float y = x * scale;
    y = y > -limit ? y : -limit;
    y = y < limit ? y : limit;
    return RoundToInt(y);
}

} // namespace IntegerSums
