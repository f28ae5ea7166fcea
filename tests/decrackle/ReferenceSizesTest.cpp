// The plain reference of the de-crackle level and engine: its sizes, delays and set-up values, and
// what it does to silence and to an isolated click.

#include "decrackle/reference/Engine.h"
#include "decrackle/reference/Level.h"
#include "decrackle/reference/RecordingProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Reference::Engine;
using Reference::Level;

constexpr std::uint32_t kLow = 0;
constexpr std::uint32_t kMedium = 1;
constexpr std::uint32_t kHigh = 2;

struct LevelSizes
{
    std::uint32_t quality;
    float window;
    std::uint32_t fftSize, hop, bins, bandWidth, bandCount;
    std::vector<std::uint32_t> widths;
    std::uint32_t k, span, bandHalf, levelHalf, excitation, slots, delay;
};

TEST(ReferenceLevel, SizesAndDelaysAt48kHz)
{
    const std::vector<std::uint32_t> medium = {5, 7, 13, 21, 35};
    const LevelSizes cases[] = {
        {kMedium, 0.00625f, 256, 32, 129, 11, 12, medium, 4, 43, 119, 75, 180, 342, 10464},
        {kHigh, 0.00625f, 256, 32, 129, 11, 12, medium, 4, 43, 119, 75, 180, 342, 10464},
        {kMedium, 0.003125f, 128, 16, 65, 8, 9, medium, 4, 43, 169, 150, 303, 515, 8000},
        {kMedium, 0.0015625f, 64, 8, 33, 5, 7, medium, 4, 43, 238, 300, 510, 791, 6208},
        {kLow, 0.003125f, 128, 32, 65, 8, 9, {3, 5, 7}, 3, 13, 51, 75, 152, 216, 6784},
    };
    for (const LevelSizes& expected : cases) {
        SCOPED_TRACE(std::to_string(expected.quality) + " " + std::to_string(expected.window));
        const Level level(expected.quality, expected.window, 2, 48000.0f, 2048);
        EXPECT_EQ(level.GetFFTSize(), expected.fftSize);
        EXPECT_EQ(level.GetHop(), expected.hop);
        EXPECT_EQ(level.GetBins(), expected.bins);
        EXPECT_EQ(level.GetBandWidth(), expected.bandWidth);
        EXPECT_EQ(level.GetBandCount(), expected.bandCount);
        EXPECT_EQ(level.GetRowWidths(), expected.widths);
        EXPECT_EQ(level.GetNeighbourFrames(), expected.k);
        EXPECT_EQ(level.GetContextSpan(), expected.span);
        EXPECT_EQ(level.GetBandSmoothHalf(), expected.bandHalf);
        EXPECT_EQ(level.GetLevelSmoothHalf(), expected.levelHalf);
        EXPECT_EQ(level.GetExcitationDelay(), expected.excitation);
        EXPECT_EQ(level.GetRingSlots(), expected.slots);
        EXPECT_EQ(level.GetDelay(), expected.delay);
        EXPECT_TRUE(level.IsDetecting());
    }

    // The medium ladder: sizes halve, only windows below 8 ms detect; 8 ms exactly passes through.
    std::uint32_t fftSize = 4096;
    for (std::uint32_t i = 0; i < 7; ++i, fftSize /= 2) {
        const Level level(kMedium, 0.1f / static_cast<float>(1u << i), 1, 48000.0f, 512);
        EXPECT_EQ(level.GetFFTSize(), fftSize) << i;
        EXPECT_EQ(level.GetHop(), fftSize / 8) << i;
        EXPECT_EQ(level.IsDetecting(), i >= 4) << i;
    }
    EXPECT_FALSE(Level(kMedium, 0.008f, 1, 48000.0f, 512).IsDetecting());
}

TEST(ReferenceLevel, LatencyFunctionsMatchTheLevelsAndTheEngine)
{
    struct Latency
    {
        float rate;
        std::uint32_t quality, delay, hop;
    };
    const Latency cases[] = {
        {44100.0f, kLow, 18992, 512},  {44100.0f, kMedium, 25656, 512},  {44100.0f, kHigh, 25656, 512},
        {48000.0f, kLow, 20016, 512},  {48000.0f, kMedium, 26680, 512},  {48000.0f, kHigh, 26680, 512},
        {96000.0f, kLow, 40032, 1024}, {96000.0f, kMedium, 53360, 1024},
    };
    for (const Latency& expected : cases) {
        SCOPED_TRACE(std::to_string(expected.rate) + " q" + std::to_string(expected.quality));
        EXPECT_EQ(Reference::DelaySamples(expected.rate, expected.quality), expected.delay);
        EXPECT_EQ(Reference::HopSize(expected.rate, expected.quality), expected.hop);
        const Engine engine(expected.quality, 1, expected.rate, 4 * expected.hop);
        EXPECT_EQ(engine.GetDelay(), expected.delay);
        EXPECT_EQ(engine.GetHop(), expected.hop);
        // The level delays computed from the level's own sizes (and the excitation object's delay)
        // agree with the closed formula.
        for (std::uint32_t k = 0; k < engine.GetLevelCount(); ++k) {
            const Level& level = engine.GetLevel(k);
            EXPECT_EQ(level.GetDelay(),
                      Reference::AnalysisDelay(expected.rate, level.GetWindowSeconds(), expected.quality))
                << "level " << k;
        }
    }
    EXPECT_EQ(Reference::AnalysisDelay(48000.0f, 0.1f, kMedium), 23040u);
    EXPECT_EQ(Reference::DelaySamples(48000.0f, kMedium) + Reference::HopSize(48000.0f, kMedium) - 1, 27191u);
}

TEST(ReferenceEngine, SetUpAt44100Hz)
{
    struct SetUp
    {
        std::uint32_t quality, levels, fftSize, hop, bins, smoothBase, groupWidth, groupStep, groupCount;
        float window;
        std::vector<std::uint32_t> halfLengths;
        std::int64_t shift;
        std::uint32_t extraDelay;
    };
    const SetUp cases[] = {
        {kMedium,
         7,
         128,
         16,
         65,
         6,
         3,
         1,
         62,
         DSP::OversampledFilterbank::kBlackmanWindow,
         {3, 5, 9, 16, 28, 48, 84},
         3528,
         3640},
        {kLow, 6, 128, 32, 65, 3, 5, 2, 30, DSP::OversampledFilterbank::kHannWindow, {2, 3, 5, 8, 14, 24}, 2000, 2096},
    };
    for (const SetUp& expected : cases) {
        SCOPED_TRACE(expected.levels);
        const Engine engine(expected.quality, 2, 44100.0f, 2048);
        ASSERT_EQ(engine.GetLevelCount(), expected.levels);
        EXPECT_EQ(engine.GetHop(), 512u);
        EXPECT_EQ(engine.GetFFTSize(), expected.fftSize);
        EXPECT_EQ(engine.GetSpectrumHop(), expected.hop);
        EXPECT_EQ(engine.GetBins(), expected.bins);
        EXPECT_EQ(engine.GetWindowParameter(), expected.window);
        EXPECT_EQ(engine.GetSmoothBase(), expected.smoothBase);
        EXPECT_EQ(engine.GetGroupWidth(), expected.groupWidth);
        EXPECT_EQ(engine.GetGroupStep(), expected.groupStep);
        EXPECT_EQ(engine.GetGroupCount(), expected.groupCount);
        EXPECT_EQ(engine.GetShift(), expected.shift);
        EXPECT_EQ(engine.GetDelay(), engine.GetLevel(0).GetDelay() + expected.extraDelay);
        for (std::uint32_t k = 0; k < expected.levels; ++k) {
            const Level& level = engine.GetLevel(k);
            EXPECT_EQ(engine.GetHalfLength(k), expected.halfLengths[k]) << k;
            EXPECT_EQ(engine.GetRingBins(k), level.GetBins()) << k;
            // The ring reaches back over level 0's frame and delay plus the smoothing span.
            const std::int64_t hop = level.GetHop();
            const std::int64_t frames = (engine.GetLevel(0).GetFFTSize() + 512) / hop +
                                        engine.GetLevel(0).GetDelay() / hop +
                                        (static_cast<std::int64_t>(expected.smoothBase) << k) + 1;
            EXPECT_EQ(engine.GetRingFrames(k), frames) << k;
            // A negative offset: the frames mixed lie in the past of the newest one.
            EXPECT_LT(engine.GetRingOffset(k), 0) << k;
            EXPECT_GT(engine.GetRingOffset(k) + static_cast<std::int64_t>(engine.GetRingFrames(k)), 0) << k;
        }
        // Level bias: 1 in group 0, up to e^(0.5 l / L) toward the top group.
        const std::uint32_t groups = expected.groupCount;
        for (std::uint32_t l = 0; l < expected.levels; ++l) {
            EXPECT_FLOAT_EQ(engine.GetLevelBias(0, l), 1.0f);
            const double rest = 1.0 / groups;
            EXPECT_NEAR(engine.GetLevelBias(groups - 1, l), std::exp(0.5 * l / expected.levels * (1.0 - rest * rest)),
                        1e-5);
        }
    }
}

using Signal = std::vector<std::vector<float>>;

Signal RunEngine(Engine& engine, Signal signal, std::uint32_t block)
{
    const std::size_t frames = signal[0].size();
    std::vector<float*> pointers(signal.size());
    for (std::size_t start = 0; start + block <= frames; start += block) {
        for (std::size_t c = 0; c < signal.size(); ++c)
            pointers[c] = signal[c].data() + start;
        engine.Process(pointers.data(), block, pointers.data());
    }
    return signal;
}

double Energy(const std::vector<float>& channel)
{
    double sum = 0.0;
    for (float v : channel)
        sum += static_cast<double>(v) * v;
    return sum;
}

Reference::RecordingProbe RecordOneChunk(float strengthValue)
{
    Engine engine(kMedium, 2, 44100.0f, 512);
    engine.SetParameters(strengthValue, 0.0f, false);
    Reference::RecordingProbe probe;
    engine.SetProbe(&probe);
    Signal tones(2, std::vector<float>(512));
    for (std::size_t n = 0; n < tones[0].size(); ++n) {
        tones[0][n] = static_cast<float>(std::sin(0.37 * static_cast<double>(n)));
        tones[1][n] = static_cast<float>(std::cos(0.11 * static_cast<double>(n)));
    }
    RunEngine(engine, tones, 512);
    return probe;
}

TEST(ReferenceEngine, ReportsEveryStageOncePerFrameOfItsLevel)
{
    const Reference::RecordingProbe probe = RecordOneChunk(5.0f);
    EXPECT_TRUE(probe.AllFinite());
    // One chunk of 512 frames: 32 sub-chunks of 16; each level's statistics advance once per frame
    // of that level (level 0 once, in sub-chunk 16; level 6 twice per sub-chunk).
    const std::uint32_t levelHops[] = {512, 256, 128, 64, 32, 16, 8};
    for (std::uint32_t c = 0; c < 2; ++c) {
        for (std::uint32_t l = 0; l < 7; ++l) {
            SCOPED_TRACE(l);
            for (const std::string_view stage :
                 {DSP::DecrackleProbe::kSmoothMag, DSP::DecrackleProbe::kSmoothPow, DSP::DecrackleProbe::kRawWeight})
                EXPECT_EQ(probe.Get(stage, c, l).size(), 512 / levelHops[l]) << stage;
            EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kWeight, c, l).size(), 32u);
        }
        EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kMix, c, 0).size(), 32u);
    }
    for (const auto& [key, calls] : probe.GetCalls()) {
        const std::string& stage = std::get<0>(key);
        const std::size_t length = stage == DSP::DecrackleProbe::kMix ? 2 * 65 : 62;
        const bool engineStage = stage == DSP::DecrackleProbe::kSmoothMag || stage == DSP::DecrackleProbe::kSmoothPow ||
                                 stage == DSP::DecrackleProbe::kRawWeight || stage == DSP::DecrackleProbe::kWeight ||
                                 stage == DSP::DecrackleProbe::kMix;
        if (!engineStage)
            continue;
        for (const std::vector<double>& call : calls)
            EXPECT_EQ(call.size(), length) << stage;
    }
    // Level powers: every hop of every level, with its own bin count; a level's stages only while
    // it detects.
    EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kPower, 1, 0).size(), 1u + 2 + 4 + 8 + 16 + 32 + 64);
    EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kGain, 1, 0).size(), 16u + 32 + 64);
    EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kRowGain, 0, 4).size(), 16u + 32 + 64);
    EXPECT_EQ(probe.Get(DSP::DecrackleProbe::kLevel, 0, 0).size(), 16u + 32 + 64);

    // Runs compare stage by stage: the same run again is identical; another strength first differs in
    // the threshold (in this first chunk, inside every level's latency, the gains come out the same).
    EXPECT_FALSE(Reference::FirstDifference(probe, RecordOneChunk(5.0f), 0.0).has_value());
    const auto difference = Reference::FirstDifference(probe, RecordOneChunk(6.0f), 1e-6);
    ASSERT_TRUE(difference.has_value());
    EXPECT_EQ(std::get<0>(difference->key), DSP::DecrackleProbe::kThreshold) << difference->Describe();
}

TEST(ReferenceEngine, SilenceGivesSilence)
{
    for (const std::uint32_t quality : {kLow, kHigh}) {
        Engine engine(quality, 1, 48000.0f, 1024);
        engine.SetParameters(5.0f, 0.0f, false);
        Reference::RecordingProbe probe;
        engine.SetProbe(&probe);
        const Signal out = RunEngine(engine, Signal(1, std::vector<float>(32 * 1024, 0.0f)), 1024);
        EXPECT_TRUE(probe.AllFinite()) << quality;
        for (const std::vector<float>& channel : out)
            EXPECT_EQ(Energy(channel), 0.0) << quality;
    }
}

TEST(ReferenceLevel, ResidualAndRepairedAddUpToTheDelayedInput)
{
    constexpr float kRate = 48000.0f;
    constexpr std::size_t kFrames = 24000;
    std::vector<float> input(kFrames);
    for (std::size_t n = 0; n < kFrames; ++n)
        input[n] = static_cast<float>(0.3 * std::sin(2.0 * 3.141592653589793 * 440.0 * n / kRate));
    for (std::size_t n = 9001; n < kFrames; n += 997)
        input[n] += 0.8f;

    const auto run = [&](bool residual) {
        Level level(kMedium, 0.003125f, 1, kRate, 1600);
        level.SetStrength(0.35f);
        level.SetResidualOnly(residual);
        std::vector<float> out(kFrames);
        for (std::size_t start = 0; start + 1600 <= kFrames; start += 1600) {
            const float* in = input.data() + start;
            float* o = out.data() + start;
            level.Process(&in, 1600, &o);
        }
        return out;
    };
    const std::vector<float> repaired = run(false);
    const std::vector<float> residual = run(true);
    const std::size_t delay = Level(kMedium, 0.003125f, 1, kRate, 1600).GetDelay();

    double removed = 0.0;
    double error = 0.0;
    for (std::size_t n = delay; n < kFrames; ++n) {
        const double expected = input[n - delay];
        error = std::max(error, std::fabs(repaired[n] + residual[n] - expected));
        removed += static_cast<double>(residual[n]) * residual[n];
    }
    EXPECT_LT(error, 1e-4);
    EXPECT_GT(removed, 0.1); // clicks of 0.8 were found and taken out
}

TEST(ReferenceEngine, RemovesAnIsolatedClickInSilence)
{
    constexpr float kRate = 48000.0f;
    constexpr std::uint32_t kBlock = 2048;
    Engine engine(kMedium, 1, kRate, kBlock);
    engine.SetParameters(5.0f, 0.0f, false);
    const std::size_t click = 30011;
    const std::size_t frames = (click + engine.GetDelay() + 12000) / kBlock * kBlock;
    Signal signal(1, std::vector<float>(frames, 0.0f));
    signal[0][click] = 1.0f;
    const Signal out = RunEngine(engine, signal, kBlock);

    const double kept = Energy(out[0]);
    const double keptDb = 10.0 * std::log10(kept + 1e-300);
    std::printf("isolated click in silence, 48 kHz Medium, strength 5: %.1f dB of its energy kept\n", keptDb);
    EXPECT_LT(keptDb, -60.0);
}

// Strength 0 detects nothing: every level returns its delayed input, the level outputs line up, the
// weights of every group add up to 1 and the groups cover every bin once, so the engine returns its
// input delayed by GetDelay.
TEST(ReferenceEngine, WithoutDetectionReturnsTheDelayedInput)
{
    struct Case
    {
        std::uint32_t quality;
        float rate;
    };
    for (const Case& test : {Case{kLow, 44100.0f}, Case{kMedium, 48000.0f}}) {
        SCOPED_TRACE(test.quality);
        Engine engine(test.quality, 2, test.rate, 1024);
        engine.SetParameters(0.0f, 0.0f, false);
        const std::size_t frames = (engine.GetDelay() + 6000) / 1024 * 1024;
        Signal input(2, std::vector<float>(frames));
        std::uint32_t state = 12345;
        for (std::vector<float>& channel : input)
            for (float& v : channel) {
                state = state * 1664525u + 1013904223u;
                v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
            }
        const Signal out = RunEngine(engine, input, 1024);
        const std::size_t delay = engine.GetDelay();
        double error = 0.0;
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t n = 0; n < frames; ++n) {
                const float expected = n >= delay ? input[c][n - delay] : 0.0f;
                error = std::max(error, static_cast<double>(std::fabs(out[c][n] - expected)));
            }
        EXPECT_LT(error, 1e-4);
    }
}

} // namespace
