#include "dsp/decrackle/Autocorr.h"

#include "LpcTestSignals.h"

#include <gtest/gtest.h>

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
        {3, 1, 8},      {8, -1, 16},    {129, -1, 512}, {0, 0, 8},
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
