#include "dsp/decrackle/RunningHannBank.h"

#include "plugincore/dsp/RunningHanns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Inputs spanning many orders of magnitude with isolated large values, as the detection quantity
// has around clicks: where the running sums lose precision, the fresh copies must take over exactly
// as the single filter's do.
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

// Both ways of feeding the bank (its own inputs, or the leaving ones read back from the caller's
// history and the window's at a wrap) answer bit for bit what one RunningHanns<float> filter per
// value answers, over several wraps of the window, after a reset in the middle, for half-widths from
// the plain copy up and counts of filters that take every vector form of the wraps' sums.
TEST(RunningHannBankTest, AnswersWhatOneFilterPerValueAnswers)
{
    constexpr std::uint32_t kSteps = 300;
    constexpr std::uint32_t kResetAt = 170;
    for (const std::uint32_t count : {3u, 6u, 13u, 70u})
    for (const std::uint32_t halfWidth : {0u, 1u, 2u, 6u, 17u, 60u}) {
        SCOPED_TRACE("count " + std::to_string(count) + ", half-width " + std::to_string(halfWidth));
        const auto inputs = MakeInputs(kSteps, count, halfWidth + 1);
        std::vector<RunningHanns<float>::Filter> filters(count);
        for (auto& filter : filters)
            filter.Setup(halfWidth, 0.0f);
        DSP::RunningHannBank own;
        own.Setup(count, halfWidth, true);
        DSP::RunningHannBank fed;
        fed.Setup(count, halfWidth, false);
        ASSERT_EQ(own.GetLength(), 2 * halfWidth + 1);
        const std::vector<float> zeros(count, 0.0f);
        std::vector<float> ownSums(count);
        std::vector<float> fedSums(count);
        std::uint32_t since = 0; // steps since the last reset
        for (std::uint32_t t = 0; t < kSteps; ++t) {
            if (t == kResetAt) {
                own.Reset();
                fed.Reset();
                for (auto& filter : filters) {
                    filter.Process(1.0f); // so that the reset has something to clear
                    filter.Reset();
                }
                since = 0;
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
                const float expected = filters[i].Process(inputs[t][i]);
                ASSERT_EQ(ownSums[i], expected) << "step " << t << ", filter " << i;
                ASSERT_EQ(fedSums[i], expected) << "step " << t << ", filter " << i;
            }
        }
    }
}

} // namespace
