// How much crackle the whole engine removes: isolated clicks in silence at every quality and rate,
// click by click on a tone, and dense low-level crackle under music.

#include "dsp/decrackle/MRDecrackle.h"

#include "decrackle/DecrackleSignals.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr std::uint32_t kMaxBlock = 8192;
constexpr float kDefaultStrength = 5.0f;
using DecrackleTest::kQualityNames;

using DecrackleTest::SerialQueue;

struct EngineRun
{
    Signal output;
    std::size_t delay = 0;
};

EngineRun Process(std::uint32_t quality, float rate, const Signal& input, float strength = kDefaultStrength)
{
    Util::DenormalGuard guard;
    MRDecrackle engine(&SerialQueue());
    engine.Configure(quality);
    engine.Init(static_cast<std::uint32_t>(input.size()), rate, kMaxBlock);
    engine.SetLevelSettings(false, strength, 0.0f);
    // Room for the delay at the end, so that every input sample comes out.
    Signal padded = input;
    const std::size_t delay = engine.GetDelay();
    for (std::vector<float>& channel : padded)
        channel.resize(channel.size() + delay + 2 * engine.GetHop(), 0.0f);
    EngineRun run{DecrackleTest::RunThrough(engine, padded), delay};
    for (std::vector<float>& channel : run.output)
        channel.resize(std::min(channel.size(), input[0].size() + delay));
    return run;
}

// Energy of signal[from, to), the output read `delay` samples later.
double Energy(const Signal& signal, std::size_t from, std::size_t to, std::size_t delay = 0)
{
    double sum = 0.0;
    for (const std::vector<float>& channel : signal)
        for (std::size_t n = from + delay; n < std::min(to + delay, channel.size()); ++n)
            sum += static_cast<double>(channel[n]) * channel[n];
    return sum;
}

double Db(double ratio)
{
    return 10.0 * std::log10(std::max(ratio, 1e-300));
}

// Clicks of one to three samples, 0.2 to 0.5 high with either sign, about every 0.23 s with an
// irregular offset, so that they meet every phase of the hops.
Signal AddIsolatedClicks(Signal signal, float rate, std::size_t firstFrame, std::vector<std::size_t>* positions)
{
    const auto spacing = static_cast<std::size_t>(0.23 * rate);
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (std::size_t at = firstFrame; at + spacing < signal[0].size(); at += spacing + next() % 997) {
        const float height = (0.2f + 0.3f * static_cast<float>(next() % 1000) / 1000.0f) * (next() % 2 ? 1.0f : -1.0f);
        const std::uint32_t width = 1 + next() % 3;
        for (std::vector<float>& channel : signal)
            for (std::uint32_t k = 0; k < width; ++k)
                channel[at + k] += height;
        if (positions != nullptr)
            positions->push_back(at);
    }
    return signal;
}

struct ClickCase
{
    std::uint32_t quality;
    float rate;
};

class IsolatedClicks : public testing::TestWithParam<ClickCase>
{
};

// In silence nothing masks a click: every level sees it stand out, and the repair must take it away.
TEST_P(IsolatedClicks, InSilenceAreRemovedBelowSixtyDecibels)
{
    const ClickCase param = GetParam();
    const auto frames = static_cast<std::size_t>(3.0f * param.rate);
    const Signal silence(1, std::vector<float>(frames, 0.0f));
    const Signal clicks = AddIsolatedClicks(silence, param.rate, static_cast<std::size_t>(0.3f * param.rate), nullptr);
    const EngineRun run = Process(param.quality, param.rate, clicks);
    const double in = Energy(clicks, 0, frames);
    const double kept = Energy(run.output, 0, frames, run.delay);
    std::printf("[ figures  ] %s at %.0f Hz: isolated clicks in silence keep %.1f dB of their energy\n",
                kQualityNames[param.quality], param.rate, Db(kept / in));
    EXPECT_LT(Db(kept / in), -60.0);
}

std::vector<ClickCase> ClickCases()
{
    std::vector<ClickCase> cases;
    for (std::uint32_t quality : {0u, 1u, 2u})
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            cases.push_back({quality, rate});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rates, IsolatedClicks, testing::ValuesIn(ClickCases()),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                             return std::string(kQualityNames[info.param.quality]) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate)) + "Hz";
                         });

// Click by click on the harmonic tone: the error around each click (the output against the clean
// tone, both aligned) against the click's own energy. Reported as the median over the clicks.
TEST(ClickRemoval, EachClickOnAToneIsTurnedWellDown)
{
    constexpr float kRate = 48000.0f;
    const auto frames = static_cast<std::size_t>(4.0f * kRate);
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 1, static_cast<std::uint32_t>(frames));
    std::vector<std::size_t> positions;
    const Signal crackled = AddIsolatedClicks(clean, kRate, static_cast<std::size_t>(0.5f * kRate), &positions);
    for (std::uint32_t quality : {0u, 1u, 2u}) {
        const EngineRun run = Process(quality, kRate, crackled);
        Signal error = run.output;
        for (std::size_t n = 0; n < frames; ++n)
            error[0][n + run.delay] -= clean[0][n];
        std::vector<double> kept;
        for (std::size_t at : positions) {
            const std::size_t from = at - 64;
            const std::size_t to = at + 64;
            Signal click(1, std::vector<float>(frames, 0.0f));
            for (std::size_t n = from; n < to; ++n)
                click[0][n] = crackled[0][n] - clean[0][n];
            kept.push_back(Db(Energy(error, from, to, run.delay) / Energy(click, from, to)));
        }
        std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2), kept.end());
        const double median = kept[kept.size() / 2];
        std::printf("[ figures  ] %s: a click on the tone keeps %.1f dB of its energy (median of %zu)\n",
                    kQualityNames[quality], median, kept.size());
        EXPECT_LT(median, -6.5) << kQualityNames[quality];
    }
}

// Dense crackle (1500 clicks a second) 6 dB under the tone: the signal-to-noise ratio against the
// clean tone must rise clearly, and more at the highest strength.
TEST(ClickRemoval, DenseLowLevelCrackleUnderMusicIsReduced)
{
    constexpr float kRate = 48000.0f;
    const Signal clean = DecrackleTest::HarmonicSignal(kRate, 1, 4 * 48000);
    const double cleanEnergy = Energy(clean, 0, clean[0].size());
    // Crackle energy 6 dB under the tone's.
    Signal crackle =
        DecrackleTest::AddCrackle(Signal(1, std::vector<float>(clean[0].size(), 0.0f)), kRate, 1500.0, 1.0f, 3);
    const double crackleEnergy = Energy(crackle, 0, crackle[0].size());
    const auto scale = static_cast<float>(std::sqrt(cleanEnergy / crackleEnergy / std::pow(10.0, 0.6)));
    Signal crackled = clean;
    for (std::size_t n = 0; n < clean[0].size(); ++n)
        crackled[0][n] += scale * crackle[0][n];
    const std::size_t from = 24000;
    const double before = DecrackleTest::SnrDb(clean, crackled, 0, from);
    for (std::uint32_t quality : {0u, 1u, 2u}) {
        const EngineRun atDefault = Process(quality, kRate, crackled);
        const EngineRun atHighest = Process(quality, kRate, crackled, 10.0f);
        const double gainDefault = DecrackleTest::SnrDb(clean, atDefault.output, atDefault.delay, from) - before;
        const double gainHighest = DecrackleTest::SnrDb(clean, atHighest.output, atHighest.delay, from) - before;
        std::printf("[ figures  ] %s: dense crackle 6 dB under the tone, SNR +%.1f dB at strength 5, +%.1f dB at 10\n",
                    kQualityNames[quality], gainDefault, gainHighest);
        EXPECT_GT(gainDefault, 1.2) << kQualityNames[quality];
        EXPECT_GT(gainHighest, gainDefault + 2.0) << kQualityNames[quality];
    }
}

} // namespace
