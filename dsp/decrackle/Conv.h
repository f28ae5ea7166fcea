#pragma once

// DSP::Conv<float>: overlap-save convolution of every channel with each filter of a set of equally
// long FIR filters, one FFT of F >= 2L - 1 points per hop of F - L + 1 samples. The output of a
// sample is available in the call that delivers it. Set up, then driven by one thread; no lock.

#include "dsp/decrackle/FFTImpl.h"
#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

template <typename T>
class Conv;

template <>
class Conv<float>
{
public:
    static constexpr std::int32_t kMinFFTSize = 8;

    Conv() = default;
    virtual ~Conv() = default;

    // count filters of length taps each; the taps go into filter index. A new length picks the FFT
    // size and hop anew. With reset every channel's input history is cleared.
    void Setup(std::int32_t index, const float* taps, std::int32_t count, std::int32_t length, bool reset);
    // out[f] is filter f's array of channel pointers; input is read from in[c] + inputOffset and
    // output written to out[f][c] + outputOffset.
    void Process(const float* const* in, std::int32_t n, float* const* const* out, std::int32_t inputOffset,
                 std::int32_t outputOffset);
    // The channel count; every channel's history back to silence.
    void Reset(std::int32_t channels);

    std::int32_t GetChannels() const { return m_channels; }
    std::int32_t GetFFTSize() const { return m_fftSize; }
    std::int32_t GetHop() const { return m_hop; }
    std::int32_t GetFilterCount() const { return static_cast<std::int32_t>(m_filters.size()); }

private:
    void ProcessChunk(std::int32_t channel, const float* input, std::int32_t count, float* const* const* out,
                      std::int32_t at);

    std::int32_t m_channels = 0;
    std::int32_t m_fftSize = 0;
    std::int32_t m_hop = 0;
    std::int32_t m_length = 0;
    std::vector<AlignedVector> m_filters;
    std::vector<AlignedVector> m_spectra;
    AlignedVector m_time;
    AlignedVector m_product;
    AlignedVector m_inputSpectrum;
    std::vector<AlignedVector> m_histories;
    std::unique_ptr<FFTImpl<float>> m_fft;
};

} // namespace DSP
