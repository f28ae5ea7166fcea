#include "dsp/decrackle/Autocorr.h"

#include "dsp/decrackle/RealFFT.h"
#include "LpcTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using DSP::Autocorr;
using LpcTestSignals::Noise;

double HannPeak2(std::uint32_t t, std::uint32_t length)
{
    return 1.0 - std::cos(2.0 * M_PI * (t + 0.5) / length);
}

// Σ y[t] y[t + τ] / Σ w[t] w[t + τ] in double, y = x × w when windowed.
std::vector<double> Reference(const std::vector<float>& x, std::uint32_t maxLag, bool windowed)
{
    const auto length = static_cast<std::uint32_t>(x.size());
    std::vector<double> r(maxLag + 1);
    for (std::uint32_t tau = 0; tau <= maxLag; ++tau) {
        double signal = 0.0;
        double window = 0.0;
        for (std::uint32_t t = 0; t + tau < length; ++t) {
            const double w0 = HannPeak2(t, length);
            const double w1 = HannPeak2(t + tau, length);
            signal += windowed ? x[t] * w0 * x[t + tau] * w1 : static_cast<double>(x[t]) * x[t + tau];
            window += w0 * w1;
        }
        r[tau] = signal / window;
    }
    return r;
}

// The autocorrelation computed the plain way, with the window, tables and transforms of an Autocorr:
// the whole padded block transformed, its whole power spectrum and every output of the cosine
// transform formed, then the lags read from them and divided by the window's own autocorrelation.
class PlainAutocorr
{
public:
    explicit PlainAutocorr(const Autocorr& sized)
        : m_length(sized.GetLength()),
          m_fftSize(sized.GetFFTSize()),
          m_window(sized.GetWindow(), sized.GetWindow() + m_length)
    {
        m_fft.SetPackedSize(m_fftSize);
        m_halfFft.SetPackedSize(m_fftSize / 2);
        m_work.assign(m_fftSize, 0.0f);
        m_spectrum.assign(m_fftSize + 2, 0.0f);
        const std::uint32_t half = m_fftSize / 2;
        for (std::uint32_t j = 0; j < half; ++j) {
            const float angle = static_cast<float>(j) * 3.14159265f / static_cast<float>(half);
            m_sine.push_back(std::sin(angle));
            m_cosine.push_back(std::cos(angle));
        }
        m_inverse.assign(2 * m_length, 1.0f);
        const std::vector<float> ones(m_length, 1.0f);
        const std::vector<float> own = Compute(ones.data(), -1, -1, true);
        for (std::uint32_t tau = 0; tau < m_length; ++tau) {
            const float inverse = 1.0f / std::max(own[tau], 1e-12f);
            m_inverse[m_length + tau] = inverse;
            m_inverse[m_length - tau] = inverse;
        }
    }

    std::vector<float> Compute(const float* source, std::int32_t maxLag, std::int32_t length, bool applyWindow)
    {
        const std::uint32_t used = length < 0 ? m_length : std::min(static_cast<std::uint32_t>(length), m_length);
        const std::uint32_t lag =
            maxLag < 0 || static_cast<std::uint32_t>(maxLag) >= used ? used - 1 : static_cast<std::uint32_t>(maxLag);
        std::fill(m_work.begin(), m_work.end(), 0.0f);
        for (std::uint32_t t = 0; t < used; ++t)
            m_work[t] = applyWindow && used == m_length ? source[t] * m_window[t] : source[t];
        m_fft.Forward(m_work.data(), m_spectrum.data());
        const std::uint32_t n = m_fftSize / 2;
        for (std::uint32_t j = 0; j <= n; ++j)
            m_work[j] = m_spectrum[2 * j] * m_spectrum[2 * j] + m_spectrum[2 * j + 1] * m_spectrum[2 * j + 1];

        float* y = m_work.data();
        double sum = 0.5 * (static_cast<double>(y[0]) - y[n]);
        y[0] = 0.5f * (y[0] + y[n]);
        for (std::uint32_t j = 1; j < n / 2; ++j) {
            const float mean = 0.5f * (y[j] + y[n - j]);
            const float difference = y[j] - y[n - j];
            y[j] = mean - m_sine[j] * difference;
            y[n - j] = mean + m_sine[j] * difference;
            sum += static_cast<double>(m_cosine[j]) * difference;
        }
        m_halfFft.Forward(y, m_spectrum.data());
        for (std::uint32_t k = 0; k <= n / 2; ++k)
            y[2 * k] = m_spectrum[2 * k];
        for (std::uint32_t k = 0; 2 * k + 1 < n; ++k) {
            if (k > 0)
                sum -= m_spectrum[2 * k + 1];
            y[2 * k + 1] = static_cast<float>(sum);
        }

        std::vector<float> r(lag + 1);
        for (std::uint32_t tau = 0; tau <= lag; ++tau) {
            const float value = y[tau <= n ? tau : m_fftSize - tau];
            r[tau] = std::fabs(value) < FLT_MIN ? 0.0f : value;
            r[tau] *= m_inverse[used + tau];
        }
        return r;
    }

private:
    std::uint32_t m_length;
    std::uint32_t m_fftSize;
    std::vector<float> m_window;
    DSP::RealFFT m_fft;
    DSP::RealFFT m_halfFft;
    std::vector<float> m_work;
    std::vector<float> m_spectrum;
    std::vector<float> m_sine;
    std::vector<float> m_cosine;
    std::vector<float> m_inverse;
};

// Only the lags asked for are formed, and the padding is zeroed only where a call wrote: every result
// is bit for bit the plain computation's, over the engine's window and lag sizes, odd and even lag
// counts down to lag 0, lag counts that reach past half the transform (mirrored), shorter unwindowed
// blocks between full ones, and signals from silence to full scale.
TEST(Autocorr, EqualsThePlainComputationBitForBit)
{
    struct Case
    {
        std::uint32_t length;
        std::int32_t setupLag;
        std::int32_t maxLag;
        std::int32_t callLength;
        bool windowed;
    };
    const Case cases[] = {
        {180, 24, 24, -1, true},  {303, 48, 48, -1, true},    {510, 96, 96, -1, true}, {90, 24, 24, -1, true},
        {152, 48, 48, -1, true},  {255, 96, 96, -1, true},    {23, 2, 2, -1, true},    {8, 2, 2, -1, true},
        {16, 0, -1, -1, true},    {16, 4, -1, 10, true},      {40, 20, 30, 33, false}, {303, 48, -1, -1, true},
        {180, 24, 24, 100, true}, {180, 24, 200, 180, false}, {16, 0, 0, -1, true},    {24, 3, 1, -1, true},
    };
    for (const Case& c : cases) {
        Autocorr autocorr;
        autocorr.Setup(c.length, c.setupLag, false);
        PlainAutocorr plain(autocorr);
        for (const float scale : {1.0f, 0.0f, 1e-30f, 300.0f}) {
            // A full window first, so that a shorter call must clear what it left behind.
            const std::vector<float> full = Noise(c.length, c.length + 1, scale);
            std::vector<float> r(c.length, 0.0f);
            autocorr.Compute(full.data(), r.data(), c.maxLag, -1, true);
            const std::vector<float> expectedFull = plain.Compute(full.data(), c.maxLag, -1, true);
            EXPECT_TRUE(std::equal(expectedFull.begin(), expectedFull.end(), r.begin())) << c.length << " full";

            const std::vector<float> x = Noise(c.length, c.length, scale);
            std::fill(r.begin(), r.end(), 0.0f);
            autocorr.Compute(x.data(), r.data(), c.maxLag, c.callLength, c.windowed);
            const std::vector<float> expected = plain.Compute(x.data(), c.maxLag, c.callLength, c.windowed);
            for (std::size_t tau = 0; tau < expected.size(); ++tau)
                ASSERT_EQ(r[tau], expected[tau])
                    << c.length << " / " << c.maxLag << " / " << c.callLength << ", scale " << scale << ", lag " << tau;
        }
    }
}

TEST(Autocorr, FFTSizeIsThePowerOfTwoCoveringWindowAndLag)
{
    struct Case
    {
        std::uint32_t length;
        std::int32_t maxLag;
        std::uint32_t fftSize;
    };
    const Case cases[] = {
        {180, 24, 256}, {303, 48, 512}, {510, 96, 1024}, {23, 2, 32}, {250, 6, 256},
        {3, 1, 8},      {8, -1, 16},    {129, -1, 512},  {0, 0, 8},
    };
    for (const Case& c : cases) {
        Autocorr autocorr;
        autocorr.Setup(c.length, c.maxLag, false);
        EXPECT_EQ(autocorr.GetFFTSize(), c.fftSize) << c.length << " / " << c.maxLag;
        EXPECT_EQ(autocorr.GetSpectrumBins(), c.fftSize / 2 + 1);
    }
}

TEST(Autocorr, EqualsTheWindowCorrectedLinearAutocorrelation)
{
    struct Case
    {
        std::uint32_t length;
        std::int32_t maxLag;
        bool windowed;
    };
    const Case cases[] = {{180, 24, true}, {303, 48, true}, {510, 96, false}, {23, 2, true},
                          {8, 7, true},    {40, 20, true},  {100, 60, false}};
    for (const Case& c : cases) {
        Autocorr autocorr;
        autocorr.Setup(c.length, c.maxLag, false);
        const std::vector<float> x = Noise(c.length, c.length);
        std::vector<float> r(c.maxLag + 1, -1.0f);
        autocorr.Compute(x.data(), r.data(), c.maxLag, -1, c.windowed);
        const std::vector<double> expected = Reference(x, static_cast<std::uint32_t>(c.maxLag), c.windowed);
        for (std::int32_t tau = 0; tau <= c.maxLag; ++tau)
            EXPECT_NEAR(r[tau], expected[tau], 2e-4 * expected[0]) << c.length << " lag " << tau;
    }
}

TEST(Autocorr, ConstantSeriesIsTheSameAtEveryLag)
{
    for (const float value : {1.0f, -0.25f, 300.0f}) {
        Autocorr autocorr;
        autocorr.Setup(180, 24, false);
        const std::vector<float> x(180, value);
        std::vector<float> r(25);
        autocorr.Compute(x.data(), r.data(), 24, 180, true);
        for (const float lag : r)
            EXPECT_NEAR(lag, value * value, 1e-5f * value * value);
    }
}

TEST(Autocorr, LagArgumentsDefaultAndAreBoundedByTheLength)
{
    Autocorr autocorr;
    autocorr.Setup(16, 4, false);
    const std::vector<float> x = Noise(16, 7);
    const std::vector<double> expected = Reference(x, 4, true);

    struct Case
    {
        std::int32_t maxLag;
        std::int32_t length;
        std::uint32_t written;
    };
    // −1 and lags not below the length mean length − 1; a longer length is cut to the set-up one.
    const Case cases[] = {{-1, -1, 16}, {16, -1, 16}, {40, 16, 16}, {2, 64, 3}, {4, -1, 5}};
    for (const Case& c : cases) {
        std::vector<float> r(20, 99.0f);
        autocorr.Compute(x.data(), r.data(), c.maxLag, c.length, true);
        for (std::uint32_t tau = 0; tau < r.size(); ++tau) {
            if (tau >= c.written) {
                EXPECT_EQ(r[tau], 99.0f) << "lag " << tau << " written";
            } else if (tau <= 4) {
                EXPECT_NEAR(r[tau], expected[tau], 2e-4 * expected[0]);
            }
        }
    }
}

TEST(Autocorr, NothingBeforeSetupAndAnOversizedWindowIsRefused)
{
    Autocorr autocorr;
    const std::vector<float> x(8, 1.0f);
    std::vector<float> r(8, 5.0f);
    autocorr.Compute(x.data(), r.data(), -1, -1, true);
    EXPECT_EQ(r, std::vector<float>(8, 5.0f));
    EXPECT_THROW(autocorr.Setup(1u << 24, 16, false), std::length_error);
}

TEST(Autocorr, SecondSpectrumOnlyWhenAsked)
{
    Autocorr autocorr;
    autocorr.Setup(23, 2, false);
    EXPECT_EQ(autocorr.GetSecondSpectrum(), nullptr);
    autocorr.Setup(23, 2, true);
    EXPECT_NE(autocorr.GetSecondSpectrum(), nullptr);
}

// Silence and a denormal-range signal give zeros; full-scale noise stays finite; with and without
// the denormal guard.
TEST(Autocorr, StaysFiniteForSilenceDenormalsAndFullScale)
{
    LpcTestSignals::ForEachExtremeSignal([](const LpcTestSignals::ExtremeSignal& signal, bool guarded) {
        Autocorr autocorr;
        autocorr.Setup(303, 48, false);
        const std::vector<float> x = Noise(303, 3, signal.scale);
        std::vector<float> r(49);
        autocorr.Compute(x.data(), r.data(), 48, -1, true);
        for (const float lag : r) {
            EXPECT_TRUE(std::isfinite(lag)) << signal.name << (guarded ? ", guarded" : "");
            EXPECT_TRUE(signal.silent ? lag == 0.0f : r[0] > 0.0f) << signal.name;
        }
    });
}

} // namespace
