#include "dsp/decrackle/Periodicity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// One series, searched 60 values each way for periods 4 ... 20 (search radius 4).
class PeriodicityTest : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kHalfWindow = 60;
    static constexpr std::uint32_t kMinLag = 4;
    static constexpr std::uint32_t kMaxLag = 20;

    void SetUp() override { search.Configure(1, 1, kHalfWindow, kMinLag, kMaxLag, 5); }

    // The raw periodicity of every peak strength; entry t belongs to strength t. Widths are 3
    // unless given.
    std::vector<float> Judge(const std::vector<float>& strengths, std::vector<float> widths = {})
    {
        std::vector<float> padded = strengths;
        padded.resize(strengths.size() + kHalfWindow, 0.0f);
        widths.resize(padded.size(), 3.0f);
        std::vector<float> raw(padded.size());
        for (std::size_t t = 0; t < padded.size(); ++t) {
            const float* strength = &padded[t];
            const float* width = &widths[t];
            float* out = raw.data();
            search.ProcessRowsParallel(&strength, &width, 1, &out, static_cast<std::uint32_t>(t));
        }
        return std::vector<float>(raw.begin() + kHalfWindow, raw.end());
    }

    static std::vector<float> Train(std::size_t length, std::size_t period)
    {
        std::vector<float> strengths(length, 0.0f);
        for (std::size_t t = 0; t < length; t += period)
            strengths[t] = 1.0f;
        return strengths;
    }

    Periodicity search;
};

TEST_F(PeriodicityTest, SizesFollowTheSearchRange)
{
    EXPECT_EQ(search.GetDelay(), kHalfWindow);
    EXPECT_EQ(search.GetLagCount(), kMaxLag - kMinLag + 1);
    EXPECT_EQ(search.GetSearchRadius(), 4u);

    // Lags beyond what the history holds are bounded instead of reading outside it.
    Periodicity bounded;
    bounded.Configure(2, 0, 10, 0, 30, 5);
    EXPECT_EQ(bounded.GetBlockSize(), 1u);
    EXPECT_EQ(bounded.GetMinLag(), 1u);
    EXPECT_EQ(bounded.GetMaxLag(), 10u);
}

TEST_F(PeriodicityTest, ClearTrainScoresOneAtItsPeaksAndZeroBetween)
{
    const std::vector<float> raw = Judge(Train(400, 10));
    // Away from the ends, where the search sees the train on both sides.
    for (std::size_t t = 100; t < 300; ++t) {
        if (t % 10 == 0)
            EXPECT_NEAR(raw[t], 1.0f, 1e-6f) << t;
        else
            EXPECT_EQ(raw[t], 0.0f) << t;
    }
}

TEST_F(PeriodicityTest, PeriodsWithoutACandidateKeepTheMarkerCost)
{
    Judge(Train(200, 10));
    // The last judged peak (at 190) saw peaks 10 and 20 values back only. Period 10 won and its
    // neighbourhood was ruled out; period 20 is the only other candidate.
    const float* rows[] = {search.GetBackwardCosts(0), search.GetForwardCosts(0), search.GetCombinedCosts(0)};
    for (const float* costs : rows) {
        for (std::uint32_t period = kMinLag; period <= kMaxLag; ++period) {
            const float cost = costs[period - kMinLag];
            if (period == 20)
                EXPECT_LT(cost, Periodicity::kNoCandidateCost) << period;
            else
                EXPECT_EQ(cost, Periodicity::kNoCandidateCost) << period;
        }
    }
}

struct TrainCase
{
    const char* name;
    std::vector<int> multiples; // of the period 6, negative behind the judged peak
    float height;
    float width;
    float lowest, highest;
};

// One peak of height 1 and width 3 judged against a short train of period 6 around it: the train
// ahead is followed up to its fifth multiple, the one behind up to its fourth, and peaks of another
// height or width match less well.
TEST_F(PeriodicityTest, TrainsAreFollowedFiveMultiplesAheadAndFourBehind)
{
    constexpr std::size_t kJudged = 100;
    constexpr int kPeriod = 6;
    const TrainCase cases[] = {
        {"behind, multiples 1 to 4", {-1, -2, -3, -4}, 1.0f, 3.0f, 0.99f, 1.0f},
        {"ahead, multiples 1 to 4: the fifth is missed", {1, 2, 3, 4}, 1.0f, 3.0f, 0.0f, 0.5f},
        {"ahead, multiples 1 to 5", {1, 2, 3, 4, 5}, 1.0f, 3.0f, 0.99f, 1.0f},
        {"both ways, a tenth as high", {-4, -3, -2, -1, 1, 2, 3, 4, 5}, 0.1f, 3.0f, 0.5f, 0.9f},
        {"both ways, 40 wider", {-4, -3, -2, -1, 1, 2, 3, 4, 5}, 1.0f, 43.0f, 0.0f, 0.5f},
    };
    for (const TrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        search.Reset();
        std::vector<float> strengths(2 * kJudged, 0.0f);
        std::vector<float> widths(2 * kJudged, 3.0f);
        strengths[kJudged] = 1.0f;
        for (int m : c.multiples) {
            strengths[kJudged + m * kPeriod] = c.height;
            widths[kJudged + m * kPeriod] = c.width;
        }
        const float raw = Judge(strengths, widths)[kJudged];
        EXPECT_GE(raw, c.lowest);
        EXPECT_LE(raw, c.highest);
    }
}

struct NotPeriodicCase
{
    const char* name;
    std::vector<float> strengths;
};

std::vector<float> RandomPeaks(std::size_t length, std::size_t count)
{
    std::vector<float> strengths(length, 0.0f);
    std::mt19937 engine(5);
    std::uniform_int_distribution<std::size_t> position(0, length - 1);
    std::uniform_real_distribution<float> amplitude(0.2f, 1.0f);
    for (std::size_t i = 0; i < count; ++i)
        strengths[position(engine)] = amplitude(engine);
    return strengths;
}

TEST_F(PeriodicityTest, PeaksWithoutADistinctPeriodScoreLow)
{
    const NotPeriodicCase cases[] = {
        {"a peak at every value", std::vector<float>(400, 1.0f)},
        {"random peaks", RandomPeaks(400, 40)},
        {"one lone peak", [] {
             std::vector<float> strengths(400, 0.0f);
             strengths[200] = 1.0f;
             return strengths;
         }()},
    };
    for (const NotPeriodicCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> raw = Judge(c.strengths);
        double sum = 0.0;
        int peaks = 0;
        for (std::size_t t = 100; t < 300; ++t) {
            ASSERT_TRUE(raw[t] >= 0.0f && raw[t] <= 1.0f) << t;
            if (c.strengths[t] != 0.0f) {
                sum += raw[t];
                ++peaks;
            }
        }
        ASSERT_GT(peaks, 0);
        EXPECT_LT(sum / peaks, 0.3);
    }
}

} // namespace
