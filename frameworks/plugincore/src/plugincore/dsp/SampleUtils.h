#pragma once

// Sample utilities of the filter banks and the de-crackle processing: the Kaiser window and the
// coefficient of a one-pole smoother. Stateless; any thread.

#include <cstdint>

namespace DSP {

// How ApplyKaiserWindow normalises the window.
enum KaiserNormalisation : std::int32_t {
    kKaiserByRms = 0,
    kKaiserByMean = 1, // also any mode other than 0 and 2
    kKaiserUnnormalised = 2,
};

// Multiplies n samples in place by the symmetric Kaiser window of parameter beta, divided by the
// window's root mean square (mode 0), its mean (mode 1 and other modes) or by nothing (mode 2).
void ApplyKaiserWindow(float* samples, std::uint32_t n, float beta, std::int32_t mode);

// 1 - exp(-1 / (t x rate)): the coefficient of a one-pole smoother with time constant t seconds;
// 1 for t = 0.
float TimeConstantToCoefficient(float seconds, float sampleRate);

} // namespace DSP
