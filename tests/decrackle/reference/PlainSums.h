#pragma once

// Plain, unoptimised versions of the small numeric helpers of a de-crackle level and of the
// multi-resolution mix: direct sums over explicit histories, signed 64-bit indices, double
// accumulators. Test-only; slow on purpose.

#include <cstdint>
#include <vector>

namespace Reference {

// x + 0.5 (x >= 0) or x - 0.5 (x < 0) in single precision, truncated toward zero.
std::int64_t RoundHalfAway(float x);

// index mod count in [0, count), also for negative indices.
std::int64_t Wrap(std::int64_t index, std::int64_t count);

// Hann-weighted smoothing across n values with half-sample mirroring at both ends, by the direct
// sum dst[i] = 1/N sum_{m=-w..w} (1 + cos(2 pi m / N)) x[i + m], N = 2w + 1, w limited to n/2 - 1.
// A copy when n <= 2 or w (after the limit) is 0. src and dst must not overlap.
void HannSmooth(const float* src, float* dst, std::uint32_t n, std::uint32_t w);

// Exact sliding sum of the last size values: each value enters and leaves as the same integer
// round-half-even(x * scale); the total is kept in 64 bits and returned times 1 / scale. With size 0
// Push returns its input.
class QuantisedSum
{
public:
    void Setup(std::uint32_t size, float initial, float scale);
    void Reset();
    float Push(float x);

private:
    std::int64_t Quantise(float x) const;

    std::vector<std::int64_t> m_ring;
    std::int64_t m_position = 0;
    std::int64_t m_total = 0;
    float m_initial = 0.0f;
    float m_scale = 1.0f;
    float m_inverseScale = 1.0f;
};

// Hann-weighted sum of the last N = 2a + 1 inputs, undivided:
// sum_{k=0..N-1} (1 - cos(2 pi (k + 1/2) / N)) x[t - k], over a plain history that starts filled with
// the initial value; summed in double. With a = 0 the single weight is zeroLengthWeight.
template <typename T>
class HannWindowSum
{
public:
    void Setup(std::uint32_t halfLength, T initial, double zeroLengthWeight);
    void Reset();
    T Process(T x);
    std::uint32_t GetHalfLength() const { return m_halfLength; }

private:
    std::vector<double> m_weights; // weight of the value k inputs back
    std::vector<T> m_history;
    std::int64_t m_newest = 0;
    std::uint32_t m_halfLength = 0;
    T m_initial = 0;
};

// The single-precision running Hann filters of a level: a = 0 gives weight 1 - cos(pi) = 2.
using FloatHann = HannWindowSum<float>;
// The double running Hann sums of the mix: the recursion's constants are all 0 when a = 0, so the
// lone value has weight 1.
using DoubleHann = HannWindowSum<double>;
constexpr double kFloatHannZeroWeight = 2.0;
constexpr double kDoubleHannZeroWeight = 1.0;

} // namespace Reference
