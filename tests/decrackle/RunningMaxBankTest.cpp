#include "dsp/decrackle/RunningMaxBank.h"

#include "dsp/decrackle/RunningMax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct BankCase
{
    std::uint32_t rows, window;
    float initialValue;
};

// Every row of the bank answers what a tree of its own answers, value by value, across a reset; the
// rows run falling runs (the oldest value the largest), random values and long flat stretches.
TEST(RunningMaxBankTest, EveryRowAnswersWhatItsOwnTreeAnswers)
{
    const BankCase cases[] = {{1, 1, 0.0f},  {1, 7, 0.0f},   {3, 2, -1.0f}, {8, 5, 0.0f},
                              {9, 7, 0.25f}, {24, 13, 0.0f}, {17, 0, 2.0f}};
    for (const BankCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, window " + std::to_string(c.window));
        RunningMaxBank bank;
        bank.Setup(c.rows, c.window, c.initialValue);
        std::vector<RunningMax<float>> trees(c.rows);
        for (RunningMax<float>& tree : trees)
            tree.Setup(c.window, c.initialValue);
        std::mt19937 engine(c.rows * 31 + c.window);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        std::vector<float> values(c.rows);
        std::vector<float> maxima(c.rows);
        for (int pass = 0; pass < 2; ++pass) {
            for (int t = 0; t < 150; ++t) {
                for (std::uint32_t r = 0; r < c.rows; ++r) {
                    const int phase = (t + static_cast<int>(r) * 11) % 60;
                    values[r] = phase < 20   ? 1.0f - 0.05f * static_cast<float>(phase)
                                : phase < 40 ? dist(engine)
                                             : 0.5f;
                }
                // In place on odd values, into another buffer on even ones.
                float* out = t % 2 == 1 ? values.data() : maxima.data();
                std::vector<float> expected(c.rows);
                for (std::uint32_t r = 0; r < c.rows; ++r)
                    expected[r] = trees[r].Push(values[r]);
                bank.Push(values.data(), out);
                for (std::uint32_t r = 0; r < c.rows; ++r)
                    ASSERT_EQ(out[r], expected[r]) << "pass " << pass << ", value " << t << ", row " << r;
            }
            bank.Reset();
            for (RunningMax<float>& tree : trees)
                tree.Reset();
        }
    }
}

} // namespace
