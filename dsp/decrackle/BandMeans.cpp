#include "dsp/decrackle/BandMeans.h"

#include "dsp/decrackle/HannSmooth.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cstring>

namespace DSP {

namespace {

// Lane sums per weighted sum: one eight-lane vector (two four-lane ones in the baseline variant,
// the same roundings).
using Lanes = float __attribute__((vector_size(32)));
constexpr std::uint32_t kLanes = sizeof(Lanes) / sizeof(float);

// Σ weights[j] × x[j] over span values: a sum per lane over whole blocks of lanes, the lanes added in
// order, then the rest one by one.
[[gnu::always_inline]] inline float WeightedSum(std::uint32_t span, const float* weights, const float* x)
{
    Lanes sums = {};
    std::uint32_t j = 0;
    for (; j + kLanes <= span; j += kLanes) {
        Lanes w;
        Lanes v;
        std::memcpy(&w, weights + j, sizeof w);
        std::memcpy(&v, x + j, sizeof v);
        sums += w * v;
    }
    float total = 0.0f;
    for (std::uint32_t l = 0; l < kLanes; ++l)
        total += sums[l];
    for (; j < span; ++j)
        total += weights[j] * x[j];
    return total;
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

QV_WIDE_KERNEL
void BandMeans::Process(const float* row, float* means, std::uint32_t rows) const
{
    const std::uint32_t span = m_span;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const float* x = row + static_cast<std::size_t>(r) * m_bins;
        float* mean = means + static_cast<std::size_t>(r) * m_bands;
        for (std::uint32_t b = 0; b < m_bands; ++b)
            mean[b] = WeightedSum(span, m_weights.data() + static_cast<std::size_t>(b) * span, x + m_starts[b]);
    }
}

} // namespace DSP
