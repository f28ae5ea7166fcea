#pragma once

// DSP::SquareRoots: destination[k] = √source[k] for count floats, correctly rounded (the unit's square
// root), 0 for negative values and NaN. Eight floats at a time where the processor has AVX2 (chosen
// once), four otherwise: the library square root keeps its error handling and does not vectorise.
// source and destination may be the same array; no other overlap. Stateless; any thread.

#include <cstdint>

namespace DSP {

void SquareRoots(std::uint32_t count, const float* source, float* destination);

// The power spectrum of count bins (real and imaginary parts interleaved: re × re + im × im, as
// Util::PowerSpectrum gives it), its square roots and their square roots (as SquareRoots gives them),
// in one pass. The four arrays must not overlap.
void PowerAndRoots(std::uint32_t count, const float* spectrum, float* power, float* magnitude, float* root);
// The power spectrum alone, as PowerAndRoots gives it.
void Powers(std::uint32_t count, const float* spectrum, float* power);

} // namespace DSP
