#pragma once

// Util::MinIndex: the index of the first smallest of count floats, and its value through minValue
// when given. For a count of 0 or a null source: index 0 and value 0. Stateless; any thread.

#include <cstdint>

namespace Util {

inline std::uint32_t MinIndex(std::uint32_t count, const float* source, float* minValue = nullptr)
{
    std::uint32_t index = 0;
    float value = count != 0 && source != nullptr ? source[0] : 0.0f;
    for (std::uint32_t i = 1; i < count && source != nullptr; ++i) {
        if (source[i] < value) {
            value = source[i];
            index = i;
        }
    }
    if (minValue != nullptr)
        *minValue = value;
    return index;
}

} // namespace Util
