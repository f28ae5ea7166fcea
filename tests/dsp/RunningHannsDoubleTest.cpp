#include "plugincore/dsp/RunningHanns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Sum = RunningHanns<double>::Filter;

// The weighted sum over the last N inputs, newest first, computed directly.
double DirectSum(const std::deque<double>& newestFirst)
{
    const double n = static_cast<double>(newestFirst.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < newestFirst.size(); ++k)
        sum += (1.0 - std::cos(2.0 * std::numbers::pi * (static_cast<double>(k) + 0.5) / n)) * newestFirst[k];
    return sum;
}

struct Case
{
    std::uint32_t halfLength;
    double initialValue;
    double scale; // of the random input
};

class RunningHannsDoubleTest : public ::testing::TestWithParam<Case>
{
};

// Against the direct sum over many windows, with the ring starting full of the initial value.
TEST_P(RunningHannsDoubleTest, AnswersTheDirectWeightedSum)
{
    const Case c = GetParam();
    Sum sum;
    sum.Setup(c.halfLength, c.initialValue);
    const std::uint32_t n = 2 * c.halfLength + 1;
    std::deque<double> window(n, c.initialValue);
    std::mt19937 random(7 + c.halfLength);
    std::uniform_real_distribution<double> value(-c.scale, c.scale);
    for (std::uint32_t t = 0; t < 20 * n + 3; ++t) {
        const double x = value(random);
        window.pop_back();
        window.push_front(x);
        const double expected = DirectSum(window);
        ASSERT_NEAR(sum.Process(x), expected, 1e-11 * c.scale * n) << "input " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(HalfLengths, RunningHannsDoubleTest,
                         ::testing::Values(Case{1, 0.0, 1.0}, Case{3, 0.25, 1.0},
                                           Case{16, -3.0, 1e3}, Case{84, 0.0, 1e-6}, Case{84, 1.5, 1.0}));

// Half-length 0 is a plain copy rather than the N = 1 weight of 2.
TEST(RunningHannsDoubleSumTest, HalfLengthZeroPassesTheInputThrough)
{
    Sum sum;
    sum.Setup(0, 5.0);
    for (double x : {1.0, -2.5, 0.0, 1e300, 3.0})
        EXPECT_EQ(sum.Process(x), x);
}

// A constant settles to N x value once the ring holds nothing else.
TEST(RunningHannsDoubleSumTest, ConstantInputSettlesToNTimesTheValue)
{
    Sum sum;
    sum.Setup(5, 0.0);
    double answer = 0.0;
    for (int t = 0; t < 11; ++t)
        answer = sum.Process(2.0);
    EXPECT_NEAR(answer, 22.0, 1e-12);
}

// A loud passage leaves no residue once the window has passed: the fresh lane replaces the main
// lane at every wrap, so the answer for silence after 10^6 loud values is exactly 0.
TEST(RunningHannsDoubleSumTest, LongLoudRunLeavesNoResidueInSilence)
{
    Sum sum;
    sum.Setup(48, 0.0);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(0.0, 1e8);
    for (int t = 0; t < 1000000; ++t)
        sum.Process(value(random));
    double answer = 1.0;
    for (std::uint32_t t = 0; t < 2 * sum.GetLength(); ++t)
        answer = sum.Process(0.0);
    EXPECT_EQ(answer, 0.0);
}

TEST(RunningHannsDoubleSumTest, ResetStartsOverLikeAFreshSum)
{
    Sum used;
    used.Setup(7, 0.5);
    EXPECT_TRUE(used.IsClean());
    for (int t = 0; t < 40; ++t)
        used.Process(t * 0.1);
    EXPECT_FALSE(used.IsClean());
    used.Reset();
    used.Reset(); // a second reset changes nothing
    EXPECT_TRUE(used.IsClean());
    Sum fresh;
    fresh.Setup(7, 0.5);
    for (int t = 0; t < 40; ++t)
        EXPECT_EQ(used.Process(std::sin(t * 1.0)), fresh.Process(std::sin(t * 1.0)));
}

TEST(RunningHannsDoubleSumTest, BankSetsUpEverySum)
{
    RunningHanns<double> bank;
    bank.Setup(4, 3, 1.0);
    ASSERT_EQ(bank.GetCount(), 4u);
    for (std::size_t i = 0; i < bank.GetCount(); ++i) {
        EXPECT_EQ(bank[i].GetLength(), 7u);
        EXPECT_DOUBLE_EQ(bank[i].GetScale(), 1.0 / 7.0);
    }
    bank[2].Process(100.0);
    bank.Reset();
    EXPECT_NEAR(bank[2].Process(1.0), 7.0, 1e-12);
}

} // namespace
