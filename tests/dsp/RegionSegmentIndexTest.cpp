#include "plugincore/dsp/RegionSegmentIndex.h"

#include "RegionShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using DSP::RegionData;
using DSP::RegionEdgeLoop;
using DSP::RegionSegmentIndex;
using RegionShapes::Rectangle;
using Intervals = std::vector<RegionSegmentIndex::Interval>;

RegionData Shape(std::vector<RegionEdgeLoop> loops)
{
    std::vector<DSP::RegionPolygon> polygons;
    for (std::uint32_t i = 0; i < loops.size(); ++i)
        polygons.push_back({i, {}});
    return RegionData::FromLoops(std::move(polygons), std::move(loops));
}

std::unique_ptr<RegionSegmentIndex> Built(const RegionData& shape)
{
    std::unique_ptr<RegionSegmentIndex> index;
    RegionSegmentIndex::Build(index, shape);
    return index;
}

// Answers one batch of positions.
std::vector<Intervals> Answers(const RegionData& shape, RegionSegmentIndex& index, const std::vector<double>& xs)
{
    RegionSegmentIndex::Batch batch;
    for (double x : xs)
        batch.push_back({x, {}});
    RegionSegmentIndex::Query(shape, batch, index);
    std::vector<Intervals> answers;
    for (const auto& entry : batch)
        answers.push_back(entry.intervals);
    return answers;
}

TEST(RegionSegmentIndexTest, IntervalsInsideShapesAtEachPosition)
{
    struct Case
    {
        const char* name;
        std::vector<RegionEdgeLoop> loops;
        std::vector<double> xs;
        std::vector<Intervals> answers;
    };
    const Case cases[] = {
        // Edges starting at x are not active yet, edges ending at x still are.
        {"rectangle", {Rectangle(100, 200, 50, 80)}, {100, 150, 200, 201}, {{}, {{50, 80}}, {{50, 80}}, {}}},
        {"rectangle listed the other way round",
         {{{100, 50}, {100, 80}, {200, 80}, {200, 50}, {100, 50}}},
         {99, 150, 200},
         {{}, {{50, 80}}, {{50, 80}}}},
        {"rectangle with a hole",
         {Rectangle(0, 100, 0, 1000), Rectangle(40, 60, 200, 300)},
         {20, 40, 50, 60, 80},
         {{{0, 1000}}, {{0, 1000}}, {{0, 200}, {300, 1000}}, {{0, 200}, {300, 1000}}, {{0, 1000}}}},
        {"triangle", {{{0, 0}, {100, 0}, {0, 100}, {0, 0}}}, {25, 50, 100}, {{{0, 75}}, {{0, 50}}, {{0, 0}}}},
        {"repeated vertex", {{{0, 0}, {100, 0}, {100, 0}, {0, 100}, {0, 0}}}, {25, 50}, {{{0, 75}}, {{0, 50}}}},
        {"two overlapping loops cancel inside both",
         {Rectangle(0, 100, 0, 100), Rectangle(50, 150, 50, 150)},
         {25, 75, 125},
         {{{0, 100}}, {{0, 50}, {100, 150}}, {{50, 150}}}},
        {"open polyline leaves the last crossing unpaired",
         {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
         {50},
         {{{0, 50}}}},
        {"a single line pairs nothing", {{{0, 0}, {100, 10}}}, {50}, {{}}},
        {"edges with NaN are left out",
         {Rectangle(0, 100, 0, 10), {{20, 20}, {std::nan(""), 30}, {60, 40}}},
         {50},
         {{{0, 10}}}},
        {"no loops", {}, {0, 1}, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RegionData shape = Shape(c.loops);
        EXPECT_EQ(Answers(shape, *Built(shape), c.xs), c.answers);

        // One query per batch continues the sweep with the same answers.
        const auto index = Built(shape);
        for (std::size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_EQ(Answers(shape, *index, {c.xs[i]}), (std::vector<Intervals>{c.answers[i]}));
    }
}

TEST(RegionSegmentIndexTest, BatchesContinueTheSweepOrRestartWhenTheyGoBack)
{
    const RegionData shape = Shape({Rectangle(100, 200, 50, 80), Rectangle(300, 400, 0, 10)});
    const auto fresh = Answers(shape, *Built(shape), {50, 150, 250, 350, 450});

    const auto index = Built(shape);
    auto answers = Answers(shape, *index, {50, 150});
    const auto rest = Answers(shape, *index, {250, 350, 450});
    answers.insert(answers.end(), rest.begin(), rest.end());
    EXPECT_EQ(answers, fresh);

    // Back to the start, and to the last position asked: both sweep again from the first event.
    EXPECT_EQ(Answers(shape, *index, {50, 150, 250, 350, 450}), fresh);
    EXPECT_EQ(Answers(shape, *index, {150}), (std::vector<Intervals>{fresh[1]}));
    EXPECT_EQ(Answers(shape, *index, {150, 350}), (std::vector<Intervals>{fresh[1], fresh[3]}));

    // An empty batch changes nothing.
    RegionSegmentIndex::Batch none;
    RegionSegmentIndex::Query(shape, none, *index);
    EXPECT_EQ(Answers(shape, *index, {50}), (std::vector<Intervals>{fresh[0]}));
    RegionSegmentIndex::Query(shape, none, *index);
    EXPECT_EQ(Answers(shape, *index, {150, 350}), (std::vector<Intervals>{fresh[1], fresh[3]}));
}

TEST(RegionSegmentIndexTest, AnswersAppendAndQueriesPastTheLastEdgeAreEmptied)
{
    const RegionData shape = Shape({Rectangle(100, 200, 50, 80)});
    const auto index = Built(shape);
    RegionSegmentIndex::Batch batch = {{150, {{1, 2}}}, {250, {{3, 4}}}};
    RegionSegmentIndex::Query(shape, batch, *index);
    EXPECT_EQ(batch[0].intervals, (Intervals{{1, 2}, {50, 80}}));
    EXPECT_TRUE(batch[1].intervals.empty());
}

TEST(RegionSegmentIndexTest, BuildReplacesTheHeldIndexAndQueriesStayInsideTheShapeGiven)
{
    const RegionData wide = Shape({Rectangle(0, 100, 0, 10), Rectangle(0, 100, 20, 30)});
    std::unique_ptr<RegionSegmentIndex> holder;
    RegionSegmentIndex::Build(holder, Shape({Rectangle(0, 100, 500, 600)}));
    RegionSegmentIndex::Build(holder, wide);
    ASSERT_TRUE(holder);
    EXPECT_EQ(Answers(wide, *holder, {50}), (std::vector<Intervals>{{{0, 10}, {20, 30}}}));

    // Asked with a shape that lacks the second loop, the index skips the edges it cannot find.
    const RegionData narrow = Shape({Rectangle(0, 100, 0, 10)});
    EXPECT_EQ(Answers(narrow, *holder, {50}), (std::vector<Intervals>{{{0, 10}}}));
}

} // namespace
