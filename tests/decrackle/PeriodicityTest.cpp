#include "dsp/decrackle/Periodicity.h"

#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/KitVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
        {"one lone peak",
         [] {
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

// The train search written plainly: every value of every search window is read.
class PlainSearch
{
public:
    std::uint32_t halfWindow, minLag, maxLag, trainLength;

    std::uint32_t Radius() const
    {
        return static_cast<std::uint32_t>(DSP::RoundHalfAway(std::sqrt(4.0f * static_cast<float>(minLag))));
    }

    // The raw periodicity of strength[d]; the values d - P1 ... d + P1 exist. Fills the three rows.
    float Judge(const float* strength, const float* width, int d, std::vector<float>& backward,
                std::vector<float>& forward, std::vector<float>& combined) const
    {
        const std::uint32_t lags = maxLag - minLag + 1;
        backward.assign(lags, Periodicity::kNoCandidateCost);
        forward.assign(lags, Periodicity::kNoCandidateCost);
        combined.assign(lags, Periodicity::kNoCandidateCost);
        if (strength[d] == 0.0f)
            return 0.0f;
        std::uint32_t matches = 0;
        for (int period = static_cast<int>(minLag); period <= static_cast<int>(maxLag); ++period) {
            if (strength[d - period] == 0.0f && strength[d + period] == 0.0f)
                continue;
            const std::size_t i = static_cast<std::size_t>(period) - minLag;
            forward[i] = Train(strength, width, d, period, 1, trainLength, matches);
            backward[i] = Train(strength, width, d, period, -1, trainLength - 1, matches);
            const float mean = (Quarter(forward[i]) + Quarter(backward[i])) * 0.5f;
            combined[i] = (mean * mean) * (mean * mean);
        }
        const float best = std::min({Score(combined, 1.0f), Score(backward, 2.2f), Score(forward, 2.2f)});
        const float f = static_cast<float>(trainLength);
        const float density = Ramp(static_cast<float>(matches), 3.0f * f, 10.0f * f);
        return 1.0f - Ramp((density + 0.8f) * best, 0.0f, 20.0f);
    }

private:
    static float Ramp(float value, float low, float high)
    {
        if (!(value > low))
            return 0.0f;
        if (value >= high)
            return 1.0f;
        return (value - low) / (high - low);
    }

    static float Quarter(float value) { return std::sqrt(std::sqrt(std::max(value, 0.0f))); }

    float Weighted(std::uint32_t multiples, float sum) const
    {
        const float scale = static_cast<float>(trainLength) / static_cast<float>(multiples);
        return scale * scale * sum;
    }

    float Train(const float* strength, const float* width, int d, int period, int direction, std::uint32_t lastMultiple,
                std::uint32_t& matches) const
    {
        const int radius = static_cast<int>(Radius());
        const int limit = static_cast<int>(halfWindow);
        const float missCost = 2.0f + 1.0f + static_cast<float>(radius) + 1.0f;
        std::uint32_t multiples = 1;
        float sum = 0.0f;
        for (int m = 2; m <= static_cast<int>(lastMultiple); ++m) {
            const int expected = m * period;
            float best = 0.0f;
            bool found = false;
            for (int o = expected - radius; o <= expected + radius; ++o) {
                if (o > limit) {
                    if (found && Weighted(multiples, sum) > Weighted(multiples + 1, sum + best)) {
                        sum += best;
                        ++multiples;
                    }
                    return Weighted(multiples, sum);
                }
                const int at = d + direction * o;
                if (strength[at] == 0.0f)
                    continue;
                ++matches;
                const float amplitude =
                    (std::fabs(strength[at] - strength[d]) + 1e-9f) * 2.0f / (strength[at] + strength[d] + 1e-9f);
                const float cost =
                    (amplitude + std::fabs(width[at] - width[d]) * 0.1f) + static_cast<float>(std::abs(o - expected));
                if (!found || cost < best)
                    best = cost;
                found = true;
            }
            sum += found ? best : missCost;
            ++multiples;
        }
        return Weighted(multiples, sum);
    }

    float Score(std::vector<float>& costs, float factor) const
    {
        float value = 0.0f;
        const int winner =
            static_cast<int>(Util::MinIndex(static_cast<std::uint32_t>(costs.size()), costs.data(), &value));
        const int last = static_cast<int>(costs.size()) - 1;
        const int reach = static_cast<int>(Radius()) - 1;
        for (int i = std::max(winner - reach, 0); i <= std::min(winner + reach, last); ++i)
            costs[static_cast<std::size_t>(i)] = Periodicity::kNoCandidateCost;
        const int near = static_cast<int>(minLag);
        const float competitor = *std::min_element(costs.begin() + std::max(winner - near, 0),
                                                   costs.begin() + std::min(winner + near, last) + 1);
        const float distinct = Ramp(value, 0.3f * competitor - 1.0f, competitor);
        const float square = distinct * distinct;
        return (10.0f * square + value) * factor * (4.0f * square + 1.0f);
    }
};

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct PlainCase
{
    const char* name;
    std::uint32_t rows, blockSize, call, halfWindow, minLag, maxLag;
    // One peak in about every spacing values, of strength 0.2 ... 1 (unless set) and width 0 ... 16
    // (times width, when set).
    std::uint32_t spacing;
    float strength, width;
};

// The search reads only the listed peaks of each window and keeps the smallest costs as it goes:
// every output and cost row is bit for bit what the plain search gives, over many history wraps.
TEST(PeriodicityPlainTest, EveryOutputAndCostIsThePlainSearchs)
{
    constexpr float kRandom = -1.0f;
    const float inf = std::numeric_limits<float>::infinity();
    const PlainCase cases[] = {
        {"sparse peaks", 2, 1, 1, 60, 4, 20, 14, kRandom, kRandom},
        {"dense peaks", 1, 1, 1, 60, 4, 20, 2, kRandom, kRandom},
        {"a peak at every value", 1, 1, 1, 60, 4, 20, 1, 1.0f, 1.0f},
        {"equal peaks: tied costs", 1, 1, 1, 40, 3, 13, 3, 1.0f, 0.0f},
        {"shortest period 1: the window of multiple 2 holds the judged peak", 1, 1, 1, 30, 1, 10, 3, kRandom, kRandom},
        {"blocks of 5 in calls of 7", 3, 5, 7, 60, 4, 20, 9, kRandom, kRandom},
        {"the level's sizes", 2, 1, 1, 303, 6, 101, 14, kRandom, kRandom},
        {"widths too different to cost below the marker", 1, 1, 1, 60, 4, 20, 6, 1.0f, 1e32f},
        {"infinite widths", 1, 1, 1, 60, 4, 20, 6, 1.0f, inf},
        {"infinite strengths", 1, 1, 1, 60, 4, 20, 6, inf, 1.0f},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t length = 6 * (2 * c.halfWindow + c.blockSize) + 50;
        std::mt19937 engine(21);
        std::uniform_int_distribution<std::uint32_t> peak(0, c.spacing - 1);
        std::uniform_real_distribution<float> strength(0.2f, 1.0f);
        std::uniform_int_distribution<int> width(0, 16);
        // Every row's series behind 2 P1 zeros of history, and P1 more zeros to judge the last values.
        const std::size_t front = 2 * c.halfWindow;
        std::vector<std::vector<float>> strengths(c.rows, std::vector<float>(front + length + c.halfWindow, 0.0f));
        std::vector<std::vector<float>> widths = strengths;
        for (std::uint32_t r = 0; r < c.rows; ++r) {
            for (std::size_t t = front; t < front + length; ++t) {
                if (peak(engine) == 0) {
                    strengths[r][t] = c.strength == kRandom ? strength(engine) : c.strength;
                    const auto w = static_cast<float>(width(engine));
                    widths[r][t] = c.width == kRandom ? w : c.width * w;
                }
            }
        }

        Periodicity search;
        search.Configure(c.rows, c.blockSize, c.halfWindow, c.minLag, c.maxLag, 5);
        const PlainSearch plain{c.halfWindow, c.minLag, c.maxLag, 5};
        std::vector<std::vector<float>> out(c.rows, std::vector<float>(length));
        std::vector<const float*> strengthIn(c.rows);
        std::vector<const float*> widthIn(c.rows);
        std::vector<float*> outputs(c.rows);
        std::vector<float> backward, forward, combined;
        int mismatches = 0;
        for (std::size_t t = 0; t < length && mismatches < 5; t += c.call) {
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(c.call, length - t));
            for (std::uint32_t r = 0; r < c.rows; ++r) {
                strengthIn[r] = strengths[r].data() + front + t;
                widthIn[r] = widths[r].data() + front + t;
                outputs[r] = out[r].data();
            }
            search.ProcessRowsParallel(strengthIn.data(), widthIn.data(), n, outputs.data(),
                                       static_cast<std::uint32_t>(t));
            for (std::uint32_t r = 0; r < c.rows; ++r) {
                for (std::size_t k = t; k < t + n; ++k) {
                    // Output k judges series value k - P1, at index front + k - P1.
                    const int d = static_cast<int>(front + k - c.halfWindow);
                    const float expected =
                        plain.Judge(strengths[r].data(), widths[r].data(), d, backward, forward, combined);
                    if (!SameBits(out[r][k], expected)) {
                        ADD_FAILURE() << "row " << r << ", output " << k << ": " << out[r][k] << " instead of "
                                      << expected;
                        ++mismatches;
                    }
                }
                // The rows of the row's last judged peak: compared right after the call that judged it.
                if (strengths[r][front + t + n - 1 - c.halfWindow] == 0.0f)
                    continue;
                for (std::uint32_t i = 0; i < search.GetLagCount(); ++i) {
                    if (!SameBits(search.GetBackwardCosts(r)[i], backward[i]) ||
                        !SameBits(search.GetForwardCosts(r)[i], forward[i]) ||
                        !SameBits(search.GetCombinedCosts(r)[i], combined[i])) {
                        ADD_FAILURE() << "row " << r << ", output " << t + n - 1 << ": cost of period index " << i;
                        ++mismatches;
                        break;
                    }
                }
            }
        }
    }
}

// History indices are 16 bits wide: the widest search and the largest block it allows fill the
// history to its last index, and still answer bit for bit what blocks of one value answer, over
// several history wraps.
TEST(PeriodicityWidestTest, LargestBlocksAnswerWhatSingleValuesAnswer)
{
    constexpr std::uint32_t kWide = Periodicity::kMaxHalfWindow;
    Periodicity largest;
    largest.Configure(1, 1u << 20, 20000, 4, 40, 5);
    EXPECT_EQ(largest.GetHalfWindow(), kWide);
    EXPECT_EQ(largest.GetBlockSize() + 4 * kWide, 65535u);
    Periodicity single;
    single.Configure(1, 1, kWide, 4, 40, 5);

    // Peaks about every 12 values, of random strength and width.
    const std::size_t length = 3 * 65535;
    std::mt19937 engine(5);
    std::uniform_int_distribution<int> peak(0, 11);
    std::uniform_real_distribution<float> strength(0.2f, 1.0f);
    std::vector<float> strengths(length, 0.0f);
    std::vector<float> widths(length, 0.0f);
    for (std::size_t t = 0; t < length; ++t) {
        if (peak(engine) == 0) {
            strengths[t] = strength(engine);
            widths[t] = static_cast<float>(peak(engine));
        }
    }
    std::vector<float> fromLargest(length);
    std::vector<float> fromSingle(length);
    const float* strengthIn = strengths.data();
    const float* widthIn = widths.data();
    float* out = fromLargest.data();
    largest.ProcessRowsParallel(&strengthIn, &widthIn, static_cast<std::uint32_t>(length), &out, 0);
    out = fromSingle.data();
    for (std::size_t t = 0; t < length; ++t) {
        const float* s = strengths.data() + t;
        const float* w = widths.data() + t;
        single.ProcessRowsParallel(&s, &w, 1, &out, static_cast<std::uint32_t>(t));
    }
    int mismatches = 0;
    for (std::size_t t = 0; t < length && mismatches < 5; ++t) {
        if (!SameBits(fromLargest[t], fromSingle[t])) {
            ADD_FAILURE() << "output " << t << ": " << fromLargest[t] << " instead of " << fromSingle[t];
            ++mismatches;
        }
    }
}

} // namespace
