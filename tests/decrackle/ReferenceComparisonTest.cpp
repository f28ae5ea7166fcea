// The engine against a plain reference written from the engine's definition alone: every
// intermediate value of the levels and of the mix, hop by hop, agrees to float rounding.

#include "decrackle/reference/Engine.h"
#include "decrackle/reference/RecordingProbe.h"

#include "decrackle/DecrackleSignals.h"
#include "decrackle/LevelTag.h"

#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/MRDecrackle.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr std::uint32_t kMaxBlock = 8192;
using DecrackleTest::kQualityNames;

using DecrackleTest::SerialQueue;

using Recorder = Reference::RecordingProbe;

// Forwards a level's stages with the level's number in front of the stage name.
using DecrackleTest::LevelTag;

// Records the reference's stages and then puts the engine's values for the same call in their place
// (the reference reports pointers into its own buffers, which it reads again afterwards): each stage
// is then compared from the same inputs, and a rounding difference upstream cannot grow into a
// difference of a later stage. Without that the linear prediction, which picks among its fallbacks by
// a bound, turns last-bit differences of its inputs into different predictors.
class Forcing : public Recorder
{
public:
    explicit Forcing(const Recorder& engine) : m_engine(engine) {}

    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override
    {
        Recorder::Stage(stage, channel, index, values, count);
        Force(stage, channel, index, const_cast<float*>(values), count);
    }
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
               std::uint32_t count) override
    {
        Recorder::Stage(stage, channel, index, values, count);
        Force(stage, channel, index, const_cast<double*>(values), count);
    }

private:
    template <typename T>
    void Force(std::string_view stage, std::uint32_t channel, std::uint32_t index, T* values, std::uint32_t count)
    {
        // Scalars the reference keeps in locals, and the mixed spectrum, which is the output.
        if (stage.ends_with(kLevel) || stage.ends_with(kThreshold) || stage == kMix)
            return;
        const Key key{std::string(stage), channel, index};
        const std::size_t call = GetCalls().at(key).size() - 1;
        const auto found = m_engine.GetCalls().find(key);
        if (found == m_engine.GetCalls().end() || call >= found->second.size() || found->second[call].size() != count)
            return;
        for (std::uint32_t k = 0; k < count; ++k)
            values[k] = static_cast<T>(found->second[call][k]);
    }

    const Recorder& m_engine;
};

struct Difference
{
    std::size_t firstCall = SIZE_MAX; // the first call off by more than the tolerance
    double worst = 0.0;               // largest |a - b| / (|b| + scale)
    std::size_t call = 0;
    std::size_t element = 0;
    double engine = 0.0;
    double reference = 0.0;
};

// The worst relative difference of one stage, each value measured against itself plus a hundredth
// of the largest magnitude of its call, so that values near 0 compare by their frame's size.
// A scalar stage (one value a call, such as the level of a running filter) compares by the largest
// magnitude of all its calls. A row's gain above 1 never reaches the repair (the minimum over the
// rows starts at 1), so row gains compare clamped to 1.
Difference Compare(const std::vector<std::vector<double>>& engine, const std::vector<std::vector<double>>& reference,
                   double tolerance, bool gains)
{
    double stageScale = 1e-30;
    for (const auto& call : reference)
        for (double v : call)
            stageScale = std::max(stageScale, std::fabs(v));
    const auto value = [gains](double v) { return gains ? std::min(v, 1.0) : v; };
    Difference difference;
    for (std::size_t n = 0; n < std::min(engine.size(), reference.size()); ++n) {
        double scale = 1e-30;
        for (double v : reference[n])
            scale = std::max(scale, std::fabs(value(v)));
        if (reference[n].size() == 1)
            scale = stageScale;
        for (std::size_t k = 0; k < std::min(engine[n].size(), reference[n].size()); ++k) {
            const double a = value(engine[n][k]);
            const double b = value(reference[n][k]);
            const double relative = std::isfinite(a) && std::isfinite(b)
                                        ? std::fabs(a - b) / (std::fabs(b) + 1e-2 * scale)
                                        : (a == b ? 0.0 : 1e30);
            if (relative > tolerance)
                difference.firstCall = std::min(difference.firstCall, n);
            if (relative > difference.worst) {
                difference.worst = relative;
                difference.call = n;
                difference.element = k;
                difference.engine = a;
                difference.reference = b;
            }
        }
    }
    return difference;
}

std::string Describe(const Recorder::Key& key)
{
    std::ostringstream text;
    text << std::get<0>(key) << " channel " << std::get<1>(key) << " index " << std::get<2>(key);
    return text.str();
}

void ExpectAgreement(const Recorder& engine, const Recorder& reference, double tolerance)
{
    for (const auto& [key, calls] : reference.GetCalls()) {
        const auto found = engine.GetCalls().find(key);
        ASSERT_NE(found, engine.GetCalls().end()) << "the engine never reports " << Describe(key);
        EXPECT_EQ(found->second.size(), calls.size()) << "calls of " << Describe(key);
        const bool gains = std::get<0>(key).ends_with(DSP::DecrackleProbe::kRowGain);
        const Difference difference = Compare(found->second, calls, tolerance, gains);
        EXPECT_LT(difference.worst, tolerance)
            << Describe(key) << ": first off at call " << difference.firstCall << "; worst at call " << difference.call
            << ", value " << difference.element << ": engine " << difference.engine << ", reference "
            << difference.reference;
    }
    for (const auto& [key, calls] : engine.GetCalls())
        EXPECT_TRUE(reference.GetCalls().count(key) != 0) << "the reference never reports " << Describe(key);
}

// A harmonic tone with noise and crackle: every stage sees quiet and loud frames and clicks.
Signal Fixture(float rate, std::uint32_t channels, float seconds)
{
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    Signal signal = DecrackleTest::HarmonicSignal(rate, channels, frames);
    const Signal noise = DecrackleTest::Noise(channels, frames, 0.2f, 5);
    for (std::uint32_t c = 0; c < channels; ++c)
        for (std::uint32_t n = 0; n < frames; ++n)
            signal[c][n] = signal[c][n] * 0.5f + noise[c][n];
    return DecrackleTest::AddCrackle(signal, rate, 400.0, 0.4f, 11);
}

struct Case
{
    std::uint32_t quality;
    float rate;
    std::uint32_t channels;
};

class ReferenceComparison : public testing::TestWithParam<Case>
{
};

TEST_P(ReferenceComparison, EveryStageAgreesWithTheReference)
{
    const Case param = GetParam();
    Util::DenormalGuard guard;
    const Signal input = Fixture(param.rate, param.channels, 1.0f);

    Recorder engineStages;
    MRDecrackle engine(&SerialQueue());
    engine.Configure(param.quality);
    engine.Init(param.channels, param.rate, kMaxBlock);
    engine.SetLevelSettings(false, 7.0f, 3.0f);
    engine.SetProbe(&engineStages);
    std::vector<std::unique_ptr<LevelTag>> engineTags;
    for (const auto& level : engine.GetLevels()) {
        engineTags.push_back(std::make_unique<LevelTag>(engineStages, engineTags.size()));
        level->SetProbe(engineTags.back().get());
    }

    Forcing referenceStages(engineStages);
    Reference::Engine reference(param.quality, param.channels, param.rate, kMaxBlock);
    reference.SetParameters(7.0f, 3.0f, false);
    reference.SetProbe(&referenceStages);
    std::vector<std::unique_ptr<LevelTag>> referenceTags;
    for (std::uint32_t l = 0; l < reference.GetLevelCount(); ++l) {
        referenceTags.push_back(std::make_unique<LevelTag>(referenceStages, l));
        reference.GetLevel(l).SetProbe(referenceTags.back().get());
    }

    ASSERT_EQ(engine.GetDelay(), reference.GetDelay());
    ASSERT_EQ(engine.GetHop(), reference.GetHop());
    const Signal engineOut = DecrackleTest::RunThrough(engine, input);
    // The last chunk's levels may still be pending: their stages come once it is done.
    engine.CompleteChunk();

    Signal referenceOut = input;
    std::vector<float*> pointers;
    for (auto& channel : referenceOut)
        pointers.push_back(channel.data());
    const std::uint32_t hop = reference.GetHop();
    for (std::size_t start = 0; start + hop <= input[0].size(); start += hop) {
        std::vector<float*> at;
        for (float* p : pointers)
            at.push_back(p + start);
        reference.Process(at.data(), hop, at.data());
    }

    ExpectAgreement(engineStages, referenceStages, 1e-3);
    double difference = 0.0;
    double signal = 0.0;
    for (std::uint32_t c = 0; c < param.channels; ++c) {
        for (std::size_t n = 0; n < engineOut[c].size(); ++n) {
            const double e = static_cast<double>(engineOut[c][n]) - referenceOut[c][n];
            difference += e * e;
            signal += static_cast<double>(referenceOut[c][n]) * referenceOut[c][n];
        }
    }
    const double db = 10.0 * std::log10(std::max(difference, 1e-300) / std::max(signal, 1e-300));
    std::printf("[ figures  ] %s at %.0f Hz: output differs from the reference by %.1f dB\n",
                kQualityNames[param.quality], param.rate, db);
    EXPECT_LT(db, -90.0);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (std::uint32_t quality : {0u, 1u, 2u})
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            cases.push_back({quality, rate, rate == 48000.0f ? 2u : 1u});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rates, ReferenceComparison, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(kQualityNames[info.param.quality]) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate)) + "Hz";
                         });

// Clicks under a quiet tone (-40 dB): the share of the clicks' energy that comes out, the run with
// clicks minus the run without, by the engine and by the reference. Their predictors are estimated
// from values that differ in the last bits, so the two agree closely but not exactly.
class QuietToneClicks : public testing::TestWithParam<std::uint32_t>
{
};

TEST_P(QuietToneClicks, AreRemovedAsTheReferenceRemovesThem)
{
    constexpr float kRate = 48000.0f;
    constexpr std::uint32_t kFrames = 2 * 48000;
    Signal tone(1, std::vector<float>(kFrames));
    for (std::uint32_t n = 0; n < kFrames; ++n)
        tone[0][n] = 0.01f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(n) / kRate);
    Signal clicked = tone;
    for (std::uint32_t at = 24000; at + 100 < kFrames; at += 11000 + (at % 977))
        clicked[0][at] += 0.3f;
    const auto run = [&](Reference::Engine& processor, Signal signal) {
        const std::uint32_t hop = processor.GetHop();
        for (std::size_t start = 0; start + hop <= signal[0].size(); start += hop) {
            float* at = signal[0].data() + start;
            processor.Process(&at, hop, &at);
        }
        return signal;
    };
    const auto kept = [&](const Signal& withClicks, const Signal& without) {
        double residue = 0.0;
        double clicks = 0.0;
        for (std::uint32_t n = 0; n < kFrames; ++n) {
            const double e = static_cast<double>(withClicks[0][n]) - without[0][n];
            const double c = static_cast<double>(clicked[0][n]) - tone[0][n];
            residue += e * e;
            clicks += c * c;
        }
        return 10.0 * std::log10(std::max(residue, 1e-300) / clicks);
    };
    {
        const std::uint32_t quality = GetParam();
        Util::DenormalGuard guard;
        MRDecrackle engine(&SerialQueue());
        engine.Configure(quality);
        engine.Init(1, kRate, kMaxBlock);
        engine.SetLevelSettings(false, 5.0f, 0.0f);
        const Signal engineClicked = DecrackleTest::RunThrough(engine, clicked);
        engine.Reset();
        const double engineKept = kept(engineClicked, DecrackleTest::RunThrough(engine, tone));
        Reference::Engine reference(quality, 1, kRate, kMaxBlock);
        reference.SetParameters(5.0f, 0.0f, false);
        const Signal referenceClicked = run(reference, clicked);
        reference.Reset();
        const double referenceKept = kept(referenceClicked, run(reference, tone));
        std::printf("[ figures  ] %s: clicks under a -40 dB tone keep %.1f dB (engine), %.1f dB (reference)\n",
                    kQualityNames[quality], engineKept, referenceKept);
        EXPECT_NEAR(engineKept, referenceKept, 1.0) << kQualityNames[quality];
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, QuietToneClicks, testing::Values(0u, 1u, 2u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) { return kQualityNames[info.param]; });

} // namespace
