#pragma once

// Signals for the delay tests: a ramp 1, 2, 3, ... and a signal delayed by whole samples with silence
// in front.

#include <cstdint>
#include <numeric>
#include <vector>

namespace DSPSetTesting {

inline std::vector<float> Ramp(std::size_t count)
{
    std::vector<float> ramp(count);
    std::iota(ramp.begin(), ramp.end(), 1.0f);
    return ramp;
}

inline std::vector<float> Delayed(const std::vector<float>& signal, std::uint32_t delay)
{
    std::vector<float> out(signal.size(), 0.0f);
    for (std::size_t i = delay; i < signal.size(); ++i)
        out[i] = signal[i - delay];
    return out;
}

} // namespace DSPSetTesting
