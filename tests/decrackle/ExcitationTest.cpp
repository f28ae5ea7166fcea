#include "dsp/decrackle/Excitation.h"

#include "dsp/decrackle/Autocorr.h"
#include "dsp/decrackle/LpcCoeffs.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "LpcTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using DSP::Excitation;
using LpcTestSignals::Noise;

// Runs the series through the excitation one value per call, as a de-crackle level does.
class Series
{
public:
    Series(std::uint32_t rows, float frameRate, std::uint32_t blockSize = 1)
    {
        m_excitation.Configure(rows, frameRate, blockSize);
    }

    // The arguments a level with this analysis window passes.
    void SetupForWindow(float windowSeconds)
    {
        const float q4 = std::pow(windowSeconds / 0.003f, 0.25f);
        m_excitation.Setup(0.1f * q4, static_cast<std::uint32_t>(DSP::RoundHalfAway(0.15f / windowSeconds)),
                           0.01f * q4);
    }

    // outputs[r][j] for inputs[r][j], fed count values per call.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& inputs, std::uint32_t count = 1)
    {
        const std::size_t rows = inputs.size();
        const std::size_t length = inputs[0].size();
        std::vector<std::vector<float>> outputs(rows, std::vector<float>(length, -1.0f));
        std::vector<const float*> in(rows);
        std::vector<float*> out(rows);
        for (std::size_t done = 0; done < length; done += count) {
            const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(count, length - done));
            for (std::size_t r = 0; r < rows; ++r) {
                in[r] = inputs[r].data() + done;
                out[r] = outputs[r].data() + done;
            }
            m_excitation.Process(in.data(), piece, out.data());
        }
        return outputs;
    }

    Excitation& Get() { return m_excitation; }

private:
    Excitation m_excitation;
};

// A slowly varying band envelope: level 1 with a gentle swell.
std::vector<float> SmoothEnvelope(std::size_t count)
{
    std::vector<float> values(count);
    for (std::size_t t = 0; t < count; ++t)
        values[t] = 1.0f + 0.3f * std::sin(2.0f * static_cast<float>(M_PI) * t / 400.0f);
    return values;
}

struct LevelSizes
{
    int sampleRate;
    float windowSeconds;
    int hop;
    std::uint32_t order;
    std::uint32_t windowLength;
    std::uint32_t interval;
    std::uint32_t delay;
};

// Every level window of the engine at the three rates: hop F/4 for the Low levels (50 ms first),
// F/8 for the Medium and High levels (100 ms first).
const LevelSizes kLevelSizes[] = {
    // Medium / High, 48 kHz
    {48000, 0.1f, 512, 2, 23, 2, 23},
    {48000, 0.05f, 256, 3, 38, 4, 38},
    {48000, 0.025f, 128, 6, 64, 6, 64},
    {48000, 0.0125f, 64, 12, 107, 11, 107},
    {48000, 0.00625f, 32, 24, 180, 18, 180},
    {48000, 0.003125f, 16, 48, 303, 30, 303},
    {48000, 0.0015625f, 8, 96, 510, 51, 510},
    // Low, 48 kHz
    {48000, 0.05f, 512, 3, 19, 2, 19},
    {48000, 0.025f, 256, 6, 32, 3, 32},
    {48000, 0.0125f, 128, 12, 54, 5, 54},
    {48000, 0.00625f, 64, 24, 90, 9, 90},
    {48000, 0.003125f, 32, 48, 152, 15, 152},
    {48000, 0.0015625f, 16, 96, 255, 25, 255},
    // Medium / High, 44.1 kHz
    {44100, 0.1f, 512, 2, 21, 2, 21},
    {44100, 0.05f, 256, 3, 35, 3, 35},
    {44100, 0.025f, 128, 6, 59, 6, 59},
    {44100, 0.0125f, 64, 12, 98, 10, 98},
    {44100, 0.00625f, 32, 24, 166, 17, 166},
    {44100, 0.003125f, 16, 48, 278, 28, 278},
    {44100, 0.0015625f, 8, 96, 468, 47, 468},
    // Low, 44.1 kHz
    {44100, 0.05f, 512, 3, 17, 2, 17},
    {44100, 0.025f, 256, 6, 29, 3, 29},
    {44100, 0.0125f, 128, 12, 49, 5, 49},
    {44100, 0.00625f, 64, 24, 83, 8, 83},
    {44100, 0.003125f, 32, 48, 139, 14, 139},
    {44100, 0.0015625f, 16, 96, 234, 23, 234},
    // 96 kHz: twice the hop of 48 kHz, so the same frame rates and sizes.
    {96000, 0.1f, 1024, 2, 23, 2, 23},
    {96000, 0.00625f, 64, 24, 180, 18, 180},
    {96000, 0.003125f, 32, 48, 303, 30, 303},
    {96000, 0.0015625f, 16, 96, 510, 51, 510},
    {96000, 0.05f, 1024, 3, 19, 2, 19},
    {96000, 0.003125f, 64, 48, 152, 15, 152},
};

class ExcitationLevelSizes : public testing::TestWithParam<LevelSizes>
{
};

TEST_P(ExcitationLevelSizes, OrderWindowIntervalAndDelay)
{
    const LevelSizes& level = GetParam();
    Series series(2, static_cast<float>(level.sampleRate) / static_cast<float>(level.hop));
    series.SetupForWindow(level.windowSeconds);
    const Excitation& excitation = series.Get();
    EXPECT_EQ(excitation.GetOrder(), level.order);
    EXPECT_EQ(excitation.GetWindowLength(), level.windowLength);
    EXPECT_EQ(excitation.GetInterval(), level.interval);
    EXPECT_EQ(excitation.GetDelay(), level.delay);
}

INSTANTIATE_TEST_SUITE_P(EngineLevels, ExcitationLevelSizes, testing::ValuesIn(kLevelSizes));

TEST(Excitation, ShortWindowsAndIntervalsAreBounded)
{
    Series series(1, 10.0f);
    series.Get().Setup(0.1f, 2, 0.01f);
    EXPECT_EQ(series.Get().GetWindowLength(), Excitation::kMinWindowLength);
    EXPECT_EQ(series.Get().GetInterval(), 1u);
}

// The excitation of an impulse on a smooth envelope peaks at the impulse, delayed by max(order,
// window), and is small everywhere else; a step of the same height, predicted from one side, gives
// much less.
TEST(Excitation, ImpulseStandsOutAndStepDoesNot)
{
    struct Case
    {
        float windowSeconds;
        float frameRate;
    };
    const Case cases[] = {{0.00625f, 1500.0f}, {0.003125f, 3000.0f}, {0.0015625f, 6000.0f}, {0.1f, 93.75f}};
    for (const Case& c : cases) {
        Series series(2, c.frameRate);
        series.SetupForWindow(c.windowSeconds);
        const std::uint32_t delay = series.Get().GetDelay();
        const std::size_t at = 3 * delay + 17;
        const std::size_t length = at + 3 * delay;

        std::vector<float> impulse = SmoothEnvelope(length);
        std::vector<float> step = impulse;
        impulse[at] += 1.0f;
        for (std::size_t t = at; t < length; ++t)
            step[t] += 1.0f;
        const auto out = series.Run({impulse, step});

        const auto peak = std::max_element(out[0].begin() + delay, out[0].end());
        EXPECT_EQ(static_cast<std::size_t>(peak - out[0].begin()), at + delay) << c.windowSeconds;
        EXPECT_GT(*peak, 0.5f);
        for (std::size_t j = 2 * delay; j < length; ++j) {
            if (j != at + delay) {
                EXPECT_LT(out[0][j], 0.1f * *peak) << c.windowSeconds << " at " << j;
            }
        }
        const float stepPeak = *std::max_element(out[1].begin() + 2 * delay, out[1].end());
        EXPECT_LT(stepPeak, 0.5f * *peak) << c.windowSeconds;
    }
}

// A silent history solves to the predictor [−1, 0, …, 0]; with it both errors are |x| and the output
// of silence is 0.
TEST(Excitation, SilenceGivesTheTrivialPredictorAndZeroOutput)
{
    Series series(3, 3000.0f);
    series.SetupForWindow(0.003125f);
    const auto out = series.Run(std::vector<std::vector<float>>(3, std::vector<float>(700, 0.0f)));
    for (std::uint32_t r = 0; r < 3; ++r) {
        const std::vector<float> row = series.Get().GetCoefficients(r);
        ASSERT_EQ(row.size(), series.Get().GetOrder() + 1);
        EXPECT_EQ(row[0], -1.0f);
        EXPECT_TRUE(std::all_of(row.begin() + 1, row.end(), [](float a) { return a == 0.0f; }));
        EXPECT_EQ(out[r], std::vector<float>(700, 0.0f));
    }
}

// Order 0 predicts nothing: the output is the input delayed by the window length.
TEST(Excitation, OrderZeroPassesTheMagnitudeDelayed)
{
    Series series(1, 100.0f);
    series.Get().Setup(0.2f, 0, 0.05f);
    const std::uint32_t delay = series.Get().GetDelay();
    ASSERT_EQ(delay, 20u);
    const std::vector<float> x = Noise(200, 5);
    const auto out = series.Run({x});
    for (std::size_t j = delay; j < x.size(); ++j)
        EXPECT_NEAR(out[0][j], std::fabs(x[j - delay]), 1e-6f * (1.0f + std::fabs(x[j - delay])));
}

// The predictor of a series changes exactly every interval values, starting with the first.
TEST(Excitation, PredictorIsReestimatedEveryInterval)
{
    Series series(1, 1500.0f);
    series.SetupForWindow(0.00625f);
    const std::uint32_t interval = series.Get().GetInterval();
    const std::uint32_t order = series.Get().GetOrder();
    const std::vector<float> x = Noise(10 * interval + 3, 11);
    std::vector<float> previous(order + 1, 123.0f);
    for (std::size_t t = 0; t < x.size(); ++t) {
        series.Run({{x[t]}});
        const std::vector<float> current = series.Get().GetCoefficients(0);
        ASSERT_EQ(current.size(), order + 1);
        // The history is zero until the window reaches the first values.
        if (t > series.Get().GetDelay() - series.Get().GetWindowLength() / 2 || t == 0) {
            EXPECT_EQ(current != previous, t % interval == 0) << "value " << t;
        }
        previous = current;
    }
}

// One value per call, several per call, more than the block size per call and a larger block size
// all give the same outputs; Reset starts over as a new object does.
TEST(Excitation, OutputDoesNotDependOnHowValuesArriveAndResetStartsOver)
{
    const std::vector<std::vector<float>> inputs = {Noise(900, 1), Noise(900, 2)};
    Series reference(2, 3000.0f);
    reference.SetupForWindow(0.003125f);
    const auto expected = reference.Run(inputs);

    struct Case
    {
        std::uint32_t blockSize;
        std::uint32_t count;
    };
    const Case cases[] = {{1, 1}, {4, 3}, {4, 4}, {4, 11}, {64, 64}, {64, 900}};
    for (const Case& c : cases) {
        Series series(2, 3000.0f, c.blockSize);
        series.SetupForWindow(0.003125f);
        EXPECT_EQ(series.Run(inputs, c.count), expected) << c.blockSize << " / " << c.count;
    }

    reference.Get().Reset();
    EXPECT_EQ(reference.Run(inputs), expected);
}

// Series solved side by side (groups of four, and a last group of one to three whose spare lanes
// repeat a series) come out bit for bit as each series run alone: outputs and predictors, with a
// silent series among them.
TEST(Excitation, SeriesInLanesEqualEachSeriesAlone)
{
    for (const std::uint32_t rows : {2u, 3u, 5u, 6u, 7u, 9u, 14u}) {
        std::vector<std::vector<float>> inputs;
        for (std::uint32_t r = 0; r < rows; ++r)
            inputs.push_back(r == 1 ? std::vector<float>(600, 0.0f) : Noise(600, 20 + r));
        Series together(rows, 6000.0f);
        together.SetupForWindow(0.0015625f);
        const auto out = together.Run(inputs);
        for (std::uint32_t r = 0; r < rows; ++r) {
            Series alone(1, 6000.0f);
            alone.SetupForWindow(0.0015625f);
            ASSERT_EQ(alone.Run({inputs[r]})[0], out[r]) << rows << " series, series " << r;
            EXPECT_EQ(together.Get().GetCoefficients(r), alone.Get().GetCoefficients(0)) << r;
        }
    }
}

float Largest(const std::vector<float>& values)
{
    float largest = 0.0f;
    for (const float v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

// Zero history, then the window that the analysis of the last value fed sees.
std::vector<float> SeriesEndingInWindow(const Excitation& excitation, const std::vector<float>& window)
{
    const std::uint32_t interval = excitation.GetInterval();
    const std::uint32_t reach = excitation.GetDelay() + excitation.GetWindowLength() / 2;
    const std::size_t values = (reach + interval - 1) / interval * interval + 1;
    std::vector<float> x(values, 0.0f);
    std::copy(window.begin(), window.end(), x.begin() + static_cast<std::ptrdiff_t>(values - 1 - reach));
    return x;
}

// A tone shaped so that the window-corrected autocorrelation is not positive definite: near some
// periods the recursion's error crosses 0 and the full-order predictor explodes.
std::vector<float> ShapedTone(std::uint32_t length, float period)
{
    std::vector<float> x(length);
    for (std::uint32_t t = 0; t < length; ++t) {
        const float phase = (static_cast<float>(t) + 0.5f) / static_cast<float>(length);
        const float hann = 1.0f - std::cos(2.0f * static_cast<float>(M_PI) * phase);
        x[t] =
            std::cos(2.0f * static_cast<float>(M_PI) * t / period) * std::sin(static_cast<float>(M_PI) * phase) / hann;
    }
    return x;
}

// A predictor with a coefficient above 6 is never used: the excitation retries with order
// p − ⌊p/8⌋ − 1 (not below 2) and 1.5 times the regularisation until every coefficient is within 6.
TEST(Excitation, UnstablePredictorsFallBackToLowerOrderAndStrongerRegularisation)
{
    Series series(1, 1500.0f);
    series.SetupForWindow(0.00625f);
    Excitation& excitation = series.Get();
    const std::uint32_t order = excitation.GetOrder();
    const std::uint32_t length = excitation.GetWindowLength();

    DSP::Autocorr autocorr;
    autocorr.Setup(length, static_cast<std::int32_t>(order), false);
    DSP::LpcCoeffs solver;
    std::vector<float> lags(order + 1);
    auto solve = [&](std::uint32_t p, float lambda) {
        std::vector<float> row(order + 1, 0.0f);
        solver.Levinson(p, lags.data(), row.data(), lambda);
        row[0] = -1.0f;
        return row;
    };

    // The first period of the sweep whose full-order predictor is unstable.
    std::vector<float> window;
    for (float period = 20.0f; period < 32.0f && window.empty(); period += 0.1f) {
        const std::vector<float> candidate = ShapedTone(length, period);
        autocorr.Compute(candidate.data(), lags.data(), static_cast<std::int32_t>(order), -1, true);
        if (Largest(solve(order, Excitation::kInitialRegularisation)) > Excitation::kLargestCoefficient)
            window = candidate;
    }
    ASSERT_FALSE(window.empty()) << "no unstable predictor in the sweep";

    std::uint32_t p = order;
    float lambda = Excitation::kInitialRegularisation;
    std::vector<float> expected = solve(p, lambda);
    std::uint32_t retries = 0;
    for (; Largest(expected) > Excitation::kLargestCoefficient && retries < 64; ++retries) {
        p -= p > 2 ? p / 8 + 1 : 0;
        lambda *= 1.5f;
        expected = solve(p, lambda);
    }
    EXPECT_GT(retries, 0u);

    series.Run({SeriesEndingInWindow(excitation, window)});
    const std::vector<float> used = excitation.GetCoefficients(0);
    ASSERT_EQ(used.size(), order + 1);
    EXPECT_LE(Largest(used), Excitation::kLargestCoefficient);
    for (std::uint32_t j = 0; j <= order; ++j)
        EXPECT_EQ(used[j], expected[j]) << "coefficient " << j << ", order " << p << ", " << retries << " retries";
}

// A series whose autocorrelation is not finite never gets a solution within the bound; after the
// retries it keeps the fallback row [−1, 1, 0, …] instead of looping for ever.
TEST(Excitation, NonFiniteSeriesKeepsTheFallbackPredictor)
{
    Series series(1, 1500.0f);
    series.SetupForWindow(0.00625f);
    std::vector<float> window(series.Get().GetWindowLength(), 0.5f);
    window[window.size() / 2] = INFINITY;
    series.Run({SeriesEndingInWindow(series.Get(), window)});
    const std::vector<float> row = series.Get().GetCoefficients(0);
    std::vector<float> fallback(series.Get().GetOrder() + 1, 0.0f);
    fallback[0] = -1.0f;
    fallback[1] = 1.0f;
    EXPECT_EQ(row, fallback);
}

// Silence, a denormal-range series and full-scale noise give finite outputs, with the denormal
// guard of the engine and without it; silence and denormals give 0.
TEST(Excitation, OutputsStayFinite)
{
    LpcTestSignals::ForEachExtremeSignal([](const LpcTestSignals::ExtremeSignal& signal, bool guarded) {
        Series series(2, 6000.0f);
        series.SetupForWindow(0.0015625f);
        const auto out = series.Run({Noise(1500, 1, signal.scale), Noise(1500, 2, signal.scale)});
        for (const auto& row : out) {
            for (const float v : row) {
                ASSERT_TRUE(std::isfinite(v)) << signal.name << (guarded ? ", guarded" : "");
                ASSERT_TRUE(!signal.silent || v < 1e-30f) << signal.name;
            }
        }
    });
}

TEST(Excitation, ProcessAllocatesNothing)
{
    Series series(18, 3000.0f, 4);
    series.SetupForWindow(0.003125f);
    const std::vector<std::vector<float>> inputs(18, Noise(4, 9));
    std::vector<const float*> in;
    for (const auto& row : inputs)
        in.push_back(row.data());
    std::vector<std::vector<float>> outputs(18, std::vector<float>(4));
    std::vector<float*> out;
    for (auto& row : outputs)
        out.push_back(row.data());

    TestSupport::ScopedAllocationCount count;
    for (int call = 0; call < 100; ++call)
        series.Get().Process(in.data(), 4, out.data());
    EXPECT_EQ(count.Count(), 0u);
}

// Before Setup, and after a Configure that changes the sizes without one, the outputs are 0;
// a window too long for any FFT is refused.
TEST(Excitation, UnsizedExcitationOutputsZeroAndOversizedWindowsAreRefused)
{
    const std::vector<std::vector<float>> inputs(2, std::vector<float>(10, 1.0f));
    Series unsized(2, 1000.0f);
    EXPECT_EQ(unsized.Run(inputs), std::vector<std::vector<float>>(2, std::vector<float>(10, 0.0f)));

    Series resized(1, 1000.0f);
    resized.SetupForWindow(0.00625f);
    resized.Get().Configure(2, 1000.0f, 1);
    EXPECT_EQ(resized.Run(inputs), std::vector<std::vector<float>>(2, std::vector<float>(10, 0.0f)));

    EXPECT_THROW(resized.Get().Setup(1e5f, 24, 0.01f), std::length_error);
}

} // namespace
