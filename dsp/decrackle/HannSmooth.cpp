#include "dsp/decrackle/HannSmooth.h"

#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace DSP {
namespace {

// weights[w][m] = (1 + cos(2πm/N)) / N for m = 0 ... w, N = 2w + 1.
using WeightTable = std::array<std::array<float, kHannSmoothDirectHalfWidth + 1>, kHannSmoothDirectHalfWidth + 1>;

WeightTable BuildWeights()
{
    WeightTable table{};
    for (std::uint32_t w = 1; w <= kHannSmoothDirectHalfWidth; ++w) {
        const double length = 2.0 * w + 1.0;
        for (std::uint32_t m = 0; m <= w; ++m)
            table[w][m] = static_cast<float>((1.0 + std::cos(2.0 * std::numbers::pi * m / length)) / length);
    }
    return table;
}

const WeightTable kWeights = BuildWeights();

// The index that i (-n <= i < 2n) reads, mirrored about both ends.
std::int32_t Mirrored(std::int32_t i, std::int32_t n)
{
    if (i < 0)
        return -1 - i;
    return i >= n ? 2 * n - 1 - i : i;
}

// src[i] for -n <= i < 2n, mirrored about both ends.
float Mirrored(const float* src, std::int32_t n, std::int32_t i)
{
    return src[Mirrored(i, n)];
}

// Outputs per block of the direct sum; the block's sums stay in registers while the weights pass.
constexpr std::int32_t kBlock = 16;
// Values with their mirrored edges that fit on the stack for the fast form.
constexpr std::int32_t kPaddedCapacity = 1024;

// The outputs at centre[0 ...]: one block of kParts vectors of Lanes, the sums kept in registers (loaded
// and stored with memcpy, so that no vector crosses a call).
template <typename Lanes, std::int32_t kParts, std::int32_t kWidth = 0>
[[gnu::always_inline]] inline void SmoothBlock(const float* centre, float* dst, const float* weights,
                                               std::int32_t runtimeWidth)
{
    const std::int32_t w = kWidth != 0 ? kWidth : runtimeWidth;
    constexpr auto kLanes = static_cast<std::int32_t>(sizeof(Lanes) / sizeof(float));
    Lanes sums[static_cast<std::size_t>(kParts)];
    for (std::int32_t p = 0; p < kParts; ++p) {
        LoadTo(sums[p], centre + p * kLanes);
        sums[p] *= weights[0];
    }
    for (std::int32_t m = 1; m <= w; ++m) {
        for (std::int32_t p = 0; p < kParts; ++p) {
            Lanes before;
            Lanes after;
            LoadTo(before, centre + p * kLanes - m);
            LoadTo(after, centre + p * kLanes + m);
            sums[p] += weights[m] * (before + after);
        }
    }
    StoreFrom(dst, sums);
}

// dst[i] for i < count from x[i - w] ... x[i + w]; x holds count + 2w valid values from x - w and
// kBlock - 1 readable ones after them. Blocks of kBlock outputs first, then single vectors, the last
// few outputs (rows of 2^k + 1 values leave one) as plain floats. Every output is summed in the same
// order whichever way it is computed, so its rounding does not depend on where it falls.
// A known half-width (kWidth, 0 for one known only at run time) unrolls the sums over the weights.
template <typename Lanes, std::int32_t kWidth = 0>
[[gnu::always_inline]] inline void SmoothBlocksIn(const float* x, float* dst, std::int32_t count,
                                                  std::int32_t runtimeWidth)
{
    const std::int32_t w = kWidth != 0 ? kWidth : runtimeWidth;
    constexpr auto kLanes = static_cast<std::int32_t>(sizeof(Lanes) / sizeof(float));
    constexpr std::int32_t kParts = kBlock / kLanes;
    // Fewer outputs than this left over are summed one by one.
    constexpr std::int32_t kSingleOutputs = kLanes / 2;
    const float* weights = kWeights[static_cast<std::size_t>(w)].data();
    std::int32_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        SmoothBlock<Lanes, kParts, kWidth>(x + i, dst + i, weights, w);
    for (; i + kLanes <= count; i += kLanes)
        SmoothBlock<Lanes, 1, kWidth>(x + i, dst + i, weights, w);
    if (count - i > kSingleOutputs) {
        float tail[static_cast<std::size_t>(kLanes)];
        SmoothBlock<Lanes, 1, kWidth>(x + i, tail, weights, w);
        std::copy(tail, tail + (count - i), dst + i);
        i = count;
    }
    for (; i < count; ++i) {
        const float* centre = x + i;
        float sum = centre[0] * weights[0];
        for (std::int32_t m = 1; m <= w; ++m)
            sum += weights[m] * (centre[-m] + centre[m]);
        dst[i] = sum;
    }
}

// SmoothBlocksIn with the half-widths of the engine's short rows (up to 12) unrolled.
template <typename Lanes>
[[gnu::always_inline]] inline void SmoothBlocksOf(const float* x, float* dst, std::int32_t count, std::int32_t w)
{
    switch (w) {
    case 1:
        return SmoothBlocksIn<Lanes, 1>(x, dst, count, w);
    case 2:
        return SmoothBlocksIn<Lanes, 2>(x, dst, count, w);
    case 3:
        return SmoothBlocksIn<Lanes, 3>(x, dst, count, w);
    case 4:
        return SmoothBlocksIn<Lanes, 4>(x, dst, count, w);
    case 5:
        return SmoothBlocksIn<Lanes, 5>(x, dst, count, w);
    case 6:
        return SmoothBlocksIn<Lanes, 6>(x, dst, count, w);
    case 7:
        return SmoothBlocksIn<Lanes, 7>(x, dst, count, w);
    case 8:
        return SmoothBlocksIn<Lanes, 8>(x, dst, count, w);
    case 9:
        return SmoothBlocksIn<Lanes, 9>(x, dst, count, w);
    case 10:
        return SmoothBlocksIn<Lanes, 10>(x, dst, count, w);
    case 11:
        return SmoothBlocksIn<Lanes, 11>(x, dst, count, w);
    case 12:
        return SmoothBlocksIn<Lanes, 12>(x, dst, count, w);
    default:
        return SmoothBlocksIn<Lanes>(x, dst, count, w);
    }
}

#if defined(QV_AVX2_VARIANTS)
__attribute__((target("avx2"))) void SmoothBlocksAvx2(const float* x, float* dst, std::int32_t count, std::int32_t w)
{
    SmoothBlocksOf<Float8>(x, dst, count, w);
}

void SmoothBlocksBaseline(const float* x, float* dst, std::int32_t count, std::int32_t w)
{
    SmoothBlocksOf<Float4>(x, dst, count, w);
}

// Eight-lane vectors with AVX2, four-lane ones otherwise (eight-lane ones emulated without AVX
// would be broadcast through memory); the choice is made once. Both compute the same roundings.
void SmoothBlocks(const float* x, float* dst, std::int32_t count, std::int32_t w)
{
    if (Util::HasAvx2())
        SmoothBlocksAvx2(x, dst, count, w);
    else
        SmoothBlocksBaseline(x, dst, count, w);
}
#else
void SmoothBlocks(const float* x, float* dst, std::int32_t count, std::int32_t w)
{
    SmoothBlocksOf<Float4>(x, dst, count, w);
}
#endif

// Whether every value has the bits of the first (so that zeros of both signs take the sums). Most
// rows that vary do so at once (spectra); the loop over the rest has no early exit, so that it
// vectorises.
bool IsConstant(const float* src, std::int32_t n)
{
    return Util::RunWide(
        [&](const float* src, std::int32_t n) QV_WIDE_BODY {
            const auto first = std::bit_cast<std::uint32_t>(src[0]);
            if (std::bit_cast<std::uint32_t>(src[1]) != first)
                return false;
            std::uint32_t differ = 0;
            for (std::int32_t i = 1; i < n; ++i)
                differ |= std::bit_cast<std::uint32_t>(src[i]) ^ first;
            return differ == 0;
        },
        src, n);
}

// The output at every position of a row whose values all equal `value`, summed in the order in
// which the blocked and the single sums add every output.
float SmoothConstant(float value, std::int32_t w)
{
    const float* weights = kWeights[static_cast<std::size_t>(w)].data();
    float sum = value * weights[0];
    for (std::int32_t m = 1; m <= w; ++m)
        sum += weights[m] * (value + value);
    return sum;
}

// SmoothConstant(1, w) for every w: a mask or a gain that keeps every bin.
std::array<float, kHannSmoothDirectHalfWidth + 1> BuildOnes()
{
    std::array<float, kHannSmoothDirectHalfWidth + 1> ones{};
    for (std::int32_t w = 1; w <= static_cast<std::int32_t>(kHannSmoothDirectHalfWidth); ++w)
        ones[static_cast<std::size_t>(w)] = SmoothConstant(1.0f, w);
    return ones;
}

const std::array<float, kHannSmoothDirectHalfWidth + 1> kOnes = BuildOnes();

// SmoothConstant(value, w), the common rows looked up: +0 gives +0 (every weight is positive), 1 the
// table's value.
float ConstantOutput(float value, std::int32_t w)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (bits == 0)
        return 0.0f;
    if (bits == std::bit_cast<std::uint32_t>(1.0f))
        return kOnes[static_cast<std::size_t>(w)];
    return SmoothConstant(value, w);
}

// src with w mirrored values before and after it, on the stack, then the blocked sums. A row of one
// value (a mask that keeps every bin) gives one output everywhere. Built wide for its fills and copies.
void SmoothDirect(const float* src, float* dst, std::int32_t n, std::int32_t w)
{
    return Util::RunWide(
        [&](const float* src, float* dst, std::int32_t n, std::int32_t w) QV_WIDE_BODY {
            if (IsConstant(src, n)) {
                std::fill(dst, dst + n, ConstantOutput(src[0], w));
                return;
            }
            std::array<float, kPaddedCapacity + kBlock> padded;
            float* x = padded.data() + w;
            for (std::int32_t j = 0; j < w; ++j) {
                x[-1 - j] = src[j];
                x[n + j] = src[n - 1 - j];
            }
            std::copy(src, src + n, x);
            std::fill(x + n + w, x + n + w + kBlock, 0.0f);
            SmoothBlocks(x, dst, n, w);
        },
        src, dst, n, w);
}

// The plain sum S and the complex sum Z = Σ e^{-iθm} x[i+m], θ = 2π/N, move one step with
// Z' = e^{iθ} (Z + q (x[i+w+1] - x[i-w])), where q = e^{iθw} × -1 = e^{-iθ(w+1)} = -e^{-iπ/N}: the
// entering and the leaving sample are weighted by the phasor at angle π + π/N. dst[i] = (S + Re Z) / N.
void SmoothRecursive(const float* src, float* dst, std::int32_t n, std::int32_t w)
{
    const std::int32_t length = 2 * w + 1;
    const double theta = 2.0 * std::numbers::pi / length;
    const float scale = 1.0f / static_cast<float>(length);
    const std::complex<float> rotate(static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
    const std::complex<float> edge(static_cast<float>(-std::cos(theta / 2.0)),
                                   static_cast<float>(std::sin(theta / 2.0)));
    float plain = 0.0f;
    std::complex<float> sum(0.0f, 0.0f);
    // The phasors e^{-iθm} from m = -w on, each the one before turned by e^{-iθ} in double precision
    // (a rounding far below a float's after 2w + 1 turns), so that no sine is taken per value.
    const std::complex<double> turn(std::cos(theta), -std::sin(theta));
    std::complex<double> phasor(std::cos(theta * w), std::sin(theta * w));
    for (std::int32_t m = -w; m <= w; ++m, phasor *= turn) {
        const float x = Mirrored(src, n, m);
        plain += x;
        sum += std::complex<float>(static_cast<float>(phasor.real()), static_cast<float>(phasor.imag())) * x;
    }
    dst[0] = (plain + sum.real()) * scale;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        const float difference = Mirrored(src, n, i + w + 1) - Mirrored(src, n, i - w);
        plain += difference;
        sum = rotate * (sum + edge * difference);
        dst[i + 1] = (plain + sum.real()) * scale;
    }
}

// Whether a row of n values and that half-width (at least 1) takes the direct sums.
bool IsDirect(std::uint32_t n, std::uint32_t halfWidth)
{
    return halfWidth <= kHannSmoothDirectHalfWidth &&
           static_cast<std::int64_t>(n) + 2 * static_cast<std::int64_t>(halfWidth) <= kPaddedCapacity;
}

} // namespace

std::uint32_t HannSmoothHalfWidth(std::uint32_t n, std::uint32_t w)
{
    return n <= 2 ? 0 : std::min(w, n / 2 - 1);
}

void HannSmoothImpulse(std::uint32_t n, std::uint32_t w, std::uint32_t i, float* dst)
{
    const std::uint32_t halfWidth = HannSmoothHalfWidth(n, w);
    if (halfWidth == 0 || !IsDirect(n, halfWidth)) {
        std::vector<float> impulse(n, 0.0f);
        impulse[i] = 1.0f;
        HannSmooth(impulse.data(), dst, n, w);
        return;
    }
    // An output reads the values up to halfWidth away, mirrored about the ends: only outputs up to
    // twice that from the impulse can see it. Each is summed as the blocked sums sum it.
    const auto count = static_cast<std::int32_t>(n);
    const auto width = static_cast<std::int32_t>(halfWidth);
    const auto at = static_cast<std::int32_t>(i);
    const float* weights = kWeights[halfWidth].data();
    const auto value = [&](std::int32_t k) { return Mirrored(k, count) == at ? 1.0f : 0.0f; };
    std::fill(dst, dst + n, 0.0f);
    for (std::int32_t k = std::max(0, at - 2 * width - 1); k < std::min(count, at + 2 * width + 2); ++k) {
        float sum = value(k) * weights[0];
        for (std::int32_t m = 1; m <= width; ++m)
            sum += weights[m] * (value(k - m) + value(k + m));
        dst[k] = sum;
    }
}

void HannSmooth(const float* src, float* dst, std::uint32_t n, std::uint32_t w)
{
    const std::uint32_t halfWidth = HannSmoothHalfWidth(n, w);
    if (halfWidth == 0) {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = src[i];
        return;
    }
    const auto count = static_cast<std::int32_t>(n);
    const auto width = static_cast<std::int32_t>(halfWidth);
    if (IsDirect(n, halfWidth))
        SmoothDirect(src, dst, count, width);
    else
        SmoothRecursive(src, dst, count, width);
}

bool HannSmoothConstant(float value, std::uint32_t n, std::uint32_t w, float* output)
{
    const std::uint32_t halfWidth = HannSmoothHalfWidth(n, w);
    if (halfWidth == 0) {
        *output = value;
        return true;
    }
    if (!IsDirect(n, halfWidth))
        return false;
    *output = ConstantOutput(value, static_cast<std::int32_t>(halfWidth));
    return true;
}

} // namespace DSP
