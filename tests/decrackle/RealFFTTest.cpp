#include "dsp/decrackle/RealFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

struct SizeCase
{
    std::uint32_t size;
    int order; // -1: no plan
};

TEST(RealFFTTest, SetSizePlansTheSmallestCoveringOrder)
{
    const SizeCase cases[] = {
        {1, 1},     {2, 1},
        {3, 2},     {8, 3},
        {1000, 10}, {1024, 10},
        {1025, 11}, {std::uint32_t{1} << 24, 24},
        {0, -1},    {(std::uint32_t{1} << 24) + 1, -1},
    };
    for (const SizeCase& c : cases) {
        DSP::RealFFT fft;
        fft.SetSize(c.size);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(fft.GetOrder(), c.order);
        EXPECT_EQ(fft.GetSize(), c.order < 0 ? 0u : c.size);
        EXPECT_EQ(fft.GetPoints(), c.order < 0 ? 0u : std::uint32_t{1} << c.order);
        EXPECT_EQ(fft.GetSpec() != nullptr, c.order >= 0);
    }
}

TEST(RealFFTTest, SetSizeKeepsThePlanForTheSameSizeAndReplacesItOtherwise)
{
    DSP::RealFFT fft;
    fft.SetSize(256);
    const auto* plan = fft.GetSpec();
    fft.SetSize(256);
    EXPECT_EQ(fft.GetSpec(), plan);
    fft.SetSize(512);
    EXPECT_EQ(fft.GetOrder(), 9);
    fft.SetSize(0);
    EXPECT_EQ(fft.GetSpec(), nullptr);
    EXPECT_EQ(fft.GetSize(), 0u);
}

TEST(RealFFTTest, ForwardIsUnscaledInPackedLayoutAndInverseRestoresTheInput)
{
    constexpr std::uint32_t n = 64;
    constexpr std::uint32_t bin = 5;
    DSP::RealFFT fft;
    fft.SetSize(n);
    std::vector<float> input(n);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (std::uint32_t i = 0; i < n; ++i)
        input[i] = 1.0f + std::cos(2.0 * std::numbers::pi * bin * i / n);
    std::vector<float> spectrum(n + 2, -1.0f);
    fft.Forward(input.data(), spectrum.data());
    EXPECT_NEAR(spectrum[0], float(n), 1e-4);
    EXPECT_EQ(spectrum[1], 0.0f);
    EXPECT_NEAR(spectrum[2 * bin], float(n) / 2, 1e-4);
    EXPECT_NEAR(spectrum[2 * bin + 1], 0.0f, 1e-4);
    EXPECT_EQ(spectrum[n + 1], 0.0f);

    for (float& x : input)
        x = noise(random);
    fft.Forward(input.data(), spectrum.data());
    std::vector<float> back(n);
    fft.Inverse(spectrum.data(), back.data());
    for (std::uint32_t i = 0; i < n; ++i)
        EXPECT_NEAR(back[i], input[i], 1e-6) << i;
}

// Random spectra whose bins 0 and N/2 are real, as forward transforms leave them.
std::vector<float> RandomSpectrum(std::uint32_t n, std::mt19937& random)
{
    std::normal_distribution<float> value(0.0f, 1.0f);
    std::vector<float> spectrum(n + 2);
    for (float& x : spectrum)
        x = value(random);
    spectrum[1] = 0.0f;
    spectrum[n + 1] = 0.0f;
    return spectrum;
}

TEST(RealFFTTest, InverseUnscaledIsTheInverseTimesTheSizeBitForBit)
{
    std::mt19937 random(11);
    for (const std::uint32_t n : {2u, 4u, 8u, 32u, 64u, 128u, 256u, 1024u, 4096u}) {
        SCOPED_TRACE(n);
        DSP::RealFFT fft;
        fft.SetSize(n);
        const std::vector<float> spectrum = RandomSpectrum(n, random);
        const std::vector<float> before = spectrum;
        std::vector<float> scaled(n), unscaled(n);
        fft.Inverse(spectrum.data(), scaled.data());
        fft.InverseUnscaled(spectrum.data(), unscaled.data());
        EXPECT_EQ(spectrum, before);
        const float scale = 1.0f / static_cast<float>(n);
        for (std::uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(unscaled[i] * scale, scaled[i]) << i;
    }
}

// A packed plan answers the plain plan's transforms up to float rounding; copies and moves keep
// the kind, and asking for the other kind at the same size replans.
TEST(RealFFTTest, PackedPlansGiveThePlainTransformsAndKeepTheirKind)
{
    std::mt19937 random(5);
    for (const std::uint32_t n : {2u, 4u, 16u, 64u, 128u, 256u, 2048u}) {
        SCOPED_TRACE(n);
        DSP::RealFFT plain;
        plain.SetSize(n);
        DSP::RealFFT packed;
        packed.SetPackedSize(n);
        ASSERT_EQ(packed.GetPoints(), n);
        const std::vector<float> spectrum = RandomSpectrum(n, random);
        std::vector<float> signal(n);
        plain.Inverse(spectrum.data(), signal.data());

        std::vector<float> expected(n + 2), actual(n + 2), copied(n + 2);
        plain.Forward(signal.data(), expected.data());
        packed.Forward(signal.data(), actual.data());
        const DSP::RealFFT copy(packed);
        DSP::RealFFT moved(std::move(packed));
        DSP::RealFFT(copy).Forward(signal.data(), copied.data());
        EXPECT_EQ(copied, actual);
        float largest = 0.0f;
        for (const float x : expected)
            largest = std::max(largest, std::abs(x));
        for (std::uint32_t i = 0; i < n + 2; ++i)
            ASSERT_NEAR(actual[i], expected[i], 1e-6f * largest) << i;

        std::vector<float> back(n), unscaled(n);
        moved.Inverse(actual.data(), back.data());
        moved.InverseUnscaled(actual.data(), unscaled.data());
        for (std::uint32_t i = 0; i < n; ++i) {
            ASSERT_NEAR(back[i], signal[i], 1e-5f) << i;
            ASSERT_NEAR(unscaled[i], signal[i] * static_cast<float>(n), 1e-5f * static_cast<float>(n)) << i;
        }

        const auto* plan = moved.GetSpec();
        moved.SetPackedSize(n);
        EXPECT_EQ(moved.GetSpec(), plan);
        moved.SetSize(n);
        EXPECT_NE(moved.GetSpec(), nullptr);
        moved.Forward(signal.data(), actual.data());
        EXPECT_EQ(actual, expected);
    }
}

TEST(RealFFTTest, CopiesOwnTheirPlanAndMovesLeaveAnEmptyRecord)
{
    DSP::RealFFT original;
    original.SetSize(128);
    DSP::RealFFT copy(original);
    EXPECT_EQ(copy.GetSize(), 128u);
    EXPECT_NE(copy.GetSpec(), nullptr);
    EXPECT_NE(copy.GetSpec(), original.GetSpec());

    DSP::RealFFT assigned;
    assigned.SetSize(16);
    assigned = original;
    EXPECT_EQ(assigned.GetOrder(), 7);
    EXPECT_NE(assigned.GetSpec(), original.GetSpec());

    const auto* plan = original.GetSpec();
    DSP::RealFFT moved(std::move(original));
    EXPECT_EQ(moved.GetSpec(), plan);
    EXPECT_EQ(original.GetSize(), 0u); // NOLINT(bugprone-use-after-move)
    original.SetSize(128);
    EXPECT_NE(original.GetSpec(), nullptr);

    std::vector<float> x(128, 0.25f), spectrum(130), back(128);
    copy.Forward(x.data(), spectrum.data());
    copy.Inverse(spectrum.data(), back.data());
    EXPECT_NEAR(back[17], 0.25f, 1e-6);
}

TEST(RealFFTTest, TransformsWithoutAPlanLeaveTheDestination)
{
    DSP::RealFFT fft;
    std::vector<float> x(8, 1.0f), y(10, -3.0f);
    fft.Forward(x.data(), y.data());
    fft.Inverse(y.data(), x.data());
    EXPECT_EQ(y[0], -3.0f);
    EXPECT_EQ(x[0], 1.0f);
}

} // namespace
