#include "plugincore/dsp/RunningHanns.h"

#include "qvbase/util/DenormalGuard.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Filter = RunningHanns<float>::Filter;

double Weight(std::uint32_t k, std::uint32_t length)
{
    return 1.0 - std::cos(2.0 * std::numbers::pi * (k + 0.5) / length);
}

// The weighted mean of the last length inputs, newest last, in double precision.
double DirectMean(const std::vector<float>& window, std::uint32_t length)
{
    double sum = 0.0;
    for (std::uint32_t k = 0; k < length; ++k)
        sum += Weight(k, length) * window[window.size() - 1 - k];
    return sum / length;
}

Filter MakeFilter(std::uint32_t halfWidth, float initialValue)
{
    Filter filter;
    filter.Setup(halfWidth, initialValue);
    return filter;
}

struct ConstantCase
{
    std::uint32_t halfWidth;
    float initialValue;
    float input;
};

TEST(RunningHannsTest, ConstantInputComesOutUnchanged)
{
    const ConstantCase cases[] = {
        {0, 0.0f, 3.5f}, {1, 0.0f, -2.0f}, {3, 0.5f, 0.5f}, {8, 1.0f, 0.25f}, {169, 0.0f, 1.0f}, {300, -1.0f, 7.0f},
    };
    for (const ConstantCase& c : cases) {
        SCOPED_TRACE("half-width " + std::to_string(c.halfWidth));
        Filter filter = MakeFilter(c.halfWidth, c.initialValue);
        EXPECT_EQ(filter.GetLength(), 2 * c.halfWidth + 1);
        const std::uint32_t length = filter.GetLength();
        for (std::uint32_t t = 0; t < 4 * length; ++t) {
            const float mean = filter.Process(c.input) * filter.GetScale();
            // Once the ring holds only the input (at once when it started with that value).
            if (t + 1 >= length || c.initialValue == c.input) {
                ASSERT_NEAR(mean, c.input, 1e-5f * std::fabs(c.input)) << "input " << t;
            }
        }
    }
}

TEST(RunningHannsTest, ImpulseResponseIsTheHannWindowPeakingAtTheMiddle)
{
    for (std::uint32_t halfWidth : {1u, 2u, 5u, 16u, 75u}) {
        SCOPED_TRACE("half-width " + std::to_string(halfWidth));
        Filter filter = MakeFilter(halfWidth, 0.0f);
        const std::uint32_t length = filter.GetLength();
        std::vector<float> response;
        for (std::uint32_t t = 0; t < length + 3; ++t)
            response.push_back(filter.Process(t == 0 ? 1.0f : 0.0f));

        double total = 0.0;
        for (std::uint32_t k = 0; k < length; ++k) {
            EXPECT_NEAR(response[k], Weight(k, length), 2e-6) << "weight " << k;
            EXPECT_NEAR(response[k], response[length - 1 - k], 2e-6) << "symmetry " << k;
            EXPECT_LE(response[k], response[halfWidth] + 1e-6f);
            total += response[k];
        }
        EXPECT_NEAR(response[halfWidth], 2.0f, 1e-6f);
        EXPECT_NEAR(total, length, 1e-4 * length);
        for (std::uint32_t k = length; k < response.size(); ++k)
            EXPECT_NEAR(response[k], 0.0f, 1e-5f) << "after the window " << k;
    }
}

struct DriftCase
{
    std::string name;
    std::uint32_t halfWidth;
    std::uint64_t inputs;
    std::function<float(std::uint64_t, std::mt19937&)> signal;
    double tolerance; // on the mean, absolute
};

// The recursion against a direct weighted sum, checked at intervals over long runs. A loud burst
// followed by quiet input shows whether rounding errors of the burst are carried on.
TEST(RunningHannsTest, RecursionDoesNotDriftFromTheDirectSum)
{
    const DriftCase cases[] = {
        {"ten million inputs around 1", 169, 10'000'000,
         [](std::uint64_t, std::mt19937& engine) {
             return 1.0f + std::uniform_real_distribution<float>(-0.5f, 0.5f)(engine);
         },
         1e-5},
        {"loud burst, then quiet", 75, 200'000,
         [](std::uint64_t t, std::mt19937& engine) {
             const float scale = t < 1000 ? 1e4f : 1e-3f;
             return scale * std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine);
         },
         1e-8},
    };
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Filter filter = MakeFilter(c.halfWidth, 0.0f);
        const std::uint32_t length = filter.GetLength();
        std::mt19937 engine(7);
        std::vector<float> window(length, 0.0f);
        std::size_t next = 0;
        double worst = 0.0;
        for (std::uint64_t t = 0; t < c.inputs; ++t) {
            const float x = c.signal(t, engine);
            window[next] = x;
            next = (next + 1) % length;
            const float mean = filter.Process(x) * filter.GetScale();
            if (t % 10007 != 10006 || t < 4000)
                continue;
            std::vector<float> ordered(window.begin() + next, window.end());
            ordered.insert(ordered.end(), window.begin(), window.begin() + next);
            worst = std::max(worst, std::fabs(mean - DirectMean(ordered, length)));
        }
        EXPECT_LT(worst, c.tolerance);
    }
}

TEST(RunningHannsTest, ResetStartsOverExactlyAsAFreshFilter)
{
    for (float initialValue : {0.0f, 0.75f}) {
        Filter used = MakeFilter(6, initialValue);
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        for (int t = 0; t < 40; ++t)
            used.Process(dist(engine));
        used.Reset();
        used.Reset();
        Filter fresh = MakeFilter(6, initialValue);
        for (int t = 0; t < 60; ++t) {
            const float x = dist(engine);
            ASSERT_EQ(used.Process(x), fresh.Process(x)) << "initial " << initialValue << ", input " << t;
        }
    }
}

TEST(RunningHannsTest, BankFeedsEachValueToItsOwnFilterAndAnswersTheMean)
{
    RunningHanns<float> bank;
    bank.Setup(5, 9, 0.0f); // set up once larger, to show that a new set-up replaces it
    bank.Setup(3, 2, 0.5f);
    ASSERT_EQ(bank.GetCount(), 3u);
    std::vector<Filter> alone(3, MakeFilter(2, 0.5f));
    for (int t = 0; t < 30; ++t) {
        const float source[3] = {static_cast<float>(t), -0.5f * t, t % 3 == 0 ? 1.0f : 0.0f};
        float destination[3] = {};
        bank.Process(source, destination);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(destination[i], alone[i].Process(source[i]) * alone[i].GetScale()) << t << ", " << i;
    }
    // Processing and resetting a set-up bank allocate nothing.
    float source[3] = {1.0f, 2.0f, 3.0f};
    TestSupport::ScopedAllocationCount allocations;
    for (int t = 0; t < 100; ++t)
        bank.Process(source, source);
    bank.Reset();
    EXPECT_EQ(allocations.Count(), 0u);

    EXPECT_EQ(bank[1].GetHalfWidth(), 2u);
    EXPECT_EQ(bank[1].GetInitialValue(), 0.5f);
    EXPECT_FLOAT_EQ(bank[1].GetScale(), 0.2f);
}

struct FiniteCase
{
    std::string name;
    std::function<float(std::uint32_t, std::mt19937&)> signal;
    float peak;
};

TEST(RunningHannsTest, OutputsStayFiniteForSilenceNoiseAndTinyValues)
{
    const FiniteCase cases[] = {
        {"silence", [](std::uint32_t, std::mt19937&) { return 0.0f; }, 0.0f},
        {"full-scale noise",
         [](std::uint32_t, std::mt19937& engine) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine); },
         1.0f},
        {"1e-30", [](std::uint32_t, std::mt19937&) { return 1e-30f; }, 1e-30f},
        {"1e-30 alternating", [](std::uint32_t t, std::mt19937&) { return t % 2 ? 1e-30f : -1e-30f; }, 1e-30f},
    };
    for (bool guarded : {false, true}) {
        std::optional<Util::DenormalGuard> guard;
        if (guarded)
            guard.emplace();
        for (const FiniteCase& c : cases) {
            for (std::uint32_t halfWidth : {2u, 169u}) {
                SCOPED_TRACE(c.name + (guarded ? ", guarded" : ", unguarded") + ", half-width " +
                             std::to_string(halfWidth));
                Filter filter = MakeFilter(halfWidth, 0.0f);
                std::mt19937 engine(11);
                for (std::uint32_t t = 0; t < 20 * filter.GetLength(); ++t) {
                    const float mean = filter.Process(c.signal(t, engine)) * filter.GetScale();
                    ASSERT_TRUE(std::isfinite(mean)) << t;
                    ASSERT_LE(std::fabs(mean), 2.0f * c.peak + 1e-6f * c.peak) << t;
                }
            }
        }
    }
}

} // namespace
