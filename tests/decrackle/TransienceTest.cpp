#include "dsp/decrackle/Transience.h"

#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr float kWindow = 0.01f;
constexpr float kEngineRelease = 0.001f;
constexpr std::uint32_t kOversampling = 2;
constexpr std::uint32_t kHop = 256; // of the 512-point transform at 44.1 kHz
constexpr std::uint32_t kBands = 25;
constexpr float kBinWidth = kRate / 512.0f;

using Signal = std::vector<std::vector<float>>; // channel x sample

struct Measured
{
    std::vector<float> global;
    std::vector<std::vector<float>> bands; // frame x band

    // The largest value from frame from on.
    float BandPeak(std::uint32_t band, std::size_t from = 0) const
    {
        float peak = 0.0f;
        for (std::size_t f = from; f < bands.size(); ++f)
            peak = std::max(peak, bands[f][band]);
        return peak;
    }
    float GlobalPeak(std::size_t from = 0) const { return *std::max_element(global.begin() + from, global.end()); }
};

Signal Silence(std::uint32_t channels, std::uint32_t frames)
{
    return Signal(channels, std::vector<float>(frames, 0.0f));
}

// A sine that starts at sample start with a short raised-cosine fade-in.
std::vector<float> ToneFrom(std::uint32_t frames, std::uint32_t start, float frequency)
{
    constexpr std::uint32_t kFade = 256;
    std::vector<float> x(frames, 0.0f);
    for (std::uint32_t t = start; t < frames; ++t) {
        const float n = static_cast<float>(t - start);
        const float fade = t - start < kFade ? 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * n / kFade) : 1.0f;
        x[t] = 0.5f * fade * std::sin(2.0f * std::numbers::pi_v<float> * frequency * n / kRate);
    }
    return x;
}

DSP::Transience MakeMeasure(std::uint32_t channels, float release, std::uint32_t perChannel,
                            std::uint32_t targetSize = 128)
{
    DSP::Transience transience;
    transience.Setup(channels, kRate, 4096, kWindow, release, kOversampling, perChannel);
    transience.SetBinMap(targetSize);
    return transience;
}

// Measures the signal in blocks of blockFrames (a multiple of the hop).
Measured MeasureAll(DSP::Transience& transience, const Signal& signal, std::uint32_t blockFrames)
{
    const auto frames = static_cast<std::uint32_t>(signal[0].size());
    const std::uint32_t hop = transience.GetHop();
    Measured out;
    out.global.assign(frames / hop, -1.0f);
    out.bands.assign(frames / hop, std::vector<float>(transience.GetBandCount(), -1.0f));
    std::vector<const float*> in;
    for (const auto& channel : signal)
        in.push_back(channel.data());
    for (std::uint32_t start = 0; start + blockFrames <= frames; start += blockFrames) {
        std::vector<float*> rows;
        for (std::uint32_t m = 0; m < blockFrames / hop; ++m)
            rows.push_back(out.bands[start / hop + m].data());
        transience.Measure(in.data(), blockFrames, start, out.global.data() + start / hop, rows.data());
    }
    return out;
}

Measured MeasureAll(DSP::Transience& transience, const Signal& signal)
{
    return MeasureAll(transience, signal, static_cast<std::uint32_t>(signal[0].size()));
}

bool AllFinite(const Measured& m)
{
    const auto finite = [](float v) { return std::isfinite(v); };
    bool ok = std::all_of(m.global.begin(), m.global.end(), finite);
    for (const auto& frame : m.bands)
        ok = ok && std::all_of(frame.begin(), frame.end(), finite);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Sizes and tables

struct SizeCase
{
    float rate;
    float window;
    std::uint32_t oversampling;
    std::uint32_t fftSize;
    std::uint32_t hop;
};

TEST(TransienceSetup, TransformSizeFollowsWindowAndRate)
{
    const SizeCase cases[] = {
        {44100.0f, 0.01f, 2, 512, 256},  // 441 x 0.7 = 308.7
        {48000.0f, 0.01f, 2, 512, 256},  // 336
        {96000.0f, 0.01f, 2, 1024, 512}, // 672
        {8000.0f, 0.01f, 4, 64, 16},     // 56
        {44100.0f, 0.0f, 2, 8, 4},       // no window: the smallest transform
        {44100.0f, 0.01f, 0, 512, 512},  // oversampling below 1 counts as 1
        {44100.0f, 0.01f, 4096, 512, 1}, // and never beyond the transform size
        {44100.0f, 1e9f, 2, DSP::Transience::kMaxFFTSize, DSP::Transience::kMaxFFTSize / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.window << " s, oversampling " << c.oversampling);
        DSP::Transience transience;
        transience.Setup(1, c.rate, 1024, c.window, kEngineRelease, c.oversampling, 0);
        EXPECT_EQ(transience.GetFFTSize(), c.fftSize);
        EXPECT_EQ(transience.GetBins(), c.fftSize / 2 + 1);
        EXPECT_EQ(transience.GetHop(), c.hop);
    }
}

TEST(TransienceSetup, CriticalBandsAndTheirBins)
{
    DSP::Transience transience;
    transience.Setup(1, kRate, 1024, kWindow, kEngineRelease, kOversampling, 0);
    ASSERT_EQ(transience.GetBandCount(), kBands);
    ASSERT_EQ(transience.GetBandEdges().size(), kBands + 1);
    ASSERT_EQ(transience.GetEdgeBins().size(), kBands + 1);
    EXPECT_EQ(transience.GetBandEdges()[13], 2000.0f);
    EXPECT_EQ(transience.GetBandEdges()[kBands], 1000000.0f);

    const auto& bins = transience.GetEdgeBins();
    EXPECT_EQ(bins[0], 0u);
    EXPECT_EQ(bins[1], 1u);        // 100 Hz
    EXPECT_EQ(bins[12], 20u);      // 1720 Hz: 19.97 rounds up
    EXPECT_EQ(bins[kBands], 257u); // the top edge is cut to the bin count
    EXPECT_TRUE(std::is_sorted(bins.begin(), bins.end()));

    // Arithmetic centres below 500 Hz, geometric from there on.
    const auto& centres = transience.GetBandCentres();
    EXPECT_FLOAT_EQ(centres[0], 50.0f);
    EXPECT_FLOAT_EQ(centres[4], 455.0f);
    EXPECT_FLOAT_EQ(centres[5], std::sqrt(510.0f * 630.0f));
    EXPECT_FLOAT_EQ(centres[24], std::sqrt(15500.0f * 1000000.0f));
}

TEST(TransienceSetup, ReleaseCoefficient)
{
    DSP::Transience transience;
    transience.Setup(1, kRate, 1024, kWindow, 0.1f, kOversampling, 0);
    EXPECT_NEAR(transience.GetRelease(), 1.0 - std::exp(-1.0 / (0.1 * 44100.0 / 256.0)), 1e-6);
    for (const float seconds : {0.0f, -1.0f}) {
        transience.Setup(1, kRate, 1024, kWindow, seconds, kOversampling, 0);
        EXPECT_EQ(transience.GetRelease(), 1.0f) << seconds;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Band-to-bin interpolation

struct BinMapCase
{
    const char* name;
    float (*value)(float f);
    std::uint32_t firstCentre, lastCentre; // exact from centre firstCentre up to below centre lastCentre
};

// Two points reproduce straight lines between the centres, four points cubics; below the first centre
// the first band's value holds.
TEST(TransienceBinMap, ReproducesPolynomialsOfFrequency)
{
    const BinMapCase cases[] = {
        {"line", [](float f) { return 2.0f + f / 1000.0f; }, 0, kBands - 1},
        {"cubic",
         [](float f) {
             const float x = f / 10000.0f;
             return 1.0f - x * x + x * x * x;
         },
         1, kBands - 2},
    };
    for (const auto& c : cases) {
        for (const std::uint32_t target : {64u, 128u, 512u, 4096u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << target << "-point target");
            DSP::Transience transience = MakeMeasure(1, kEngineRelease, 0, target);
            const std::uint32_t bins = target / 2 + 1;
            ASSERT_EQ(transience.GetBandOfBin().size(), bins);
            ASSERT_EQ(transience.GetBinWeights().size(), bins);

            const auto& centres = transience.GetBandCentres();
            std::vector<float> bands(kBands);
            for (std::uint32_t b = 0; b < kBands; ++b)
                bands[b] = c.value(centres[b]);
            std::vector<float> out(bins, -1.0f);
            const float* bandRow = bands.data();
            float* binRow = out.data();
            transience.BandsToBins(&bandRow, &binRow, 1);

            EXPECT_FLOAT_EQ(out[0], bands[0]);
            for (std::uint32_t j = 0; j < bins; ++j) {
                const float f = static_cast<float>(j) * kRate / static_cast<float>(target);
                if (f >= centres[c.firstCentre] && f < centres[c.lastCentre]) {
                    EXPECT_NEAR(out[j], c.value(f), 1e-4f) << "bin " << j << " at " << f << " Hz";
                }
            }
        }
    }
}

TEST(TransienceBinMap, EveryRowIsInterpolated)
{
    DSP::Transience transience = MakeMeasure(1, kEngineRelease, 0, 128);
    std::vector<std::vector<float>> bands(3, std::vector<float>(kBands));
    for (std::uint32_t r = 0; r < 3; ++r)
        std::fill(bands[r].begin(), bands[r].end(), static_cast<float>(r + 1));
    std::vector<std::vector<float>> bins(3, std::vector<float>(65, -1.0f));
    const float* bandRows[] = {bands[0].data(), bands[1].data(), bands[2].data()};
    float* binRows[] = {bins[0].data(), bins[1].data(), bins[2].data()};
    transience.BandsToBins(bandRows, binRows, 3);
    for (std::uint32_t r = 0; r < 3; ++r)
        for (const float v : bins[r])
            EXPECT_NEAR(v, static_cast<float>(r + 1), 1e-5f) << "row " << r;
}

// ---------------------------------------------------------------------------------------------------------
// The measure

// An impulse at sample 8 x hop lies in the middle of frame 8 (and at the window's edge of frame 9): its band
// levels count as the next three frames, then at the centre, then 0.7-fold as the previous three.
TEST(TransienceMeasure, OneFrameOfLevelRisesThenFalls)
{
    DSP::Transience transience = MakeMeasure(1, 0.0f, 0);
    Signal x = Silence(1, 24 * kHop);
    constexpr std::uint32_t kFrame = 8;
    x[0][kFrame * kHop] = 1.0f;
    const Measured m = MeasureAll(transience, x);

    for (std::uint32_t b = 0; b < kBands; ++b) {
        SCOPED_TRACE(testing::Message() << "band " << b);
        const float level = m.bands[kFrame][b];
        ASSERT_GT(level, 0.0f);
        for (std::uint32_t f = 0; f < kFrame; ++f)
            EXPECT_EQ(m.bands[f][b], 0.0f) << "frame " << f;
        EXPECT_NEAR(m.bands[kFrame + 1][b], level, 0.1f * level);
        EXPECT_NEAR(m.bands[kFrame + 2][b], level, 0.1f * level);
        EXPECT_LT(m.bands[kFrame + 3][b], 0.1f * level);
        for (std::uint32_t f = kFrame + 4; f < kFrame + 7; ++f)
            EXPECT_NEAR(m.bands[f][b], 0.7f * level, 0.1f * level) << "frame " << f;
        for (std::uint32_t f = kFrame + 8; f < m.bands.size(); ++f)
            EXPECT_EQ(m.bands[f][b], 0.0f) << "frame " << f;
    }
}

// A constant signal gives identical frames, so the differences vanish and the held values decay at the
// release rate.
TEST(TransienceMeasure, HeldValuesDecayOnSteadyInput)
{
    constexpr float kRelease = 0.05f;
    DSP::Transience transience = MakeMeasure(1, kRelease, 0);
    Signal x = Silence(1, 40 * kHop);
    std::fill(x[0].begin() + 4 * kHop, x[0].end(), 0.25f);
    const Measured m = MeasureAll(transience, x);

    const float keep = 1.0f - transience.GetRelease();
    ASSERT_LT(keep, 0.99f);
    ASSERT_GT(m.bands[14][0], 0.0f);
    ASSERT_GT(m.global[14], 0.0f);
    for (std::uint32_t f = 15; f < m.bands.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        EXPECT_NEAR(m.bands[f][0], keep * m.bands[f - 1][0], 1e-5f * m.bands[14][0]);
        EXPECT_NEAR(m.global[f], keep * m.global[f - 1], 1e-5f * m.global[14]);
    }
}

struct OnsetCase
{
    float frequency;
    std::uint32_t band;
    std::uint32_t farFrom, farTo; // far-away bands, inclusive
};

// Over a quiet noise floor a tone that starts raises its own band and leaves the bands far away as the
// noise alone has them; only bands from 1270 Hz up make the overall value.
TEST(TransienceMeasure, OnsetRaisesItsOwnBand)
{
    constexpr std::uint32_t kFrames = 40 * kHop;
    constexpr std::size_t kSettled = 12; // past the start of the noise
    std::vector<float> floor(kFrames);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.001f, 0.001f);
    for (float& v : floor)
        v = uniform(random);
    DSP::Transience quiet = MakeMeasure(1, kEngineRelease, 0);
    const Measured noise = MeasureAll(quiet, Signal{floor});

    const OnsetCase cases[] = {
        {4 * kBinWidth, 3, 11, 24},  // 344.5 Hz
        {12 * kBinWidth, 8, 16, 24}, // 1033.6 Hz
        {93 * kBinWidth, 21, 0, 14}, // 8010.4 Hz
    };
    std::vector<float> globalPeaks;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz");
        std::vector<float> x = ToneFrom(kFrames, 20 * kHop + 37, c.frequency);
        for (std::uint32_t t = 0; t < kFrames; ++t)
            x[t] += floor[t];
        DSP::Transience transience = MakeMeasure(1, kEngineRelease, 0);
        const Measured m = MeasureAll(transience, Signal{x});
        const float own = m.BandPeak(c.band, kSettled);
        EXPECT_GT(own, 5.0f * noise.BandPeak(c.band, kSettled));
        for (std::uint32_t b = 0; b < kBands; ++b)
            EXPECT_LE(m.BandPeak(b, kSettled), own) << "band " << b;
        for (std::uint32_t b = c.farFrom; b <= c.farTo; ++b)
            EXPECT_LT(m.BandPeak(b, kSettled), 1.1f * noise.BandPeak(b, kSettled)) << "band " << b;
        globalPeaks.push_back(m.GlobalPeak(kSettled));
    }
    EXPECT_LT(globalPeaks[0], 1.1f * noise.GlobalPeak(kSettled));
    EXPECT_GT(globalPeaks[2], 1.5f * noise.GlobalPeak(kSettled));
}

TEST(TransienceMeasure, SingleChannelSetUpAnalysesOnlyTheFirstChannel)
{
    DSP::Transience transience = MakeMeasure(2, kEngineRelease, 0);
    Signal x = Silence(2, 24 * kHop);
    x[1] = ToneFrom(24 * kHop, 8 * kHop, 1000.0f);
    const Measured m = MeasureAll(transience, x);
    for (std::uint32_t b = 0; b < kBands; ++b)
        EXPECT_EQ(m.BandPeak(b), 0.0f) << "band " << b;
    EXPECT_EQ(m.GlobalPeak(), 0.0f);
}

// Per channel the band value is the mean over the band's bins and the channels of power-ratio onsets in
// 0 ... 1: an onset in one of two channels gives half the value of the same onset in both.
TEST(TransienceMeasure, PerChannelOnsetIsMeanOverChannels)
{
    const std::vector<float> tone = ToneFrom(24 * kHop, 8 * kHop, 1000.0f);
    DSP::Transience both = MakeMeasure(2, 0.0f, 1);
    DSP::Transience one = MakeMeasure(2, 0.0f, 1);
    const Measured mb = MeasureAll(both, Signal{tone, tone});
    Signal x = Silence(2, 24 * kHop);
    x[1] = tone;
    const Measured mo = MeasureAll(one, x);

    EXPECT_GT(mb.BandPeak(9), 0.5f);
    for (std::size_t f = 0; f < mb.bands.size(); ++f) {
        for (std::uint32_t b = 0; b < kBands; ++b) {
            EXPECT_GE(mb.bands[f][b], 0.0f);
            EXPECT_LE(mb.bands[f][b], 1.0f);
            EXPECT_NEAR(mo.bands[f][b], 0.5f * mb.bands[f][b], 1e-6f) << "frame " << f << ", band " << b;
        }
    }
}

TEST(TransienceMeasure, PerChannelFallCountsSevenTenths)
{
    DSP::Transience transience = MakeMeasure(1, 0.0f, 1);
    std::vector<float> x(32 * kHop, 0.0f);
    const std::vector<float> tone = ToneFrom(32 * kHop, 0, 1000.0f);
    std::copy(tone.begin(), tone.begin() + 12 * kHop, x.begin());
    const Measured m = MeasureAll(transience, Signal{x});
    // Long after the start and the end the tone's band saturates: 1 for the rise, 0.7 for the fall.
    EXPECT_FLOAT_EQ(m.BandPeak(9), 1.0f);
    float fallPeak = 0.0f;
    for (std::size_t f = 16; f < m.bands.size(); ++f)
        fallPeak = std::max(fallPeak, m.bands[f][9]);
    EXPECT_FLOAT_EQ(fallPeak, 0.7f);
}

// ---------------------------------------------------------------------------------------------------------
// State across blocks, reset, extreme signals

class TransienceModes : public testing::TestWithParam<std::uint32_t>
{
protected:
    static Signal Burst()
    {
        Signal x{ToneFrom(32 * kHop, 5 * kHop, 3000.0f), ToneFrom(32 * kHop, 9 * kHop, 500.0f)};
        std::fill(x[0].begin() + 20 * kHop, x[0].end(), 0.0f);
        return x;
    }
};

TEST_P(TransienceModes, BlockSizeDoesNotMatter)
{
    DSP::Transience whole = MakeMeasure(2, kEngineRelease, GetParam());
    const Measured expected = MeasureAll(whole, Burst());
    for (const std::uint32_t block : {kHop, 2 * kHop, 4 * kHop, 8 * kHop}) {
        DSP::Transience blocks = MakeMeasure(2, kEngineRelease, GetParam());
        const Measured m = MeasureAll(blocks, Burst(), block);
        EXPECT_EQ(m.global, expected.global) << block;
        EXPECT_EQ(m.bands, expected.bands) << block;
    }
}

TEST_P(TransienceModes, ResetForgetsTheSignal)
{
    DSP::Transience fresh = MakeMeasure(2, 0.1f, GetParam());
    const Measured expected = MeasureAll(fresh, Burst());

    DSP::Transience used = MakeMeasure(2, 0.1f, GetParam());
    MeasureAll(used, Burst(), 19 * kHop);
    used.Reset();
    const Measured m = MeasureAll(used, Burst());
    EXPECT_EQ(m.global, expected.global);
    EXPECT_EQ(m.bands, expected.bands);
}

// A target spectrum with fewer bins than bands still holds every band.
TEST_P(TransienceModes, SmallTargetSpectrum)
{
    DSP::Transience wide = MakeMeasure(2, kEngineRelease, GetParam(), 512);
    DSP::Transience narrow = MakeMeasure(2, kEngineRelease, GetParam(), 8);
    const Measured expected = MeasureAll(wide, Burst());
    const Measured m = MeasureAll(narrow, Burst());
    EXPECT_EQ(m.bands, expected.bands);
    EXPECT_EQ(m.global, expected.global);
}

TEST_P(TransienceModes, MeasuringAllocatesNothing)
{
    DSP::Transience transience = MakeMeasure(2, kEngineRelease, GetParam());
    const Signal x = Burst();
    const float* in[] = {x[0].data(), x[1].data()};
    std::vector<float> global(32), bands(32 * kBands), bins(32 * 65);
    std::vector<float*> bandRows, binRows;
    for (std::uint32_t m = 0; m < 32; ++m) {
        bandRows.push_back(bands.data() + m * kBands);
        binRows.push_back(bins.data() + m * 65);
    }
    TestSupport::ScopedAllocationCount count;
    transience.Measure(in, 32 * kHop, 0, global.data(), bandRows.data());
    transience.BandsToBins(bandRows.data(), binRows.data(), 32);
    transience.Reset();
    EXPECT_EQ(count.Count(), 0u);
}

enum class Kind { Silence, FullScaleNoise, Tiny };

struct ExtremeCase
{
    const char* name;
    Kind kind;
    bool guard;
};

TEST_P(TransienceModes, ExtremeSignalsGiveFiniteValues)
{
    const ExtremeCase cases[] = {
        {"silence", Kind::Silence, false},      {"silence, guarded", Kind::Silence, true},
        {"noise", Kind::FullScaleNoise, false}, {"noise, guarded", Kind::FullScaleNoise, true},
        {"1e-30", Kind::Tiny, false},           {"1e-30, guarded", Kind::Tiny, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Signal x = Silence(2, 64 * kHop);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        for (auto& channel : x) {
            for (float& v : channel) {
                if (c.kind == Kind::FullScaleNoise)
                    v = uniform(random) < 0.0f ? -1.0f : 1.0f;
                else if (c.kind == Kind::Tiny)
                    v = 1e-30f * uniform(random);
            }
        }
        std::optional<Util::DenormalGuard> guard;
        if (c.guard)
            guard.emplace();
        DSP::Transience transience = MakeMeasure(2, kEngineRelease, GetParam());
        const Measured m = MeasureAll(transience, x, 4 * kHop);
        EXPECT_TRUE(AllFinite(m));
        if (c.kind == Kind::Silence) {
            EXPECT_EQ(m.GlobalPeak(), 0.0f);
            for (std::uint32_t b = 0; b < kBands; ++b)
                EXPECT_EQ(m.BandPeak(b), 0.0f);
        }
        if (c.kind == Kind::FullScaleNoise) {
            EXPECT_GT(m.GlobalPeak(), 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transience, TransienceModes, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return info.param != 0 ? "PerChannel" : "FirstChannel";
                         });

// ---------------------------------------------------------------------------------------------------------
// Use before set-up

TEST(TransienceMeasure, NothingHappensBeforeSetUp)
{
    DSP::Transience transience;
    std::vector<float> x(1024, 0.5f);
    const float* in[] = {x.data()};
    std::vector<float> global(4, -1.0f), band(kBands, -1.0f);
    float* rows[] = {band.data(), band.data(), band.data(), band.data()};
    transience.Measure(in, 1024, 0, global.data(), rows);
    transience.Reset();
    EXPECT_EQ(global, std::vector<float>(4, -1.0f));
    EXPECT_EQ(band, std::vector<float>(kBands, -1.0f));

    std::vector<float> bins(8, -1.0f);
    float* binRows[] = {bins.data()};
    const float* bandRows[] = {band.data()};
    transience.BandsToBins(bandRows, binRows, 1);
    EXPECT_EQ(bins, std::vector<float>(8, -1.0f));
}
