// The engine's removal figures, held to within 0.1 dB of the values it gave when the table was
// made: how much of isolated clicks it leaves in silence and under a quiet tone, how far it lifts
// the signal-to-noise ratio of dense crackle, how it treats loud clicks in music and how little it
// changes clean music and speech. Every quality, rate and two strengths; the fixtures are short
// signals made here, the same on every run. A change of rounding anywhere in the engine may move
// these figures a little; a change of what the engine does moves them further.

#include "dsp/decrackle/MRDecrackle.h"

#include "decrackle/DecrackleSignals.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/WideKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr std::uint32_t kMaxBlock = 8192;
constexpr double kToleranceDb = 0.1;

// A small deterministic generator, the same on every library.
class Lcg
{
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next()) / 16777216.0; }
    double Symmetric() { return 2.0 * Unit() - 1.0; }

private:
    std::uint32_t state_;
};

// The output of the engine for a mono signal, aligned with its input (the delay taken off).
Signal Process(std::uint32_t quality, float rate, float strength, const Signal& input)
{
    Util::DenormalGuard guard;
    MRDecrackle engine(&DecrackleTest::SerialQueue());
    engine.Configure(quality);
    engine.Init(1, rate, kMaxBlock);
    engine.SetLevelSettings(false, strength, 0.0f);
    const std::size_t delay = engine.GetDelay();
    Signal padded = input;
    padded[0].resize(input[0].size() + delay + 2 * engine.GetHop(), 0.0f);
    Signal output = DecrackleTest::RunThrough(engine, padded);
    output[0].erase(output[0].begin(), output[0].begin() + static_cast<std::ptrdiff_t>(delay));
    output[0].resize(input[0].size());
    return output;
}

double Energy(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t n = from; n < std::min(to, x.size()); ++n)
        sum += static_cast<double>(x[n]) * x[n];
    return sum;
}

double DifferenceEnergy(const std::vector<float>& a, const std::vector<float>& b, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t n = from; n < std::min(to, a.size()); ++n) {
        const double d = static_cast<double>(a[n]) - b[n];
        sum += d * d;
    }
    return sum;
}

// Below -120 dB the output is rounding noise: such figures count as -120.
double Db(double ratio)
{
    return 10.0 * std::log10(std::max(ratio, 1e-12));
}

// Clicks of one to three samples, `low` to `high` in size with either sign, `spacing` seconds apart
// with an irregular offset, so that they meet every phase of the hops.
struct Clicks
{
    std::vector<float> added;
    std::vector<std::size_t> positions;
};

Clicks MakeClicks(std::size_t frames, float rate, double spacing, float low, float high, std::uint32_t seed)
{
    Clicks clicks{std::vector<float>(frames, 0.0f), {}};
    Lcg random(seed);
    const auto step = static_cast<std::size_t>(spacing * rate);
    for (std::size_t at = static_cast<std::size_t>(0.05 * rate); at + 8 < frames; at += step + random.Next() % 397) {
        const auto size = static_cast<float>(low + (high - low) * random.Unit());
        const float height = random.Next() % 2 ? size : -size;
        const std::uint32_t width = 1 + random.Next() % 3;
        for (std::uint32_t k = 0; k < width; ++k)
            clicks.added[at + k] += height;
        clicks.positions.push_back(at);
    }
    return clicks;
}

std::vector<float> Sum(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> sum(a.size());
    for (std::size_t n = 0; n < a.size(); ++n)
        sum[n] = a[n] + b[n];
    return sum;
}

// Three voices of plucked notes on a scale (twelve harmonics, each decaying) and a bright noise
// burst every eighth of a second, as a hi-hat: music with energy well above 4 kHz.
std::vector<float> Music(float rate, std::size_t frames)
{
    static constexpr std::array<double, 8> kScale = {196.0, 220.0, 246.9, 293.7, 329.6, 392.0, 440.0, 587.3};
    std::vector<double> mix(frames, 0.0);
    Lcg random(7);
    for (int voice = 0; voice < 3; ++voice) {
        const auto noteLength = static_cast<std::size_t>((0.18 + 0.07 * voice) * rate);
        for (std::size_t start = 0; start < frames; start += noteLength) {
            const double f0 = kScale[random.Next() % kScale.size()] * (voice == 0 ? 0.5 : 1.0);
            const double phase = 6.28 * random.Unit();
            for (std::size_t n = start; n < std::min(frames, start + noteLength); ++n) {
                const double t = static_cast<double>(n - start) / rate;
                double note = 0.0;
                for (int h = 1; h <= 12 && f0 * h < 0.45 * rate; ++h)
                    note +=
                        std::sin(2.0 * std::numbers::pi * f0 * h * t + phase * h) * std::exp(-t * (3.0 + 2.0 * h)) / h;
                mix[n] += 0.12 * note * std::min(1.0, t * 400.0);
            }
        }
    }
    const auto burstStep = static_cast<std::size_t>(0.125 * rate);
    for (std::size_t start = burstStep / 3; start < frames; start += burstStep) {
        double previous = 0.0;
        for (std::size_t n = start; n < std::min(frames, start + burstStep); ++n) {
            const double t = static_cast<double>(n - start) / rate;
            const double white = random.Symmetric();
            mix[n] += 0.05 * (white - previous) * std::exp(-t * 60.0);
            previous = white;
        }
    }
    std::vector<float> music(frames);
    for (std::size_t n = 0; n < frames; ++n)
        music[n] = static_cast<float>(mix[n]);
    return music;
}

// Voiced stretches (a pulse train with a gliding pitch through three vowel formants) between
// fricatives (differentiated noise) and short pauses.
std::vector<float> Speech(float rate, std::size_t frames)
{
    struct Vowel
    {
        std::array<double, 3> formants;
    };
    static constexpr std::array<Vowel, 4> kVowels = {
        {{{730.0, 1090.0, 2440.0}}, {{270.0, 2290.0, 3010.0}}, {{570.0, 840.0, 2410.0}}, {{530.0, 1840.0, 2480.0}}}};
    std::vector<float> speech(frames, 0.0f);
    Lcg random(99);
    const auto syllable = static_cast<std::size_t>(0.16 * rate);
    std::size_t index = 0;
    double glottal = 0.0;
    for (std::size_t start = 0; start < frames; start += syllable, ++index) {
        const std::size_t end = std::min(frames, start + syllable);
        if (index % 4 == 3) {
            // A fricative, then a short pause.
            double previous = 0.0;
            for (std::size_t n = start; n < start + (end - start) * 2 / 3; ++n) {
                const double white = random.Symmetric();
                speech[n] = static_cast<float>(0.04 * (white - previous));
                previous = white;
            }
            continue;
        }
        const Vowel& vowel = kVowels[index % kVowels.size()];
        std::array<std::array<double, 2>, 3> state{};
        std::array<std::array<double, 2>, 3> coefficients{};
        for (std::size_t k = 0; k < 3; ++k) {
            const double radius = std::exp(-std::numbers::pi * 90.0 / rate);
            coefficients[k] = {2.0 * radius * std::cos(2.0 * std::numbers::pi * vowel.formants[k] / rate),
                               -radius * radius};
        }
        for (std::size_t n = start; n < end; ++n) {
            const double t = static_cast<double>(n - start) / rate;
            const double f0 = 120.0 + 30.0 * std::sin(2.0 * std::numbers::pi * 3.0 * t + index);
            glottal += f0 / rate;
            double excitation = 0.0;
            if (glottal >= 1.0) {
                glottal -= 1.0;
                excitation = 1.0;
            }
            double voiced = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                const double y = excitation + coefficients[k][0] * state[k][0] + coefficients[k][1] * state[k][1];
                state[k][1] = state[k][0];
                state[k][0] = y;
                voiced += y / static_cast<double>(k + 1);
            }
            const double envelope =
                std::sin(std::numbers::pi * static_cast<double>(n - start) / static_cast<double>(end - start));
            speech[n] = static_cast<float>(0.004 * voiced * envelope);
        }
    }
    return speech;
}

// A fourth-order Butterworth high-pass at `cutoff` (two biquads), run in double.
std::vector<double> HighPass(const std::vector<float>& x, float rate, double cutoff)
{
    std::vector<double> y(x.begin(), x.end());
    const double k = std::tan(std::numbers::pi * cutoff / rate);
    for (const double q : {0.54119610, 1.30656296}) {
        const double norm = 1.0 / (1.0 + k / q + k * k);
        const double b0 = norm;
        const double b1 = -2.0 * norm;
        const double a1 = 2.0 * (k * k - 1.0) * norm;
        const double a2 = (1.0 - k / q + k * k) * norm;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : y) {
            const double in = v;
            const double out = b0 * in + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

// The table's columns, all in dB.
struct Row
{
    double silenceClicksKept;   // output energy over click energy, clicks in silence
    double quietToneClicksKept; // error against the tone over click energy, tone at -40 dB
    double denseCrackleSnrGain; // SNR against the clean tone, out minus in
    double musicClicksKept;     // error near each click over click energy
    double musicHighBandKept;   // energy above 4 kHz away from the clicks, output over clean music
    double cleanMusicChange;    // difference over input, clean music
    double cleanSpeechChange;   // difference over input, clean speech
};

struct Case
{
    std::uint32_t quality;
    float rate;
    float strength;
    Row expected;
};

Row Measure(std::uint32_t quality, float rate, float strength)
{
    const auto frames = static_cast<std::size_t>(1.0 * rate);
    // The engine's first hops are still filling its history.
    const auto settled = static_cast<std::size_t>(0.05 * rate);
    Row row{};

    {
        const Clicks clicks = MakeClicks(frames, rate, 0.11, 0.2f, 0.5f, 12345);
        const Signal output = Process(quality, rate, strength, {clicks.added});
        row.silenceClicksKept = Db(Energy(output[0], 0, frames) / Energy(clicks.added, 0, frames));
    }
    {
        std::vector<float> tone(frames);
        for (std::size_t n = 0; n < frames; ++n)
            tone[n] =
                static_cast<float>(0.01 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(n) / rate));
        const Clicks clicks = MakeClicks(frames, rate, 0.09, 0.2f, 0.5f, 777);
        const Signal output = Process(quality, rate, strength, {Sum(tone, clicks.added)});
        row.quietToneClicksKept =
            Db(DifferenceEnergy(output[0], tone, settled, frames) / Energy(clicks.added, settled, frames));
    }
    {
        const Signal clean = DecrackleTest::HarmonicSignal(rate, 1, static_cast<std::uint32_t>(frames));
        const Signal crackle =
            DecrackleTest::AddCrackle(Signal(1, std::vector<float>(frames, 0.0f)), rate, 1500.0, 1.0f, 3);
        const double scale =
            std::sqrt(Energy(clean[0], 0, frames) / Energy(crackle[0], 0, frames) / std::pow(10.0, 0.6));
        Signal crackled = clean;
        for (std::size_t n = 0; n < frames; ++n)
            crackled[0][n] += static_cast<float>(scale * crackle[0][n]);
        const Signal output = Process(quality, rate, strength, crackled);
        row.denseCrackleSnrGain =
            DecrackleTest::SnrDb(clean, output, 0, settled) - DecrackleTest::SnrDb(clean, crackled, 0, settled);
    }
    {
        const std::vector<float> music = Music(rate, frames);
        const double level = std::sqrt(Energy(music, 0, frames) / static_cast<double>(frames));
        // Clicks 20 dB over the music's RMS level.
        const auto height = static_cast<float>(10.0 * level);
        const Clicks clicks = MakeClicks(frames, rate, 0.07, height, height, 4242);
        const Signal output = Process(quality, rate, strength, {Sum(music, clicks.added)});
        const auto half = static_cast<std::size_t>(0.0015 * rate);
        std::vector<bool> nearClick(frames, false);
        double error = 0.0;
        double click = 0.0;
        for (std::size_t at : clicks.positions) {
            const std::size_t from = at > half ? at - half : 0;
            const std::size_t to = std::min(frames, at + half);
            error += DifferenceEnergy(output[0], music, from, to);
            click += Energy(clicks.added, from, to);
            const std::size_t guard = 4 * half;
            std::fill(nearClick.begin() + static_cast<std::ptrdiff_t>(at > guard ? at - guard : 0),
                      nearClick.begin() + static_cast<std::ptrdiff_t>(std::min(frames, at + guard)), true);
        }
        row.musicClicksKept = Db(error / click);
        const std::vector<double> outHigh = HighPass(output[0], rate, 4000.0);
        const std::vector<double> cleanHigh = HighPass(music, rate, 4000.0);
        double kept = 0.0;
        double clean = 0.0;
        for (std::size_t n = settled; n < frames; ++n) {
            if (nearClick[n])
                continue;
            kept += outHigh[n] * outHigh[n];
            clean += cleanHigh[n] * cleanHigh[n];
        }
        row.musicHighBandKept = Db(kept / clean);
    }
    {
        const std::vector<float> music = Music(rate, frames);
        const Signal output = Process(quality, rate, strength, {music});
        row.cleanMusicChange = Db(DifferenceEnergy(output[0], music, settled, frames) / Energy(music, settled, frames));
    }
    {
        const std::vector<float> speech = Speech(rate, frames);
        const Signal output = Process(quality, rate, strength, {speech});
        row.cleanSpeechChange =
            Db(DifferenceEnergy(output[0], speech, settled, frames) / Energy(speech, settled, frames));
    }
    return row;
}

class RemovalTable : public testing::TestWithParam<Case>
{
};

void ExpectTableRow(const Case& c)
{
    const Row row = Measure(c.quality, c.rate, c.strength);
    std::printf("[ figures  ] {%uu, %.0f.0f, %.0f.0f, {%.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f}},\n", c.quality,
                c.rate, c.strength, row.silenceClicksKept, row.quietToneClicksKept, row.denseCrackleSnrGain,
                row.musicClicksKept, row.musicHighBandKept, row.cleanMusicChange, row.cleanSpeechChange);
    EXPECT_NEAR(row.silenceClicksKept, c.expected.silenceClicksKept, kToleranceDb) << "clicks in silence";
    EXPECT_NEAR(row.quietToneClicksKept, c.expected.quietToneClicksKept, kToleranceDb) << "clicks under a quiet tone";
    EXPECT_NEAR(row.denseCrackleSnrGain, c.expected.denseCrackleSnrGain, kToleranceDb) << "dense crackle";
    EXPECT_NEAR(row.musicClicksKept, c.expected.musicClicksKept, kToleranceDb) << "clicks in music";
    EXPECT_NEAR(row.musicHighBandKept, c.expected.musicHighBandKept, kToleranceDb) << "music above 4 kHz";
    EXPECT_NEAR(row.cleanMusicChange, c.expected.cleanMusicChange, kToleranceDb) << "clean music";
    EXPECT_NEAR(row.cleanSpeechChange, c.expected.cleanSpeechChange, kToleranceDb) << "clean speech";
}

TEST_P(RemovalTable, FiguresStayWithinATenthOfADecibel)
{
    ExpectTableRow(GetParam());
}

// The same rows at 48 kHz with the plain kernels (and the plain transform plans they bring).
class RemovalTablePlainKernels : public testing::TestWithParam<Case>
{
};

TEST_P(RemovalTablePlainKernels, FiguresStayWithinATenthOfADecibel)
{
    const Util::KernelTier before = Util::GetKernelTier();
    Util::SetKernelTier(Util::KernelTier::kPlain);
    ExpectTableRow(GetParam());
    Util::SetKernelTier(before);
}

// quality, rate, strength, then the row in the order of its members.
const Case kTable[] = {
    {0u, 44100.0f, 5.0f, {-120.00, -13.78, 1.26, -8.05, -0.96, -30.48, -17.72}},
    {0u, 44100.0f, 10.0f, {-120.00, -13.94, 4.64, -8.55, -2.75, -25.37, -11.87}},
    {0u, 48000.0f, 5.0f, {-120.00, -14.63, 1.38, -8.18, -0.86, -30.76, -18.54}},
    {0u, 48000.0f, 10.0f, {-120.00, -14.74, 4.85, -8.61, -2.61, -25.54, -12.43}},
    {0u, 96000.0f, 5.0f, {-120.00, -14.34, 1.87, -9.62, -0.89, -31.40, -22.53}},
    {0u, 96000.0f, 10.0f, {-120.00, -14.42, 6.21, -10.20, -2.57, -25.83, -16.60}},
    {1u, 44100.0f, 5.0f, {-120.00, -11.42, 1.32, -7.61, -0.92, -32.04, -18.67}},
    {1u, 44100.0f, 10.0f, {-120.00, -11.61, 5.04, -8.18, -2.82, -26.16, -12.98}},
    {1u, 48000.0f, 5.0f, {-120.00, -11.61, 1.72, -7.79, -0.92, -31.90, -18.69}},
    {1u, 48000.0f, 10.0f, {-120.00, -11.89, 5.37, -8.26, -2.45, -26.25, -13.16}},
    {1u, 96000.0f, 5.0f, {-120.00, -13.92, 2.56, -8.64, -0.91, -31.84, -23.77}},
    {1u, 96000.0f, 10.0f, {-120.00, -13.96, 7.42, -9.57, -2.55, -26.44, -16.20}},
    {2u, 44100.0f, 5.0f, {-120.00, -11.42, 1.08, -7.42, -0.80, -36.89, -19.36}},
    {2u, 44100.0f, 10.0f, {-120.00, -11.61, 4.38, -8.05, -2.42, -28.63, -13.57}},
    {2u, 48000.0f, 5.0f, {-120.00, -11.61, 1.44, -7.55, -0.77, -35.07, -19.21}},
    {2u, 48000.0f, 10.0f, {-120.00, -11.89, 4.67, -8.19, -2.14, -28.75, -13.61}},
    {2u, 96000.0f, 5.0f, {-120.00, -13.92, 2.11, -8.18, -0.76, -35.48, -24.49}},
    {2u, 96000.0f, 10.0f, {-120.00, -13.96, 6.45, -9.44, -2.21, -28.52, -16.88}},
};

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(DecrackleTest::kQualityNames[info.param.quality]) + "_" +
           std::to_string(static_cast<int>(info.param.rate)) + "Hz_strength" +
           std::to_string(static_cast<int>(info.param.strength));
}

std::vector<Case> RowsAt(float rate)
{
    std::vector<Case> rows;
    for (const Case& c : kTable)
        if (c.rate == rate)
            rows.push_back(c);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Settings, RemovalTable, testing::ValuesIn(kTable), CaseName);
INSTANTIATE_TEST_SUITE_P(Settings, RemovalTablePlainKernels, testing::ValuesIn(RowsAt(48000.0f)), CaseName);

} // namespace
