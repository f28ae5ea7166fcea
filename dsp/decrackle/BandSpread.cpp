#include "dsp/decrackle/BandSpread.h"

#include "dsp/decrackle/HannSmooth.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>

namespace DSP {

namespace {

// Band values are written in blocks of this many floats (one vector store or two), the excess
// overwritten by the next band.
constexpr std::uint32_t kFillBlock = 8;

// The rows Weigh reads: per bin, the three band weights and the band values they weigh.
struct WeighInputs
{
    const float* previous;
    const float* own;
    const float* next;
    const float* before;
    const float* value;
    const float* after;
};

// dst = previous × before + own × value + next × after, bin by bin. Restrict pointers: the compiler
// would otherwise check the arrays against each other at run time.
[[gnu::always_inline]] inline void Weigh(std::uint32_t bins, const WeighInputs& in, float* __restrict dst)
{
    const float* __restrict previous = in.previous;
    const float* __restrict own = in.own;
    const float* __restrict next = in.next;
    const float* __restrict before = in.before;
    const float* __restrict value = in.value;
    const float* __restrict after = in.after;
    for (std::uint32_t k = 0; k < bins; ++k)
        dst[k] = previous[k] * before[k] + own[k] * value[k] + next[k] * after[k];
}

// blocks × kFillBlock copies of value from destination on.
[[gnu::always_inline]] inline void FillBlocks(std::uint32_t blocks, float value, float* destination)
{
    for (std::uint32_t j = 0; j < blocks * kFillBlock; j += kFillBlock)
        for (std::uint32_t i = 0; i < kFillBlock; ++i)
            destination[j + i] = value;
}

} // namespace

void BandSpread::Setup(std::uint32_t bins, std::uint32_t width, std::uint32_t halfWidth)
{
    m_bins = bins;
    m_width = std::max(1u, width);
    m_bands = (bins + m_width - 1) / m_width;
    m_previous.assign(bins, 0.0f);
    m_own.assign(bins, 0.0f);
    m_next.assign(bins, 0.0f);
    m_expanded.assign(static_cast<std::size_t>(m_bands + 2) * m_width + kFillBlock, 0.0f);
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

// Bin k of band b reads band b - 1 a band width below it and band b + 1 a band width above it (zeros
// beyond the first and the last band).
void BandSpread::Process(const float* bandValues, float* dst)
{
    return Util::RunWide(
        [&](const float* bandValues, float* dst) QV_WIDE_BODY {
            const std::uint32_t width = m_width;
            float* expanded = m_expanded.data() + width;
            // Whole blocks per band; a band of at most one block, as the narrow bands of the short levels are,
            // is a single store.
            const std::uint32_t blocks = (width + kFillBlock - 1) / kFillBlock;
            if (blocks == 1) {
                for (std::uint32_t b = 0; b < m_bands; ++b)
                    FillBlocks(1, bandValues[b], expanded + b * width);
            } else {
                for (std::uint32_t b = 0; b < m_bands; ++b)
                    FillBlocks(blocks, bandValues[b], expanded + b * width);
            }
            // The last band's excess is the zeros after it again.
            FillBlocks(blocks, 0.0f, expanded + m_bands * width);
            Weigh(m_bins,
                  {m_previous.data(), m_own.data(), m_next.data(), expanded - width, expanded, expanded + width}, dst);
        },
        bandValues, dst);
}

} // namespace DSP
