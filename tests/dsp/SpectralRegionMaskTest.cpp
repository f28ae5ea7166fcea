#include "plugincore/dsp/SpectralRegionMask.h"

#include "dsp/RegionShapes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using Intervals = std::vector<DSP::RegionSegmentIndex::Interval>;

// FFT size 16 at 16 Hz: one bin per hertz, bins 0 ... 8.
constexpr std::int32_t kFFTSize = 16;
constexpr float kRate = 16.0f;

struct FrameCase
{
    friend void PrintTo(const FrameCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    Intervals intervals;
    bool ok;
    std::vector<float> weights;
};

class MaskFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(MaskFrameTest, WeighsTheBinsOfEveryInterval)
{
    const FrameCase& row = GetParam();
    std::vector<float> weights(kFFTSize / 2 + 1, -1.0f);
    ASSERT_EQ(DSP::SpectralRegionMask::FillFrame(row.intervals, kFFTSize, kRate, weights.data()), row.ok);
    if (row.ok) {
        ASSERT_EQ(weights.size(), row.weights.size());
        for (std::size_t b = 0; b < weights.size(); ++b)
            EXPECT_FLOAT_EQ(weights[b], row.weights[b]) << "bin " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MaskFrameTest,
    ::testing::Values(FrameCase{"Nothing", {}, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      FrameCase{"WholeBand", {{0, 8}}, true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      FrameCase{"FromZeroHertz", {{0, 3}}, true, {1, 1, 1, 0.5f, 0, 0, 0, 0, 0}},
                      FrameCase{"SoftEdgeBins", {{2.25, 5.75}}, true, {0, 0, 0.75f, 1, 1, 1, 0.75f, 0, 0}},
                      FrameCase{"HalvesRoundToEven", {{2.5, 3.5}}, true, {0, 0, 1, 1, 1, 0, 0, 0, 0}},
                      FrameCase{"BothEndsInOneBin", {{3.1, 3.2}}, true, {0, 0, 0, 0.3f, 0, 0, 0, 0, 0}},
                      FrameCase{"TopBinOnlyForTheLastInterval", {{6, 8}, {8, 8}}, true, {0, 0, 0, 0, 0, 0, 0.5f, 1, 1}},
                      FrameCase{"TwoIntervals", {{1, 2}, {6, 8}}, true, {0, 0.5f, 0.5f, 0, 0, 0, 0.5f, 1, 1}},
                      FrameCase{
                          "TopBinOfAnEarlierInterval", {{6, 8}, {9, 10}}, true, {0, 0, 0, 0, 0, 0, 0.5f, 1, 0.5f}},
                      FrameCase{"BeyondHalfTheRate", {{6, 20}}, true, {0, 0, 0, 0, 0, 0, 0.5f, 1, 1}},
                      FrameCase{"NegativeFrequency", {{-1, 3}}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpectralRegionMaskTest, SmoothedMaskFollowsTheShapeInTime)
{
    // Bins 2 to 6 from sample 1000 to 5000; hop 8, frames 2 samples apart, a 5-frame average.
    const auto region = RegionShapes::Polygons({RegionShapes::Rectangle(1000, 5000, 2, 6)});
    DSP::SpectralRegionMask mask(region->GetShape(), kFFTSize, 8, kRate, 2);
    ASSERT_EQ(mask.GetBinCount(), 9u);

    ASSERT_TRUE(mask.Update(0.0));
    for (std::uint32_t b = 0; b < mask.GetBinCount(); ++b)
        EXPECT_EQ(mask.GetWeights()[b], 0.0f) << "before the region, bin " << b;

    // Two hops inside fill the whole average: the frame's own weights come out.
    for (double origin : {2000.0, 2008.0})
        ASSERT_TRUE(mask.Update(origin));
    const std::vector<float> inside{0, 0, 0.5f, 1, 1, 1, 0.5f, 0, 0};
    for (std::uint32_t b = 0; b < mask.GetBinCount(); ++b)
        EXPECT_NEAR(mask.GetWeights()[b], inside[b], 1e-5) << "inside, bin " << b;

    // Part of the way out, the weights fall off smoothly.
    ASSERT_TRUE(mask.Update(4994.0)); // frames at 4999, 5001, 5003, 5005
    EXPECT_GT(mask.GetWeights()[4], 0.0f);
    EXPECT_LT(mask.GetWeights()[4], 1.0f);
}

} // namespace
