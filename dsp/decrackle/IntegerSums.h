#pragma once

// Helpers of the exact integer running sums (RunningSumInt, PrefixSumInt): how a value becomes an
// integer, how large one may be so that a window of them still sums exactly, and how a sum becomes a
// float again. The totals are 64 bits wide: a level's detection values exceed the range that keeps a
// window of them within 32 bits on loud material. Every window sum stays below 2^51 in magnitude, so
// that both conversions go through the mantissa of a double exactly, in loops the compiler vectorises
// without 64-bit integer conversion instructions.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace IntegerSums {

// 1.5 × 2^52: an integer of magnitude below 2^51 added to it is held exactly in its low mantissa bits.
constexpr double kMagic = 6755399441055744.0;
constexpr std::int64_t kLargestSum = (std::int64_t{1} << 51) - 1;

// Rounds to the nearest integer, ties to even (the default rounding mode); |y| < 2^51.
inline std::int64_t RoundToInt(float y)
{
    return std::bit_cast<std::int64_t>(static_cast<double>(y) + kMagic) - std::bit_cast<std::int64_t>(kMagic);
}

// The exact value of an integer of magnitude below 2^51.
inline double ToDouble(std::int64_t x)
{
    return std::bit_cast<double>(x + std::bit_cast<std::int64_t>(kMagic)) - kMagic;
}

// The largest float not above (2^51 - 1) / values: a window of that many values stays below 2^51.
inline float LimitFor(std::uint32_t values)
{
    const std::int64_t bound = kLargestSum / std::max<std::int64_t>(values, 1);
    float limit = static_cast<float>(bound);
    if (static_cast<double>(limit) > static_cast<double>(bound))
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
