#include "plugincore/dsp/RunningHanns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Bank = RunningHanns<double>;

// The weighted sum over the last N inputs, newest first, computed directly.
double DirectSum(const std::deque<double>& newestFirst)
{
    const double n = static_cast<double>(newestFirst.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < newestFirst.size(); ++k)
        sum += (1.0 - std::cos(2.0 * std::numbers::pi * (static_cast<double>(k) + 0.5) / n)) * newestFirst[k];
    return sum;
}

double ProcessOne(Bank& bank, double x)
{
    double answer = 0.0;
    bank.Process(&x, &answer);
    return answer;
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

// Every sum of a bank against the direct sum over many windows, each fed its own input, with the
// rings starting full of the initial value.
TEST_P(RunningHannsDoubleTest, AnswersTheDirectWeightedSum)
{
    constexpr std::uint32_t kSums = 5;
    const Case c = GetParam();
    Bank bank;
    bank.Setup(kSums, c.halfLength, c.initialValue);
    const std::uint32_t n = 2 * c.halfLength + 1;
    std::vector<std::deque<double>> windows(kSums, std::deque<double>(n, c.initialValue));
    std::mt19937 random(7 + c.halfLength);
    std::uniform_real_distribution<double> value(-c.scale, c.scale);
    std::vector<double> x(kSums);
    std::vector<double> answers(kSums);
    for (std::uint32_t t = 0; t < 20 * n + 3; ++t) {
        for (std::uint32_t i = 0; i < kSums; ++i) {
            x[i] = value(random);
            windows[i].pop_back();
            windows[i].push_front(x[i]);
        }
        bank.Process(x.data(), answers.data());
        for (std::uint32_t i = 0; i < kSums; ++i)
            ASSERT_NEAR(answers[i], DirectSum(windows[i]), 1e-11 * c.scale * n) << "input " << t << ", sum " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(HalfLengths, RunningHannsDoubleTest,
                         ::testing::Values(Case{1, 0.0, 1.0}, Case{3, 0.25, 1.0}, Case{16, -3.0, 1e3},
                                           Case{84, 0.0, 1e-6}, Case{84, 1.5, 1.0}));

// Half-length 0 is a plain copy rather than the N = 1 weight of 2.
TEST(RunningHannsDoubleBankTest, HalfLengthZeroPassesTheInputThrough)
{
    Bank bank;
    bank.Setup(1, 0, 5.0);
    for (double x : {1.0, -2.5, 0.0, 1e300, 3.0})
        EXPECT_EQ(ProcessOne(bank, x), x);
}

// A constant settles to N x value once the ring holds nothing else.
TEST(RunningHannsDoubleBankTest, ConstantInputSettlesToNTimesTheValue)
{
    Bank bank;
    bank.Setup(1, 5, 0.0);
    double answer = 0.0;
    for (int t = 0; t < 11; ++t)
        answer = ProcessOne(bank, 2.0);
    EXPECT_NEAR(answer, 22.0, 1e-12);
}

// A loud passage leaves no residue once the window has passed: the fresh lane replaces the main
// lane at every wrap, so the answer for silence after 10^6 loud values is exactly 0.
TEST(RunningHannsDoubleBankTest, LongLoudRunLeavesNoResidueInSilence)
{
    Bank bank;
    bank.Setup(1, 48, 0.0);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(0.0, 1e8);
    for (int t = 0; t < 1000000; ++t)
        ProcessOne(bank, value(random));
    double answer = 1.0;
    for (std::uint32_t t = 0; t < 2 * bank.GetLength(); ++t)
        answer = ProcessOne(bank, 0.0);
    EXPECT_EQ(answer, 0.0);
}

TEST(RunningHannsDoubleBankTest, ResetStartsOverLikeAFreshBank)
{
    Bank used;
    used.Setup(3, 7, 0.5);
    EXPECT_TRUE(used.IsClean());
    std::vector<double> x(3);
    std::vector<double> out(3);
    for (int t = 0; t < 40; ++t) {
        std::fill(x.begin(), x.end(), t * 0.1);
        used.Process(x.data(), out.data());
    }
    EXPECT_FALSE(used.IsClean());
    used.Reset();
    used.Reset(); // a second reset changes nothing
    EXPECT_TRUE(used.IsClean());
    Bank fresh;
    fresh.Setup(3, 7, 0.5);
    std::vector<double> expected(3);
    for (int t = 0; t < 40; ++t) {
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin(t * 1.0 + static_cast<double>(i));
        used.Process(x.data(), out.data());
        fresh.Process(x.data(), expected.data());
        EXPECT_EQ(out, expected) << "input " << t;
    }
}

TEST(RunningHannsDoubleBankTest, SetUpSizesAndScale)
{
    Bank bank;
    bank.Setup(4, 3, 1.0);
    EXPECT_EQ(bank.GetCount(), 4u);
    EXPECT_EQ(bank.GetLength(), 7u);
    EXPECT_DOUBLE_EQ(bank.GetScale(), 1.0 / 7.0);
    // Starting full of the initial value: a further 1 keeps the sum at 7.
    std::vector<double> ones(4, 1.0);
    std::vector<double> out(4);
    bank.Process(ones.data(), out.data());
    for (double answer : out)
        EXPECT_NEAR(answer, 7.0, 1e-12);
}

// A bank without a ring of its own and the ring its caller keeps: the inputs of the last N steps,
// zeros before the first.
constexpr std::uint32_t kInputRingSums = 6;

template <typename T>
class InputRing
{
public:
    explicit InputRing(std::uint32_t halfLength)
    {
        m_bank.Setup(kInputRingSums, halfLength, 0.0, false);
        m_inputs.assign(m_bank.GetLength(), std::vector<T>(kInputRingSums, T()));
    }

    // One step: x enters, the inputs of N steps earlier leave; without answer no answers are formed
    // (the float form takes a null destination).
    std::vector<double> Process(const std::vector<T>& x, bool answer = true)
    {
        std::vector<T>& leaving = m_inputs[m_step++ % m_inputs.size()];
        std::vector<double> answers(kInputRingSums);
        m_bank.Process(x.data(), leaving.data(), answer ? answers.data() : nullptr);
        leaving = x;
        return answers;
    }

    void Reset()
    {
        m_bank.Reset();
        for (std::vector<T>& inputs : m_inputs)
            std::fill(inputs.begin(), inputs.end(), T());
        m_step = 0;
    }

private:
    Bank m_bank;
    std::vector<std::vector<T>> m_inputs;
    std::size_t m_step = 0;
};

// A bank fed its leaving inputs by the caller (a ring of its own, N inputs behind) answers what the
// bank with its own ring answers, bit for bit, across many wraps and a reset.
TEST(RunningHannsDoubleBankTest, LeavingInputsFromTheCallerGiveTheSameBits)
{
    for (std::uint32_t halfLength : {0u, 1u, 3u, 28u}) {
        Bank own;
        own.Setup(kInputRingSums, halfLength, 0.0);
        InputRing<double> told(halfLength);
        std::mt19937 random(11 + halfLength);
        std::uniform_real_distribution<double> value(0.0, 1e4);
        std::vector<double> x(kInputRingSums);
        std::vector<double> expected(kInputRingSums);
        const std::uint32_t n = own.GetLength();
        for (std::uint32_t t = 0; t < 9 * n + 5; ++t) {
            if (t == 4 * n + 2) {
                own.Reset();
                told.Reset();
            }
            for (double& v : x)
                v = value(random) * value(random);
            own.Process(x.data(), expected.data());
            ASSERT_EQ(told.Process(x), expected) << "half-length " << halfLength << ", input " << t;
        }
    }
}

// Float inputs are taken as the sums of one float (0.0 + the input): the same bits as the double
// form fed those sums, across wraps.
TEST(RunningHannsDoubleBankTest, FloatInputsGiveTheBitsOfTheirOneFloatSums)
{
    for (std::uint32_t halfLength : {0u, 2u, 16u}) {
        InputRing<double> wide(halfLength);
        InputRing<float> narrow(halfLength);
        std::mt19937 random(5 + halfLength);
        std::uniform_real_distribution<float> value(0.0f, 1e3f);
        std::vector<float> x(kInputRingSums);
        std::vector<double> xWide(kInputRingSums);
        for (std::uint32_t t = 0; t < 7 * (2 * halfLength + 1) + 3; ++t) {
            for (std::uint32_t i = 0; i < kInputRingSums; ++i) {
                // Some powers of a silent bin among them.
                x[i] = (t + i) % 5 == 0 ? 0.0f : value(random) * value(random);
                xWide[i] = 0.0 + static_cast<double>(x[i]);
            }
            ASSERT_EQ(narrow.Process(x), wide.Process(xWide)) << "half-length " << halfLength << ", input " << t;
        }
    }
}

// Steps that form no answers advance the sums all the same: the answers asked for afterwards, across
// wraps, are the bits of a bank that answered every step.
TEST(RunningHannsDoubleBankTest, StepsWithoutAnswersAdvanceTheSumsAlike)
{
    for (std::uint32_t halfLength : {0u, 1u, 6u}) {
        InputRing<float> every(halfLength);
        InputRing<float> some(halfLength);
        std::mt19937 random(17 + halfLength);
        std::uniform_real_distribution<float> value(0.0f, 1e3f);
        std::vector<float> x(kInputRingSums);
        for (std::uint32_t t = 0; t < 6 * (2 * halfLength + 1) + 4; ++t) {
            for (float& v : x)
                v = value(random);
            const bool answer = t % 3 == 2;
            const std::vector<double> expected = every.Process(x);
            const std::vector<double> answers = some.Process(x, answer);
            if (answer) {
                ASSERT_EQ(answers, expected) << "half-length " << halfLength << ", input " << t;
            }
        }
    }
}

} // namespace
