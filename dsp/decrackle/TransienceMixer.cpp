#include "dsp/decrackle/TransienceMixer.h"

#include "dsp/decrackle/RoundHalfAway.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace DSP {

namespace {

// 0 up to 0.5, 1 from 1, linear between.
float FadeLow(float mask)
{
    return std::clamp(2.0f * (mask - 0.5f), 0.0f, 1.0f);
}

// 0 up to 1.5, 1 from 2.5, linear between.
float FadeHigh(float mask)
{
    return std::clamp(mask - 1.5f, 0.0f, 1.0f);
}

constexpr float kUpperMaskSplit = 1.5f;

} // namespace

std::vector<float> TransienceMixer::MakeKernel(std::uint32_t longest, std::uint32_t historyFrames)
{
    const std::uint32_t length = std::min(historyFrames / 2, longest) & ~1u;
    std::vector<float> kernel(length);
    const float n = static_cast<float>(length);
    for (std::uint32_t i = 0; i < length; ++i)
        kernel[i] = (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / n)) / n;
    return kernel;
}

void TransienceMixer::Setup(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock, float baseWindowSeconds,
                            std::uint32_t fftSize, std::uint32_t delayLine)
{
    m_transience.Setup(channels, sampleRate, maxBlock, std::min(baseWindowSeconds, kLongestWindowSeconds),
                       kReleaseSeconds, kOversampling, 0);
    m_transience.SetBinMap(fftSize);
    m_bins = fftSize / 2 + 1;
    m_onsetHop = std::max(1u, m_transience.GetHop());
    m_historyFrames = delayLine / m_onsetHop;
    if (m_historyFrames != 0)
        --m_historyFrames;
    const std::uint32_t blockFrames = maxBlock / m_onsetHop;
    m_frames = m_historyFrames + blockFrames;
    const auto frames = static_cast<std::int32_t>(m_frames);
    const auto bands = static_cast<std::int32_t>(m_transience.GetBandCount());
    m_globalOnset.Configure(static_cast<std::int32_t>(blockFrames), static_cast<std::int32_t>(m_historyFrames), true);
    m_onsets.Configure(frames, 0, bands, 0, true);
    m_smoothed.Configure(frames, 0, bands, 0, true);
    m_mask.Configure(frames, 0, static_cast<std::int32_t>(m_bins), 0, true);
    m_scratch.assign(m_frames, 0.0f);
    m_kernels[0] = MakeKernel(kLowKernelFrames, m_historyFrames);
    m_kernels[1] = MakeKernel(kHighKernelFrames, m_historyFrames);
    const std::int32_t split = RoundHalfAway(static_cast<float>(fftSize) * kSplitHz / sampleRate);
    m_splitBin = std::min(m_bins - 1, static_cast<std::uint32_t>(std::max(split, 0)));
    m_chunkFrames = 0;
}

void TransienceMixer::Reset()
{
    m_transience.Reset();
    m_globalOnset.Configure(m_globalOnset.GetLength(), m_globalOnset.GetHistory(), true);
    m_onsets.Fill(0.0f);
    m_smoothed.Fill(0.0f);
    m_mask.Fill(0.0f);
    std::fill(m_scratch.begin(), m_scratch.end(), 0.0f);
    m_chunkFrames = 0;
}

void TransienceMixer::MeasureChunk(const float* const* in, std::uint32_t count, std::uint32_t inOffset)
{
    m_chunkFrames = 0;
    const std::uint32_t newFrames = count / m_onsetHop;
    if (newFrames == 0 || count % m_onsetHop != 0 || m_historyFrames + newFrames > m_frames)
        return;
    const std::uint32_t k = m_historyFrames;
    m_transience.Measure(in, count, inOffset, m_globalOnset.GetData() + k, m_onsets.GetChannelPointers() + k);
    for (std::uint32_t band = 0; band < m_transience.GetBandCount(); ++band)
        SmoothBand(band, newFrames);
    const std::uint32_t first = k - static_cast<std::uint32_t>(m_kernels[0].size());
    m_transience.BandsToBins(m_smoothed.GetChannelPointers() + first, m_mask.GetChannelPointers() + first, newFrames);
    m_chunkFrames = newFrames;
}

// A centred running maximum over n onset frames into the scratch frames k - n/2 - n ... k + o - n/2 - 1,
// then the kernel-weighted sum of n maxima, centred, into the smoothed frames k - n ... k + o - n - 1.
// "Centred" takes the n frames from t - n/2.
void TransienceMixer::SmoothBand(std::uint32_t band, std::uint32_t newFrames)
{
    const std::vector<float>& kernel = m_kernels[band <= kLastLowBand ? 0 : 1];
    const std::uint32_t n = static_cast<std::uint32_t>(kernel.size());
    const std::uint32_t k = m_historyFrames;
    float* const* onsets = m_onsets.GetChannelPointers();
    float* const* smoothed = m_smoothed.GetChannelPointers();
    const std::uint32_t maxFirst = k - n / 2 - n;
    for (std::uint32_t t = maxFirst; t < k + newFrames - n / 2; ++t) {
        float peak = n != 0 ? -std::numeric_limits<float>::infinity() : 0.0f;
        for (std::uint32_t m = 0; m < n; ++m)
            peak = std::max(peak, onsets[t - n / 2 + m][band]);
        m_scratch[t] = peak;
    }
    for (std::uint32_t t = k - n; t < k + newFrames - n; ++t) {
        float sum = 0.0f;
        for (std::uint32_t m = 0; m < n; ++m)
            sum += kernel[m] * m_scratch[t - n / 2 + m];
        smoothed[t][band] = sum;
    }
}

void TransienceMixer::Mix(const float* const* levels, float* mix, std::uint32_t chunkSample) const
{
    const std::uint32_t row = std::min(chunkSample / m_onsetHop, m_frames - 1);
    const float* mask = m_mask.GetChannel(static_cast<std::int32_t>(row));
    const float* level0 = levels[0];
    const float* level1 = levels[1];
    const float* level2 = levels[2];
    const float* level3 = levels[3];
    for (std::uint32_t bin = 0; bin < m_splitBin; ++bin) {
        const float x = FadeLow(mask[bin]);
        for (std::uint32_t n = 2 * bin; n < 2 * bin + 2; ++n)
            mix[n] = x * level1[n] + (1.0f - x) * level0[n];
    }
    for (std::uint32_t bin = m_splitBin; bin < m_bins; ++bin) {
        const float value = mask[bin];
        if (value < kUpperMaskSplit) {
            const float x = FadeLow(value);
            for (std::uint32_t n = 2 * bin; n < 2 * bin + 2; ++n)
                mix[n] = (1.0f - x) * level1[n] + x * level2[n];
        } else {
            const float y = FadeHigh(value);
            for (std::uint32_t n = 2 * bin; n < 2 * bin + 2; ++n)
                mix[n] = (1.0f - y) * level2[n] + y * level3[n];
        }
    }
}

void TransienceMixer::KeepHistory(DataTail& table, std::uint32_t shift, std::uint32_t keep)
{
    const auto floats = static_cast<std::uint32_t>(table.GetLength());
    float* const* rows = table.GetChannelPointers();
    for (std::uint32_t t = 0; t < keep; ++t)
        Util::CopyFloat(floats, rows[t + shift], rows[t]);
}

void TransienceMixer::EndChunk()
{
    const std::uint32_t shift = m_chunkFrames;
    if (shift == 0)
        return;
    m_globalOnset.SetFill(static_cast<std::int32_t>(m_historyFrames + shift));
    m_globalOnset.Advance(static_cast<std::int32_t>(shift));
    KeepHistory(m_onsets, shift, m_historyFrames);
    KeepHistory(m_smoothed, shift, m_historyFrames);
    KeepHistory(m_mask, shift, m_historyFrames);
    m_chunkFrames = 0;
}

} // namespace DSP
