#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/MRDecrackle.h"

#include "decrackle/DecrackleSignals.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr std::uint32_t kMaxBlock = 8192;
constexpr float kDefaultStrength = 5.0f;
constexpr float kLowestStrength = 1.0f;
constexpr float kHighestStrength = 10.0f;
using DecrackleTest::kQualityNames;

using DecrackleTest::SerialQueue;

std::string Describe(std::uint32_t quality, float rate)
{
    return std::string(kQualityNames[quality]) + " at " + std::to_string(static_cast<int>(rate)) + " Hz";
}

// The engine's levels, without keeping them alive: a rebuilt engine leaves them expired.
std::vector<std::weak_ptr<Decrackle>> Watch(const MRDecrackle& engine)
{
    return {engine.GetLevels().begin(), engine.GetLevels().end()};
}

bool AllExpired(const std::vector<std::weak_ptr<Decrackle>>& levels)
{
    return std::all_of(levels.begin(), levels.end(), [](const auto& level) { return level.expired(); });
}

double Energy(const Signal& signal, std::size_t from = 0)
{
    double sum = 0.0;
    for (const std::vector<float>& channel : signal)
        for (std::size_t n = from; n < channel.size(); ++n)
            sum += static_cast<double>(channel[n]) * channel[n];
    return sum;
}

TEST(MRDecrackleTest, ConstructedForLowAndNotInitialised)
{
    MRDecrackle engine(&SerialQueue());
    EXPECT_EQ(engine.GetConfiguredQuality(), Decrackle::kQualityLow);
    EXPECT_EQ(engine.GetLevelCount(), Decrackle::kLowLevelCount);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetTaskQueue(), &SerialQueue());
    EXPECT_EQ(engine.GetBaseWindowSeconds(), Decrackle::kLowBaseWindowSeconds);
    for (const auto& level : engine.GetLevels())
        EXPECT_FALSE(level->IsSetUp());
}

struct Format
{
    std::uint32_t quality;
    float rate;
};

const Format kFormats[] = {{0, 44100.0f}, {1, 44100.0f}, {2, 44100.0f}, {0, 48000.0f}, {1, 48000.0f},
                           {2, 48000.0f}, {0, 96000.0f}, {1, 96000.0f}, {2, 96000.0f}};

// The built engine reports the latency the pure functions give without building anything; its
// levels halve the window from the quality's base, and only those below 8 ms detect.
TEST(MRDecrackleTest, BuiltEngineReportsTheComputedLatency)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(Describe(f.quality, f.rate));
        MRDecrackle engine(&SerialQueue());
        engine.Configure(f.quality);
        engine.Init(2, f.rate, kMaxBlock);
        EXPECT_EQ(engine.GetDelay(), Decrackle::GetDelaySamples(f.rate, f.quality));
        EXPECT_EQ(engine.GetHop(), Decrackle::GetHopSize(f.rate, f.quality));
        ASSERT_EQ(engine.GetLevelCount(), Decrackle::GetLevelCountFor(f.quality));
        const float base = Decrackle::GetBaseWindowSeconds(f.quality);
        std::uint32_t detecting = 0;
        for (std::uint32_t i = 0; i < engine.GetLevelCount(); ++i) {
            const Decrackle& level = *engine.GetLevels()[i];
            EXPECT_EQ(level.GetWindowSeconds(), base / static_cast<float>(1u << i));
            EXPECT_EQ(level.GetQuality(), f.quality);
            detecting += level.IsDetecting() ? 1 : 0;
        }
        EXPECT_EQ(detecting, 3u);
    }
}

// Cross-correlation of noise with its processed copy at the lowest strength: the peak lies at
// exactly the reported delay.
TEST(MRDecrackleTest, MeasuredDelayIsTheReportedDelay)
{
    constexpr std::size_t kWindow = 2048;
    constexpr std::int32_t kSearch = 512;
    for (const Format& f : kFormats) {
        SCOPED_TRACE(Describe(f.quality, f.rate));
        MRDecrackle engine(&SerialQueue());
        engine.Configure(f.quality);
        engine.Init(1, f.rate, kMaxBlock);
        engine.SetLevelSettings(false, kLowestStrength, 0.0f);
        const std::size_t delay = engine.GetDelay();
        const std::size_t start = 4096;
        const Signal input = DecrackleTest::Noise(1, delay + start + kWindow + 2 * kSearch + engine.GetHop(), 0.5f, 21);
        const Signal output = DecrackleTest::RunThrough(engine, input);
        double best = -1.0;
        std::int32_t bestLag = 0;
        for (std::int32_t lag = -kSearch; lag <= kSearch; ++lag) {
            double sum = 0.0;
            for (std::size_t n = start; n < start + kWindow; ++n)
                sum += static_cast<double>(input[0][n]) * output[0][n + delay + lag];
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        double power = 0.0;
        for (std::size_t n = start; n < start + kWindow; ++n)
            power += static_cast<double>(input[0][n]) * input[0][n];
        EXPECT_EQ(bestLag, 0);
        EXPECT_GT(best / power, 0.9) << "the delayed input dominates the output";
    }
}

// Two seconds of a harmonic tone with about 300 short impulses per second (1 to 5 samples, random
// sign, 0.3 to 0.6 high), against the clean tone. Measured at 48 kHz: 8.4 dB in; out at the default
// strength 13.0 (Low), 14.2 (Medium), 13.5 (High) dB, at the highest strength 14.2, 15.3, 14.6 dB;
// the clean tone comes out 79 to 92 dB above the difference.
TEST(MRDecrackleTest, RemovesCrackleAndLeavesCleanAudioAlone)
{
    constexpr float kRate = 48000.0f;
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 1, 2 * 48000);
    const Signal crackled = DecrackleTest::AddCrackle(clean, kRate, 300.0, 0.6f, 7);
    const std::size_t from = 12000; // past the start-up of the slow gain and the level smoothing
    const double before = DecrackleTest::SnrDb(clean, crackled, 0, from);
    EXPECT_NEAR(before, 8.4, 0.2);
    for (std::uint32_t quality : {0u, 1u, 2u}) {
        SCOPED_TRACE(kQualityNames[quality]);
        MRDecrackle engine(&SerialQueue());
        engine.Configure(quality);
        engine.Init(1, kRate, kMaxBlock);
        const std::size_t delay = engine.GetDelay();
        engine.SetLevelSettings(false, kDefaultStrength, 0.0f);
        const double atDefault = DecrackleTest::SnrDb(clean, DecrackleTest::RunThrough(engine, crackled), delay, from);
        engine.Reset();
        const double cleanOut = DecrackleTest::SnrDb(clean, DecrackleTest::RunThrough(engine, clean), delay, from);
        engine.Reset();
        engine.SetLevelSettings(false, kHighestStrength, 0.0f);
        const double atHighest = DecrackleTest::SnrDb(clean, DecrackleTest::RunThrough(engine, crackled), delay, from);
        EXPECT_GT(atDefault, before + 3.5);
        EXPECT_GT(atHighest, atDefault + 0.7);
        EXPECT_GT(cleanOut, 60.0);
    }
}

// "Output crackle only": what the engine removes, which with the repaired output adds up to the
// delayed input, and next to nothing for clean input. Measured: 42 % of the crackle's energy
// removed at the default strength, the sum off by 3e-12 of it, the clean tone's residual at -93 dB.
TEST(MRDecrackleTest, ResidualIsWhatTheRepairRemoves)
{
    constexpr float kRate = 44100.0f;
    constexpr std::size_t kFrames = 66150;
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 2, kFrames);
    const Signal crackled = DecrackleTest::AddCrackle(clean, kRate, 300.0, 0.6f, 11);
    MRDecrackle engine(&SerialQueue());
    engine.Configure(Decrackle::kQualityMedium);
    engine.Init(2, kRate, kMaxBlock);
    const std::size_t delay = engine.GetDelay();
    const std::size_t from = delay + 12000;

    engine.SetLevelSettings(false, kDefaultStrength, 0.0f);
    const Signal repaired = DecrackleTest::RunThrough(engine, crackled);
    engine.Reset();
    engine.SetLevelSettings(true, kDefaultStrength, 0.0f);
    const Signal residual = DecrackleTest::RunThrough(engine, crackled);
    engine.Reset();
    const Signal cleanResidual = DecrackleTest::RunThrough(engine, clean);

    double removed = 0.0;
    double mismatch = 0.0;
    double crackle = 0.0;
    double tone = 0.0;
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t n = from; n < residual[c].size(); ++n) {
            const double taken = crackled[c][n - delay] - repaired[c][n];
            const double added = crackled[c][n - delay] - clean[c][n - delay];
            removed += taken * taken;
            mismatch += (taken - residual[c][n]) * (taken - residual[c][n]);
            crackle += added * added;
            tone += static_cast<double>(clean[c][n - delay]) * clean[c][n - delay];
        }
    }
    EXPECT_GT(removed, 0.3 * crackle);
    EXPECT_LT(mismatch, 1e-9 * removed);
    EXPECT_LT(Energy(cleanResidual, from), 1e-8 * tone);
}

// Configure with the configured quality keeps the levels and their history; another quality builds
// new levels with their initial settings, re-initialising the engine; Medium and High build the same
// levels, High adding the periodicity measure.
TEST(MRDecrackleTest, ConfigureRebuildsOnlyForAnotherQuality)
{
    MRDecrackle engine(&SerialQueue());
    engine.Init(2, 48000.0f, kMaxBlock);
    engine.SetLevelSettings(true, 3.0f, 2.0f);
    const auto low = Watch(engine);

    engine.Configure(Decrackle::kQualityLow);
    ASSERT_FALSE(AllExpired(low));
    for (std::size_t i = 0; i < low.size(); ++i)
        EXPECT_EQ(low[i].lock(), engine.GetLevels()[i]);
    EXPECT_TRUE(engine.GetLevels()[0]->IsResidualOnly());
    EXPECT_FLOAT_EQ(engine.GetLevels()[0]->GetStrength(), 3.0f * Decrackle::kStrengthFactor);
    EXPECT_FLOAT_EQ(engine.GetLevels()[0]->GetSkew(), 2.0f * Decrackle::kSkewFactor);

    engine.Configure(Decrackle::kQualityMedium);
    EXPECT_TRUE(AllExpired(low));
    const auto medium = Watch(engine);
    ASSERT_EQ(medium.size(), Decrackle::kLevelCount);
    EXPECT_EQ(engine.GetDelay(), Decrackle::GetDelaySamples(48000.0f, Decrackle::kQualityMedium));
    for (const auto& level : engine.GetLevels()) {
        EXPECT_TRUE(level->IsSetUp());
        EXPECT_FALSE(level->IsResidualOnly());
        EXPECT_EQ(level->GetStrength(), 1.0f);
        EXPECT_EQ(level->GetSkew(), 0.0f);
    }

    engine.Configure(Decrackle::kQualityLow);
    EXPECT_TRUE(AllExpired(medium));
    EXPECT_EQ(engine.GetLevelCount(), Decrackle::kLowLevelCount);
    EXPECT_EQ(engine.GetDelay(), Decrackle::GetDelaySamples(48000.0f, Decrackle::kQualityLow));
    EXPECT_EQ(engine.GetHop(), Decrackle::GetHopSize(48000.0f, Decrackle::kQualityLow));

    MRDecrackle high(&SerialQueue());
    high.Configure(Decrackle::kQualityHigh);
    high.Init(2, 48000.0f, kMaxBlock);
    engine.Configure(Decrackle::kQualityMedium);
    EXPECT_EQ(high.GetDelay(), engine.GetDelay());
    ASSERT_EQ(high.GetLevelCount(), engine.GetLevelCount());
    for (std::uint32_t i = 0; i < high.GetLevelCount(); ++i) {
        const Decrackle::Sizes& a = high.GetLevels()[i]->GetSizes();
        const Decrackle::Sizes& b = engine.GetLevels()[i]->GetSizes();
        EXPECT_EQ(a.fftSize, b.fftSize);
        EXPECT_EQ(a.hop, b.hop);
        EXPECT_EQ(a.rowWidths, b.rowWidths);
        EXPECT_EQ(a.GetDelay(), b.GetDelay());
        EXPECT_EQ(high.GetLevels()[i]->GetRingSlots(), engine.GetLevels()[i]->GetRingSlots());
    }
}

TEST(MRDecrackleTest, SameQualityKeepsTheHistory)
{
    const Signal input = DecrackleTest::CrackledTone(48000.0f, 1, 8 * 4096, 300.0, 0.5f, 2);
    MRDecrackle whole(&SerialQueue());
    whole.Configure(Decrackle::kQualityMedium);
    whole.Init(1, 48000.0f, kMaxBlock);
    whole.SetLevelSettings(false, kDefaultStrength, 0.0f);
    const Signal expected = DecrackleTest::RunThrough(whole, input, 4096);

    MRDecrackle split(&SerialQueue());
    split.Configure(Decrackle::kQualityMedium);
    split.Init(1, 48000.0f, kMaxBlock);
    split.SetLevelSettings(false, kDefaultStrength, 0.0f);
    const std::size_t half = 4 * 4096;
    Signal first(1, std::vector<float>(input[0].begin(), input[0].begin() + half));
    Signal second(1, std::vector<float>(input[0].begin() + half, input[0].end()));
    first = DecrackleTest::RunThrough(split, first, 4096);
    split.Configure(Decrackle::kQualityMedium);
    second = DecrackleTest::RunThrough(split, second, 4096);
    first[0].insert(first[0].end(), second[0].begin(), second[0].end());
    EXPECT_EQ(first[0], expected[0]);
}

// The periodicity measure is the only difference between High and Medium: with crackle it changes
// the output.
TEST(MRDecrackleTest, HighAddsThePeriodicityMeasure)
{
    const Signal input = DecrackleTest::CrackledTone(48000.0f, 1, 48000, 300.0, 0.5f, 12);
    Signal outputs[2];
    for (std::uint32_t quality : {1u, 2u}) {
        MRDecrackle engine(&SerialQueue());
        engine.Configure(quality);
        engine.Init(1, 48000.0f, kMaxBlock);
        engine.SetLevelSettings(false, kDefaultStrength, 0.0f);
        outputs[quality - 1] = DecrackleTest::RunThrough(engine, input);
    }
    EXPECT_NE(outputs[0], outputs[1]);
}

Signal Constant(std::uint32_t channels, std::size_t frames, float value)
{
    return Signal(channels, std::vector<float>(frames, value));
}

// Silence stays silence; full-scale noise, DC and denormal-range signals give finite, bounded output,
// with and without the caller flushing denormals (each level flushes them itself).
TEST(MRDecrackleTest, OutputStaysFiniteForExtremeSignals)
{
    struct Extreme
    {
        const char* name;
        Signal (*make)(std::size_t frames);
        bool denormal;
    };
    const Extreme extremes[] = {
        {"silence", [](std::size_t n) { return Constant(2, n, 0.0f); }, false},
        {"full-scale noise", [](std::size_t n) { return DecrackleTest::Noise(2, n, 1.0f, 31); }, false},
        {"DC", [](std::size_t n) { return Constant(2, n, 1.0f); }, false},
        {"denormal-range noise", [](std::size_t n) { return DecrackleTest::Noise(2, n, 1e-30f, 32); }, true},
        {"denormal-range DC", [](std::size_t n) { return Constant(2, n, 1e-30f); }, true},
    };
    for (std::uint32_t quality : {0u, 2u}) {
        MRDecrackle engine(&SerialQueue());
        engine.Configure(quality);
        engine.Init(2, 48000.0f, kMaxBlock);
        engine.SetLevelSettings(false, kHighestStrength, 0.0f);
        const std::size_t frames = engine.GetDelay() + 8192;
        for (const Extreme& extreme : extremes) {
            for (bool guarded : {false, true}) {
                if (guarded && !extreme.denormal)
                    continue;
                SCOPED_TRACE(std::string(extreme.name) + ", " + kQualityNames[quality] + (guarded ? ", guarded" : ""));
                engine.Reset();
                const Signal input = extreme.make(frames);
                Signal output;
                if (guarded) {
                    Util::DenormalGuard guard;
                    output = DecrackleTest::RunThrough(engine, input);
                } else {
                    output = DecrackleTest::RunThrough(engine, input);
                }
                const bool silent = input[0][0] == 0.0f;
                for (const std::vector<float>& channel : output) {
                    for (float v : channel) {
                        ASSERT_TRUE(std::isfinite(v));
                        ASSERT_LE(std::fabs(v), 4.0f);
                        if (silent) {
                            ASSERT_EQ(v, 0.0f);
                        }
                    }
                }
            }
        }
    }
}

TEST(MRDecrackleTest, ProcessingAllocatesNothingAfterInit)
{
    for (std::uint32_t quality : {0u, 2u}) {
        MRDecrackle engine(&SerialQueue());
        engine.Configure(quality);
        engine.Init(2, 48000.0f, kMaxBlock);
        engine.SetLevelSettings(false, kDefaultStrength, 0.0f);
        Signal signal = DecrackleTest::CrackledTone(48000.0f, 2, 4 * kMaxBlock, 300.0, 0.5f, 3);
        TestSupport::ScopedAllocationCount count;
        DecrackleTest::ProcessInPlace(engine, signal, kMaxBlock);
        engine.Reset();
        EXPECT_EQ(count.Count(), 0u) << kQualityNames[quality];
    }
}

struct ParallelCase
{
    std::uint32_t quality;
    float rate;
    std::uint32_t channels;
    std::uint32_t hops; // frames per block, in level 0 hops
    bool guarded;       // the caller flushes denormals, as the element does
};

// The levels of a chunk and the mixing items of a channel on three threads give the serial output,
// bit for bit, at every quality, several rates and block sizes.
TEST(MRDecrackleTest, ParallelEngineGivesTheSerialOutputBitForBit)
{
    const ParallelCase cases[] = {
        {0, 44100.0f, 2, 1, true}, {1, 48000.0f, 2, 3, true}, {2, 48000.0f, 1, 1, false},
        {1, 96000.0f, 1, 2, true}, {2, 44100.0f, 2, 4, true},
    };
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    for (const ParallelCase& c : cases) {
        SCOPED_TRACE(Describe(c.quality, c.rate) + ", " + std::to_string(c.hops) + " hops per block");
        MRDecrackle serialEngine(&SerialQueue());
        MRDecrackle parallelEngine(&parallel);
        for (MRDecrackle* engine : {&serialEngine, &parallelEngine}) {
            engine->Configure(c.quality);
            engine->Init(c.channels, c.rate, kMaxBlock);
            engine->SetLevelSettings(false, kHighestStrength, 0.0f);
        }
        const std::uint32_t block = c.hops * serialEngine.GetHop();
        const auto frames = static_cast<std::uint32_t>(serialEngine.GetDelay() + 4 * kMaxBlock);
        const Signal input = DecrackleTest::CrackledTone(c.rate, c.channels, frames, 500.0, 0.5f, 11);
        std::unique_ptr<Util::DenormalGuard> guard = c.guarded ? std::make_unique<Util::DenormalGuard>() : nullptr;
        const Signal expected = DecrackleTest::RunThrough(serialEngine, input, block);
        const Signal output = DecrackleTest::RunThrough(parallelEngine, input, block);
        ASSERT_GT(Energy(expected, serialEngine.GetDelay()), 0.0);
        for (std::uint32_t ch = 0; ch < c.channels; ++ch) {
            ASSERT_EQ(output[ch].size(), expected[ch].size());
            std::size_t firstDifference = expected[ch].size();
            for (std::size_t n = 0; n < expected[ch].size() && firstDifference == expected[ch].size(); ++n)
                if (std::memcmp(&output[ch][n], &expected[ch][n], sizeof(float)) != 0)
                    firstDifference = n;
            EXPECT_EQ(firstDifference, expected[ch].size()) << "channel " << ch;
        }
    }
}

// A probe that takes nothing (it changes nothing of what the engine runs).
class SilentProbe : public DSP::DecrackleProbe
{
public:
    void Stage(std::string_view, std::uint32_t, std::uint32_t, const float*, std::uint32_t) override {}
    void Stage(std::string_view, std::uint32_t, std::uint32_t, const double*, std::uint32_t) override {}
};

// The parallel engine leaves a chunk's levels and the next chunk's running sums to its workers
// past the process call: a reset, new level settings and a probe set and cleared between blocks
// still give the serial output, bit for bit.
TEST(MRDecrackleTest, ParallelEngineFollowsChangesBetweenBlocksLikeTheSerialOne)
{
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    SilentProbe probe;
    for (const float rate : {48000.0f, 96000.0f}) {
        SCOPED_TRACE(Describe(1, rate));
        MRDecrackle serialEngine(&SerialQueue());
        MRDecrackle parallelEngine(&parallel);
        for (MRDecrackle* engine : {&serialEngine, &parallelEngine}) {
            engine->Configure(1);
            engine->Init(2, rate, kMaxBlock);
            engine->SetLevelSettings(false, kDefaultStrength, 0.0f);
            // Soft weights follow every change of the running sums into the output.
            engine->SetSoftWeighting(true);
        }
        const std::uint32_t hop = serialEngine.GetHop();
        // The changes come once the output carries the mix, a latency in.
        const std::uint32_t settled = serialEngine.GetDelay() / hop + 2;
        const std::uint32_t blocks = settled + 40;
        const std::uint32_t frames = blocks * hop;
        const Signal input = DecrackleTest::CrackledTone(rate, 2, frames, 500.0, 0.5f, 5);
        Util::DenormalGuard guard;
        Signal outputs[2] = {input, input};
        MRDecrackle* engines[2] = {&serialEngine, &parallelEngine};
        for (std::uint32_t e = 0; e < 2; ++e) {
            MRDecrackle& engine = *engines[e];
            for (std::uint32_t b = 0; b < blocks; ++b) {
                if (b == settled + 4)
                    engine.SetLevelSettings(false, kHighestStrength, 3.0f);
                if (b == settled + 8)
                    engine.SetProbe(&probe);
                if (b == settled + 10)
                    engine.SetProbe(nullptr);
                if (b == settled + 20)
                    engine.Reset();
                float* pointers[2] = {outputs[e][0].data() + b * hop, outputs[e][1].data() + b * hop};
                engine.Process(pointers, hop, pointers, 0, 0);
            }
        }
        ASSERT_GT(Energy(outputs[0], serialEngine.GetDelay()), 0.0);
        ASSERT_EQ(outputs[0][0].size(), frames);
        EXPECT_TRUE(outputs[1] == outputs[0]);
    }
}

// De-crackle levels that never report passing their input through, in an engine built as the
// de-crackle engine is: it analyses every level's output itself.
class OwnAnalysisLevel : public Decrackle
{
public:
    Output GetOutput() const override { return Output::kProcessed; }
};

class OwnAnalysisEngine : public DSP::ProcessMR
{
public:
    explicit OwnAnalysisEngine(std::uint32_t quality)
    {
        SetLevelBias(MRDecrackle::kLevelBiasA, MRDecrackle::kLevelBiasB);
        const std::uint32_t count = Decrackle::GetLevelCountFor(quality);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_levels.push_back(std::make_unique<OwnAnalysisLevel>());
            m_levels.back()->SetQuality(quality);
            m_pointers.push_back(m_levels.back().get());
        }
        SetLevels(m_pointers.data(), count);
        SetWindowSeconds(Decrackle::GetBaseWindowSeconds(quality));
    }
    ~OwnAnalysisEngine() override { CompleteChunk(); }

    Util::TaskQueue* GetTaskQueue() override { return &SerialQueue(); }
    Decrackle& Level(std::uint32_t level) { return *m_levels[level]; }

private:
    std::vector<std::unique_ptr<OwnAnalysisLevel>> m_levels;
    std::vector<DSP::ProcessSR*> m_pointers;
};

// The levels that pass their input through are analysed once for the mix. The output stays the one
// of an engine that analyses every level, bit for bit, serial and parallel, while the residual goes
// on and off for all levels, and for one pass-through level alone (which gives the levels different
// outputs until a reset).
TEST(MRDecrackleTest, PassThroughLevelsAnalysedOnceMixAsIfEachWereAnalysed)
{
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    for (const std::uint32_t quality : {Decrackle::kQualityLow, Decrackle::kQualityMedium}) {
        SCOPED_TRACE(Describe(quality, 48000.0f));
        OwnAnalysisEngine expectedEngine(quality);
        MRDecrackle serialEngine(&SerialQueue());
        MRDecrackle parallelEngine(&parallel);
        expectedEngine.Init(2, 48000.0f, kMaxBlock);
        for (MRDecrackle* engine : {&serialEngine, &parallelEngine}) {
            engine->Configure(quality);
            engine->Init(2, 48000.0f, kMaxBlock);
        }
        const std::uint32_t count = expectedEngine.GetLevelCount();
        ASSERT_EQ(serialEngine.GetLevelCount(), count);
        ASSERT_FALSE(serialEngine.GetLevels()[1]->IsDetecting());
        // The settings of every level, or the residual of level 1 alone.
        auto settings = [&](std::uint32_t engine, bool residual, bool one) {
            std::vector<Decrackle*> levels;
            if (engine == 0) {
                expectedEngine.CompleteChunk();
                for (std::uint32_t l = 0; l < count; ++l)
                    levels.push_back(&expectedEngine.Level(l));
            } else {
                MRDecrackle& mr = engine == 1 ? serialEngine : parallelEngine;
                mr.CompleteChunk();
                for (const auto& level : mr.GetLevels())
                    levels.push_back(level.get());
            }
            for (std::uint32_t l = 0; l < count; ++l) {
                if (one && l != 1)
                    continue;
                levels[l]->SetResidualOnly(residual);
                levels[l]->SetStrength(kHighestStrength * Decrackle::kStrengthFactor);
            }
        };
        DSP::ProcessMR* engines[3] = {&expectedEngine, &serialEngine, &parallelEngine};
        const std::uint32_t hop = serialEngine.GetHop();
        // A change reaches the mix within a latency; the lines hold it for about as long again.
        const std::uint32_t settled = serialEngine.GetDelay() / hop + 2;
        const std::uint32_t alone = 2 * settled + 20;
        const std::uint32_t reset = 3 * settled + 40;
        const std::uint32_t blocks = reset + settled + 10;
        const Signal input = DecrackleTest::CrackledTone(48000.0f, 2, blocks * hop, 500.0, 0.5f, 9);
        Util::DenormalGuard guard;
        Signal outputs[3] = {input, input, input};
        for (std::uint32_t e = 0; e < 3; ++e) {
            settings(e, false, false);
            for (std::uint32_t b = 0; b < blocks; ++b) {
                if (b == settled + 4 || b == settled + 8)
                    settings(e, b == settled + 4, false);
                if (b == alone || b == alone + 4)
                    settings(e, b == alone, true);
                if (b == reset)
                    engines[e]->Reset();
                float* pointers[2] = {outputs[e][0].data() + b * hop, outputs[e][1].data() + b * hop};
                engines[e]->Process(pointers, hop, pointers, 0, 0);
            }
        }
        ASSERT_GT(Energy(outputs[0], serialEngine.GetDelay()), 0.0);
        EXPECT_TRUE(outputs[1] == outputs[0]);
        EXPECT_TRUE(outputs[2] == outputs[0]);
    }
}

// The engine's own geometry lets every chunk's mix run beside its levels (it reads nothing they
// write), at every quality and rate: the parallel engine's shortest path depends on it.
TEST(MRDecrackleTest, MixRunsBesideTheLevelsAtEveryQualityAndRate)
{
    for (std::uint32_t quality = 0; quality < 3; ++quality) {
        for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
            MRDecrackle engine(&SerialQueue());
            engine.Configure(quality);
            engine.Init(2, rate, kMaxBlock);
            EXPECT_TRUE(engine.CanMixBesideLevels()) << Describe(quality, rate);
        }
    }
}

// With workers on, a process call allocates on no thread: neither the caller nor the workers.
TEST(MRDecrackleTest, ProcessingWithWorkersAllocatesOnNoThread)
{
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    for (std::uint32_t quality = 0; quality < 3; ++quality) {
        MRDecrackle engine(&parallel);
        engine.Configure(quality);
        engine.Init(2, 48000.0f, kMaxBlock);
        engine.SetLevelSettings(false, kDefaultStrength, 0.0f);
        Signal signal = DecrackleTest::CrackledTone(48000.0f, 2, 4 * kMaxBlock, 300.0, 0.5f, 3);
        Util::DenormalGuard guard;
        TestSupport::AllThreadsAllocationCount count;
        DecrackleTest::ProcessInPlace(engine, signal, engine.GetHop());
        engine.Reset();
        EXPECT_EQ(count.Count(), 0u) << kQualityNames[quality];
    }
}

} // namespace
