#include "dsp/decrackle/BandSpread.h"

#include "dsp/decrackle/HannSmooth.h"

#include <algorithm>

namespace DSP {

void BandSpread::Setup(std::uint32_t bins, std::uint32_t width, std::uint32_t halfWidth)
{
    m_bins = bins;
    m_width = std::max(1u, width);
    m_bands = (bins + m_width - 1) / m_width;
    m_previous.assign(bins, 0.0f);
    m_own.assign(bins, 0.0f);
    m_next.assign(bins, 0.0f);
    std::vector<float> indicator(bins);
    std::vector<float> smoothed(bins);
    for (std::uint32_t b = 0; b < m_bands; ++b) {
        const std::uint32_t first = b * m_width;
        const std::uint32_t end = std::min(bins, first + m_width);
        std::fill(indicator.begin(), indicator.end(), 0.0f);
        std::fill(indicator.begin() + first, indicator.begin() + end, 1.0f);
        HannSmooth(indicator.data(), smoothed.data(), bins, halfWidth);
        // Band b is the next band of the band before it, its own, and the previous of the one after.
        for (std::uint32_t k = 0; k < bins; ++k) {
            const std::uint32_t band = k / m_width;
            if (band + 1 == b)
                m_next[k] = smoothed[k];
            else if (band == b)
                m_own[k] = smoothed[k];
            else if (band == b + 1)
                m_previous[k] = smoothed[k];
        }
    }
}

void BandSpread::Process(const float* bandValues, float* dst) const
{
    const float* __restrict previous = m_previous.data();
    const float* __restrict own = m_own.data();
    const float* __restrict next = m_next.data();
    for (std::uint32_t b = 0; b < m_bands; ++b) {
        const float before = b > 0 ? bandValues[b - 1] : 0.0f;
        const float value = bandValues[b];
        const float after = b + 1 < m_bands ? bandValues[b + 1] : 0.0f;
        const std::uint32_t end = std::min(m_bins, (b + 1) * m_width);
        for (std::uint32_t k = b * m_width; k < end; ++k)
            dst[k] = previous[k] * before + own[k] * value + next[k] * after;
    }
}

} // namespace DSP
