#pragma once

// IPP::FFTImpl<IPP::FFTState_Float, float> and DSP::FFTImpl<float>: one real single-precision FFT
// set-up of the kit with its own work buffer, for the smallest order whose power of two reaches the
// size given at construction. Forward is unscaled (N + 2 floats out), Inverse scaled by 1/N. Not
// copyable; used by one thread at a time.

#include "dsp/decrackle/RealFFT.h"
#include "qvbase/util/KitFFT.h"

#include <cstdint>

namespace IPP {

template <typename SetupType, typename T>
class FFTImpl;

template <>
class FFTImpl<FFTState_Float, float>
{
public:
    explicit FFTImpl(std::uint32_t size) { m_fft.SetSize(size); }
    virtual ~FFTImpl() = default;

    FFTImpl(const FFTImpl&) = delete;
    FFTImpl& operator=(const FFTImpl&) = delete;

    void Forward(const float* source, float* destination) { m_fft.Forward(source, destination); }
    void Inverse(const float* source, float* destination) { m_fft.Inverse(source, destination); }

    int GetOrder() const { return m_fft.GetOrder(); }
    std::uint32_t GetPoints() const { return m_fft.GetPoints(); }
    const FFTState_Float* GetSpec() const { return m_fft.GetSpec(); }

private:
    DSP::RealFFT m_fft;
};

} // namespace IPP

namespace DSP {

template <typename T>
class FFTImpl;

template <>
class FFTImpl<float> : public IPP::FFTImpl<IPP::FFTState_Float, float>
{
public:
    using IPP::FFTImpl<IPP::FFTState_Float, float>::FFTImpl;
};

} // namespace DSP
