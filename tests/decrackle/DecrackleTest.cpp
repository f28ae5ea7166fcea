#include "dsp/decrackle/Decrackle.h"
#include "dsp/decrackle/DecrackleProbe.h"

#include "decrackle/DecrackleSignals.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kMaxBlock = 4096;

struct LevelSizes
{
    std::uint32_t quality;
    float window;
    std::uint32_t fftSize, hop, bins, bandWidth, bandCount;
    std::array<std::uint32_t, Decrackle::kMaxRows> widths;
    std::uint32_t rows, neighbours, span, bandSmooth, levelSmooth, excitation, slots, delay;
};

std::string Describe(std::uint32_t quality, float window)
{
    return "quality " + std::to_string(quality) + ", window " + std::to_string(window * 1000.0f) + " ms";
}

// The detecting levels at 48 kHz, worked out by hand from the level's formulas.
TEST(DecrackleTest, SetUpGivesTheLevelSizes)
{
    const LevelSizes cases[] = {
        {1, 0.00625f, 256, 32, 129, 11, 12, {5, 7, 13, 21, 35}, 5, 4, 43, 119, 75, 180, 342, 10464},
        {1, 0.003125f, 128, 16, 65, 8, 9, {5, 7, 13, 21, 35}, 5, 4, 43, 169, 150, 303, 515, 8000},
        {2, 0.0015625f, 64, 8, 33, 5, 7, {5, 7, 13, 21, 35}, 5, 4, 43, 238, 300, 510, 791, 6208},
        {0, 0.003125f, 128, 32, 65, 8, 9, {3, 5, 7, 7, 7}, 3, 3, 13, 51, 75, 152, 216, 6784},
    };
    for (const LevelSizes& c : cases) {
        SCOPED_TRACE(Describe(c.quality, c.window));
        Decrackle level;
        level.SetQuality(c.quality);
        level.SetWindowSeconds(c.window);
        level.Init(2, kRate, kMaxBlock);
        const Decrackle::Sizes& sizes = level.GetSizes();
        EXPECT_EQ(level.GetFFTSize(), c.fftSize);
        EXPECT_EQ(level.GetSpectrumSize(), c.fftSize);
        EXPECT_EQ(level.GetHop(), c.hop);
        EXPECT_EQ(level.GetSpectrumHop(), c.hop);
        EXPECT_EQ(sizes.bins, c.bins);
        EXPECT_EQ(sizes.bandWidth, c.bandWidth);
        EXPECT_EQ(sizes.bandCount, c.bandCount);
        EXPECT_EQ(sizes.rows, c.rows);
        for (std::uint32_t j = 0; j < c.rows; ++j)
            EXPECT_EQ(sizes.rowWidths[j], c.widths[j]) << "row " << j;
        EXPECT_EQ(sizes.neighbourFrames, c.neighbours);
        EXPECT_EQ(sizes.contextSpan, c.span);
        EXPECT_EQ(sizes.bandSmoothHalf, c.bandSmooth);
        EXPECT_EQ(sizes.levelSmoothHalf, c.levelSmooth);
        EXPECT_EQ(sizes.excitationDelay, c.excitation);
        EXPECT_EQ(level.GetRingSlots(), c.slots);
        EXPECT_EQ(level.GetDelay(), c.delay);
        EXPECT_TRUE(level.IsDetecting());
    }
}

TEST(DecrackleTest, TransformSizesHalveWithTheWindow)
{
    const std::uint32_t expected[] = {4096, 2048, 1024, 512, 256, 128, 64};
    for (std::uint32_t i = 0; i < 7; ++i) {
        const float window = Decrackle::kBaseWindowSeconds / static_cast<float>(1u << i);
        const Decrackle::Sizes sizes = Decrackle::Sizes::For(kRate, window, Decrackle::kQualityMedium);
        EXPECT_EQ(sizes.fftSize, expected[i]) << i;
        EXPECT_EQ(sizes.hop, expected[i] / 8) << i;
    }
}

TEST(DecrackleTest, LatencyOfTheEngineForEachRateAndQuality)
{
    struct Case
    {
        float rate;
        std::uint32_t quality;
        std::uint32_t delay;
        std::uint32_t hop;
    };
    const Case cases[] = {
        {44100.0f, 0, 18992, 512},
        {44100.0f, 1, 25656, 512},
        {44100.0f, 2, 25656, 512},
        {48000.0f, 0, 20016, 512},
        {48000.0f, 1, 26680, 512},
        {48000.0f, 2, 26680, 512},
        {96000.0f, 0, 40032, 1024},
        {96000.0f, 1, 53360, 1024},
        {96000.0f, 2, 53360, 1024},
        // Any index above High counts as Medium.
        {48000.0f, 3, 26680, 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decrackle::GetDelaySamples(c.rate, c.quality), c.delay) << c.rate << " Hz, quality " << c.quality;
        EXPECT_EQ(Decrackle::GetHopSize(c.rate, c.quality), c.hop) << c.rate << " Hz, quality " << c.quality;
    }
    EXPECT_EQ(Decrackle::GetAnalysisDelay(48000.0f, 0.1f, 1), 23040u);
}

// The pure function and a level that is set up agree for every level of every quality, over the
// rates a host may use.
TEST(DecrackleTest, AnalysisDelayIsTheDelayOfASetUpLevel)
{
    for (float rate : {8000.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 384000.0f}) {
        for (std::uint32_t quality : {0u, 1u, 2u}) {
            for (std::uint32_t i = 0; i < Decrackle::GetLevelCountFor(quality); ++i) {
                const float window = Decrackle::GetBaseWindowSeconds(quality) / static_cast<float>(1u << i);
                Decrackle level;
                level.SetQuality(quality);
                level.SetWindowSeconds(window);
                level.Init(1, rate, 1024);
                ASSERT_EQ(Decrackle::GetAnalysisDelay(rate, window, quality), level.GetDelay())
                    << rate << " Hz, " << Describe(quality, window);
            }
        }
    }
}

// ---- processing ---------------------------------------------------------------------------------

Signal RunLevel(Decrackle& level, const Signal& input, std::uint32_t block = 0)
{
    return DecrackleTest::RunThrough(level, input, block == 0 ? level.GetHop() * 8 : block);
}

// Largest difference between output and input delayed by delay, over the part the delay covers.
float DelayedError(const Signal& input, const Signal& output, std::size_t delay)
{
    float largest = 0.0f;
    for (std::size_t c = 0; c < input.size(); ++c) {
        for (std::size_t n = 0; n < output[c].size(); ++n) {
            const float expected = n < delay ? 0.0f : input[c][n - delay];
            largest = std::max(largest, std::fabs(output[c][n] - expected));
        }
    }
    return largest;
}

struct LevelCase
{
    std::uint32_t quality;
    float window;
};

const LevelCase kLevels[] = {
    {0, 0.05f}, {0, 0.00625f}, {0, 0.0015625f}, {1, 0.1f}, {1, 0.008f}, {1, 0.003125f}, {2, 0.0015625f},
};

Decrackle& SetUpLevel(Decrackle& level, const LevelCase& c, std::uint32_t channels = 2)
{
    level.SetQuality(c.quality);
    level.SetWindowSeconds(c.window);
    level.Init(channels, kRate, kMaxBlock);
    return level;
}

// Strength 0 keeps every bin: both paths give the input delayed by exactly GetDelay (a level that
// passes through bit for bit, a detecting one up to the rounding of its gain, (Em - Hm²) + Hm² over
// Em, in quiet bins next to loud frames).
TEST(DecrackleTest, StrengthZeroGivesTheInputDelayedByTheLevelDelay)
{
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 2, 48000);
    const Signal input = DecrackleTest::AddCrackle(clean, kRate, 200.0, 0.5f, 3);
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(Describe(c.quality, c.window));
        Decrackle level;
        SetUpLevel(level, c).SetStrength(0.0f);
        const Signal output = RunLevel(level, input);
        EXPECT_EQ(level.IsDetecting(), c.window < 0.008f);
        EXPECT_LE(DelayedError(input, output, level.GetDelay()), level.IsDetecting() ? 5e-4f : 0.0f);
    }
}

// Detection does not depend on the residual flag: the repaired signal and the residual add up to
// the delayed input, and a level that does not detect removes nothing.
TEST(DecrackleTest, RepairedSignalAndResidualAddUpToTheDelayedInput)
{
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 2, 48000);
    const Signal input = DecrackleTest::AddCrackle(clean, kRate, 300.0, 0.5f, 5);
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(Describe(c.quality, c.window));
        Decrackle level;
        SetUpLevel(level, c).SetStrength(5.0f * Decrackle::kStrengthFactor);
        const Signal repaired = RunLevel(level, input);
        level.Reset();
        level.SetResidualOnly(true);
        const Signal residual = RunLevel(level, input);
        Signal sum = repaired;
        double removed = 0.0;
        for (std::size_t ch = 0; ch < sum.size(); ++ch) {
            for (std::size_t n = 0; n < sum[ch].size(); ++n) {
                sum[ch][n] += residual[ch][n];
                removed += static_cast<double>(residual[ch][n]) * residual[ch][n];
            }
        }
        EXPECT_LE(DelayedError(input, sum, level.GetDelay()), 2e-5f);
        if (level.IsDetecting()) {
            EXPECT_GT(removed, 1.0) << "the level removes crackle";
        } else {
            EXPECT_EQ(removed, 0.0);
        }
    }
}

TEST(DecrackleTest, OutputDoesNotDependOnTheBlockSize)
{
    const Signal input = DecrackleTest::CrackledTone(kRate, 2, 24000, 300.0, 0.5f, 9);
    for (const LevelCase& c : {LevelCase{1, 0.003125f}, LevelCase{0, 0.05f}}) {
        Decrackle level;
        SetUpLevel(level, c).SetStrength(0.35f);
        const Signal byHop = RunLevel(level, input, level.GetHop());
        level.Reset();
        const Signal byBlock = RunLevel(level, input, kMaxBlock);
        const std::size_t common = std::min(byHop[0].size(), byBlock[0].size());
        for (std::size_t ch = 0; ch < input.size(); ++ch)
            for (std::size_t n = 0; n < common; ++n)
                ASSERT_EQ(byHop[ch][n], byBlock[ch][n]) << Describe(c.quality, c.window) << ", sample " << n;
    }
}

// Setting the same window again keeps every bit of history; another window sizes the level anew.
TEST(DecrackleTest, SameWindowKeepsTheHistory)
{
    const Signal input = DecrackleTest::CrackledTone(kRate, 1, 16384, 300.0, 0.5f, 4);
    Decrackle whole;
    SetUpLevel(whole, {1, 0.003125f}, 1).SetStrength(0.35f);
    const Signal expected = RunLevel(whole, input, 1024);

    Decrackle split;
    SetUpLevel(split, {1, 0.003125f}, 1).SetStrength(0.35f);
    Signal first(1, std::vector<float>(input[0].begin(), input[0].begin() + 8192));
    Signal second(1, std::vector<float>(input[0].begin() + 8192, input[0].end()));
    first = RunLevel(split, first, 1024);
    split.SetWindowSeconds(0.003125f);
    second = RunLevel(split, second, 1024);
    first[0].insert(first[0].end(), second[0].begin(), second[0].end());
    EXPECT_EQ(first[0], expected[0]);

    split.SetWindowSeconds(0.00625f);
    EXPECT_EQ(split.GetFFTSize(), 256u);
    EXPECT_EQ(split.GetDelay(), 10464u);
}

// Blocks the level must not be given, and every call before set-up, leave the output untouched and
// the state as it was.
TEST(DecrackleTest, RefusedBlocksChangeNothing)
{
    Decrackle unset;
    std::vector<float> buffer(kMaxBlock, 0.25f);
    float* pointers[] = {buffer.data()};
    unset.Process(pointers, 64, pointers, 0, 0);
    EXPECT_FALSE(unset.IsSetUp());
    EXPECT_EQ(buffer, std::vector<float>(kMaxBlock, 0.25f));

    Decrackle level;
    Decrackle reference;
    for (Decrackle* l : {&level, &reference})
        SetUpLevel(*l, {1, 0.003125f}, 1).SetStrength(0.35f);
    std::vector<float> junk(2 * kMaxBlock, 0.75f);
    float* junkPointers[] = {junk.data()};
    for (std::uint32_t count : {0u, 8u, 24u, kMaxBlock + 16}) {
        level.Process(junkPointers, count, junkPointers, 0, 0);
        EXPECT_EQ(junk, std::vector<float>(2 * kMaxBlock, 0.75f)) << count;
    }
    const Signal input = DecrackleTest::CrackledTone(kRate, 1, 16384, 300.0, 0.5f, 6);
    EXPECT_EQ(RunLevel(level, input), RunLevel(reference, input));
}

TEST(DecrackleTest, UnusableFormatLeavesTheLevelUnsized)
{
    for (float rate : {0.0f, -48000.0f, NAN, INFINITY}) {
        Decrackle level;
        level.Init(2, rate, kMaxBlock);
        EXPECT_FALSE(level.IsSetUp()) << rate;
        EXPECT_EQ(level.GetHop(), 0u);
    }
    Decrackle noChannels;
    noChannels.Init(0, kRate, kMaxBlock);
    EXPECT_FALSE(noChannels.IsSetUp());
    Decrackle noWindow;
    noWindow.SetWindowSeconds(0.0f);
    noWindow.Init(2, kRate, kMaxBlock);
    EXPECT_FALSE(noWindow.IsSetUp());
}

// Silence stays exact silence; loud, constant and denormal-range signals stay finite, with and
// without flushing denormals (a level on its own has no guard).
TEST(DecrackleTest, OutputStaysFiniteForExtremeSignals)
{
    struct Extreme
    {
        const char* name;
        float value;
        bool noise;
    };
    const Extreme extremes[] = {{"silence", 0.0f, false},
                                {"full-scale noise", 1.0f, true},
                                {"DC", 1.0f, false},
                                {"denormal noise", 1e-30f, true},
                                {"denormal DC", 1e-30f, false}};
    for (const Extreme& extreme : extremes) {
        Signal input(2, std::vector<float>(24576, extreme.value));
        if (extreme.noise)
            input = DecrackleTest::Noise(2, 24576, extreme.value, 17);
        for (bool guarded : {false, true}) {
            for (const LevelCase& c : {LevelCase{0, 0.0015625f}, LevelCase{2, 0.003125f}}) {
                SCOPED_TRACE(std::string(extreme.name) + (guarded ? ", guarded, " : ", ") +
                             Describe(c.quality, c.window));
                Decrackle level;
                SetUpLevel(level, c).SetStrength(0.7f);
                Signal output;
                if (guarded) {
                    Util::DenormalGuard guard;
                    output = RunLevel(level, input);
                } else {
                    output = RunLevel(level, input);
                }
                for (const std::vector<float>& channel : output) {
                    for (float v : channel) {
                        ASSERT_TRUE(std::isfinite(v));
                        ASSERT_LE(std::fabs(v), 4.0f);
                        if (extreme.value == 0.0f) {
                            ASSERT_EQ(v, 0.0f);
                        }
                    }
                }
            }
        }
    }
}

// Keeps, per channel, every hop's detection quantity (frame s1), bin weights and row ratios (empty
// for a row that keeps every bin), and every hop's threshold.
class RowProbe : public DSP::DecrackleProbe
{
public:
    explicit RowProbe(std::uint32_t channels) : detection(channels), weights(channels), ratios(channels) {}

    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override
    {
        const std::vector<float> row(values, values + count);
        if (stage == kThreshold)
            thresholds.push_back(values[0]);
        else if (stage == kDetection)
            detection[channel].push_back(row);
        else if (stage == kBinWeight)
            weights[channel].push_back(row);
        else if (stage == kRatio) {
            if (ratios[channel].size() <= index)
                ratios[channel].resize(index + 1);
            ratios[channel][index].push_back(row);
        }
    }
    void Stage(std::string_view, std::uint32_t, std::uint32_t, const double*, std::uint32_t) override {}

    // [channel][hop][bin], and for the ratios [channel][row][hop][bin].
    std::vector<std::vector<std::vector<float>>> detection;
    std::vector<std::vector<std::vector<float>>> weights;
    std::vector<std::vector<std::vector<std::vector<float>>>> ratios;
    std::vector<float> thresholds;
};

// Each row compares the repaired frame s3 with its neighbours: the ratio is (mean of the K frames
// before the centre window + mean of the K after it + 1e-9) × bin weight / (Hann-weighted mean of
// the 2⌊W/2⌋ + 1 frames centred on s3 + 1e-9), all of the detection quantity. Recomputed here
// directly from the detection frames the level reported (frame s1 is E hops behind the newest, s3
// E + M + ⌊L/2⌋), so that a window that is off by a frame, or recursive sums that drift, show. A
// row the level found to keep every bin has no ratios: each of them lies above the mask's top, 1.5 ×
// the threshold.
TEST(DecrackleTest, RowRatiosCompareTheRepairedFrameWithItsNeighbours)
{
    constexpr std::uint32_t kChannels = 2;
    const Signal input =
        DecrackleTest::AddCrackle(DecrackleTest::Noise(kChannels, 48000, 0.3f, 4), kRate, 200.0, 0.8f, 6);
    for (const LevelCase& c : {LevelCase{0, 0.0015625f}, LevelCase{1, 0.003125f}, LevelCase{2, 0.00625f}}) {
        SCOPED_TRACE(Describe(c.quality, c.window));
        Decrackle level;
        SetUpLevel(level, c, kChannels).SetStrength(0.35f);
        RowProbe probe(kChannels);
        level.SetProbe(&probe);
        RunLevel(level, input);
        level.SetProbe(nullptr);
        const Decrackle::Sizes& sizes = level.GetSizes();
        const std::uint32_t k = sizes.neighbourFrames;
        const std::uint32_t toCentre = sizes.excitationDelay + sizes.bandSmoothHalf + sizes.contextSpan / 2;
        std::uint32_t compared = 0;
        std::uint32_t kept = 0;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            const auto& detection = probe.detection[ch];
            ASSERT_EQ(probe.ratios[ch].size(), sizes.rows);
            for (std::uint32_t j = 0; j < sizes.rows; ++j) {
                const std::uint32_t x = sizes.rowWidths[j] / 2;
                const std::uint32_t length = 2 * x + 1;
                const auto& ratios = probe.ratios[ch][j];
                ASSERT_EQ(ratios.size(), detection.size());
                // Frame f's detection quantity was reported at hop f + E; hop h repairs frame h - toCentre.
                const auto frame = [&](std::int64_t f) -> const std::vector<float>& {
                    return detection[static_cast<std::size_t>(f + sizes.excitationDelay)];
                };
                for (std::size_t h = toCentre + x + k; h < ratios.size(); h += 7) {
                    const auto centre = static_cast<std::int64_t>(h - toCentre);
                    for (std::uint32_t b = 0; b < sizes.bins; ++b) {
                        double past = 0.0;
                        double future = 0.0;
                        for (std::uint32_t n = 1; n <= k; ++n) {
                            past += frame(centre - x - n)[b];
                            future += frame(centre + x + n)[b];
                        }
                        double weighted = 0.0;
                        for (std::uint32_t t = 0; t < length; ++t) {
                            const double weight = 1.0 - std::cos(2.0 * std::numbers::pi * (t + 0.5) / length);
                            weighted += weight * frame(centre + x - t)[b];
                        }
                        const double expected =
                            (past / k + future / k + 1e-9) * probe.weights[ch][h][b] / (weighted / length + 1e-9);
                        if (ratios[h].empty()) {
                            ASSERT_GT(expected, 1.5 * probe.thresholds[h] * (1.0 - 1e-3))
                                << "kept: channel " << ch << ", row " << j << ", hop " << h << ", bin " << b;
                            ++kept;
                            continue;
                        }
                        ASSERT_NEAR(ratios[h][b], expected, 1e-3 * expected + 1e-6)
                            << "channel " << ch << ", row " << j << ", hop " << h << ", bin " << b;
                        ++compared;
                    }
                }
            }
        }
        EXPECT_GT(compared, 1000u);
        std::printf("[ figures  ] %s: %u ratios compared, %u in kept rows\n", Describe(c.quality, c.window).c_str(),
                    compared, kept);
    }
}

TEST(DecrackleTest, ProcessingAllocatesNothing)
{
    for (const LevelCase& c : {LevelCase{2, 0.0015625f}, LevelCase{0, 0.05f}}) {
        Decrackle level;
        SetUpLevel(level, c).SetStrength(0.35f);
        Signal signal = DecrackleTest::CrackledTone(kRate, 2, 4 * kMaxBlock, 300.0, 0.5f, 8);
        TestSupport::ScopedAllocationCount count;
        DecrackleTest::ProcessInPlace(level, signal, kMaxBlock);
        level.Reset();
        EXPECT_EQ(count.Count(), 0u) << Describe(c.quality, c.window);
    }
}

} // namespace
