#pragma once

// Util::IppRandom: a seeded generator of floats uniformly distributed over a range, on the kit's
// uniform generator. Kind 0 makes the generator; any other kind makes none, and Next then gives 0.
// Not locked: each user keeps its own.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/KitRandom.h"

#include <cstdint>

namespace Util {

class IppRandom
{
public:
    struct Range
    {
        float low;
        float high;
    };

    static constexpr int kKindUniform = 0;

    // Without a seed, Random::TimeSeed() is used.
    IppRandom(Range range, int kind, checked_value<std::uint32_t> seed = {});

    float Next(); // in [low, high)

    std::uint32_t GetSeed() const { return m_seed; }
    bool HasGenerator() const { return m_state != nullptr; }

private:
    std::uint32_t m_seed;
    UniformRandomStatePtr m_state;
};

} // namespace Util
