#pragma once

// DSP::SquareRoots: destination[k] = √source[k] for count floats, correctly rounded (the unit's square
// root), 0 for negative values and NaN. Eight floats at a time where the processor has AVX2 (chosen
// once), four otherwise: the library square root keeps its error handling and does not vectorise.
// source and destination may be the same array; no other overlap. Stateless; any thread.

#include <cstdint>

namespace DSP {

void SquareRoots(std::uint32_t count, const float* source, float* destination);

} // namespace DSP
