#pragma once

// Fir: designs linear-phase FIR filters from magnitude (and optionally phase) responses on the real
// FFT's bin grid. Keeps its FFT set-ups by size, so designing again with a size already prepared
// creates none. Set-up code; one thread at a time.

#include "qvbase/util/KitFFT.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Fir
{
public:
    // Prepares real-FFT set-ups of n and 2n points for each real size and a complex set-up of each
    // complex size.
    Fir(const std::vector<std::int32_t>& realSizes, const std::vector<std::int32_t>& complexSizes);

    Fir(const Fir&) = delete;
    Fir& operator=(const Fir&) = delete;

    // Real-FFT set-ups of n and 2n points.
    void Prepare(std::int32_t n);
    // When none is stored under n: a set-up of order ceil(log2 n), stored under n, the work buffer
    // grown to its need.
    void PrepareRealFFT(std::int32_t n);
    void PrepareComplexFFT(std::int32_t n);
    // The set-up stored under exactly n, or null.
    IPP::FFTState_Float* GetRealFFT(std::int32_t n) const;
    IPP::FFTState_Complex_Double_Deinterleaved* GetComplexFFT(std::int32_t n) const;
    std::uint8_t* GetWorkBuffer() { return m_realWork.data(); }

    // From L/2 + 1 magnitudes (and phases in radians, or none for zero phase) the impulse response of
    // an inverse real FFT of L points, written into taps:
    // - length 0: a symmetric impulse of L - 1 taps centred on L/2 - 1, then one zero tap (L taps);
    // - odd length n: n taps symmetric about n/2;
    // - even length n: the n taps around time 0, not symmetrised.
    // The taps are then Kaiser windowed with beta = windowParam. Nothing is written when no set-up of
    // L points is stored or the length exceeds L.
    void Design(const float* magnitudes, std::int32_t L, float windowParam, float* taps, const float* phases,
                std::int32_t length);

    // taps[c] = x[0], taps[c ± k] = (x[k] + x[L - k]) / 2 for k = 1 ... c.
    static void MakeSymmetric(const float* x, std::int32_t L, std::int32_t centre, float* taps);
    // Kaiser window of parameter beta, unnormalised, over n taps.
    static void ApplyWindow(float* taps, std::int32_t n, float parameter);

private:
    std::vector<std::uint8_t> m_realWork;
    std::vector<std::uint8_t> m_complexWork;
    std::map<std::int32_t, std::shared_ptr<IPP::FFTState_Float>> m_realFFTs;
    std::map<std::int32_t, std::shared_ptr<IPP::FFTState_Complex_Double_Deinterleaved>> m_complexFFTs;
};
