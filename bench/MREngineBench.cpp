// Cost of the multi-resolution engine per second of stereo audio at 48 kHz, with levels that only
// pass their input through, so that the engine's own share of the de-crackle cost is known.
// "x_realtime" is audio seconds processed per CPU second.
//
// BM_EngineFixedSpectra: the levels hand over one fixed power row per hop (no analysis of their
// own): the engine alone. BM_EngineAnalysedSpectra: the levels analyse their input as a level does.
// Args {levels, hop divisor}: {6, 4} is the Low set (from 0.05 s), {7, 8} the Medium and High set
// (from 0.1 s).

#include "dsp/decrackle/ProcessMR.h"

#include "tests/decrackle/PassThroughLevel.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBlock = 8192; // the largest piece the element hands the engine

void RunEngine(benchmark::State& state, DecrackleTest::Spectra spectra)
{
    const auto levels = static_cast<std::uint32_t>(state.range(0));
    const auto divisor = static_cast<std::uint32_t>(state.range(1));
    const float window = levels == 6 ? 0.05f : 0.1f;
    Util::TaskQueue queue(true);
    DecrackleTest::PassThroughEngine engine({"bench", levels, divisor, spectra, window}, &queue);
    engine.Init(kChannels, kRate, kBlock);
    const std::uint32_t count = kBlock / engine.GetHop() * engine.GetHop();

    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> audio(kChannels, std::vector<float>(count));
    std::vector<float*> pointers;
    for (auto& channel : audio) {
        for (float& x : channel)
            x = noise(random);
        pointers.push_back(channel.data());
    }
    Util::DenormalGuard guard;
    for (auto _ : state) {
        engine.Process(pointers.data(), count, pointers.data(), 0, 0);
        benchmark::DoNotOptimize(audio[0][0]);
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count / kRate, benchmark::Counter::kIsRate);
}

void BM_EngineFixedSpectra(benchmark::State& state)
{
    RunEngine(state, DecrackleTest::Spectra::Fixed);
}

void BM_EngineAnalysedSpectra(benchmark::State& state)
{
    RunEngine(state, DecrackleTest::Spectra::Analysed);
}

BENCHMARK(BM_EngineFixedSpectra)->Args({6, 4})->Args({7, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAnalysedSpectra)->Args({6, 4})->Args({7, 8})->Unit(benchmark::kMillisecond);

} // namespace
