#include "dsp/decrackle/BandMeans.h"

#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>

namespace DSP {

namespace {

// Lane sums per weighted sum: one eight-lane vector (two four-lane ones in the baseline variant,
// the same roundings).
constexpr std::uint32_t kLanes = sizeof(Float8) / sizeof(float);

// Σ weights[j] × x[j] over span values: a sum per lane over whole blocks of lanes, the lanes added in
// order, then the rest one by one.
[[gnu::always_inline]] inline float WeightedSum(std::uint32_t span, const float* weights, const float* x)
{
    Float8 sums = {};
    std::uint32_t j = 0;
    for (; j + kLanes <= span; j += kLanes) {
        Float8 w;
        Float8 v;
        LoadTo(w, weights + j);
        LoadTo(v, x + j);
        sums += w * v;
    }
    float total = 0.0f;
    for (std::uint32_t l = 0; l < kLanes; ++l)
        total += sums[l];
    for (; j < span; ++j)
        total += weights[j] * x[j];
    return total;
}

// The sums of the lanes of each of eight vectors, in their order: pairs of neighbouring lanes first,
// then the pairs' pairs, then the two halves.
[[gnu::always_inline]] inline void LaneTotals(const Float8 (&sums)[kLanes], float* totals)
{
    Float8 pairs[kLanes / 2];
    for (std::uint32_t i = 0; i < kLanes / 2; ++i) {
        const Float8& a = sums[2 * i];
        const Float8& b = sums[2 * i + 1];
        // a0+a1 a2+a3 b0+b1 b2+b3 a4+a5 a6+a7 b4+b5 b6+b7
        pairs[i] = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14) +
                   __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
    }
    // Vector v's sum of lanes 0-3 at lane v, of lanes 4-7 at lane v + 4 (v < 4; the same for 4-7).
    const Float8 low = __builtin_shufflevector(pairs[0], pairs[1], 0, 2, 8, 10, 4, 6, 12, 14) +
                       __builtin_shufflevector(pairs[0], pairs[1], 1, 3, 9, 11, 5, 7, 13, 15);
    const Float8 high = __builtin_shufflevector(pairs[2], pairs[3], 0, 2, 8, 10, 4, 6, 12, 14) +
                        __builtin_shufflevector(pairs[2], pairs[3], 1, 3, 9, 11, 5, 7, 13, 15);
    const Float8 total = __builtin_shufflevector(low, high, 0, 1, 2, 3, 8, 9, 10, 11) +
                         __builtin_shufflevector(low, high, 4, 5, 6, 7, 12, 13, 14, 15);
    StoreFrom(totals, total);
}

// What EightMeans reads: the rows, the sizes and the bands' first bins and weights.
struct EightInputs
{
    const float* row;
    std::uint32_t bins;
    std::uint32_t bands;
    std::uint32_t span;
    const std::uint32_t* starts;
    const float* weights;
};

// Means first ... first + 7 of the rows' bands one after another, span a multiple of the lanes: each
// mean's lane sums, then the lanes of all eight added up together. kBlocks: span / lanes where the
// caller knows it (0: read from the inputs).
template <std::uint32_t kBlocks>
[[gnu::always_inline]] inline void EightMeans(const EightInputs& in, std::uint32_t first, float* means)
{
    const std::uint32_t span = kBlocks != 0 ? kBlocks * kLanes : in.span;
    Float8 sums[kLanes];
    std::uint32_t r = first / in.bands;
    std::uint32_t b = first - r * in.bands;
    for (std::uint32_t i = 0; i < kLanes; ++i) {
        const float* x = in.row + static_cast<std::size_t>(r) * in.bins + in.starts[b];
        const float* weights = in.weights + static_cast<std::size_t>(b) * span;
        Float8 sum = {};
        for (std::uint32_t j = 0; j < span; j += kLanes) {
            Float8 w;
            Float8 v;
            LoadTo(w, weights + j);
            LoadTo(v, x + j);
            sum += w * v;
        }
        sums[i] = sum;
        if (++b == in.bands) {
            b = 0;
            ++r;
        }
    }
    LaneTotals(sums, means + first);
}

// EightMeans over all total means, the last eight overlapping the ones before where total is no
// multiple of eight (at least eight).
template <std::uint32_t kBlocks>
[[gnu::always_inline]] inline void AllMeans(const EightInputs& in, std::uint32_t total, float* means)
{
    std::uint32_t first = 0;
    for (; first + kLanes <= total; first += kLanes)
        EightMeans<kBlocks>(in, first, means);
    if (first < total)
        EightMeans<kBlocks>(in, total - kLanes, means);
}

} // namespace

void BandMeans::Setup(std::uint32_t bins, std::uint32_t width, std::uint32_t halfWidth)
{
    width = std::max(1u, width);
    m_bins = bins;
    m_bands = (bins + width - 1) / width;
    // kernel[b × bins + i]: what bin i adds to the mean of band b: the band's sum of the smoothed
    // unit impulse at i.
    std::vector<double> kernel(static_cast<std::size_t>(m_bands) * bins, 0.0);
    std::vector<float> smoothed(bins, 0.0f);
    for (std::uint32_t i = 0; i < bins; ++i) {
        HannSmoothImpulse(bins, halfWidth, i, smoothed.data());
        for (std::uint32_t k = 0; k < bins; ++k)
            kernel[static_cast<std::size_t>(k / width) * bins + i] += smoothed[k];
    }
    // Each band's covered bins, and the widest cover rounded up to whole vectors.
    std::vector<std::uint32_t> first(m_bands, 0);
    std::uint32_t widest = 1;
    for (std::uint32_t b = 0; b < m_bands; ++b) {
        const double* weights = kernel.data() + static_cast<std::size_t>(b) * bins;
        std::uint32_t lo = 0;
        while (lo + 1 < bins && weights[lo] == 0.0)
            ++lo;
        std::uint32_t hi = bins - 1;
        while (hi > lo && weights[hi] == 0.0)
            --hi;
        first[b] = lo;
        widest = std::max(widest, hi - lo + 1);
    }
    m_span = std::min(bins, (widest + kLanes - 1) / kLanes * kLanes);
    m_starts.assign(m_bands, 0);
    m_weights.assign(static_cast<std::size_t>(m_bands) * m_span, 0.0f);
    for (std::uint32_t b = 0; b < m_bands; ++b) {
        const std::uint32_t start = std::min(first[b], bins - m_span);
        const std::uint32_t binsInBand = std::min(bins, (b + 1) * width) - b * width;
        m_starts[b] = start;
        for (std::uint32_t j = 0; j < m_span; ++j)
            m_weights[static_cast<std::size_t>(b) * m_span + j] = static_cast<float>(
                kernel[static_cast<std::size_t>(b) * bins + start + j] / static_cast<double>(binsInBand));
    }
}

void BandMeans::Process(const float* row, float* means, std::uint32_t rows) const
{
    return Util::RunWide(
        [&](const float* row, float* means, std::uint32_t rows) QV_WIDE_BODY {
            const std::uint32_t span = m_span;
            const std::uint32_t total = rows * m_bands;
            if (span % kLanes != 0 || total < kLanes) {
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const float* x = row + static_cast<std::size_t>(r) * m_bins;
                    float* mean = means + static_cast<std::size_t>(r) * m_bands;
                    for (std::uint32_t b = 0; b < m_bands; ++b)
                        mean[b] =
                            WeightedSum(span, m_weights.data() + static_cast<std::size_t>(b) * span, x + m_starts[b]);
                }
                return;
            }
            // Eight means at a time, the rows' bands one after another; the last eight overlap the ones
            // before where the count is no multiple of eight.
            const EightInputs in{row, m_bins, m_bands, span, m_starts.data(), m_weights.data()};
            switch (span / kLanes) {
            case 1:
                return AllMeans<1>(in, total, means);
            case 2:
                return AllMeans<2>(in, total, means);
            case 3:
                return AllMeans<3>(in, total, means);
            case 4:
                return AllMeans<4>(in, total, means);
            case 5:
                return AllMeans<5>(in, total, means);
            case 6:
                return AllMeans<6>(in, total, means);
            default:
                return AllMeans<0>(in, total, means);
            }
        },
        row, means, rows);
}

} // namespace DSP
