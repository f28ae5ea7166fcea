#pragma once

// Element counts for the kit's vector functions and for buffer sizes, taken from the signed sizes
// of the processing code: a negative size counts as 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace DSP {

inline std::uint32_t ClampedCount(std::int32_t n)
{
    return static_cast<std::uint32_t>(std::max(n, 0));
}

inline std::size_t ClampedSize(std::int32_t n)
{
    return static_cast<std::size_t>(std::max(n, 0));
}

} // namespace DSP
