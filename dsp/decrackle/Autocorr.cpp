#include "dsp/decrackle/Autocorr.h"

#include "dsp/decrackle/FourWaySum.h"
#include "qvbase/util/KitFFT.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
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
void FlushAndScale(std::uint32_t count, const float* values, const float* scales, float* destination)
{
    return Util::RunWide(
        [&](std::uint32_t count, const float* values, const float* scales, float* destination) QV_WIDE_BODY {
            for (std::uint32_t i = 0; i < count; ++i)
                destination[i] = FlushBelowNormal(values[i]) * scales[i];
        },
        count, values, scales, destination);
}

// re² + im² of the interleaved complex value at bin.
inline float PowerAt(const float* spectrum, std::size_t bin)
{
    const float re = spectrum[2 * bin];
    const float im = spectrum[2 * bin + 1];
    return re * re + im * im;
}

// One pair (j, n − j) of powers folded into y; its difference times the cosine, in double precision,
// is the pair's term of the odd outputs' sum.
inline double FoldPair(std::size_t n, std::size_t j, float low, float high, const float* sine, const double* cosine,
                       float* y)
{
    const float mean = 0.5f * (low + high);
    const float difference = low - high;
    y[j] = mean - sine[j] * difference;
    y[n - j] = mean + sine[j] * difference;
    return cosine[j] * static_cast<double>(difference);
}

// Pairs j … j + 7 as FoldPair folds them, their terms into terms[0 … 7]: the powers of bins j … j + 7
// and n − j … n − j − 7 from two vectors of four bins each, the high ones in reverse order.
[[gnu::always_inline]] inline void FoldPowerEight(std::size_t n, std::size_t j, const float* spectrum,
                                                  const float* sine, const double* cosine, float* y, double* terms)
{
    using Lanes = FloatLanes<8>::Type;
    using Quarter = FloatLanes<4>::Type;
    using Doubles = double __attribute__((vector_size(32)));
    Lanes lowFirst;
    Lanes lowSecond;
    LoadVectors(lowFirst, lowSecond, spectrum + 2 * j, spectrum + 2 * j + 8);
    Lanes highFirst;
    Lanes highSecond;
    LoadVectors(highFirst, highSecond, spectrum + 2 * (n - j - 7), spectrum + 2 * (n - j - 7) + 8);
    lowFirst *= lowFirst;
    lowSecond *= lowSecond;
    highFirst *= highFirst;
    highSecond *= highSecond;
    // re² + im² of each bin; the high bins from n − j down.
    const Lanes low = __builtin_shufflevector(lowFirst, lowSecond, 0, 2, 4, 6, 8, 10, 12, 14) +
                      __builtin_shufflevector(lowFirst, lowSecond, 1, 3, 5, 7, 9, 11, 13, 15);
    const Lanes high = __builtin_shufflevector(highFirst, highSecond, 14, 12, 10, 8, 6, 4, 2, 0) +
                       __builtin_shufflevector(highFirst, highSecond, 15, 13, 11, 9, 7, 5, 3, 1);
    Lanes sines;
    std::memcpy(&sines, sine + j, sizeof sines);
    const Lanes mean = 0.5f * (low + high);
    const Lanes difference = low - high;
    const Lanes below = mean - sines * difference;
    const Lanes aboveForward = mean + sines * difference;
    const Lanes above = __builtin_shufflevector(aboveForward, aboveForward, 7, 6, 5, 4, 3, 2, 1, 0);
    std::memcpy(y + j, &below, sizeof below);
    std::memcpy(y + (n - j - 7), &above, sizeof above);
    Doubles cosinesFirst;
    Doubles cosinesSecond;
    LoadVectors(cosinesFirst, cosinesSecond, cosine + j, cosine + j + 4);
    const Quarter differenceFirst = __builtin_shufflevector(difference, difference, 0, 1, 2, 3);
    const Quarter differenceSecond = __builtin_shufflevector(difference, difference, 4, 5, 6, 7);
    const Doubles termsFirst = cosinesFirst * __builtin_convertvector(differenceFirst, Doubles);
    const Doubles termsSecond = cosinesSecond * __builtin_convertvector(differenceSecond, Doubles);
    std::memcpy(terms, &termsFirst, sizeof termsFirst);
    std::memcpy(terms + 4, &termsSecond, sizeof termsSecond);
}

// The power spectrum's pairs (j, n − j), 0 < j < n / 2, of the interleaved spectrum folded into y
// around their mean with the sine table, their terms added to sum one by one in the order of j. One
// pass, eight pairs at a time; the last eight end at the last pair, overlapping pairs already done
// (written again with the same values: the spectrum is only read; their terms are not added again).
double FoldPowerPairs(std::size_t n, const float* spectrum, const float* sine, const double* cosine, float* y,
                      double sum)
{
    return Util::RunWide(
        [&](std::size_t n, const float* spectrum, const float* sine, const double* cosine, float* y, double sum)
            QV_WIDE_BODY {
                const std::size_t half = n / 2;
                if (half < 9) {
                    for (std::size_t j = 1; j < half; ++j)
                        sum += FoldPair(n, j, PowerAt(spectrum, j), PowerAt(spectrum, n - j), sine, cosine, y);
                    return sum;
                }
                double terms[8];
                std::size_t j = 1;
                for (; j + 8 <= half; j += 8) {
                    FoldPowerEight(n, j, spectrum, sine, cosine, y, terms);
                    for (const double term : terms)
                        sum += term;
                }
                const std::size_t last = half - 8;
                FoldPowerEight(n, last, spectrum, sine, cosine, y, terms);
                for (std::size_t i = j - last; i < 8; ++i)
                    sum += terms[i];
                return sum;
            },
        n, spectrum, sine, cosine, y, sum);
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
    m_fft.SetPackedSize(m_fftSize);
    m_halfFft.SetPackedSize(m_fftSize / 2);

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
    const std::uint32_t used = length < 0 ? m_length : std::min(static_cast<std::uint32_t>(length), m_length);
    if (used == 0)
        return;
    const std::uint32_t lag =
        maxLag < 0 || static_cast<std::uint32_t>(maxLag) >= used ? used - 1 : static_cast<std::uint32_t>(maxLag);

    // The input's tail past the values stays zero from one call to the next.
    float* input = m_input.data();
    if (applyWindow && used == m_length)
        Util::Multiply(used, source, m_window.data(), input);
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
    const float* spectrum = m_spectrum.data();
    const float lowest = PowerAt(spectrum, 0);
    const float highest = PowerAt(spectrum, n);
    double sum = 0.5 * (static_cast<double>(lowest) - highest);
    y[0] = 0.5f * (lowest + highest);
    y[n / 2] = PowerAt(spectrum, n / 2);
    sum = FoldPowerPairs(n, spectrum, m_sineTable.data(), m_cosineTable.data(), y, sum);

    m_halfFft.Forward(y, m_spectrum.data());
    // Output 2k is the real part of bin k, output 2k + 1 the running sum less the imaginary parts of
    // bins 1 … k, in one pass over the bins.
    const float* folded = m_spectrum.data();
    y[0] = folded[0];
    if (last == 0)
        return;
    y[1] = static_cast<float>(sum);
    std::uint32_t k = 1;
    for (; 2 * k + 1 <= last; ++k) {
        y[2 * k] = folded[2 * k];
        sum -= folded[2 * k + 1];
        y[2 * k + 1] = static_cast<float>(sum);
    }
    if (2 * k == last)
        y[2 * k] = folded[2 * k];
}

} // namespace DSP
