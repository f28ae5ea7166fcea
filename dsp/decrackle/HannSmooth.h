#pragma once

// DSP::HannSmooth: smooths n values with a Hann kernel of half-width w:
//   dst[i] = (1/N) Σ_{m=-w..w} (1 + cos(2πm/N)) x[i + m],  N = 2w + 1,
// where x is src mirrored about both ends (x[-1-j] = src[j], x[n+j] = src[n-1-j]). The weights add
// up to N, so a constant stays what it is. w is limited to n/2 - 1; with n <= 2 or no half-width
// left dst is a copy of src. src and dst must not overlap. Stateless; any thread; no allocation.

#include <cstdint>

namespace DSP {

// Half-widths up to this are summed directly with tabulated weights (for up to about a thousand
// values); wider ones, and longer rows, by a running sum and a rotated complex accumulator (O(n)
// whatever the width).
inline constexpr std::uint32_t kHannSmoothDirectHalfWidth = 32;

void HannSmooth(const float* src, float* dst, std::uint32_t n, std::uint32_t w);

// The half-width HannSmooth smooths n values with when asked for w (0: it copies them).
std::uint32_t HannSmoothHalfWidth(std::uint32_t n, std::uint32_t w);
// dst = HannSmooth of n values that are 0 but for a 1 at index i, bit for bit; where the direct sums
// serve, only the outputs the impulse reaches are summed. For set-up: kernels of linear maps that
// include the smoothing.
void HannSmoothImpulse(std::uint32_t n, std::uint32_t w, std::uint32_t i, float* dst);

// For a row of n values that all equal value: whether HannSmooth gives one output at every position
// (copied rows and the direct sums do; the running form's outputs differ in their last bits), and
// if so that output in *output, bit for bit.
bool HannSmoothConstant(float value, std::uint32_t n, std::uint32_t w, float* output);

} // namespace DSP
