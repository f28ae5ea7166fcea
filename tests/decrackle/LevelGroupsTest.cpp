#include "dsp/decrackle/LevelGroups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Per group, its levels in the order it runs them.
std::vector<std::vector<std::uint32_t>> GroupsOf(const DSP::LevelGroups& groups)
{
    std::vector<std::vector<std::uint32_t>> out(groups.GetGroupCount());
    for (std::uint32_t g = 0; g < groups.GetGroupCount(); ++g)
        out[g].assign(groups.GetLevels(g), groups.GetLevels(g) + groups.GetLevelCount(g));
    return out;
}

struct GroupingCase
{
    const char* name;
    std::vector<double> costs;
    std::uint32_t groups;
    std::vector<std::vector<std::uint32_t>> expected;
};

// Costliest first, each into the group with the least so far; every level in one group.
TEST(LevelGroupsTest, LevelsGoCostliestFirstToTheLeastLoadedGroup)
{
    const GroupingCase cases[] = {
        // Costs measured of the six levels of the Low quality: 188 against 179.
        {"six levels, two groups", {16, 12, 12, 74, 102, 151}, 2, {{5, 0, 2}, {4, 3, 1}}},
        // The finer of two equal levels goes first.
        {"equal costs", {1, 1, 1, 1}, 2, {{3, 1}, {2, 0}}},
        {"one group", {3, 1, 2}, 1, {{0, 2, 1}}},
        {"more groups than levels", {2, 5}, 4, {{1}, {0}}},
        {"no group asked for", {2, 5}, 0, {{1, 0}}},
        {"three groups", {9, 8, 7, 6, 5, 4}, 3, {{0, 5}, {1, 4}, {2, 3}}},
    };
    for (const GroupingCase& c : cases) {
        DSP::LevelGroups groups;
        groups.Configure(c.costs.data(), static_cast<std::uint32_t>(c.costs.size()));
        groups.SetGroupCount(c.groups);
        EXPECT_EQ(GroupsOf(groups), c.expected) << c.name;
    }
}

// Measured costs regroup the levels only when the costliest group gets cheaper by the margin.
TEST(LevelGroupsTest, MeasuredCostsRegroupOnlyWhenThatPays)
{
    const std::vector<double> estimates = {1, 2, 4, 8};
    DSP::LevelGroups groups;
    groups.Configure(estimates.data(), 4);
    groups.SetGroupCount(2);
    const auto first = GroupsOf(groups);
    EXPECT_EQ(first, (std::vector<std::vector<std::uint32_t>>{{3}, {2, 1, 0}}));

    // A first measurement replaces the estimate; later ones move the cost by the learning rate.
    const double measured[] = {10, 10, 10, 12};
    for (std::uint32_t l = 0; l < 4; ++l)
        groups.Learn(l, measured[l]);
    EXPECT_DOUBLE_EQ(groups.GetCost(3), 12.0);
    EXPECT_DOUBLE_EQ(groups.GetMakespan(), 30.0);
    EXPECT_TRUE(groups.Rebalance());
    EXPECT_EQ(GroupsOf(groups), (std::vector<std::vector<std::uint32_t>>{{3, 0}, {2, 1}}));
    EXPECT_DOUBLE_EQ(groups.GetMakespan(), 22.0);

    // Level 1 dearer by less than the margin would save: the grouping stays.
    groups.Learn(1, 10 + 8 * 2.0);
    EXPECT_DOUBLE_EQ(groups.GetCost(1), 12.0);
    EXPECT_FALSE(groups.Rebalance());
    EXPECT_EQ(GroupsOf(groups), (std::vector<std::vector<std::uint32_t>>{{3, 0}, {2, 1}}));

    // Much dearer: a new grouping's costliest group costs 32 against this one's 40.
    groups.Learn(1, 12 + 8 * 18.0);
    EXPECT_DOUBLE_EQ(groups.GetCost(1), 30.0);
    EXPECT_TRUE(groups.Rebalance());
    EXPECT_EQ(GroupsOf(groups), (std::vector<std::vector<std::uint32_t>>{{1}, {3, 2, 0}}));
}

} // namespace
