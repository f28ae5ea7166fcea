#include "plugincore/dsp/Region.h"

#include "RegionShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using DSP::Region;
using DSP::RegionData;
using DSP::RegionEdgeLoop;
using RegionShapes::Polygons;
using RegionShapes::Rectangle;
using RegionShapes::WithHoles;

// The sample range of every group.
std::vector<Region::SampleRange> GroupRanges(const std::shared_ptr<Region>& region, std::uint32_t gap)
{
    std::vector<Region::SampleRange> ranges;
    for (const auto& group : Region::SplitIntoGroups(region, gap))
        ranges.push_back(group->GetSampleRange());
    return ranges;
}

TEST(RegionGroupsTest, PolygonsFarApartInTimeFormSeparateGroups)
{
    using Ranges = std::vector<Region::SampleRange>;
    const auto apart = Polygons({Rectangle(5000, 6000, 0, 10), Rectangle(0, 1000, 0, 10)});
    // Sorted: 0 to 10000, 100 to 200, 3000 to 4000: the third follows the second's end, not the first's.
    const auto nested = Polygons({Rectangle(3000, 4000, 0, 1), Rectangle(0, 10000, 0, 1), Rectangle(100, 200, 0, 1)});
    struct Case
    {
        const char* name;
        std::shared_ptr<Region> region;
        std::uint32_t gap;
        Ranges groups;
    };
    const Case cases[] = {
        {"gap 3000", apart, 3000, {{0, 1000}, {5000, 6000}}},
        {"gap 3999", apart, 3999, {{0, 1000}, {5000, 6000}}},
        {"gap 4000", apart, 4000, {{0, 6000}}},
        {"preceding span only", nested, 1000, {{0, 10000}, {3000, 4000}}},
        {"touching spans with gap 0", Polygons({Rectangle(0, 10, 0, 1), Rectangle(10, 20, 0, 1)}), 0, {{0, 20}}},
        {"adjacent samples with gap 0",
         Polygons({Rectangle(0, 10, 0, 1), Rectangle(11, 20, 0, 1)}),
         0,
         {{0, 10}, {11, 20}}},
        {"fractional edges", Polygons({Rectangle(0.5, 9.5, 0, 1), Rectangle(12.2, 20, 0, 1)}), 2, {{1, 9}, {13, 20}}},
        {"no polygons", std::make_shared<Region>(), 100, {}},
        {"null region", nullptr, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupRanges(c.region, c.gap), c.groups);
    }
}

TEST(RegionGroupsTest, GroupsCopyPolygonsWithHolesRenumberedAndKeepTheSource)
{
    const std::vector<RegionEdgeLoop> loops = {Rectangle(9000, 9100, 0, 10), Rectangle(0, 1000, 100, 500),
                                               Rectangle(200, 300, 50, 9000), Rectangle(400, 500, 150, 160)};
    // Polygon 0 is far away; polygon 1 is loop 1 with holes 3 and 2, the first reaching beyond the outer.
    const auto source = std::make_shared<Region>(RegionData::FromLoops({{0, {}}, {1, {3, 2}}}, loops), 7.5f);
    const auto before = source->Clone();

    const auto groups = Region::SplitIntoGroups(source, 100);
    ASSERT_EQ(groups.size(), 2u);
    const RegionData& first = groups[0]->GetShape();
    ASSERT_EQ(first.polygons.size(), 1u);
    EXPECT_EQ(first.polygons[0], (DSP::RegionPolygon{0, {1, 2}}));
    EXPECT_EQ(first.loops, (std::vector<RegionEdgeLoop>{loops[1], loops[3], loops[2]}));
    EXPECT_EQ(groups[0]->GetSampleRange(), (Region::SampleRange{0, 1000}));
    EXPECT_EQ(groups[0]->GetFrequencyRange(), (Region::FrequencyRange{100.0f, 500.0f}));
    EXPECT_EQ(groups[1]->GetShape().loops, (std::vector<RegionEdgeLoop>{loops[0]}));

    for (const auto& group : groups)
        EXPECT_EQ(group->GetFeatherMs(), 7.5f);
    EXPECT_TRUE(source->Equals(*before));
    groups[0]->Offset(5, 0.0f);
    EXPECT_TRUE(source->Equals(*before));
}

TEST(RegionGroupsTest, GroupBoundsSkipNaNAndEmptyLoops)
{
    const auto source =
        Polygons({{{10, 20}, {std::nan(""), 30}, {40, std::nan("")}, {10, 20}}, {}, {{15, 5}, {25, 6}}});
    const auto groups = Region::SplitIntoGroups(source, 1000);
    // The empty loop's span {1, 0} sorts first and joins the others within the gap.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetSampleRange(), (Region::SampleRange{10, 40}));
    EXPECT_EQ(groups[0]->GetFrequencyRange(), (Region::FrequencyRange{5.0f, 30.0f}));
}

TEST(RegionGroupsTest, WindowDurationFollowsThePolygonSizes)
{
    constexpr float kRate = 44100.0f;
    RegionData point;
    point.polygons = {{0, {}}};
    point.loops = {{{5, 5}, {5, 5}}};
    struct Case
    {
        const char* name;
        std::shared_ptr<Region> region;
        float seconds;
    };
    const Case cases[] = {
        {"no polygons", std::make_shared<Region>(), 0.05f},
        {"one second, 100 Hz", Polygons({Rectangle(0, 44100, 0, 100)}), 0.32f},
        {"a tenth of a second, 1000 Hz", Polygons({Rectangle(0, 4410, 0, 1000)}), 0.00625f},
        {"the shortest and the narrowest polygon count",
         Polygons({Rectangle(0, 4410, 0, 10000), Rectangle(0, 44100, 0, 100)}), 0.04f},
        {"very short", Polygons({Rectangle(0, 10, 0, 10000)}), 0.001f},
        {"very narrow", Polygons({Rectangle(0, 44100, 0, 1)}), 2.0f},
        {"zero width and height", std::make_shared<Region>(std::move(point), 0.0f), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.region->GetWindowDuration(kRate), c.seconds);
    }
}

TEST(RegionGroupsTest, PaddedRangeWidensByFeatheringAndWindow)
{
    constexpr float kRate = 44100.0f;
    // Not a single rectangle (it has a hole); window 0.01 s: 308.7 samples, so a 512 window, hop 64;
    // 882 feather samples, ramp 882, v = round(882 x 4 / 64) = 55, pad = 57 x 64 / 4 = 912.
    const auto holed = WithHoles({Rectangle(10000, 17056, 0, 1000), Rectangle(11000, 12000, 10, 20)}, 20.0f);
    ASSERT_FLOAT_EQ(holed->GetWindowDuration(kRate), 0.01f);
    struct Case
    {
        const char* name;
        std::shared_ptr<Region> region;
        std::uint64_t limit;
        Region::SampleRange range;
    };
    const Case cases[] = {
        // 882 feather samples, ramp min(882, 1001 / 2) = 500, pad 250.
        {"rectangle", Polygons({Rectangle(1000, 2000, 0, 100)}, 20.0f), 100000, {750, 2250}},
        {"rectangle at the limit", Polygons({Rectangle(1000, 2000, 0, 100)}, 20.0f), 1800, {750, 1799}},
        {"rectangle near the start", Polygons({Rectangle(100, 2000, 0, 100)}, 20.0f), 100000, {0, 2441}},
        {"rectangle without feathering", Polygons({Rectangle(1000, 2000, 0, 100)}), 100000, {1000, 2000}},
        {"negative feathering", Polygons({Rectangle(1000, 2000, 0, 100)}, -20.0f), 100000, {1000, 2000}},
        {"polygon with a hole", holed, 100000, {9088, 17968}},
        // Without feathering the window still pads by hop / 2.
        {"two rectangles",
         Polygons({Rectangle(1000, 2000, 0, 1000), Rectangle(3000, 4000, 0, 1000)}),
         100000,
         {996, 4004}},
        {"no samples available", Polygons({Rectangle(1000, 2000, 0, 100)}, 20.0f), 0, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.region->GetPaddedSampleRange(kRate, c.limit), c.range);
    }
}

} // namespace
