#pragma once

// DSP::Autocorr: the autocorrelation of a Hann-windowed block through one real FFT, its power
// spectrum and a cosine transform evaluated with a real FFT of half the size, each lag divided by
// the window's own autocorrelation at that lag. So r[τ] = Σ y[t] y[t + τ] / Σ w[t] w[t + τ].
// Sized in Setup; Compute allocates nothing. Owned by one processor; no locking.

#include "dsp/decrackle/RealFFT.h"
#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <vector>

namespace DSP {

class Autocorr
{
public:
    virtual ~Autocorr() = default;

    // Window length, largest lag (−1: the window length), and whether to keep a second spectrum
    // buffer for the caller.
    void Setup(std::uint32_t length, std::int32_t maxLag, bool keepSecondSpectrum);

    // r[0 … maxLag] of the length values at source. length −1 means the set-up length (a longer one
    // is cut to it); maxLag −1 or not below length means length − 1. The window is applied only at
    // the set-up length. Nothing happens before Setup.
    void Compute(const float* source, float* destination, std::int32_t maxLag = -1, std::int32_t length = -1,
                 bool applyWindow = true);

    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetFFTSize() const { return m_fftSize; }
    std::uint32_t GetSpectrumBins() const { return m_spectrumBins; }
    const float* GetWindow() const { return m_window.data(); }
    // fftSize + 2 floats when asked for in Setup, else null.
    float* GetSecondSpectrum() { return m_secondSpectrum.empty() ? nullptr : m_secondSpectrum.data(); }

private:
    void BuildWindowCorrection();
    // The cosine transform of the power spectrum in m_spectrum, outputs 0 … last into m_work.
    void CosineTransform(std::uint32_t last);

    std::uint32_t m_length = 0;
    std::uint32_t m_fftSize = 0;
    std::uint32_t m_spectrumBins = 0;
    RealFFT m_fft;
    RealFFT m_halfFft;
    AlignedVector m_input;
    std::uint32_t m_zeroFrom = 0; // m_input is zero from here on
    AlignedVector m_work;
    AlignedVector m_window;
    AlignedVector m_inverseWindowCorrelation; // entry length + τ serves lag τ
    AlignedVector m_spectrum;
    AlignedVector m_secondSpectrum;
    AlignedVector m_sineTable;
    std::vector<double> m_cosineTable;
};

} // namespace DSP
