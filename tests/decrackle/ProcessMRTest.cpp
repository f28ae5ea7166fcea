#include "dsp/decrackle/ProcessMR.h"

#include "decrackle/DecrackleSignals.h"
#include "decrackle/PassThroughLevel.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using DecrackleTest::EngineShape;
using DecrackleTest::PassThroughEngine;
using DSP::OversampledFilterbank;
using Signal = std::vector<std::vector<float>>; // per channel

constexpr std::uint32_t kMaxBlock = 8192;

// The engine's level sets: seven levels from 0.1 s (hop = size / 8), six from 0.05 s (size / 4),
// fewer levels without the doubled common size, and levels without spectra (onset cross-fade).
using DecrackleTest::Spectra;
const EngineShape kSeven{"seven", 7, 8, Spectra::Analysed, 0.1f};
const EngineShape kSix{"six", 6, 4, Spectra::Analysed, 0.05f};
const EngineShape kFive{"five", 5, 4, Spectra::Analysed, 0.05f};
const EngineShape kFour{"four", 4, 8, Spectra::Analysed, 0.1f};
const EngineShape kOnsets{"onsets", 4, 8, Spectra::None, 0.1f};

using DecrackleTest::SerialQueue;

std::vector<float*> Pointers(Signal& signal, std::size_t offset = 0)
{
    std::vector<float*> pointers;
    for (auto& channel : signal)
        pointers.push_back(channel.data() + offset);
    return pointers;
}

Signal Noise(std::uint32_t channels, std::size_t length, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    Signal signal(channels, std::vector<float>(length));
    for (auto& channel : signal)
        for (float& x : channel)
            x = value(random);
    return signal;
}

Signal Sine(std::size_t length, float hz, float rate, float amplitude = 0.5f, float dc = 0.0f)
{
    Signal signal(1, std::vector<float>(length));
    for (std::size_t t = 0; t < length; ++t)
        signal[0][t] = dc + amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(t) / rate);
    return signal;
}

Signal Constant(std::uint32_t channels, std::size_t length, float value)
{
    return Signal(channels, std::vector<float>(length, value));
}

// Processes the signal in place in blocks of the given sizes, repeated until the signal ends.
Signal RunBlocks(DSP::ProcessMR& engine, Signal signal, const std::vector<std::uint32_t>& blocks)
{
    std::size_t at = 0;
    for (std::size_t b = 0; at < signal[0].size(); ++b) {
        const std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::size_t>(blocks[b % blocks.size()], signal[0].size() - at));
        auto pointers = Pointers(signal);
        engine.Process(pointers.data(), count, pointers.data(), static_cast<std::uint32_t>(at),
                       static_cast<std::uint32_t>(at));
        at += count;
    }
    return signal;
}

std::size_t RoundUp(std::size_t length, std::uint32_t block)
{
    return (length + block - 1) / block * block;
}

float Peak(const Signal& signal)
{
    float peak = 0.0f;
    for (const auto& channel : signal)
        for (float x : channel)
            peak = std::max(peak, std::fabs(x));
    return peak;
}

double Energy(const std::vector<float>& x, std::size_t from, std::size_t count)
{
    double energy = 0.0;
    for (std::size_t t = from; t < from + count; ++t)
        energy += static_cast<double>(x[t]) * x[t];
    return energy;
}

// ---- Set-up ------------------------------------------------------------------------------------

struct GeometryCase
{
    EngineShape shape;
    float rate;
    std::uint32_t fftSize;
    std::uint32_t hop;
    float window;
    std::uint32_t hop0;
    std::uint32_t smoothBase;
    std::uint32_t groupWidth;
    std::uint32_t groupStep;
    std::uint32_t groupCount;
    std::vector<std::uint32_t> halfLengths;
    std::uint32_t shift;
    std::uint32_t delayBeyondLevel0;
};

class ProcessMRGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(ProcessMRGeometryTest, DerivesTheMixingSetUpFromTheLevels)
{
    const GeometryCase& g = GetParam();
    PassThroughEngine engine(g.shape, &SerialQueue());
    engine.Init(2, g.rate, kMaxBlock);
    ASSERT_TRUE(engine.IsInitialized());
    EXPECT_EQ(engine.IsBandWeightingMode(), (g.shape.spectra != Spectra::None));
    EXPECT_EQ(engine.GetCommonFFTSize(), g.fftSize);
    EXPECT_EQ(engine.GetCommonHop(), g.hop);
    EXPECT_EQ(engine.GetBins(), g.fftSize / 2 + 1);
    EXPECT_EQ(engine.GetHop(), g.hop0);
    EXPECT_EQ(engine.GetDelay(), engine.GetLevel(0)->GetDelay() + g.delayBeyondLevel0);
    EXPECT_EQ(engine.GetLevelShift(), g.shift);

    OversampledFilterbank expected;
    expected.Init(2, static_cast<std::int32_t>(g.rate), kMaxBlock);
    expected.Setup(static_cast<std::int32_t>(g.fftSize), static_cast<std::int32_t>(g.hop), g.window);
    for (std::uint32_t l = 0; l < engine.GetLevelCount(); ++l) {
        const OversampledFilterbank& bank = engine.GetFilterbank(l);
        EXPECT_EQ(bank.GetFFTSize(), static_cast<std::int32_t>(g.fftSize));
        EXPECT_EQ(bank.GetHop(), static_cast<std::int32_t>(g.hop));
        EXPECT_EQ(bank.GetAnalysisWindow(), expected.GetAnalysisWindow()) << "level " << l;
    }
    if (!(g.shape.spectra != Spectra::None))
        return;
    EXPECT_EQ(engine.GetSmoothBase(), g.smoothBase);
    EXPECT_EQ(engine.GetGroupWidth(), g.groupWidth);
    EXPECT_EQ(engine.GetGroupStep(), g.groupStep);
    EXPECT_EQ(engine.GetGroupCount(), g.groupCount);
    for (std::uint32_t l = 0; l < engine.GetLevelCount(); ++l)
        EXPECT_EQ(engine.GetHalfLength(l), g.halfLengths[l]) << "level " << l;
}

INSTANTIATE_TEST_SUITE_P(LevelSets, ProcessMRGeometryTest,
                         ::testing::Values(
                             // 44.1 kHz, transform sizes 4096 ... 64 with spectrum hops 512 ... 8.
                             GeometryCase{kSeven,
                                          44100.0f,
                                          128,
                                          16,
                                          OversampledFilterbank::kBlackmanWindow,
                                          512,
                                          6,
                                          3,
                                          1,
                                          62,
                                          {3, 5, 9, 16, 28, 48, 84},
                                          3528,
                                          3640},
                             // 44.1 kHz, sizes 2048 ... 64 with hops 512 ... 16.
                             GeometryCase{kSix,
                                          44100.0f,
                                          128,
                                          32,
                                          OversampledFilterbank::kHannWindow,
                                          512,
                                          3,
                                          5,
                                          2,
                                          30,
                                          {2, 3, 5, 8, 14, 24},
                                          2000,
                                          2096},
                             // No spectra: 1.5 x 10 ms at 48 kHz gives 1024, within twice level 0's hop of 512.
                             GeometryCase{kOnsets, 48000.0f, 1024, 512, 5.0f, 512, 0, 0, 0, 0, {}, 0, 512}),
                         [](const auto& info) { return std::string(info.param.shape.name); });

TEST(ProcessMRTest, WindowBeforeInitIsOnlyStoredAndLaterHalvedPerLevel)
{
    PassThroughEngine engine(kSeven, &SerialQueue());
    engine.SetWindowSeconds(0.2f);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetLevel(0)->GetOwner(), nullptr);
    EXPECT_EQ(engine.Level(0).GetWindowCalls(), 0);

    engine.Init(1, 48000.0f, kMaxBlock);
    for (std::uint32_t l = 0; l < 7; ++l) {
        EXPECT_EQ(engine.Level(l).GetWindowSeconds(), 0.2f / static_cast<float>(1u << l));
        EXPECT_EQ(engine.GetLevel(l)->GetOwner(), &engine);
    }
    EXPECT_EQ(engine.GetHop(), 1024u);

    // Once initialised, a new window re-initialises the levels and the mixing set-up.
    engine.SetWindowSeconds(0.05f);
    EXPECT_EQ(engine.Level(6).GetWindowSeconds(), 0.05f / 64.0f);
    EXPECT_EQ(engine.GetHop(), 256u);
    EXPECT_EQ(engine.GetCommonFFTSize(), 64u);
}

TEST(ProcessMRTest, LevelBiasFavoursShortLevelsTowardTheHighestGroup)
{
    PassThroughEngine engine(kSeven, &SerialQueue());
    engine.Init(1, 48000.0f, kMaxBlock);
    const std::uint32_t groups = engine.GetGroupCount();
    const float top = 1.0f - 1.0f / static_cast<float>(groups * groups);
    for (std::uint32_t l = 0; l < 7; ++l) {
        EXPECT_FLOAT_EQ(engine.GetLevelBias(0, l), 1.0f);
        EXPECT_NEAR(engine.GetLevelBias(groups - 1, l), std::exp(0.5f * top * static_cast<float>(l) / 7.0f), 1e-6f);
        for (std::uint32_t g = 1; g < groups; ++g)
            EXPECT_GE(engine.GetLevelBias(g, l), engine.GetLevelBias(g - 1, l));
    }
    engine.SetLevelBias(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(engine.GetLevelBias(groups - 1, 6), 1.0f);
}

// ---- Reconstruction through pass-through levels ------------------------------------------------

// An engine of pass-through levels at a rate.
struct ReconstructionCase
{
    EngineShape shape;
    float rate;
};

class ProcessMRReconstructionTest : public ::testing::TestWithParam<ReconstructionCase>
{
};

// Every level passes the same signal; whatever the weights, the mix is the input delayed by
// exactly GetDelay: noise on one channel, a tone over DC on the other.
TEST_P(ProcessMRReconstructionTest, OutputIsTheInputDelayedByTheEngineDelay)
{
    const ReconstructionCase& c = GetParam();
    PassThroughEngine engine(c.shape, &SerialQueue());
    engine.Init(2, c.rate, kMaxBlock);
    const std::uint32_t delay = engine.GetDelay();
    const std::size_t length = RoundUp(delay + static_cast<std::size_t>(c.rate / 2), engine.GetHop());
    Signal input = Noise(2, length, 0.5f, 11);
    input[1] = Sine(length, 997.0f, c.rate, 0.4f, 0.3f)[0];
    const Signal output = RunBlocks(engine, input, {engine.GetHop() * 3});
    for (std::size_t ch = 0; ch < 2; ++ch) {
        float worst = 0.0f;
        std::size_t worstAt = 0;
        for (std::size_t t = 0; t < length; ++t) {
            const float expected = t >= delay ? input[ch][t - delay] : 0.0f;
            const float error = std::fabs(output[ch][t] - expected);
            if (error > worst) {
                worst = error;
                worstAt = t;
            }
        }
        EXPECT_LT(worst, 2e-5f) << "channel " << ch << " at " << worstAt << " (delay " << delay << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(LevelSets, ProcessMRReconstructionTest,
                         ::testing::Values(ReconstructionCase{kSeven, 44100.0f}, ReconstructionCase{kSeven, 48000.0f},
                                           ReconstructionCase{kSeven, 96000.0f}, ReconstructionCase{kSix, 48000.0f},
                                           ReconstructionCase{kFive, 48000.0f}, ReconstructionCase{kFour, 48000.0f},
                                           ReconstructionCase{kOnsets, 48000.0f}),
                         [](const auto& info) {
                             return std::string(info.param.shape.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate));
                         });

// A burst after silence comes out whole: the level statistics line up with the delayed outputs,
// so no group of the burst is left without weight at its edges.
TEST(ProcessMRTest, ShortBurstAfterSilenceComesOutWhole)
{
    PassThroughEngine engine(kSeven, &SerialQueue());
    engine.Init(1, 48000.0f, kMaxBlock);
    const std::uint32_t delay = engine.GetDelay();
    const std::size_t length = RoundUp(delay + 30000, 512);
    Signal input = Constant(1, length, 0.0f);
    const Signal burst = Noise(1, 256, 0.8f, 5);
    std::copy(burst[0].begin(), burst[0].end(), input[0].begin() + 12000);
    const Signal output = RunBlocks(engine, input, {512});
    for (std::size_t t = 0; t < length; ++t) {
        const float expected = t >= delay ? input[0][t - delay] : 0.0f;
        ASSERT_NEAR(output[0][t], expected, 2e-5f) << "at " << t;
    }
}

// ---- Level weights -----------------------------------------------------------------------------

std::uint32_t GroupOfBin(const DSP::ProcessMR& engine, std::uint32_t bin)
{
    const std::uint32_t step = engine.GetGroupStep();
    const std::uint32_t firstOfGroup1 = step + (engine.GetGroupWidth() - step) / 2;
    if (bin < firstOfGroup1)
        return 0;
    return std::min(engine.GetGroupCount() - 1, 1 + (bin - firstOfGroup1) / step);
}

// A steady tone is sparsest in the longest window; isolated clicks in the shortest ones.
TEST(ProcessMRTest, WeightsFollowTheSparsestLevel)
{
    constexpr float kRate = 48000.0f;
    const std::size_t length = 48000;

    PassThroughEngine tone(kSeven, &SerialQueue());
    tone.Init(1, kRate, kMaxBlock);
    RunBlocks(tone, Sine(length, 1500.0f, kRate), {512});
    const std::uint32_t toneGroup = GroupOfBin(tone, 4); // 1500 Hz is bin 4 of 128 at 48 kHz
    EXPECT_GT(tone.GetLevelWeight(0, toneGroup) + tone.GetLevelWeight(1, toneGroup), 0.99);

    PassThroughEngine clicks(kSeven, &SerialQueue());
    clicks.Init(1, kRate, kMaxBlock);
    Signal input = Noise(1, length, 1e-4f, 9);
    std::mt19937 random(4);
    std::uniform_int_distribution<std::size_t> gap(200, 700);
    for (std::size_t t = gap(random); t < length; t += gap(random))
        input[0][t] += (t % 2 != 0 ? 0.9f : -0.9f);
    RunBlocks(clicks, input, {512});
    const std::uint32_t high = clicks.GetGroupCount() - 5;
    EXPECT_GT(clicks.GetLevelWeight(5, high) + clicks.GetLevelWeight(6, high), 0.99);
    EXPECT_LT(clicks.GetLevelWeight(0, high), 1e-6);
}

// The mix's normalised weights and mixed spectrum of every sub-chunk and channel, in call order.
class MixRecorder : public DSP::DecrackleProbe
{
public:
    explicit MixRecorder(std::uint32_t levels) : m_levels(levels) {}

    void Stage(std::string_view stage, std::uint32_t, std::uint32_t, const float* values, std::uint32_t count) override
    {
        if (stage == kMix)
            mixes.emplace_back(values, values + count);
    }
    void Stage(std::string_view stage, std::uint32_t, std::uint32_t level, const double* values,
               std::uint32_t count) override
    {
        if (stage != kWeight)
            return;
        if (level == 0)
            weights.emplace_back(m_levels);
        weights.back()[level].assign(values, values + count);
    }

    std::vector<std::vector<float>> mixes;
    std::vector<std::vector<std::vector<double>>> weights; // per call: level, group

private:
    std::uint32_t m_levels;
};

class ProcessMRMixTest : public ::testing::TestWithParam<ReconstructionCase>
{
};

// Levels that pass one signal through with gains of their own: every float of the mix is the sum
// over the levels of its group's weight (in single precision) x the level's gain x the signal's
// spectrum, which the same engine with unit gains gives divided by its group's sum of weights. The
// weights follow the levels' power spectra, which do not see the gains.
TEST_P(ProcessMRMixTest, EveryFloatTakesItsGroupsWeightOfEveryLevel)
{
    const ReconstructionCase& c = GetParam();
    std::vector<float> gains;
    for (std::uint32_t l = 0; l < c.shape.levels; ++l)
        gains.push_back(1.0f + 0.75f * static_cast<float>(l));
    PassThroughEngine unit(c.shape, &SerialQueue());
    PassThroughEngine scaled(c.shape, &SerialQueue(), gains);
    MixRecorder unitMix(c.shape.levels);
    MixRecorder scaledMix(c.shape.levels);
    for (auto [engine, recorder] : {std::pair{&unit, &unitMix}, std::pair{&scaled, &scaledMix}}) {
        engine->Init(2, c.rate, kMaxBlock);
        engine->SetProbe(recorder);
    }
    const std::size_t length = RoundUp(unit.GetDelay() + static_cast<std::size_t>(c.rate / 4), unit.GetHop());
    Signal input = Noise(2, length, 0.05f, 21);
    std::mt19937 random(8);
    std::uniform_int_distribution<std::size_t> gap(300, 2000);
    for (std::size_t t = gap(random); t < length; t += gap(random))
        input[t % 2][t] += 0.8f;
    RunBlocks(unit, input, {unit.GetHop()});
    RunBlocks(scaled, input, {unit.GetHop()});

    ASSERT_EQ(scaledMix.mixes.size(), unitMix.mixes.size());
    ASSERT_EQ(scaledMix.weights.size(), scaledMix.mixes.size());
    ASSERT_EQ(unitMix.weights, scaledMix.weights);
    std::size_t compared = 0;
    for (std::size_t call = 0; call < scaledMix.mixes.size(); ++call) {
        const std::vector<float>& mix = scaledMix.mixes[call];
        const auto& weights = scaledMix.weights[call];
        float largest = 1e-30f;
        for (float x : mix)
            largest = std::max(largest, std::fabs(x));
        for (std::uint32_t k = 0; k < mix.size(); ++k) {
            const std::uint32_t group = GroupOfBin(scaled, k / 2);
            double total = 0.0;
            double weighted = 0.0;
            for (std::uint32_t l = 0; l < c.shape.levels; ++l) {
                const auto w = static_cast<double>(static_cast<float>(weights[l][group]));
                total += w;
                weighted += w * gains[l];
            }
            if (total < 0.5)
                continue;
            const double expected = weighted * unitMix.mixes[call][k] / total;
            ASSERT_NEAR(mix[k], expected, 1e-4 * largest) << "call " << call << ", float " << k << ", group " << group;
            ++compared;
        }
    }
    EXPECT_GT(compared, scaledMix.mixes.size() * scaledMix.mixes[0].size() / 2);
}

INSTANTIATE_TEST_SUITE_P(LevelSets, ProcessMRMixTest,
                         ::testing::Values(ReconstructionCase{kSeven, 48000.0f}, ReconstructionCase{kSeven, 96000.0f},
                                           ReconstructionCase{kSix, 44100.0f}, ReconstructionCase{kFive, 48000.0f},
                                           ReconstructionCase{kFour, 48000.0f}),
                         [](const auto& info) {
                             return std::string(info.param.shape.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate));
                         });

// ---- Blocks ------------------------------------------------------------------------------------

// Blocks of any allowed size, with offsets into larger buffers or out of place, give the same
// output as single hops in place.
TEST(ProcessMRTest, OutputDoesNotDependOnBlockSizesOffsetsOrPlacement)
{
    constexpr float kRate = 48000.0f;
    for (const EngineShape& shape : {kSeven, kOnsets}) {
        PassThroughEngine reference(shape, &SerialQueue());
        reference.Init(2, kRate, kMaxBlock);
        const std::uint32_t hop0 = reference.GetHop();
        const Signal input = Noise(2, 40 * hop0, 0.5f, 21);
        const Signal expected = RunBlocks(reference, input, {hop0});

        const std::vector<std::vector<std::uint32_t>> plans = {{kMaxBlock},
                                                               {hop0, 4 * hop0, 2 * hop0, kMaxBlock, 9 * hop0}};
        for (const auto& plan : plans) {
            PassThroughEngine engine(shape, &SerialQueue());
            engine.Init(2, kRate, kMaxBlock);
            EXPECT_EQ(RunBlocks(engine, input, plan), expected) << shape.name << " plan of " << plan.size();
        }

        PassThroughEngine offsets(shape, &SerialQueue());
        offsets.Init(2, kRate, kMaxBlock);
        constexpr std::size_t kInOffset = 3;
        constexpr std::size_t kOutOffset = 17;
        Signal source(2, std::vector<float>(input[0].size() + kInOffset, 0.0f));
        Signal target(2, std::vector<float>(input[0].size() + kOutOffset, 0.0f));
        for (std::size_t ch = 0; ch < 2; ++ch)
            std::copy(input[ch].begin(), input[ch].end(), source[ch].begin() + kInOffset);
        for (std::size_t at = 0; at < input[0].size(); at += 2 * hop0) {
            auto in = Pointers(source);
            auto out = Pointers(target);
            offsets.Process(in.data(), 2 * hop0, out.data(), static_cast<std::uint32_t>(at + kInOffset),
                            static_cast<std::uint32_t>(at + kOutOffset));
        }
        for (std::size_t ch = 0; ch < 2; ++ch)
            EXPECT_TRUE(std::equal(expected[ch].begin(), expected[ch].end(), target[ch].begin() + kOutOffset))
                << shape.name << " channel " << ch;
    }
}

// Empty blocks, blocks off the hop grid and blocks beyond the maximum leave the buffer and the
// engine's state untouched.
TEST(ProcessMRTest, RefusedBlocksChangeNothing)
{
    PassThroughEngine engine(kSeven, &SerialQueue());
    engine.Init(1, 48000.0f, kMaxBlock);
    PassThroughEngine untouched(kSeven, &SerialQueue());
    untouched.Init(1, 48000.0f, kMaxBlock);
    const std::uint32_t hop0 = engine.GetHop();
    RunBlocks(engine, Noise(1, 4 * hop0, 0.5f, 1), {hop0});
    RunBlocks(untouched, Noise(1, 4 * hop0, 0.5f, 1), {hop0});

    for (std::uint32_t count : {0u, hop0 - 1, hop0 + 1, 3 * hop0 / 2, kMaxBlock + hop0}) {
        Signal block = Noise(1, kMaxBlock + hop0, 0.5f, count);
        const Signal before = block;
        auto pointers = Pointers(block);
        engine.Process(pointers.data(), count, pointers.data(), 0, 0);
        EXPECT_EQ(block, before) << "count " << count;
    }
    const Signal next = Noise(1, 8 * hop0, 0.5f, 2);
    EXPECT_EQ(RunBlocks(engine, next, {hop0}), RunBlocks(untouched, next, {hop0}));
}

TEST(ProcessMRTest, NothingIsProcessedBeforeSetUp)
{
    PassThroughEngine engine(kSeven, &SerialQueue());
    EXPECT_EQ(engine.GetHop(), 0u);
    EXPECT_EQ(engine.GetDelay(), 0u);
    engine.Reset();
    Signal block = Noise(1, 1024, 0.5f, 3);
    const Signal before = block;
    auto pointers = Pointers(block);
    engine.Process(pointers.data(), 512, pointers.data(), 0, 0);
    EXPECT_EQ(block, before);

    // An engine without levels never sets up.
    class Empty : public DSP::ProcessMR
    {
    public:
        Util::TaskQueue* GetTaskQueue() override { return nullptr; }
    } empty;
    empty.Init(2, 48000.0f, kMaxBlock);
    EXPECT_TRUE(empty.IsInitialized());
    EXPECT_EQ(empty.GetHop(), 0u);
    empty.Process(pointers.data(), 512, pointers.data(), 0, 0);
    EXPECT_EQ(block, before);
}

// ---- Reset -------------------------------------------------------------------------------------

TEST(ProcessMRTest, ResetStartsOverLikeAFreshEngine)
{
    for (const EngineShape& shape : {kSix, kOnsets}) {
        PassThroughEngine engine(shape, &SerialQueue());
        engine.Init(2, 44100.0f, kMaxBlock);
        const std::uint32_t hop0 = engine.GetHop();
        RunBlocks(engine, Noise(2, 30 * hop0, 0.9f, 8), {hop0});
        engine.Reset();
        engine.Reset();
        EXPECT_EQ(engine.Level(0).GetResets(), 2);
        PassThroughEngine fresh(shape, &SerialQueue());
        fresh.Init(2, 44100.0f, kMaxBlock);
        const Signal input = Noise(2, 30 * hop0, 0.5f, 9);
        EXPECT_EQ(RunBlocks(engine, input, {hop0}), RunBlocks(fresh, input, {hop0})) << shape.name;
    }
}

// ---- Robustness --------------------------------------------------------------------------------

struct ExtremeSignal
{
    const char* name;
    Signal (*make)(std::size_t length);
    bool denormal; // also run under a denormal guard, as a host may
};

const ExtremeSignal kExtremeSignals[] = {
    {"silence", [](std::size_t n) { return Constant(2, n, 0.0f); }, false},
    {"full-scale noise", [](std::size_t n) { return Noise(2, n, 1.0f, 12); }, false},
    {"DC", [](std::size_t n) { return Constant(2, n, 1.0f); }, false},
    {"alternating full scale",
     [](std::size_t n) {
         Signal s = Constant(2, n, 1.0f);
         for (auto& channel : s)
             for (std::size_t t = 1; t < n; t += 2)
                 channel[t] = -1.0f;
         return s;
     },
     false},
    {"denormal-range noise", [](std::size_t n) { return Noise(2, n, 1e-30f, 13); }, true},
    {"denormal-range DC", [](std::size_t n) { return Constant(2, n, 1e-30f); }, true},
    {"loud then silent",
     [](std::size_t n) {
         Signal s = Noise(2, n, 1.0f, 14);
         for (auto& channel : s)
             std::fill(channel.begin() + static_cast<std::ptrdiff_t>(n / 3), channel.end(), 0.0f);
         return s;
     },
     true},
};

TEST(ProcessMRTest, OutputStaysFiniteForExtremeSignals)
{
    for (const EngineShape& shape : {kSeven, kSix, kOnsets}) {
        for (bool guarded : {false, true}) {
            for (const ExtremeSignal& extreme : kExtremeSignals) {
                if (guarded && !extreme.denormal)
                    continue;
                PassThroughEngine engine(shape, &SerialQueue());
                engine.Init(2, 48000.0f, kMaxBlock);
                const Signal input = extreme.make(RoundUp(engine.GetDelay() + 24000, kMaxBlock));
                Signal output;
                if (guarded) {
                    Util::DenormalGuard guard;
                    output = RunBlocks(engine, input, {kMaxBlock});
                } else {
                    output = RunBlocks(engine, input, {kMaxBlock});
                }
                for (const auto& channel : output)
                    ASSERT_TRUE(std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                        << shape.name << ", " << extreme.name << (guarded ? ", guarded" : "");
                EXPECT_LE(Peak(output), 1.0f + 1e-4f) << shape.name << ", " << extreme.name;
            }
        }
    }
}

TEST(ProcessMRTest, ProcessingAllocatesNothingAfterInit)
{
    for (const EngineShape& shape : {kSeven, kOnsets}) {
        PassThroughEngine engine(shape, &SerialQueue());
        engine.Init(2, 48000.0f, kMaxBlock);
        const std::uint32_t hop0 = engine.GetHop();
        Signal block = Noise(2, kMaxBlock + hop0, 0.5f, 15);
        auto pointers = Pointers(block);
        const float* rows[2] = {block[0].data(), block[1].data()};
        TestSupport::ScopedAllocationCount count;
        for (std::uint32_t n : {hop0, kMaxBlock, 3 * hop0, hop0 - 1, kMaxBlock + hop0, 0u})
            engine.Process(pointers.data(), n, pointers.data(), 0, 0);
        engine.StoreLevelPower(rows, 12345);
        engine.Reset();
        engine.Process(pointers.data(), kMaxBlock, pointers.data(), 0, 0);
        EXPECT_EQ(count.Count(), 0u) << shape.name;
    }
}

// A power row of a size that no level reports is dropped.
TEST(ProcessMRTest, PowerOfAnUnknownSizeIsDropped)
{
    PassThroughEngine engine(kSix, &SerialQueue());
    PassThroughEngine reference(kSix, &SerialQueue());
    engine.Init(1, 48000.0f, kMaxBlock);
    reference.Init(1, 48000.0f, kMaxBlock);
    std::vector<float> loud(4096, 1e6f);
    const float* rows[1] = {loud.data()};
    engine.StoreLevelPower(rows, 100);
    const Signal input = Noise(1, 20 * engine.GetHop(), 0.5f, 16);
    EXPECT_EQ(RunBlocks(engine, input, {engine.GetHop()}), RunBlocks(reference, input, {engine.GetHop()}));
}

// Work items are independent: a parallel queue gives the serial output.
TEST(ProcessMRTest, ParallelQueueGivesTheSerialOutput)
{
    Util::TaskQueue parallel(false);
    PassThroughEngine serialEngine(kSeven, &SerialQueue());
    PassThroughEngine parallelEngine(kSeven, &parallel);
    serialEngine.Init(2, 48000.0f, kMaxBlock);
    parallelEngine.Init(2, 48000.0f, kMaxBlock);
    const Signal input = Noise(2, 6 * serialEngine.GetHop(), 0.5f, 17);
    EXPECT_EQ(RunBlocks(parallelEngine, input, {3 * serialEngine.GetHop()}),
              RunBlocks(serialEngine, input, {3 * serialEngine.GetHop()}));
}

// Levels whose spectra have one size store into one ring (the last one's), in level order: on a
// parallel queue they still run one after the other, in that order, on the calling thread. Levels
// of sizes of their own share the chunk with the workers.
TEST(ProcessMRTest, LevelsSharingARingRunInLevelOrderOnAParallelQueue)
{
    struct OrderCase
    {
        EngineShape shape;
        bool shared;
    };
    // 16 points for level 0, 8 for the others; then sizes 4096 ... 64.
    const OrderCase cases[] = {{{"same sizes", 4, 2, Spectra::Analysed, 0.0004f}, true}, {kSeven, false}};
    Util::TaskQueue parallel(false);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.shape.name);
        PassThroughEngine serialEngine(c.shape, &SerialQueue());
        PassThroughEngine parallelEngine(c.shape, &parallel);
        serialEngine.Init(2, 48000.0f, kMaxBlock);
        parallelEngine.Init(2, 48000.0f, kMaxBlock);
        ASSERT_TRUE(serialEngine.IsBandWeightingMode());
        const std::uint32_t last = serialEngine.GetLevelCount() - 1;
        ASSERT_EQ(serialEngine.GetRingBins(1) == serialEngine.GetRingBins(last), c.shared);
        const Signal input = Noise(2, 60 * serialEngine.GetHop(), 0.5f, 18);
        const Signal expected = RunBlocks(serialEngine, input, {8 * serialEngine.GetHop()});
        EXPECT_NE(expected, Constant(2, input[0].size(), 0.0f));
        EXPECT_EQ(RunBlocks(parallelEngine, input, {8 * serialEngine.GetHop()}), expected);
        parallelEngine.CompleteChunk();
        bool inOrderHere = true;
        for (std::uint32_t l = 0; l < serialEngine.GetLevelCount(); ++l) {
            const DecrackleTest::PassThroughLevel& level = parallelEngine.Level(l);
            inOrderHere = inOrderHere && level.GetLastThread() == std::this_thread::get_id() &&
                          (l == 0 || level.GetLastCall() > parallelEngine.Level(l - 1).GetLastCall());
        }
        EXPECT_EQ(inOrderHere, c.shared);
    }
}

// ---- Onset cross-fade --------------------------------------------------------------------------

// Levels scaled 1, 2, 4 and 8 show which level the mask picks: a steady tone below the split takes
// level 0, one above it level 1; a loud onset above the split reaches for levels 2 and 3.
TEST(ProcessMRTest, OnsetMaskPicksLevelsBySplitAndOnset)
{
    constexpr float kRate = 48000.0f;
    const std::vector<float> gains = {1.0f, 2.0f, 4.0f, 8.0f};
    struct Tone
    {
        float hz;
        float gain;
    };
    for (const Tone tone : {Tone{500.0f, 1.0f}, Tone{8000.0f, 2.0f}}) {
        PassThroughEngine engine(kOnsets, &SerialQueue(), gains);
        engine.Init(1, kRate, kMaxBlock);
        const std::size_t length = RoundUp(engine.GetDelay() + 48000, kMaxBlock);
        const Signal input = Sine(length, tone.hz, kRate);
        const Signal output = RunBlocks(engine, input, {kMaxBlock});
        const std::size_t from = length - 8192;
        const double gain = std::sqrt(Energy(output[0], from, 8192) / Energy(input[0], from, 8192));
        EXPECT_NEAR(gain, tone.gain, 0.01 * tone.gain) << tone.hz << " Hz";
    }

    PassThroughEngine engine(kOnsets, &SerialQueue(), gains);
    engine.Init(1, kRate, kMaxBlock);
    const std::uint32_t delay = engine.GetDelay();
    const std::size_t onset = 24000;
    const std::size_t length = RoundUp(onset + delay + 24000, kMaxBlock);
    Signal input = Constant(1, length, 0.0f);
    const Signal burst = Noise(1, length - onset, 0.5f, 18);
    std::copy(burst[0].begin(), burst[0].end(), input[0].begin() + static_cast<std::ptrdiff_t>(onset));
    const Signal output = RunBlocks(engine, input, {kMaxBlock});
    const std::size_t outOnset = onset + delay;
    const double atOnset = Energy(output[0], outOnset, 2048) / Energy(input[0], onset, 2048);
    const double later = Energy(output[0], length - 4096, 4096) / Energy(input[0], length - 4096 - delay, 4096);
    EXPECT_GT(atOnset, 1.5 * later);
}

} // namespace
