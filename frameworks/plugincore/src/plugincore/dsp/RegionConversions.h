#pragma once

// Conversions of region coordinates and derived sizes to sample counts, defined for every input:
// a NaN gives 0 and values beyond the target's range give its bounds.

#include <cmath>
#include <cstdint>
#include <limits>

namespace DSP::RegionConversions {

// Truncates toward zero. Negative values wrap as two's complement (positions are expected to be
// non-negative; callers that want 0 for them clamp first).
inline std::uint64_t ToUInt64(double value)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    constexpr double kTwoTo64 = 18446744073709551616.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoTo64)
        return std::numeric_limits<std::uint64_t>::max();
    if (value >= 0.0)
        return static_cast<std::uint64_t>(value);
    if (value < -kTwoTo63)
        return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

// x + 0.5 truncated (halves away from zero) for a non-negative count; a negative or NaN value gives 0.
template <typename Unsigned>
Unsigned RoundToCount(float value)
{
    constexpr float kLimit = static_cast<float>(std::numeric_limits<Unsigned>::max());
    if (!(value > 0.0f))
        return 0;
    const float shifted = value + 0.5f;
    if (shifted >= kLimit)
        return std::numeric_limits<Unsigned>::max();
    return static_cast<Unsigned>(shifted);
}

} // namespace DSP::RegionConversions
