#include "dsp/decrackle/OversampledFilterbank.h"

#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using DSP::OversampledFilterbank;
using Signal = std::vector<std::vector<float>>; // per channel

constexpr std::int32_t kRate = 48000;
constexpr float kHann = OversampledFilterbank::kHannWindow;
constexpr float kBlackman = OversampledFilterbank::kBlackmanWindow;
constexpr float kKbd5 = 5.0f;
constexpr std::int32_t kFull = OversampledFilterbank::kFullWindow;

struct BankShape
{
    const char* name;
    std::int32_t fftSize;
    std::int32_t hop;
    float window;
    std::int32_t windowLength;
};

std::string Describe(const BankShape& s)
{
    return std::string(s.name) + " " + std::to_string(s.fftSize) + "/" + std::to_string(s.hop);
}

Signal Noise(std::int32_t channels, std::int32_t length, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-amplitude, amplitude);
    Signal s(channels, std::vector<float>(length));
    for (auto& channel : s)
        for (float& x : channel)
            x = noise(random);
    return s;
}

// Runs a signal through analysis then synthesis of the same frames, block by block, cycling through
// the block sizes. In, out and spectra are read and written at non-zero offsets.
class RoundTrip
{
public:
    static constexpr std::int32_t kInOffset = 3;
    static constexpr std::int32_t kOutOffset = 5;
    static constexpr std::int32_t kSpectrumOffset = 7;

    explicit RoundTrip(OversampledFilterbank& bank) : m_bank(bank) {}

    void Prepare(std::int32_t largestBlock)
    {
        const std::int32_t channels = m_bank.GetChannels();
        const std::int32_t frames = largestBlock / m_bank.GetHop();
        m_in.assign(channels, std::vector<float>(kInOffset + largestBlock));
        m_out.assign(channels, std::vector<float>(kOutOffset + largestBlock));
        m_spectra.assign(channels, std::vector<float>(kSpectrumOffset + frames * m_bank.GetFrameFloats()));
        m_inPointers.clear();
        m_outPointers.clear();
        m_spectrumPointers.clear();
        for (std::int32_t c = 0; c < channels; ++c) {
            m_inPointers.push_back(m_in[c].data());
            m_outPointers.push_back(m_out[c].data());
            m_spectrumPointers.push_back(m_spectra[c].data());
        }
    }

    // One block of count samples of every channel from input at start; appends the output.
    void Block(const Signal& input, std::int32_t start, std::int32_t count, Signal& output)
    {
        for (std::size_t c = 0; c < input.size(); ++c)
            std::copy_n(input[c].begin() + start, count, m_in[c].begin() + kInOffset);
        m_bank.Analyze(m_inPointers.data(), count, m_spectrumPointers.data(), kInOffset, kSpectrumOffset);
        m_bank.Synthesize(m_outPointers.data(), count, m_spectrumPointers.data(), kOutOffset, kSpectrumOffset);
        for (std::size_t c = 0; c < input.size(); ++c)
            output[c].insert(output[c].end(), m_out[c].begin() + kOutOffset, m_out[c].begin() + kOutOffset + count);
    }

    Signal Run(const Signal& input, const std::vector<std::int32_t>& blocks)
    {
        Prepare(*std::max_element(blocks.begin(), blocks.end()));
        Signal output(input.size());
        const auto length = static_cast<std::int32_t>(input[0].size());
        std::size_t b = 0;
        for (std::int32_t start = 0; start + blocks[b] <= length; b = (b + 1) % blocks.size()) {
            Block(input, start, blocks[b], output);
            start += blocks[b];
        }
        return output;
    }

private:
    OversampledFilterbank& m_bank;
    Signal m_in, m_out, m_spectra;
    std::vector<const float*> m_inPointers;
    std::vector<float*> m_outPointers;
    std::vector<float*> m_spectrumPointers;
};

OversampledFilterbank MakeBank(const BankShape& s, std::int32_t channels = 2)
{
    OversampledFilterbank bank;
    bank.Init(channels, kRate, 8192);
    EXPECT_TRUE(bank.Setup(s.fftSize, s.hop, s.window, s.windowLength)) << Describe(s);
    return bank;
}

// The largest difference between output and the input delayed by delay; the first delay output
// samples must be silence.
float ReconstructionError(const Signal& input, const Signal& output, std::uint32_t delay)
{
    float worst = 0.0f;
    for (std::size_t c = 0; c < input.size(); ++c)
        for (std::size_t t = 0; t < output[c].size(); ++t) {
            const float expected = t < delay ? 0.0f : input[c][t - delay];
            worst = std::max(worst, std::abs(output[c][t] - expected));
        }
    return worst;
}

// The windows of the engine, its levels and the element framework, zero-padded windows, and hops
// that are no multiple of the eight samples the synthesis adds at a time.
const BankShape kShapes[] = {
    {"hann", 1024, 256, kHann, kFull},       {"kbd", 2048, 1024, kKbd5, kFull},
    {"kbd", 128, 64, kKbd5, kFull},          {"hann", 128, 32, kHann, kFull},
    {"blackman", 128, 16, kBlackman, kFull}, {"blackman", 4096, 512, kBlackman, kFull},
    {"hann", 64, 16, kHann, kFull},          {"hann padded", 1024, 128, kHann, 512},
    {"hann padded", 64, 12, kHann, 60},      {"blackman", 64, 4, kBlackman, kFull},
};

TEST(OversampledFilterbankTest, AnalysisThenSynthesisDelaysTheInputByWindowMinusHop)
{
    for (const BankShape& s : kShapes) {
        SCOPED_TRACE(Describe(s));
        OversampledFilterbank bank = MakeBank(s);
        const std::int32_t windowLength = s.windowLength == kFull ? s.fftSize : s.windowLength;
        EXPECT_EQ(bank.GetDelay(), std::uint32_t(windowLength - s.hop));
        EXPECT_EQ(bank.GetHistoryLength(), windowLength - s.hop);
        const Signal input = Noise(2, 6 * s.fftSize + 8 * s.hop, 1.0f, 11);
        // Blocks shorter and longer than the delay, in an irregular order.
        const std::vector<std::int32_t> blocks = {s.hop, 3 * s.hop, 8 * s.hop, s.hop, 2 * s.hop};
        RoundTrip trip(bank);
        EXPECT_LT(ReconstructionError(input, trip.Run(input, blocks), bank.GetDelay()), 1e-5f);
    }
}

// Spectrum frames of count samples of every channel of input, analysed in one call.
std::vector<std::vector<float>> AnalyzeBlock(OversampledFilterbank& bank, const Signal& input, std::int32_t count)
{
    std::vector<std::vector<float>> spectra(input.size(),
                                            std::vector<float>(count / bank.GetHop() * bank.GetFrameFloats()));
    std::vector<const float*> in;
    std::vector<float*> out;
    for (std::size_t c = 0; c < input.size(); ++c) {
        in.push_back(input[c].data());
        out.push_back(spectra[c].data());
    }
    bank.Analyze(in.data(), count, out.data(), 0, 0);
    return spectra;
}

// Staged blocks of one to eight hops, analysed frame by frame (a reset on the way), against Analyze
// of the same blocks: every spectrum bit for bit, the staged rows holding the block after the history.
// Counts that are not whole hops, exceed the room or meet a bank without it (also one whose staging
// was turned on after its Setup) are refused.
TEST(OversampledFilterbankTest, StagedAnalysisGivesTheSpectraOfAnalyzeBitForBit)
{
    for (const BankShape& s : kShapes) {
        SCOPED_TRACE(Describe(s));
        const std::int32_t maxBlock = 8 * s.hop;
        OversampledFilterbank plain;
        plain.Init(2, kRate, static_cast<std::uint32_t>(maxBlock));
        ASSERT_TRUE(plain.Setup(s.fftSize, s.hop, s.window, s.windowLength));
        OversampledFilterbank staged;
        staged.SetStagedAnalysis(true);
        staged.Init(2, kRate, static_cast<std::uint32_t>(maxBlock));
        ASSERT_TRUE(staged.Setup(s.fftSize, s.hop, s.window, s.windowLength));

        const Signal input = Noise(2, 6 * s.fftSize + 8 * s.hop, 0.5f, 17);
        const std::int32_t frameFloats = plain.GetFrameFloats();
        std::vector<std::vector<float>> expected(2, std::vector<float>(8 * static_cast<std::size_t>(frameFloats)));
        std::vector<std::vector<float>> actual(2, std::vector<float>(static_cast<std::size_t>(frameFloats) + 3));
        float* const expectedRows[2] = {expected[0].data(), expected[1].data()};
        float* const actualRows[2] = {actual[0].data(), actual[1].data()};
        const std::int32_t blocks[] = {s.hop, 3 * s.hop, 8 * s.hop, 2 * s.hop, 5 * s.hop};
        std::int32_t start = 0;
        for (std::size_t b = 0; start + blocks[b % 5] <= static_cast<std::int32_t>(input[0].size()); ++b) {
            const std::int32_t count = blocks[b % 5];
            if (b == 7) {
                plain.Reset();
                staged.Reset();
            }
            const float* const in[2] = {input[0].data() + start, input[1].data() + start};
            plain.Analyze(in, count, expectedRows, 0, 0);
            ASSERT_TRUE(staged.StageInput(in, count, 0)) << b;
            for (std::size_t c = 0; c < 2; ++c)
                ASSERT_TRUE(std::equal(in[c], in[c] + count, staged.GetStagedRows()[c] + staged.GetHistoryLength()));
            for (std::int32_t j = 0; j < count / s.hop; ++j) {
                staged.AnalyzeStaged(j, actualRows, 3);
                for (std::size_t c = 0; c < 2; ++c)
                    EXPECT_EQ(std::memcmp(actual[c].data() + 3, expected[c].data() + j * frameFloats,
                                          static_cast<std::size_t>(frameFloats) * sizeof(float)),
                              0)
                        << "block " << b << " frame " << j << " channel " << c;
            }
            staged.ReleaseStaged(count);
            start += count;
        }

        const float* const in[2] = {input[0].data(), input[1].data()};
        EXPECT_FALSE(staged.StageInput(in, s.hop + 1, 0));
        EXPECT_FALSE(staged.StageInput(in, maxBlock + s.hop, 0));
        EXPECT_FALSE(plain.StageInput(in, s.hop, 0));
        // Turned on after Setup, staging has its room only from the next Setup on.
        plain.SetStagedAnalysis(true);
        EXPECT_FALSE(plain.StageInput(in, maxBlock, 0));
        ASSERT_TRUE(plain.Setup(s.fftSize, s.hop, s.window, s.windowLength));
        EXPECT_TRUE(plain.StageInput(in, maxBlock, 0));
    }
}

TEST(OversampledFilterbankTest, PackedAnalysisGivesThePlainSpectraUpToRoundingAndTheSameRoundTrip)
{
    for (const BankShape& s : kShapes) {
        SCOPED_TRACE(Describe(s));
        const Signal input = Noise(2, 4 * s.fftSize, 0.5f, 9);
        OversampledFilterbank plain = MakeBank(s);
        OversampledFilterbank packed = MakeBank(s);
        packed.SetPackedAnalysis(true);
        const auto expected = AnalyzeBlock(plain, input, 4 * s.fftSize);
        const auto actual = AnalyzeBlock(packed, input, 4 * s.fftSize);
        for (std::size_t c = 0; c < input.size(); ++c) {
            float largest = 0.0f;
            float worst = 0.0f;
            for (std::size_t i = 0; i < expected[c].size(); ++i) {
                largest = std::max(largest, std::abs(expected[c][i]));
                worst = std::max(worst, std::abs(actual[c][i] - expected[c][i]));
            }
            EXPECT_LE(worst, 1e-6f * largest) << c;
        }

        // Three channels: a pair through one inverse per frame and one on its own.
        OversampledFilterbank bank = MakeBank(s, 3);
        bank.SetPackedAnalysis(true);
        ASSERT_TRUE(bank.Setup(s.fftSize, s.hop, s.window, s.windowLength));
        OversampledFilterbank copy = bank;
        EXPECT_TRUE(copy.GetPackedAnalysis());
        const Signal three = Noise(3, 4 * s.fftSize, 0.5f, 13);
        const Signal output = RoundTrip(copy).Run(three, {s.hop, 3 * s.hop});
        EXPECT_LT(ReconstructionError(three, output, bank.GetDelay()), 1e-5f);
    }
}

// Blocks of one hop take a path of their own for pairs of channels (two pairs: four channels).
TEST(OversampledFilterbankTest, OutputIsBitIdenticalAcrossBlockSizes)
{
    for (const BankShape& s : kShapes) {
        for (const std::int32_t channels : {2, 4}) {
            SCOPED_TRACE(Describe(s) + " channels " + std::to_string(channels));
            const Signal input = Noise(channels, 4 * s.fftSize, 0.5f, 3);
            OversampledFilterbank reference = MakeBank(s, channels);
            const Signal expected = RoundTrip(reference).Run(input, {s.hop});
            for (const std::vector<std::int32_t>& blocks :
                 {std::vector<std::int32_t>{4 * s.hop}, {s.hop, 5 * s.hop, 2 * s.hop}}) {
                OversampledFilterbank bank = MakeBank(s, channels);
                const Signal output = RoundTrip(bank).Run(input, blocks);
                for (std::size_t c = 0; c < input.size(); ++c) {
                    const std::size_t n = std::min(output[c].size(), expected[c].size());
                    // Bit for bit, the signs of zeros included.
                    EXPECT_EQ(std::memcmp(output[c].data(), expected[c].data(), n * sizeof(float)), 0) << c;
                }
            }
        }
    }
}

TEST(OversampledFilterbankTest, ScaledWindowProductsSumToTheHop)
{
    const BankShape shapes[] = {
        {"hann at half overlap", 1024, 512, kHann, kFull},
        {"kbd at quarter hop", 256, 64, 2.0f, kFull},
        {"blackman at half overlap", 256, 128, kBlackman, kFull},
        {"unlisted parameter", 256, 64, -7.0f, kFull},
    };
    for (const BankShape& s : shapes) {
        SCOPED_TRACE(Describe(s));
        const OversampledFilterbank bank = MakeBank(s);
        const auto& a = bank.GetAnalysisWindow();
        const auto& w = bank.GetSynthesisWindow();
        ASSERT_EQ(a.size(), std::size_t(s.fftSize));
        double sum = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            sum += double(a[i]) * w[i];
            EXPECT_NEAR(a[i], a[a.size() - 1 - i], 1e-6) << i; // symmetric, like every window here
        }
        EXPECT_NEAR(sum, double(s.hop), 1e-4 * s.hop);
    }
}

TEST(OversampledFilterbankTest, KaiserBesselDerivedWindowMeetsThePrincenBradleyCondition)
{
    constexpr std::int32_t length = 2048;
    std::vector<float> w(length);
    OversampledFilterbank::BuildKBDWindow(w.data(), length, 5.0);
    for (std::int32_t i = 0; i < length / 2; ++i) {
        EXPECT_NEAR(w[i] * w[i] + w[i + length / 2] * w[i + length / 2], 1.0f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(w[i], w[length - 1 - i]);
    }
    EXPECT_LT(w[0], 1e-3f);
    EXPECT_FLOAT_EQ(w[length / 2 - 1], w[length / 2]);

    // At half overlap the scaling leaves the window as it is.
    const OversampledFilterbank bank = MakeBank({"kbd", length, length / 2, kKbd5, kFull});
    for (std::int32_t i = 0; i < length; i += 97) {
        EXPECT_NEAR(bank.GetAnalysisWindow()[i], w[i], 1e-6f);
        EXPECT_NEAR(bank.GetSynthesisWindow()[i], w[i], 1e-6f);
    }
}

TEST(OversampledFilterbankTest, SpectrumFramesAreFFTSizePlusTwoFloatsApart)
{
    constexpr std::int32_t n = 64;
    constexpr std::int32_t hop = 16;
    constexpr std::int32_t frames = 6;
    constexpr std::int32_t offset = 9;
    constexpr std::int32_t bin = 6;
    OversampledFilterbank bank = MakeBank({"hann", n, hop, kHann, kFull}, 1);
    EXPECT_EQ(bank.GetFrameFloats(), n + 2);
    EXPECT_EQ(bank.GetBinCount(), n / 2 + 1);
    std::vector<float> in(frames * hop);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::cos(2.0 * std::numbers::pi * bin * double(i) / n));
    const float sentinel = -12345.0f;
    std::vector<float> spectra(offset + frames * (n + 2) + 4, sentinel);
    const float* inPointer = in.data();
    float* spectrumPointer = spectra.data();
    bank.Analyze(&inPointer, frames * hop, &spectrumPointer, 0, offset);

    for (std::int32_t i = 0; i < offset; ++i)
        EXPECT_EQ(spectra[i], sentinel);
    for (std::size_t i = offset + frames * (n + 2); i < spectra.size(); ++i)
        EXPECT_EQ(spectra[i], sentinel);
    // The last frame lies wholly inside the block: its energy is at the cosine's bin.
    const float* last = spectra.data() + offset + (frames - 1) * (n + 2);
    EXPECT_EQ(last[1], 0.0f);
    EXPECT_EQ(last[n + 1], 0.0f);
    for (std::int32_t k = 0; k <= n / 2; ++k) {
        const float power = last[2 * k] * last[2 * k] + last[2 * k + 1] * last[2 * k + 1];
        if (std::abs(k - bin) > 1) {
            EXPECT_LT(power, 1e-6f) << k;
        }
    }
    EXPECT_GT(std::abs(last[2 * bin]), float(n) / 8);
}

TEST(OversampledFilterbankTest, BinEdgesCoverZeroToHalfTheSampleRate)
{
    // Either order of Init and Setup gives the same edges.
    OversampledFilterbank initFirst;
    initFirst.Init(1, kRate, 64);
    ASSERT_TRUE(initFirst.Setup(8, 2, kHann));
    OversampledFilterbank setupFirst;
    ASSERT_TRUE(setupFirst.Setup(8, 2, kHann));
    EXPECT_TRUE(setupFirst.GetLowerEdges().empty());
    setupFirst.Init(1, kRate, 64);
    for (const OversampledFilterbank* bank : {&initFirst, &setupFirst}) {
        EXPECT_EQ(bank->GetLowerEdges(), (std::vector<float>{0, 3000, 9000, 15000, 21000}));
        EXPECT_EQ(bank->GetUpperEdges(), (std::vector<float>{3000, 9000, 15000, 21000, 24000}));
    }
}

struct DurationCase
{
    std::int32_t rate;
    float seconds;
    std::uint32_t oversampling;
    std::int32_t fftSize;
    std::int32_t hop;
};

TEST(OversampledFilterbankTest, SetupForDurationTakesThePowerOfTwoCoveringSeventyPercent)
{
    const DurationCase cases[] = {
        {44100, 0.05f, 8, 2048, 256},
        {48000, 0.1f, 8, 4096, 512},
        {48000, 0.0001f, 2, 8, 4}, // never below 8
        {96000, 0.1f, 4, 8192, 2048},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.rate);
        OversampledFilterbank bank;
        bank.Init(2, c.rate, 1024);
        ASSERT_TRUE(bank.SetupForDuration(c.seconds, c.oversampling, kBlackman));
        EXPECT_EQ(bank.GetFFTSize(), c.fftSize);
        EXPECT_EQ(bank.GetHop(), c.hop);
        EXPECT_EQ(bank.GetWindowLength(), c.fftSize);
    }
    OversampledFilterbank bank;
    bank.Init(1, 44100, 1024);
    EXPECT_FALSE(bank.SetupForDuration(0.05f, 0, kHann));
    EXPECT_FALSE(bank.SetupForDuration(0.05f, 4096, kHann)); // hop 0
    EXPECT_EQ(bank.GetFFTSize(), 0);
}

TEST(OversampledFilterbankTest, SetupRefusesImpossibleSizesAndKeepsItsSetup)
{
    struct Refused
    {
        const char* why;
        std::int32_t fftSize, hop, windowLength;
    };
    const Refused cases[] = {
        {"not a power of two", 1000, 250, kFull},
        {"zero size", 0, 1, kFull},
        {"one point", 1, 1, kFull},
        {"negative size", -64, 16, kFull},
        {"zero hop", 64, 0, kFull},
        {"hop beyond the window", 64, 32, 16},
        {"window beyond the size", 64, 16, 128},
        {"too large", std::int32_t{1} << 25, 1024, kFull},
    };
    OversampledFilterbank bank = MakeBank({"hann", 256, 64, kHann, kFull});
    for (const Refused& c : cases) {
        EXPECT_FALSE(bank.Setup(c.fftSize, c.hop, kHann, c.windowLength)) << c.why;
        EXPECT_EQ(bank.GetFFTSize(), 256);
        EXPECT_EQ(bank.GetHop(), 64);
    }
    const Signal input = Noise(2, 4096, 1.0f, 5);
    RoundTrip trip(bank);
    EXPECT_LT(ReconstructionError(input, trip.Run(input, {256}), 192), 1e-5f);
}

TEST(OversampledFilterbankTest, CallsBeforeSetupOrWithoutSamplesLeaveTheOutput)
{
    OversampledFilterbank fresh;
    fresh.Init(1, kRate, 256);
    std::vector<float> in(256, 1.0f), out(256, 2.0f), spectra(1024, 3.0f);
    const float* inPointer = in.data();
    float* outPointer = out.data();
    float* spectrumPointer = spectra.data();
    fresh.Analyze(&inPointer, 256, &spectrumPointer, 0, 0);
    fresh.Synthesize(&outPointer, 256, &spectrumPointer, 0, 0);
    fresh.Reset();
    EXPECT_EQ(spectra[0], 3.0f);
    EXPECT_EQ(out[0], 2.0f);

    OversampledFilterbank bank = MakeBank({"hann", 64, 16, kHann, kFull}, 1);
    bank.Analyze(&inPointer, 0, &spectrumPointer, 0, 0);
    bank.Synthesize(&outPointer, 0, &spectrumPointer, 0, 0);
    EXPECT_EQ(spectra[0], 3.0f);
    EXPECT_EQ(out[0], 2.0f);
}

TEST(OversampledFilterbankTest, ResetAndCopiesCarryTheSignalStateAsExpected)
{
    const BankShape shape = {"hann", 256, 64, kHann, kFull};
    const Signal first = Noise(2, 1024, 1.0f, 1);
    const Signal second = Noise(2, 1024, 1.0f, 2);

    OversampledFilterbank bank = MakeBank(shape);
    RoundTrip(bank).Run(first, {128});
    OversampledFilterbank copy(bank);
    OversampledFilterbank assigned = MakeBank({"blackman", 64, 8, kBlackman, kFull});
    assigned = bank;
    const Signal continued = RoundTrip(bank).Run(second, {128});
    // The copies carry the same history and carry, so they continue exactly like the original.
    EXPECT_EQ(RoundTrip(copy).Run(second, {128}), continued);
    EXPECT_EQ(RoundTrip(assigned).Run(second, {64}), continued);

    // After Reset the bank behaves as a new one.
    bank.Reset();
    OversampledFilterbank fresh = MakeBank(shape);
    EXPECT_EQ(RoundTrip(bank).Run(second, {128}), RoundTrip(fresh).Run(second, {128}));

    // A new Init clears the state too and may change the channel count.
    bank.Init(1, kRate, 8192);
    const Signal mono = {second[0]};
    OversampledFilterbank freshMono = MakeBank(shape, 1);
    EXPECT_EQ(RoundTrip(bank).Run(mono, {64}), RoundTrip(freshMono).Run(mono, {64}));
}

struct LevelCase
{
    const char* name;
    float amplitude;
    bool guarded;
};

TEST(OversampledFilterbankTest, OutputStaysFiniteForSilenceFullScaleAndDenormalRangeInput)
{
    const LevelCase levels[] = {
        {"silence", 0.0f, true},     {"silence", 0.0f, false},         {"full scale", 1.0f, true},
        {"full scale", 1.0f, false}, {"denormal range", 1e-30f, true}, {"denormal range", 1e-30f, false},
    };
    for (const BankShape& s : kShapes) {
        for (const LevelCase& level : levels) {
            SCOPED_TRACE(Describe(s) + " " + level.name + (level.guarded ? " guarded" : ""));
            Signal input = Noise(2, 3 * s.fftSize, level.amplitude, 9);
            // Full scale: the extremes, alternating.
            if (level.amplitude == 1.0f)
                for (auto& channel : input)
                    for (std::size_t i = 0; i < channel.size(); ++i)
                        channel[i] = (i / 3) % 2 == 0 ? 1.0f : -1.0f;
            OversampledFilterbank bank = MakeBank(s);
            Signal output;
            if (level.guarded) {
                Util::DenormalGuard guard;
                output = RoundTrip(bank).Run(input, {s.hop, 2 * s.hop});
            } else {
                output = RoundTrip(bank).Run(input, {s.hop, 2 * s.hop});
            }
            for (const auto& channel : output)
                for (float x : channel)
                    ASSERT_TRUE(std::isfinite(x));
            // Silence stays exact silence; the rest reconstructs relative to its level.
            EXPECT_LE(ReconstructionError(input, output, bank.GetDelay()), 1e-5f * level.amplitude);
        }
    }
}

TEST(OversampledFilterbankTest, AnalysisAndSynthesisAllocateNothing)
{
    for (const BankShape& s : kShapes) {
        SCOPED_TRACE(Describe(s));
        OversampledFilterbank bank = MakeBank(s);
        const Signal input = Noise(2, 8 * s.fftSize, 1.0f, 4);
        RoundTrip trip(bank);
        trip.Prepare(4 * s.hop);
        Signal output(2);
        output[0].reserve(input[0].size());
        output[1].reserve(input[1].size());
        TestSupport::ScopedAllocationCount count;
        for (std::int32_t start = 0; start + 4 * s.hop <= std::int32_t(input[0].size()); start += 4 * s.hop)
            trip.Block(input, start, (start / s.hop) % 3 == 0 ? s.hop : 4 * s.hop, output);
        EXPECT_EQ(count.Count(), 0u);
    }
}

} // namespace
