#pragma once

// Linear mapping of v from the range a..b onto c..d in single-precision arithmetic, rounded half away
// from zero; a degenerate source range (a == b) gives c. Animations and controls interpolate with them.

#include <cstdint>

namespace UI {

// x rounded to the nearest integer, a half away from zero.
std::int32_t RoundHalfAwayFromZero(float x);

std::int32_t MapRangeSigned(std::int32_t v, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
std::uint32_t MapRange(std::uint32_t v, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

} // namespace UI
