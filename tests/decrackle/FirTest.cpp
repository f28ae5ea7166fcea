#include "dsp/decrackle/Fir.h"

#include "ConvolutionTestSignals.h"

#include "qvbase/util/BesselI0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr std::int32_t kLength = 64;

std::vector<float> Flat(std::int32_t L, float value = 1.0f)
{
    return std::vector<float>(static_cast<std::size_t>(L / 2 + 1), value);
}

// A flat magnitude is an impulse at time 0; the design places it at the filter's centre (a window
// parameter of 0 leaves the taps as they are).
struct ImpulseCase
{
    std::int32_t length; // design length; 0: the symmetric L - 1 taps plus one zero tap
    std::int32_t taps;
    std::int32_t centre;
};

TEST(FirTest, FlatMagnitudeGivesACentredImpulse)
{
    Fir designer({kLength}, {});
    for (const ImpulseCase& c :
         {ImpulseCase{0, kLength, kLength / 2 - 1}, ImpulseCase{31, 31, 15}, ImpulseCase{32, 32, 16}}) {
        std::vector<float> taps(static_cast<std::size_t>(c.taps), 7.0f);
        designer.Design(Flat(kLength).data(), kLength, 0.0f, taps.data(), nullptr, c.length);
        for (std::int32_t i = 0; i < c.taps; ++i)
            EXPECT_NEAR(taps[i], i == c.centre ? 1.0f : 0.0f, 1e-6f) << "length " << c.length << " tap " << i;
    }
}

TEST(FirTest, SymmetricDesignHasAZeroLastTap)
{
    Fir designer({kLength}, {});
    std::vector<float> magnitudes = ConvolutionTest::Noise(kLength / 2 + 1, 3);
    std::vector<float> taps(kLength, 7.0f);
    designer.Design(magnitudes.data(), kLength, 4.0f, taps.data(), nullptr, 0);
    const std::int32_t centre = kLength / 2 - 1;
    for (std::int32_t k = 1; k <= centre; ++k)
        EXPECT_EQ(taps[centre + k], taps[centre - k]) << k;
    EXPECT_EQ(taps[kLength - 1], 0.0f);
}

// Unit magnitudes with the phase of a delay d: the impulse moves d taps later.
TEST(FirTest, PhasesShiftTheImpulse)
{
    Fir designer({kLength}, {});
    const std::int32_t delay = 5;
    std::vector<float> phases(kLength / 2 + 1);
    for (std::size_t j = 0; j < phases.size(); ++j)
        phases[j] = static_cast<float>(-2.0 * std::numbers::pi * static_cast<double>(j) * delay / kLength);
    std::vector<float> taps(32);
    designer.Design(Flat(kLength).data(), kLength, 0.0f, taps.data(), phases.data(), 32);
    for (std::int32_t i = 0; i < 32; ++i)
        EXPECT_NEAR(taps[i], i == 16 + delay ? 1.0f : 0.0f, 1e-5f) << i;
}

// The window multiplies the raw design: its first tap against the unwindowed one is 1 / I0(beta).
TEST(FirTest, WindowIsKaiserUnnormalised)
{
    Fir designer({kLength}, {});
    std::vector<float> magnitudes = Flat(kLength, 0.0f);
    for (std::size_t j = 0; j < 8; ++j)
        magnitudes[j] = 1.0f;
    std::vector<float> plain(kLength);
    std::vector<float> windowed(kLength);
    designer.Design(magnitudes.data(), kLength, 0.0f, plain.data(), nullptr, 0);
    designer.Design(magnitudes.data(), kLength, 8.0f, windowed.data(), nullptr, 0);
    EXPECT_NEAR(windowed[0] / plain[0], 1.0 / Util::BesselI0(8.0), 1e-5);
    EXPECT_NEAR(windowed[kLength / 2 - 1], plain[kLength / 2 - 1], 1e-7f);
}

TEST(FirTest, WritesNothingWithoutAPreparedSizeOrForALengthBeyondIt)
{
    Fir designer({kLength}, {});
    EXPECT_NE(designer.GetRealFFT(kLength), nullptr);
    EXPECT_NE(designer.GetRealFFT(2 * kLength), nullptr);
    EXPECT_EQ(designer.GetRealFFT(256), nullptr);
    std::vector<float> taps(256, 7.0f);
    designer.Design(Flat(256).data(), 256, 1.0f, taps.data(), nullptr, 0);
    designer.Design(Flat(kLength).data(), kLength, 1.0f, taps.data(), nullptr, kLength + 1);
    for (float t : taps)
        ASSERT_EQ(t, 7.0f);
    designer.Prepare(256);
    designer.Design(Flat(256).data(), 256, 1.0f, taps.data(), nullptr, 0);
    EXPECT_NEAR(taps[127], 1.0f, 1e-6f);
}

TEST(FirTest, KeepsSetUpsBySize)
{
    Fir designer({1024}, {512});
    IPP::FFTState_Float* first = designer.GetRealFFT(1024);
    designer.Prepare(1024);
    EXPECT_EQ(designer.GetRealFFT(1024), first);
    EXPECT_NE(designer.GetRealFFT(2048), nullptr);
    EXPECT_NE(designer.GetComplexFFT(512), nullptr);
    EXPECT_EQ(designer.GetComplexFFT(1024), nullptr);
    designer.PrepareRealFFT(0);
    EXPECT_EQ(designer.GetRealFFT(0), nullptr);
}

} // namespace
