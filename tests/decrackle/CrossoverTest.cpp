#include "dsp/decrackle/Crossover.h"

#include "ConvolutionTestSignals.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using namespace ConvolutionTest;

constexpr float kRate = 48000.0f;
constexpr std::int32_t kIntRate = 48000;

// Splits whole signals through a crossover, call by call, and collects every band per channel.
struct Splitter
{
    std::vector<Samples> inputs;             // per channel
    std::vector<std::vector<Samples>> bands; // per band, per channel
    std::vector<Samples> callBuffers;        // per channel, N × the longest call
    std::vector<float*> in;
    std::vector<float*> out;

    Splitter(std::vector<Samples> signals, std::int32_t bandCount, std::int32_t longestCall)
        : inputs(std::move(signals)),
          bands(static_cast<std::size_t>(bandCount), std::vector<Samples>(inputs.size(), Samples(inputs[0].size()))),
          callBuffers(inputs.size(), Samples(static_cast<std::size_t>(bandCount * longestCall))),
          in(inputs.size()),
          out(inputs.size())
    {
    }

    // In place, each call's input is first copied into the call buffers, which the crossover then
    // overwrites with the bands.
    void Split(Crossover& crossover, const std::vector<std::int32_t>& calls, bool inPlace, std::size_t from = 0)
    {
        std::size_t at = from;
        for (std::int32_t n : calls) {
            for (std::size_t c = 0; c < inputs.size(); ++c) {
                if (inPlace)
                    std::copy_n(inputs[c].begin() + static_cast<std::ptrdiff_t>(at), n, callBuffers[c].begin());
                in[c] = inPlace ? callBuffers[c].data() : inputs[c].data() + at;
                out[c] = callBuffers[c].data();
            }
            crossover.Process(in.data(), n, inPlace ? nullptr : out.data());
            for (std::size_t b = 0; b < bands.size(); ++b)
                for (std::size_t c = 0; c < inputs.size(); ++c)
                    std::copy_n(callBuffers[c].begin() + static_cast<std::ptrdiff_t>(b) * n, n,
                                bands[b][c].begin() + static_cast<std::ptrdiff_t>(at));
            at += static_cast<std::size_t>(n);
        }
    }

    // Sum of the bands of channel c.
    Samples Sum(std::size_t c) const
    {
        Samples sum(inputs[c].size(), 0.0f);
        for (const auto& band : bands)
            for (std::size_t k = 0; k < sum.size(); ++k)
                sum[k] += band[c][k];
        return sum;
    }

    Samples Delayed(std::size_t c, std::int32_t latency) const
    {
        Samples delayed(inputs[c].size(), 0.0f);
        for (std::size_t k = static_cast<std::size_t>(latency); k < delayed.size(); ++k)
            delayed[k] = inputs[c][k - static_cast<std::size_t>(latency)];
        return delayed;
    }

    std::size_t Frames() const { return inputs[0].size(); }
};

std::vector<Samples> NoiseChannels(std::int32_t channels, std::size_t frames, std::uint32_t seed,
                                   float amplitude = 1.0f)
{
    std::vector<Samples> signals;
    for (std::int32_t c = 0; c < channels; ++c)
        signals.push_back(Noise(frames, seed + static_cast<std::uint32_t>(c), amplitude));
    return signals;
}

// Init and a sharp three-band set-up with reset, as the region processing makes them.
void SetUpThreeBands(Crossover& crossover, std::int32_t channels, std::int32_t block, std::int32_t length,
                     float low = 1000.0f, float high = 4000.0f)
{
    crossover.Init(channels, kIntRate, block);
    const float edges[] = {low, high};
    crossover.Setup(3, length, edges, kRate, 1.0f, 15.0f, true);
}

struct SplitCase
{
    const char* name;
    Crossover::EngineKind kind;
    std::vector<float> edges;
    std::int32_t length;
    float sharpness;
    std::int32_t maxBlock;
    std::int32_t longestCall; // beyond the maximum block the crossover grows it
    bool inPlace;
};

class CrossoverSplits : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CrossoverSplits, BandsSumToTheInputDelayedByTheLatency)
{
    const SplitCase& c = GetParam();
    const auto bands = static_cast<std::int32_t>(c.edges.size()) + 1;
    Crossover crossover(c.kind);
    crossover.Init(2, kIntRate, c.maxBlock);
    crossover.Setup(bands, c.length, c.edges.data(), kRate, c.sharpness, 15.0f, true);
    ASSERT_EQ(crossover.GetLatency(), c.length / 2 - 1);
    Splitter splitter(NoiseChannels(2, static_cast<std::size_t>(3 * c.length + 3000), 5), bands, c.longestCall);
    const bool fixedBlocks = c.kind == Crossover::kPartConvEngine;
    splitter.Split(crossover,
                   fixedBlocks ? std::vector<std::int32_t>(splitter.Frames() / c.maxBlock, c.maxBlock)
                               : RandomSplit(splitter.Frames(), c.longestCall, 3),
                   c.inPlace);
    const std::size_t processed = fixedBlocks ? splitter.Frames() / c.maxBlock * c.maxBlock : splitter.Frames();
    for (std::size_t ch = 0; ch < 2; ++ch) {
        Samples sum = splitter.Sum(ch);
        Samples delayed = splitter.Delayed(ch, crossover.GetLatency());
        sum.resize(processed);
        delayed.resize(processed);
        EXPECT_LT(RelativeError(sum, delayed), 1e-6) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, CrossoverSplits,
    ::testing::Values(
        SplitCase{"PartConvNoLockThreeBands",
                  Crossover::kPartConvNoLockEngine,
                  {1000.0f, 4000.0f},
                  2048,
                  1.0f,
                  512,
                  512,
                  false},
        SplitCase{
            "PartConvNoLockInPlace", Crossover::kPartConvNoLockEngine, {1000.0f, 4000.0f}, 2048, 1.0f, 512, 512, true},
        SplitCase{"PartConvNoLockGrowsItsBlock", Crossover::kPartConvNoLockEngine, {300.0f}, 256, 1.0f, 100, 700, true},
        SplitCase{"PartConvNoLockSoftFiveBands",
                  Crossover::kPartConvNoLockEngine,
                  {200.0f, 800.0f, 3000.0f, 9000.0f},
                  512,
                  0.3f,
                  256,
                  256,
                  false},
        SplitCase{"PartConvThreeBands", Crossover::kPartConvEngine, {1000.0f, 4000.0f}, 2048, 1.0f, 256, 256, false},
        SplitCase{"PartConvInPlace", Crossover::kPartConvEngine, {1000.0f, 4000.0f}, 2048, 1.0f, 512, 512, true},
        SplitCase{"PartConvSharedSpectra", Crossover::kPartConvEngine, {2000.0f, 6000.0f}, 128, 1.0f, 512, 512, false},
        SplitCase{"ConvThreeBands", Crossover::kConvEngine, {1000.0f, 4000.0f}, 2048, 1.0f, 512, 700, false},
        SplitCase{"ConvInPlace", Crossover::kConvEngine, {500.0f}, 64, 0.0f, 128, 128, true}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

const Crossover::EngineKind kEngines[] = {Crossover::kPartConvNoLockEngine, Crossover::kPartConvEngine,
                                          Crossover::kConvEngine};

// Each band passes what lies between its edges: a sine at a band's log-centre puts nearly all of its
// energy into that band.
TEST(CrossoverTest, SinesLandInTheirBands)
{
    constexpr std::int32_t L = 2048;
    constexpr std::int32_t kBlock = 512;
    const double centres[] = {std::sqrt(50.0 * 1000.0), std::sqrt(1000.0 * 4000.0), std::sqrt(4000.0 * 24000.0)};
    for (Crossover::EngineKind kind : kEngines) {
        for (std::int32_t target = 0; target < 3; ++target) {
            Samples sine(static_cast<std::size_t>(4 * L + 4 * kBlock));
            for (std::size_t k = 0; k < sine.size(); ++k)
                sine[k] = static_cast<float>(std::sin(2.0 * std::numbers::pi * centres[target] * k / kRate));
            Crossover crossover(kind);
            SetUpThreeBands(crossover, 1, kBlock, L);
            Splitter splitter({sine}, 3, kBlock);
            splitter.Split(crossover, std::vector<std::int32_t>(sine.size() / kBlock, kBlock), false);
            std::vector<double> energy(3, 0.0);
            for (std::size_t b = 0; b < 3; ++b)
                for (std::size_t k = 2 * L; k < sine.size(); ++k)
                    energy[b] += static_cast<double>(splitter.bands[b][0][k]) * splitter.bands[b][0][k];
            const double total = energy[0] + energy[1] + energy[2];
            EXPECT_GT(energy[target] / total, 0.99) << "engine " << kind << ", " << centres[target] << " Hz";
        }
    }
}

TEST(CrossoverTest, InPlaceSplitEqualsSplitIntoOtherBuffers)
{
    for (Crossover::EngineKind kind : kEngines) {
        Crossover separate(kind);
        Crossover inPlace(kind);
        for (Crossover* crossover : {&separate, &inPlace})
            SetUpThreeBands(*crossover, 2, 256, 1024, 800.0f, 5000.0f);
        Splitter a(NoiseChannels(2, 256 * 16, 8), 3, 256);
        Splitter b(NoiseChannels(2, 256 * 16, 8), 3, 256);
        a.Split(separate, std::vector<std::int32_t>(16, 256), false);
        b.Split(inPlace, std::vector<std::int32_t>(16, 256), true);
        EXPECT_EQ(a.bands, b.bands) << "engine " << kind;
    }
}

// Magnitudes of band u on the bins of L = 64 at 48 kHz (750 Hz apart), with zero-width transitions.
struct MagnitudeCase
{
    const char* name;
    std::vector<float> edges;
    std::int32_t band;
    float lowest;  // first bin frequency with magnitude 1 (-1: none)
    float highest; // last bin frequency with magnitude 1
};

TEST(CrossoverTest, SharpDesignIsOneExactlyBetweenTheEdges)
{
    const MagnitudeCase cases[] = {
        {"first band includes bin 0", {1000.0f, 4000.0f}, 0, 0.0f, 750.0f},
        {"middle band", {1000.0f, 4000.0f}, 1, 1500.0f, 3750.0f},
        {"edge at 0 Hz empties the band below", {0.0005f, 4000.0f}, 0, -1.0f, -1.0f},
        {"and starts the band above at bin 0", {0.0005f, 4000.0f}, 1, 0.0f, 3750.0f},
        {"edge above Nyquist reaches the top bin", {1000.0f, 30000.0f}, 1, 1500.0f, 24000.0f},
        {"and empties the next designed band", {1000.0f, 30000.0f, 35000.0f}, 2, -1.0f, -1.0f},
    };
    constexpr std::int32_t L = 64;
    for (const MagnitudeCase& c : cases) {
        std::vector<float> raised = c.edges;
        for (float& edge : raised)
            edge = std::max(edge, Crossover::kMinEdge);
        std::vector<float> magnitudes(L / 2 + 1, -1.0f);
        Crossover::DesignMagnitudes(raised.data(), static_cast<std::int32_t>(raised.size()) + 1, c.band, L, kRate, 0.0f,
                                    magnitudes.data());
        for (std::int32_t j = 0; j <= L / 2; ++j) {
            const float frequency = static_cast<float>(j) * kRate / L;
            const bool inside = c.lowest >= 0.0f && frequency >= c.lowest && frequency <= c.highest;
            EXPECT_EQ(magnitudes[j], inside ? 1.0f : 0.0f) << c.name << ": bin " << j;
        }
    }
}

TEST(CrossoverTest, SofterDesignHasRaisedCosineTransitions)
{
    constexpr std::int32_t L = 1024;
    const float edges[] = {1000.0f, 4000.0f};
    std::vector<float> magnitudes(L / 2 + 1);
    Crossover::DesignMagnitudes(edges, 3, 1, L, kRate, 0.5f, magnitudes.data());
    std::int32_t between = 0;
    for (std::int32_t j = 0; j <= L / 2; ++j) {
        const float frequency = static_cast<float>(j) * kRate / L;
        ASSERT_GE(magnitudes[j], 0.0f);
        ASSERT_LE(magnitudes[j], 1.0f);
        between += magnitudes[j] > 0.0f && magnitudes[j] < 1.0f;
        if (frequency > 1800.0f && frequency < 2200.0f) {
            EXPECT_EQ(magnitudes[j], 1.0f) << frequency;
        }
        if (frequency < 500.0f || frequency > 9000.0f) {
            EXPECT_EQ(magnitudes[j], 0.0f) << frequency;
        }
    }
    EXPECT_GT(between, 10);
}

TEST(CrossoverTest, EmptyBandHasNoTaps)
{
    Crossover crossover;
    SetUpThreeBands(crossover, 1, 256, 256, 0.0f, 3000.0f);
    const std::vector<float>& taps = crossover.GetBandFilter(0);
    ASSERT_EQ(taps.size(), 256u);
    for (float t : taps)
        ASSERT_EQ(t, 0.0f);
    EXPECT_TRUE(crossover.GetBandFilter(2).empty()); // the last band is the complement
}

TEST(CrossoverTest, OneBandCopiesTheInputWithoutLatency)
{
    for (bool inPlace : {false, true}) {
        Crossover crossover;
        crossover.Init(2, kIntRate, 256);
        const float edge = 1000.0f;
        crossover.Setup(2, 512, &edge, kRate, 1.0f, 15.0f, true);
        crossover.Setup(1, 512, nullptr, kRate, 1.0f, 15.0f, true);
        EXPECT_EQ(crossover.GetLatency(), 0);
        EXPECT_EQ(crossover.GetBandCount(), 1);
        Splitter splitter(NoiseChannels(2, 2000, 1), 1, 256);
        splitter.Split(crossover, RandomSplit(2000, 256, 2), inPlace);
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(splitter.bands[0][c], splitter.inputs[c]);
    }
}

TEST(CrossoverTest, SetupChangesNothingForLengthsItCannotDesign)
{
    Crossover crossover;
    SetUpThreeBands(crossover, 1, 256, 1024);
    const std::vector<float> taps = crossover.GetBandFilter(0);
    const float fewer[] = {500.0f};
    for (std::int32_t length : {1048576, 1000, 1, 0, -8})
        crossover.Setup(2, length, fewer, kRate, 1.0f, 15.0f, true);
    crossover.Setup(2, 512, nullptr, kRate, 1.0f, 15.0f, true);
    EXPECT_EQ(crossover.GetBandCount(), 3);
    EXPECT_EQ(crossover.GetLatency(), 511);
    EXPECT_EQ(crossover.GetBandFilter(0), taps);
    crossover.Setup(-3, 1024, fewer, kRate, 1.0f, 15.0f, true); // no bands: one band
    EXPECT_EQ(crossover.GetBandCount(), 1);
    EXPECT_EQ(crossover.GetLatency(), 0);
}

TEST(CrossoverTest, SetupWithoutResetKeepsMatchingConvolversAndTheirState)
{
    const float edges[] = {1000.0f, 4000.0f};
    Crossover continued;
    Crossover uninterrupted;
    for (Crossover* crossover : {&continued, &uninterrupted})
        SetUpThreeBands(*crossover, 1, 256, 1024);
    Splitter a(NoiseChannels(1, 256 * 30, 3), 3, 256);
    Splitter b(NoiseChannels(1, 256 * 30, 3), 3, 256);
    const std::vector<std::int32_t> half(15, 256);
    a.Split(continued, half, false);
    const auto before = continued.GetPartConvNoLock(0);
    continued.Setup(3, 1024, edges, kRate, 1.0f, 15.0f, false);
    EXPECT_EQ(continued.GetPartConvNoLock(0), before);
    a.Split(continued, half, false, 256 * 15);
    b.Split(uninterrupted, std::vector<std::int32_t>(30, 256), false);
    for (std::size_t band = 0; band < 3; ++band)
        EXPECT_LT(RelativeError(a.bands[band][0], b.bands[band][0]), 1e-6) << band;

    continued.Setup(3, 1024, edges, kRate, 1.0f, 15.0f, true);
    EXPECT_NE(continued.GetPartConvNoLock(0), before);
}

TEST(CrossoverTest, ResetGivesSilenceInEveryBand)
{
    for (Crossover::EngineKind kind : kEngines) {
        Crossover crossover(kind);
        SetUpThreeBands(crossover, 2, 256, 2048, 700.0f, 5000.0f);
        Splitter noise(NoiseChannels(2, 256 * 10, 1), 3, 256);
        noise.Split(crossover, std::vector<std::int32_t>(10, 256), false);
        crossover.Reset();
        Splitter silence(NoiseChannels(2, 256 * 20, 1, 0.0f), 3, 256);
        silence.Split(crossover, std::vector<std::int32_t>(20, 256), false);
        for (const auto& band : silence.bands)
            for (const Samples& channel : band)
                for (float s : channel)
                    ASSERT_EQ(s, 0.0f) << "engine " << kind;
    }
}

TEST(CrossoverTest, NewChannelCountAfterSetupRebuildsTheBands)
{
    Crossover crossover;
    SetUpThreeBands(crossover, 1, 256, 512);
    crossover.Init(3, kIntRate, 256);
    Splitter splitter(NoiseChannels(3, 4000, 2), 3, 256);
    splitter.Split(crossover, RandomSplit(4000, 256, 1), false);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_LT(RelativeError(splitter.Sum(c), splitter.Delayed(c, crossover.GetLatency())), 1e-6) << c;
}

TEST(CrossoverTest, ProcessBandsWritesTheSameBandsIntoTails)
{
    for (Crossover::EngineKind kind : kEngines) {
        Crossover byProcess(kind);
        Crossover byTails(kind);
        for (Crossover* crossover : {&byProcess, &byTails})
            SetUpThreeBands(*crossover, 2, 256, 1024);
        Splitter splitter(NoiseChannels(2, 256 * 12, 4), 3, 256);
        splitter.Split(byProcess, std::vector<std::int32_t>(12, 256), false);

        constexpr std::int32_t kOffset = 7;
        std::vector<DSP::DataTail> tails(3);
        for (DSP::DataTail& tail : tails)
            tail.Configure(2, kIntRate, 256 + kOffset, 0, true);
        for (std::int32_t block = 0; block < 12; ++block) {
            for (std::size_t c = 0; c < 2; ++c)
                splitter.in[c] = splitter.inputs[c].data() + block * 256;
            byTails.ProcessBands(splitter.in.data(), 256, tails.data(), kOffset);
            for (std::size_t b = 0; b < 3; ++b)
                for (std::int32_t c = 0; c < 2; ++c)
                    for (std::int32_t k = 0; k < 256; ++k)
                        ASSERT_EQ(tails[b].GetChannel(c)[kOffset + k], splitter.bands[b][c][block * 256 + k])
                            << "engine " << kind << " band " << b;
        }
    }
}

TEST(CrossoverTest, SplittingAllocatesNothing)
{
    for (Crossover::EngineKind kind : kEngines) {
        Crossover crossover(kind);
        SetUpThreeBands(crossover, 2, 512, 4096);
        Splitter splitter(NoiseChannels(2, 512 * 40, 1), 3, 512);
        const std::vector<std::int32_t> blocks(40, 512);
        std::vector<DSP::DataTail> tails(3);
        for (DSP::DataTail& tail : tails)
            tail.Configure(2, kIntRate, 512, 0, true);
        TestSupport::ScopedAllocationCount count;
        splitter.Split(crossover, blocks, false);
        splitter.Split(crossover, blocks, true);
        crossover.ProcessBands(splitter.in.data(), 512, tails.data(), 0);
        EXPECT_EQ(count.Count(), 0u) << "engine " << kind;
    }
}

TEST(CrossoverTest, BandsStayFiniteForExtremeSignals)
{
    for (Crossover::EngineKind kind : kEngines) {
        for (float amplitude : {0.0f, 1.0f, 1e-30f}) {
            for (bool guarded : {true, false}) {
                Crossover crossover(kind);
                SetUpThreeBands(crossover, 1, 512, 4096);
                Splitter splitter(NoiseChannels(1, 512 * 24, 9, amplitude), 3, 512);
                if (guarded) {
                    Util::DenormalGuard guard;
                    splitter.Split(crossover, std::vector<std::int32_t>(24, 512), false);
                } else {
                    splitter.Split(crossover, std::vector<std::int32_t>(24, 512), false);
                }
                for (const auto& band : splitter.bands)
                    EXPECT_TRUE(AllFinite(band[0])) << "engine " << kind << " amplitude " << amplitude;
            }
        }
    }
}

} // namespace
