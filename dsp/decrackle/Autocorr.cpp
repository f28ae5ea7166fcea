#include "dsp/decrackle/Autocorr.h"

#include "dsp/decrackle/WideKernel.h"
#include "qvbase/util/KitFFT.h"
#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace DSP {

namespace {

constexpr std::uint32_t kMinFFTSize = 8;
constexpr std::uint64_t kMaxFFTSize = std::uint64_t{1} << Util::FFT::kMaxOrder;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kSmallestCorrelation = 1e-12f;

float FlushBelowNormal(float value)
{
    return std::fabs(value) < FLT_MIN ? 0.0f : value;
}

// Values below the normal range flushed to 0, then scaled.
DECRACKLE_WIDE_KERNEL
void FlushAndScale(std::uint32_t count, const float* values, const float* scales, float* destination)
{
    for (std::uint32_t i = 0; i < count; ++i)
        destination[i] = FlushBelowNormal(values[i]) * scales[i];
}

DECRACKLE_WIDE_KERNEL
void MultiplyInto(std::uint32_t count, const float* a, const float* b, float* destination)
{
    for (std::uint32_t i = 0; i < count; ++i)
        destination[i] = a[i] * b[i];
}

// re² + im² of count interleaved complex values.
DECRACKLE_WIDE_KERNEL
void PowerSpectrumInto(std::uint32_t count, const float* spectrum, float* destination)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float re = spectrum[2 * i];
        const float im = spectrum[2 * i + 1];
        destination[i] = re * re + im * im;
    }
}

// The pairs (j, n − j), 0 < j < n / 2, of y folded in place around their mean with the sine table;
// each pair's difference times the cosine kept, in double precision, for the odd outputs' sum.
DECRACKLE_WIDE_KERNEL
void FoldPairs(std::size_t n, const float* sine, const double* cosine, float* y, double* terms)
{
    for (std::size_t j = 1; j < n / 2; ++j) {
        const float low = y[j];
        const float high = y[n - j];
        const float mean = 0.5f * (low + high);
        const float difference = low - high;
        y[j] = mean - sine[j] * difference;
        y[n - j] = mean + sine[j] * difference;
        terms[j] = cosine[j] * static_cast<double>(difference);
    }
}

} // namespace

void Autocorr::Setup(std::uint32_t length, std::int32_t maxLag, bool keepSecondSpectrum)
{
    const std::uint64_t span = std::uint64_t{length} + (maxLag < 0 ? length : static_cast<std::uint32_t>(maxLag));
    std::uint64_t fftSize = kMinFFTSize;
    while (fftSize < span && fftSize <= kMaxFFTSize)
        fftSize *= 2;
    if (fftSize > kMaxFFTSize)
        throw std::length_error("Autocorr: window and lag exceed the largest FFT");

    m_length = length;
    m_fftSize = static_cast<std::uint32_t>(fftSize);
    m_spectrumBins = m_fftSize / 2 + 1;
    m_fft.SetSize(m_fftSize);
    m_halfFft.SetSize(m_fftSize / 2);

    m_window.resize(length);
    for (std::uint32_t t = 0; t < length; ++t)
        m_window[t] = 1.0f - std::cos(kTwoPi * (static_cast<float>(t) + 0.5f) / static_cast<float>(length));

    m_input.assign(m_fftSize, 0.0f);
    m_zeroFrom = 0;
    m_work.assign(m_fftSize, 0.0f);
    m_spectrum.assign(m_fftSize + 2, 0.0f);
    if (keepSecondSpectrum)
        m_secondSpectrum.assign(m_fftSize + 2, 0.0f);
    else
        m_secondSpectrum.clear();

    const std::uint32_t half = m_fftSize / 2;
    m_sineTable.resize(half);
    m_cosineTable.resize(half);
    m_oddTerms.assign(half, 0.0);
    for (std::uint32_t j = 0; j < half; ++j) {
        const float angle = static_cast<float>(j) * kPi / static_cast<float>(half);
        m_sineTable[j] = std::sin(angle);
        m_cosineTable[j] = static_cast<double>(std::cos(angle));
    }

    BuildWindowCorrection();
}

// The window's own autocorrelation, computed with the correction still 1, becomes its inverse.
void Autocorr::BuildWindowCorrection()
{
    m_inverseWindowCorrelation.assign(std::size_t{2} * m_length, 1.0f);
    if (m_length == 0)
        return;
    const std::vector<float> ones(m_length, 1.0f);
    std::vector<float> own(m_length, 0.0f);
    Compute(ones.data(), own.data(), -1, -1, true);
    for (std::uint32_t tau = 0; tau < m_length; ++tau) {
        const float inverse = 1.0f / std::max(own[tau], kSmallestCorrelation);
        m_inverseWindowCorrelation[m_length + tau] = inverse;
        m_inverseWindowCorrelation[m_length - tau] = inverse;
    }
}

void Autocorr::Compute(const float* source, float* destination, std::int32_t maxLag, std::int32_t length,
                       bool applyWindow)
{
    if (m_fftSize == 0 || source == nullptr || destination == nullptr)
        return;
    const std::uint32_t used =
        length < 0 ? m_length : std::min(static_cast<std::uint32_t>(length), m_length);
    if (used == 0)
        return;
    const std::uint32_t lag =
        maxLag < 0 || static_cast<std::uint32_t>(maxLag) >= used ? used - 1 : static_cast<std::uint32_t>(maxLag);

    // The input's tail past the values stays zero from one call to the next.
    float* input = m_input.data();
    if (applyWindow && used == m_length)
        MultiplyInto(used, source, m_window.data(), input);
    else
        Util::CopyFloat(used, source, input);
    if (used < m_zeroFrom)
        Util::ZeroFloat(m_zeroFrom - used, input + used);
    m_zeroFrom = used;

    m_fft.Forward(input, m_spectrum.data());
    CosineTransform(std::min(lag, m_fftSize / 2));

    // The circular autocorrelation is even: lags past half the FFT mirror to fftSize − τ.
    const std::uint32_t half = m_fftSize / 2;
    const float* y = m_work.data();
    const float* inverse = m_inverseWindowCorrelation.data() + used;
    FlushAndScale(std::min(lag, half) + 1, y, inverse, destination);
    for (std::uint32_t tau = half + 1; tau <= lag; ++tau)
        destination[tau] = FlushBelowNormal(y[m_fftSize - tau]) * inverse[tau];
}

// The power spectrum P[0 … n] (n = fftSize / 2) of the forward spectrum becomes its cosine transform
// C[τ] = ½ P[0] + ½ (−1)^τ P[n] + Σ_{j=1..n−1} P[j] cos(πjτ / n), which is n times the circular
// autocorrelation, written to work[0 … last]. The pairs (j, n − j) are folded into one real sequence
// whose n-point FFT gives the even outputs as real parts; the odd outputs follow from the imaginary
// parts by a running sum.
void Autocorr::CosineTransform(std::uint32_t last)
{
    const std::uint32_t n = m_fftSize / 2;
    float* y = m_work.data();
    const double* terms = m_oddTerms.data();
    PowerSpectrumInto(n + 1, m_spectrum.data(), y);
    double sum = 0.5 * (static_cast<double>(y[0]) - y[n]);
    y[0] = 0.5f * (y[0] + y[n]);
    FoldPairs(n, m_sineTable.data(), m_cosineTable.data(), y, m_oddTerms.data());
#pragma GCC unroll 4
    for (std::uint32_t j = 1; j < n / 2; ++j)
        sum += terms[j];

    m_halfFft.Forward(y, m_spectrum.data());
    const float* folded = m_spectrum.data();
    for (std::uint32_t k = 0; 2 * k <= last; ++k)
        y[2 * k] = folded[2 * k];
    for (std::uint32_t k = 0; 2 * k + 1 <= last; ++k) {
        if (k > 0)
            sum -= folded[2 * k + 1];
        y[2 * k + 1] = static_cast<float>(sum);
    }
}

} // namespace DSP
