#pragma once

// Util::Random: the small linear congruential generator of visual noise (dithering, debug colours).
// Results are 15-bit; Scale() turns one into [0, 1]. Not locked: each user keeps its own.

#include "qvbase/util/CheckedValue.h"

#include <cstdint>

namespace Util {

class Random
{
public:
    static constexpr std::int32_t kMaxValue = 0x7FFF;

    // Seeds with the given value, else with TimeSeed().
    explicit Random(checked_value<std::int32_t> seed = {});

    void SetSeed(checked_value<std::int32_t> seed = {});
    std::int32_t Next(); // 0 to kMaxValue

    std::int32_t GetFirstSeed() const { return m_firstSeed; }
    float Scale() const { return m_scale; } // 1 / kMaxValue

    // The current time in seconds, its low 32 bits: the seed when none is given.
    static std::uint32_t TimeSeed();

private:
    std::int32_t m_firstSeed = 0;
    std::int32_t m_state = 0;
    float m_scale;
};

} // namespace Util
