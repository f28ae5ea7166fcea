#pragma once

// Conversions between region processing's unsigned sample counts and the signed sizes of the tails,
// splitters and filter banks it drives: values beyond the signed range give its maximum, negative
// sizes count as 0.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace DSP::RegionSizes {

inline std::int32_t ToSigned(std::uint64_t value)
{
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

inline std::uint32_t ToUnsigned(std::int32_t value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

} // namespace DSP::RegionSizes
