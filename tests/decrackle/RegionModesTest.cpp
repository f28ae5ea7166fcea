#include "dsp/decrackle/EngineRegionTools.h"

#include "dsp/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using namespace SelectionTest;

constexpr float kRate = 44100.0f;
constexpr std::size_t kLength = 90000;
constexpr float kLow = 200.0f;
constexpr float kMiddle = 2000.0f;
constexpr float kHigh = 12000.0f;

// The region's time span; tones are measured in two stretches that no edge (nor the step of
// Shape::Step at 45000) reaches.
constexpr double kFirst = 30000;
constexpr double kLast = 60000;
constexpr std::size_t kEarly = 35000;
constexpr std::size_t kLate = 47000;
constexpr std::size_t kMeasureCount = 8000;

enum class Shape {
    Rectangle,     // band mode
    SixCornerBand, // the same band as a polygon that is not a rectangle: spectral mode
    Step,          // the band, widened to 15 kHz in the second half: spectral mode
};

std::shared_ptr<DSP::Region> MakeRegion(Shape shape)
{
    switch (shape) {
    case Shape::Rectangle:
        return Rectangle(kFirst, kLast, 1000, 4000);
    case Shape::SixCornerBand:
        return RegionShapes::Polygons(
            {{{kFirst, 1000}, {kLast, 1000}, {kLast, 4000}, {45000, 4000}, {kFirst, 4000}, {kFirst, 1000}}});
    case Shape::Step:
        return RegionShapes::Polygons({{{kFirst, 1000},
                                        {kLast, 1000},
                                        {kLast, 15000},
                                        {45000, 15000},
                                        {45000, 4000},
                                        {kFirst, 4000},
                                        {kFirst, 1000}}});
    }
    return nullptr;
}

struct ModeCase
{
    friend void PrintTo(const ModeCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    Shape shape;
    float gain;
    std::uint32_t delay;
};

class RegionModesTest : public ::testing::TestWithParam<ModeCase>
{
protected:
    static void SetUpTestSuite() { DSP::EngineRegionTools::Install(); }

    RegionModesTest() { host.SetMaxBlockSize(512); }

    TestSupport::TestElementHost host;
};

// Tones below, inside and above the region's band: inside the region's time span only the middle one
// takes the element's gain; outside the processing range every sample stays bit-identical.
TEST_P(RegionModesTest, OnlyTheSelectedBandIsProcessed)
{
    const ModeCase& row = GetParam();
    GainElement element(host, {.gain = row.gain, .delay = row.delay});
    MemoryJob job(Tones(kLength, kRate, {kLow, kMiddle, kHigh}), MakeRegion(row.shape), std::uint64_t(kFirst),
                  std::uint64_t(kLast - kFirst + 1));
    const auto [first, last] = element.GetRegionRange(job.region, kLength);

    ASSERT_TRUE(element.RunSelection(job));

    EXPECT_EQ(job.statuses.front(), String("Initializing crossover"));
    EXPECT_EQ(ChangedOutside(job, first, last), 0u);
    const auto ratio = [&](float f, std::size_t from) {
        return RelativeAmplitude(job.audio[0], job.original[0], from, kMeasureCount, f, kRate);
    };
    constexpr double kTolerance = 0.01;
    for (std::size_t from : {kEarly, kLate}) {
        SCOPED_TRACE(from);
        EXPECT_NEAR(ratio(kLow, from), 1.0, kTolerance);
        EXPECT_NEAR(ratio(kMiddle, from), row.gain, kTolerance);
    }
    EXPECT_NEAR(ratio(kHigh, kEarly), 1.0, kTolerance);
    EXPECT_NEAR(ratio(kHigh, kLate), row.shape == Shape::Step ? row.gain : 1.0, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionModesTest,
                         ::testing::Values(ModeCase{"BandSilenced", Shape::Rectangle, 0.0f, 0},
                                           ModeCase{"BandFlippedWithDelay", Shape::Rectangle, -1.0f, 150},
                                           ModeCase{"SpectralSilenced", Shape::SixCornerBand, 0.0f, 0},
                                           ModeCase{"SpectralFlippedWithDelay", Shape::SixCornerBand, -1.0f, 150},
                                           ModeCase{"SpectralStepInTime", Shape::Step, 0.0f, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

class RegionIdentityTest : public ::testing::TestWithParam<Shape>
{
protected:
    static void SetUpTestSuite() { DSP::EngineRegionTools::Install(); }

    TestSupport::TestElementHost host;
};

// An element that changes nothing: both splits give the input back, up to rounding.
TEST_P(RegionIdentityTest, AnUnchangedSignalComesBackUnchanged)
{
    GainElement element(host, {.gain = 1.0f, .delay = 64});
    MemoryJob job(Noise(kLength), MakeRegion(GetParam()), std::uint64_t(kFirst), std::uint64_t(kLast - kFirst + 1));

    ASSERT_TRUE(element.RunSelection(job));

    float worst = 0.0f;
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t t = 0; t < kLength; ++t)
            worst = std::max(worst, std::abs(job.audio[c][t] - job.original[c][t]));
    EXPECT_LT(worst, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionIdentityTest, ::testing::Values(Shape::Rectangle, Shape::Step));

} // namespace
