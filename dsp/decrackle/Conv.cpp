#include "dsp/decrackle/Conv.h"

#include "dsp/decrackle/ClampedCount.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>

namespace DSP {

void Conv<float>::Setup(std::int32_t index, const float* taps, std::int32_t count, std::int32_t length, bool reset)
{
    if (taps == nullptr || count < 1 || index < 0 || index >= count || length < 1)
        return;
    m_filters.resize(ClampedSize(count));
    for (AlignedVector& filter : m_filters)
        filter.resize(ClampedSize(length), 0.0f);
    Util::CopyFloat(ClampedCount(length), taps, m_filters[index].data());

    if (length != m_length) {
        std::int32_t size = kMinFFTSize;
        while (size < 2 * length - 1)
            size *= 2;
        m_fftSize = size;
        m_hop = size - length + 1;
        m_length = length;
        m_fft = std::make_unique<FFTImpl<float>>(static_cast<std::uint32_t>(size));
    }
    const std::size_t points = ClampedSize(m_fftSize);
    for (AlignedVector& history : m_histories) {
        if (reset)
            history.assign(points, 0.0f);
        else
            history.resize(points, 0.0f);
    }
    m_time.resize(points);
    m_spectra.resize(ClampedSize(count));
    for (AlignedVector& spectrum : m_spectra)
        spectrum.resize(points + 2, 0.0f);
    m_inputSpectrum.resize(points + 2);
    m_product.resize(points + 2);

    Util::ZeroFloat(ClampedCount(m_fftSize), m_time.data());
    Util::CopyFloat(ClampedCount(length), taps, m_time.data());
    m_fft->Forward(m_time.data(), m_spectra[index].data());
}

void Conv<float>::Process(const float* const* in, std::int32_t n, float* const* const* out, std::int32_t inputOffset,
                          std::int32_t outputOffset)
{
    if (!m_fft || m_filters.empty() || n <= 0)
        return;
    for (std::int32_t c = 0; c < m_channels; ++c) {
        for (std::int32_t start = 0; start < n; start += m_hop) {
            const std::int32_t count = std::min(m_hop, n - start);
            ProcessChunk(c, in[c] + inputOffset + start, count, out, outputOffset + start);
        }
    }
}

// The history holds the last L - 1 inputs, then the chunk: the outputs from position L - 1 on are free
// of wrap-around.
void Conv<float>::ProcessChunk(std::int32_t channel, const float* input, std::int32_t count, float* const* const* out,
                               std::int32_t at)
{
    float* history = m_histories[channel].data();
    const std::int32_t kept = m_length - 1;
    const auto bins = static_cast<std::uint32_t>(m_fftSize / 2 + 1);
    Util::CopyFloat(ClampedCount(count), input, history + kept);
    Util::ZeroFloat(ClampedCount(m_hop - count), history + kept + count);
    const bool single = m_filters.size() == 1;
    m_fft->Forward(history, single ? m_product.data() : m_inputSpectrum.data());
    for (std::size_t f = 0; f < m_filters.size(); ++f) {
        if (single)
            Util::MultiplyComplexInPlace(bins, m_spectra[f].data(), m_product.data());
        else
            Util::MultiplyComplex(bins, m_inputSpectrum.data(), m_spectra[f].data(), m_product.data());
        m_fft->Inverse(m_product.data(), m_time.data());
        Util::CopyFloat(ClampedCount(count), m_time.data() + (m_fftSize - m_hop), out[f][channel] + at);
    }
    Util::MoveFloat(ClampedCount(kept), history + count, history);
}

void Conv<float>::Reset(std::int32_t channels)
{
    m_channels = std::max(channels, 0);
    m_histories.resize(ClampedSize(m_channels));
    for (AlignedVector& history : m_histories)
        history.assign(ClampedSize(m_fftSize), 0.0f);
}

} // namespace DSP
