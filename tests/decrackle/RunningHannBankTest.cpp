#include "dsp/decrackle/RunningHannBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Inputs spanning many orders of magnitude with isolated large values, as the detection quantity
// has around clicks: where the running sums lose precision, the fresh copies must take over.
std::vector<std::vector<float>> MakeInputs(std::uint32_t steps, std::uint32_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<std::vector<float>> inputs(steps, std::vector<float>(count));
    for (auto& step : inputs) {
        for (float& x : step) {
            x = uniform(random) * 1e-3f;
            if (uniform(random) < 0.02f)
                x = 1e4f * uniform(random);
        }
    }
    return inputs;
}

// The weighted sum over the last N inputs of filter i at step t (zeros before `start`), in double
// precision, and the sum of the magnitudes over the window before it and this one: the running
// sums' rounding reaches back that far.
struct Direct
{
    double sum = 0.0;
    double scale = 0.0;
};

Direct DirectSum(const std::vector<std::vector<float>>& inputs, std::uint32_t t, std::uint32_t start, std::uint32_t i,
                 std::uint32_t length)
{
    Direct direct;
    for (std::uint32_t k = 0; k < 2 * length && k <= t - start; ++k) {
        const double x = inputs[t - k][i];
        direct.scale += std::fabs(x);
        if (k < length)
            direct.sum += (1.0 - std::cos(2.0 * std::numbers::pi * (k + 0.5) / length)) * x;
    }
    return direct;
}

// Both ways of feeding the bank (its own inputs, or the leaving ones read back from the caller's
// history and the window's at a wrap) answer the same bits, and the weighted sums of the last N
// inputs to float rounding of the last two windows' values, over several wraps of the window, after
// a reset in the middle, for half-widths from the plain copy up and counts of filters that take
// every vector form of the wraps' sums.
TEST(RunningHannBankTest, AnswersTheWeightedSumsOfTheLastInputs)
{
    constexpr std::uint32_t kSteps = 300;
    constexpr std::uint32_t kResetAt = 170;
    for (const std::uint32_t count : {3u, 6u, 13u, 70u})
        for (const std::uint32_t halfWidth : {0u, 1u, 2u, 6u, 17u, 60u}) {
            SCOPED_TRACE("count " + std::to_string(count) + ", half-width " + std::to_string(halfWidth));
            const auto inputs = MakeInputs(kSteps, count, halfWidth + 1);
            DSP::RunningHannBank own;
            own.Setup(count, halfWidth, true);
            DSP::RunningHannBank fed;
            fed.Setup(count, halfWidth, false);
            ASSERT_EQ(own.GetLength(), 2 * halfWidth + 1);
            const std::vector<float> zeros(count, 0.0f);
            std::vector<float> ownSums(count);
            std::vector<float> fedSums(count);
            std::uint32_t since = 0; // steps since the last reset
            std::uint32_t start = 0;
            for (std::uint32_t t = 0; t < kSteps; ++t) {
                if (t == kResetAt) {
                    own.Reset();
                    fed.Reset();
                    since = 0;
                    start = t;
                }
                own.Process(inputs[t].data(), ownSums.data());
                const std::uint32_t length = fed.GetLength();
                // The window's inputs at a wrap (zeros before the reset; every input is fresh after a wrap).
                std::vector<const float*> window(length);
                for (std::uint32_t m = 0; m < length; ++m)
                    window[m] = since + 1 + m >= length ? inputs[t + 1 + m - length].data() : zeros.data();
                fed.Step(inputs[t].data(), since >= length ? inputs[t - length].data() : zeros.data(), fedSums.data(),
                         fed.NextStepWraps() ? window.data() : nullptr);
                ++since;
                for (std::uint32_t i = 0; i < count; ++i) {
                    ASSERT_EQ(fedSums[i], ownSums[i]) << "step " << t << ", filter " << i;
                    const Direct direct = DirectSum(inputs, t, start, i, length);
                    // Half-width 0 is the plain copy of the input.
                    const double expected = halfWidth == 0 ? inputs[t][i] : direct.sum;
                    // Float rounding that grows with the window (the single float filter's reaches about
                    // half of this).
                    const double tolerance = (5e-7 + 5e-8 * length) * direct.scale;
                    ASSERT_NEAR(ownSums[i], expected, tolerance) << "step " << t << ", filter " << i;
                }
            }
        }
}

} // namespace
