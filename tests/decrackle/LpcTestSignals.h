#pragma once

// Test signals of the linear-prediction tests: seeded uniform noise, and the extreme signals every
// output must survive (silence, a denormal-range signal, full-scale noise), run with and without the
// engine's denormal guard.

#include "qvbase/util/DenormalGuard.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace LpcTestSignals {

inline std::vector<float> Noise(std::size_t count, std::uint32_t seed, float scale = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-scale, scale);
    std::vector<float> values(count);
    for (float& v : values)
        v = uniform(generator);
    return values;
}

struct ExtremeSignal
{
    const char* name;
    float scale; // of the noise
    bool silent; // so small that every product underflows: the outputs are 0
};

inline constexpr ExtremeSignal kExtremeSignals[] = {
    {"silence", 0.0f, true}, {"1e-30", 1e-30f, true}, {"full scale", 1.0f, false}};

// Calls check (signal, guarded) for every extreme signal, first without and then under a
// Util::DenormalGuard.
template <typename Check>
void ForEachExtremeSignal(Check check)
{
    for (const bool guarded : {false, true}) {
        for (const ExtremeSignal& signal : kExtremeSignals) {
            std::optional<Util::DenormalGuard> guard;
            if (guarded)
                guard.emplace();
            check(signal, guarded);
        }
    }
}

} // namespace LpcTestSignals
