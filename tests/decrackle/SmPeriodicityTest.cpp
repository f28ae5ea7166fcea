#include "dsp/decrackle/SmPeriodicity.h"

#include "qvbase/util/DenormalGuard.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using LevelParams = SmPeriodicity::LevelParams;

// The level at 48 kHz, High quality, 3.125 ms window: hop 16, second row width 7.
LevelParams ShortLevel()
{
    return LevelParams::For(48000.0f, 16, 0.003125f, 7);
}

// Runs every row's series through, count values per call; out[r][t] belongs to input t - delay.
std::vector<std::vector<float>> RunRows(SmPeriodicity& tracker, const std::vector<std::vector<float>>& series,
                                        std::uint32_t count = 1)
{
    const std::size_t rows = series.size();
    const std::size_t length = series[0].size();
    std::vector<std::vector<float>> out(rows, std::vector<float>(length, -1.0f));
    std::vector<const float*> inputs(rows);
    std::vector<float*> outputs(rows);
    for (std::size_t r = 0; r < rows; ++r)
        outputs[r] = out[r].data();
    for (std::size_t t = 0; t < length; t += count) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(count, length - t));
        for (std::size_t r = 0; r < rows; ++r)
            inputs[r] = series[r].data() + t;
        tracker.Process(inputs.data(), n, outputs.data(), static_cast<std::uint32_t>(t));
    }
    return out;
}

std::vector<float> RunOne(SmPeriodicity& tracker, const std::vector<float>& series, std::uint32_t count = 1)
{
    return RunRows(tracker, {series}, count)[0];
}

// Band levels: a floor of 0.1 with a little noise, and pulses of 1 at the given positions.
std::vector<float> Levels(std::size_t length, const std::vector<std::size_t>& pulses, unsigned seed = 1,
                          float noise = 0.005f)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> levels(length);
    for (float& level : levels)
        level = 0.1f + noise * dist(engine);
    for (std::size_t at : pulses)
        levels[at] = 1.0f;
    return levels;
}

std::vector<std::size_t> Every(std::size_t period, std::size_t first, std::size_t end)
{
    std::vector<std::size_t> positions;
    for (std::size_t t = first; t < end; t += period)
        positions.push_back(t);
    return positions;
}

struct LevelCase
{
    float sampleRate;
    std::uint32_t hop;
    float windowSeconds;
    std::uint32_t rowWidth;
    std::uint32_t halfWindow, minLag, maxLag, searchRadius, inputHalfWidth, maxHalfWidth, outputHalfWidth;
    std::uint32_t delay;
};

TEST(SmPeriodicityTest, LevelSettingsAndDelays)
{
    const LevelCase cases[] = {
        // rate    hop  window      W1   P1   P2  P3   q  S1 S2 S3  delay
        {48000.0f, 16, 0.003125f, 7, 303, 6, 101, 5, 2, 3, 2, 318},
        {48000.0f, 32, 0.00625f, 7, 214, 4, 71, 4, 1, 3, 2, 228},
        {48000.0f, 8, 0.0015625f, 7, 429, 10, 143, 6, 4, 3, 2, 446},
        {44100.0f, 16, 0.003125f, 7, 278, 6, 92, 5, 2, 3, 2, 293},
        {96000.0f, 32, 0.003125f, 7, 303, 6, 101, 5, 2, 3, 2, 318},
        {48000.0f, 32, 0.003125f, 5, 152, 3, 50, 3, 2, 2, 1, 165},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sampleRate) + " Hz, hop " + std::to_string(c.hop) + ", window " +
                     std::to_string(c.windowSeconds));
        const LevelParams params = LevelParams::For(c.sampleRate, c.hop, c.windowSeconds, c.rowWidth);
        EXPECT_EQ(params.halfWindow, c.halfWindow);
        EXPECT_EQ(params.minLag, c.minLag);
        EXPECT_EQ(params.maxLag, c.maxLag);
        EXPECT_EQ(params.trainLength, 5u);
        EXPECT_EQ(params.inputHalfWidth, c.inputHalfWidth);
        EXPECT_EQ(params.peakSpan, 8u);
        EXPECT_EQ(params.prominenceThreshold, 0.6f);
        EXPECT_EQ(params.maxHalfWidth, c.maxHalfWidth);
        EXPECT_EQ(params.outputHalfWidth, c.outputHalfWidth);

        SmPeriodicity tracker;
        tracker.ConfigureLevel(18, params);
        EXPECT_EQ(tracker.GetSearchRadius(), c.searchRadius);
        EXPECT_EQ(tracker.GetDelay(), c.delay);
        EXPECT_EQ(tracker.Periodicity::GetDelay(), c.halfWindow);
    }
}

TEST(SmPeriodicityTest, LevelSettingsWithoutAHopOrWindowAreTheSmallest)
{
    for (const LevelParams& params :
         {LevelParams::For(48000.0f, 0, 0.003125f, 7), LevelParams::For(48000.0f, 16, 0.0f, 7),
          LevelParams::For(0.0f, 16, 0.003125f, 7)}) {
        EXPECT_EQ(params.halfWindow, 1u);
        EXPECT_EQ(params.minLag, 3u);
        EXPECT_EQ(params.maxLag, 4u);
        EXPECT_EQ(params.inputHalfWidth, 1u);
    }
}

// Each pulse of a slow train comes out as a bump of periodicity centred GetDelay() values after it.
TEST(SmPeriodicityTest, OutputIsCentredOnTheInputDelayValuesEarlier)
{
    SmPeriodicity tracker;
    tracker.ConfigureLevel(1, ShortLevel());
    const std::uint32_t delay = tracker.GetDelay();
    const std::vector<std::size_t> pulses = Every(30, 50, 3000);
    const std::vector<float> out = RunOne(tracker, Levels(3000 + delay, pulses));
    for (std::size_t at : pulses) {
        const std::size_t centre = at + delay;
        if (at < 1000 || at > 2000)
            continue;
        ASSERT_GT(out[centre], 0.9f) << at;
        for (std::size_t j = 1; j < 15; ++j)
            ASSERT_NEAR(out[centre - j], out[centre + j], 1e-5f) << at << " +-" << j;
    }
}

TEST(SmPeriodicityTest, PeriodicPulsesScoreHigherThanRandomPulsesOfTheSameDensity)
{
    constexpr std::size_t kLength = 8000;
    constexpr std::size_t kPeriod = 25;
    const std::vector<std::size_t> periodic = Every(kPeriod, 0, kLength);
    std::vector<std::size_t> random;
    std::mt19937 engine(9);
    std::uniform_int_distribution<std::size_t> position(0, kLength - 1);
    while (random.size() < periodic.size()) {
        const std::size_t at = position(engine);
        if (std::none_of(random.begin(), random.end(), [at](std::size_t p) { return p + 2 > at && at + 2 > p; }))
            random.push_back(at);
    }

    auto meanOutput = [](const std::vector<std::size_t>& pulses) {
        SmPeriodicity tracker;
        tracker.ConfigureLevel(1, ShortLevel());
        const std::vector<float> out = RunOne(tracker, Levels(kLength, pulses));
        double sum = 0.0;
        for (std::size_t t = 1000; t < kLength; ++t)
            sum += out[t];
        return sum / static_cast<double>(kLength - 1000);
    };
    const double periodicMean = meanOutput(periodic);
    const double randomMean = meanOutput(random);
    EXPECT_GT(periodicMean, 0.2);
    EXPECT_LT(randomMean, 0.25 * periodicMean);
}

// Without smoothing and with a running maximum of one value, the output is the raw periodicity of
// the peaks: a plateau is a peak at its first value only.
TEST(SmPeriodicityTest, PlateauIsAPeakAtItsFirstValueOnly)
{
    SmPeriodicity tracker;
    tracker.Configure(1, 1, 60, 4, 20, 5);
    tracker.Configure(0, 8, 0.6f, 0, 0);
    ASSERT_EQ(tracker.GetDelay(), 68u);
    std::vector<std::size_t> plateaus;
    for (std::size_t start : Every(10, 0, 600)) {
        plateaus.push_back(start);
        plateaus.push_back(start + 1);
        plateaus.push_back(start + 2);
    }
    const std::vector<float> out = RunOne(tracker, Levels(600 + 68, plateaus, 1, 0.0f));
    for (std::size_t t = 150; t < 450; ++t) {
        if (t % 10 == 0)
            EXPECT_NEAR(out[t + 68], 1.0f, 1e-6f) << t;
        else
            EXPECT_EQ(out[t + 68], 0.0f) << t;
    }
}

// The peak picker written plainly: the value x[0] with span neighbours each side is a peak when
// above its left neighbour and at least its right one; its valleys are where the falls each side end.
struct PlainPeak
{
    float strength = 0.0f;
    float width = 0.0f;
};

PlainPeak PickPlainly(const float* x, int span, float threshold, float lastWidth)
{
    const float s = x[0];
    if (!(s > x[-1] && s >= x[1]))
        return {0.0f, lastWidth};
    int ahead = 1;
    while (ahead <= span && x[ahead] <= x[ahead - 1])
        ++ahead;
    int back = 1;
    while (back <= span && x[-back] <= x[1 - back])
        ++back;
    const float prominence = s / (x[ahead - 1] + x[1 - back] + 1e-9f);
    const float low = threshold;
    const float high = threshold * 1.3f;
    float ramp = 0.0f;
    if (prominence >= high)
        ramp = 1.0f;
    else if (prominence > low)
        ramp = (prominence - low) / (high - low);
    return {s * ramp, static_cast<float>(ahead + back - 2)};
}

struct PickCase
{
    const char* name;
    std::uint32_t span;
    // Values drawn from 0 ... 1 rounded to steps of this size (0: not rounded); coarse steps make
    // plateaus and equal neighbours.
    float step;
};

// Every value of series that fall and rise in stretches of every length, judged with its span
// neighbours: strength and width bit for bit what the plain picker gives, for the level's span and
// for others, falls stopping inside and at the ends of the span.
TEST(SmPeriodicityTest, PickPeakIsThePlainPickerBitForBit)
{
    const PickCase cases[] = {
        {"span 8, smooth values", 8, 0.0f},
        {"span 8, plateaus", 8, 0.25f},
        {"span 8, long falls", 8, 0.02f},
        {"span 1", 1, 0.1f},
        {"span 3", 3, 0.1f},
        {"span 12", 12, 0.05f},
    };
    constexpr float kThreshold = 0.6f;
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 engine(9);
        std::uniform_real_distribution<float> dist(0.0f, 1.0f);
        std::uniform_int_distribution<int> turn(0, 5);
        std::vector<float> series(20000);
        float level = 0.5f;
        float direction = 1.0f;
        for (float& value : series) {
            if (turn(engine) == 0)
                direction = -direction;
            level = std::clamp(level + direction * 0.1f * dist(engine) + 0.05f * (dist(engine) - 0.5f), 0.0f, 1.0f);
            value = c.step > 0.0f ? std::round(level / c.step) * c.step : level;
        }
        int peaks = 0;
        int mismatches = 0;
        for (std::size_t t = c.span; t + c.span < series.size() && mismatches < 5; ++t) {
            const float* x = series.data() + t;
            const PlainPeak expected = PickPlainly(x, static_cast<int>(c.span), kThreshold, 7.0f);
            float strength = -1.0f;
            float width = 7.0f;
            SmPeriodicity::PickPeak(x, c.span, kThreshold, strength, width);
            peaks += expected.strength != 0.0f ? 1 : 0;
            if (std::memcmp(&strength, &expected.strength, sizeof strength) != 0 || width != expected.width) {
                ADD_FAILURE() << "value " << t << ": " << strength << ", " << width << " instead of "
                              << expected.strength << ", " << expected.width;
                ++mismatches;
            }
        }
        EXPECT_GT(peaks, 500);
    }
}

TEST(SmPeriodicityTest, SameOutputForEveryBlockSizeAndCallSize)
{
    const std::vector<std::vector<float>> series = {Levels(3000, Every(23, 7, 3000), 1),
                                                    Levels(3000, Every(41, 3, 3000), 2)};
    SmPeriodicity valueByValue;
    valueByValue.ConfigureLevel(2, ShortLevel());
    const auto expected = RunRows(valueByValue, series, 1);

    struct Sizes
    {
        std::uint32_t block, call;
    };
    for (const Sizes sizes : {Sizes{1, 64}, Sizes{5, 5}, Sizes{4, 37}}) {
        SCOPED_TRACE("block " + std::to_string(sizes.block) + ", call " + std::to_string(sizes.call));
        const LevelParams p = ShortLevel();
        SmPeriodicity tracker;
        tracker.Configure(2, sizes.block, p.halfWindow, p.minLag, p.maxLag, p.trainLength);
        tracker.Configure(p.inputHalfWidth, p.peakSpan, p.prominenceThreshold, p.maxHalfWidth, p.outputHalfWidth);
        EXPECT_EQ(RunRows(tracker, series, sizes.call), expected);
    }
}

TEST(SmPeriodicityTest, ResetStartsOverExactlyAsAFreshTracker)
{
    const std::vector<float> series = Levels(2000, Every(30, 11, 2000), 4);
    SmPeriodicity fresh;
    fresh.ConfigureLevel(1, ShortLevel());
    const std::vector<float> expected = RunOne(fresh, series);

    SmPeriodicity used;
    used.ConfigureLevel(1, ShortLevel());
    RunOne(used, Levels(1500, Every(17, 0, 1500), 5));
    used.Reset();
    EXPECT_EQ(RunOne(used, series), expected);
}

TEST(SmPeriodicityTest, OutputsAreZeroUntilBothStepsAreConfigured)
{
    const std::vector<float> series = Levels(500, Every(20, 0, 500));
    SmPeriodicity unconfigured;
    unconfigured.Configure(1, 1, 60, 4, 20, 5);
    for (float value : RunOne(unconfigured, series))
        ASSERT_EQ(value, 0.0f);

    // A new row count needs the second step again.
    SmPeriodicity resized;
    resized.ConfigureLevel(1, ShortLevel());
    resized.Configure(1, 2, 60, 4, 20, 5);
    for (float value : RunOne(resized, series))
        ASSERT_EQ(value, 0.0f);
}

TEST(SmPeriodicityTest, ProcessingAllocatesNothing)
{
    constexpr std::uint32_t kRows = 18;
    const std::vector<float> levels = Levels(2000, Every(30, 0, 2000));
    std::vector<std::vector<float>> out(kRows, std::vector<float>(levels.size()));
    std::vector<const float*> inputs(kRows, levels.data());
    std::vector<float*> outputs(kRows);
    for (std::uint32_t r = 0; r < kRows; ++r)
        outputs[r] = out[r].data();
    SmPeriodicity tracker;
    tracker.ConfigureLevel(kRows, ShortLevel());

    TestSupport::ScopedAllocationCount allocations;
    for (std::uint32_t t = 0; t < 1000; ++t) {
        for (std::uint32_t r = 0; r < kRows; ++r)
            inputs[r] = levels.data() + t;
        tracker.Process(inputs.data(), 1, outputs.data(), t);
    }
    // More than the block size in one call.
    for (std::uint32_t r = 0; r < kRows; ++r)
        inputs[r] = levels.data() + 1000;
    tracker.Process(inputs.data(), 1000, outputs.data(), 1000);
    tracker.Reset();
    EXPECT_EQ(allocations.Count(), 0u);
}

struct SignalCase
{
    std::string name;
    std::function<float(std::size_t, std::mt19937&)> value;
};

TEST(SmPeriodicityTest, OutputsStayFiniteForSilenceNoiseAndTinyValues)
{
    const SignalCase cases[] = {
        {"silence", [](std::size_t, std::mt19937&) { return 0.0f; }},
        {"full-scale noise",
         [](std::size_t, std::mt19937& engine) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine); }},
        {"full-scale levels",
         [](std::size_t, std::mt19937& engine) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); }},
        {"1e-30 pulses", [](std::size_t t, std::mt19937&) { return t % 20 == 0 ? 1e-30f : 0.0f; }},
        {"1e-30 noise",
         [](std::size_t, std::mt19937& engine) {
             return 1e-30f * std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
         }},
    };
    constexpr std::size_t kRows = 18;
    constexpr std::size_t kLength = 3000;
    for (bool guarded : {false, true}) {
        std::optional<Util::DenormalGuard> guard;
        if (guarded)
            guard.emplace();
        for (const SignalCase& c : cases) {
            SCOPED_TRACE(c.name + (guarded ? ", guarded" : ", unguarded"));
            std::mt19937 engine(13);
            std::vector<std::vector<float>> series(kRows, std::vector<float>(kLength));
            for (auto& row : series)
                for (std::size_t t = 0; t < kLength; ++t)
                    row[t] = c.value(t, engine);
            SmPeriodicity tracker;
            tracker.ConfigureLevel(kRows, ShortLevel());
            for (const auto& row : RunRows(tracker, series)) {
                for (float value : row) {
                    ASSERT_TRUE(std::isfinite(value));
                    ASSERT_GE(value, -1e-5f);
                    ASSERT_LE(value, 1.0f + 1e-5f);
                    if (c.name == "silence") {
                        ASSERT_EQ(value, 0.0f);
                    }
                }
            }
        }
    }
}

} // namespace
