// The de-crackle engine as the element drives it: stereo, one thread, blocks of the engine's hop,
// in place, at 44.1, 48 and 96 kHz for Low, Medium and High, on a harmonic tone with crackle. Each
// iteration is one second of audio; "x_realtime" is audio seconds processed per CPU second.

#include "dsp/decrackle/MRDecrackle.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kMaxBlock = 8192;
constexpr float kStrengthValue = 5.0f;
const char* const kQualityNames[] = {"Low", "Medium", "High"};

// One second of a 220 Hz tone with harmonics and about 300 short impulses per second.
std::vector<std::vector<float>> TestSecond(float sampleRate)
{
    const auto frames = static_cast<std::size_t>(sampleRate);
    std::vector<std::vector<float>> signal(kChannels, std::vector<float>(frames));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (std::uint32_t c = 0; c < kChannels; ++c) {
        for (std::size_t n = 0; n < frames; ++n) {
            double sum = 0.0;
            for (int h = 1; h <= 6; ++h)
                sum += std::sin(2.0 * std::numbers::pi * 220.0 * (c + 1) * h * n / sampleRate) / h;
            signal[c][n] = static_cast<float>(0.25 * sum);
            if (uniform(random) < 300.0f / sampleRate)
                signal[c][n] += uniform(random) < 0.5f ? 0.4f : -0.4f;
        }
    }
    return signal;
}

void BM_Decrackle(benchmark::State& state)
{
    const auto sampleRate = static_cast<float>(state.range(0));
    const auto quality = static_cast<std::uint32_t>(state.range(1));
    Util::TaskQueue queue(true);
    MRDecrackle engine(&queue);
    engine.Configure(quality);
    engine.Init(kChannels, sampleRate, kMaxBlock);
    engine.SetLevelSettings(false, kStrengthValue, 0.0f);

    const std::vector<std::vector<float>> second = TestSecond(sampleRate);
    std::vector<std::vector<float>> buffer = second;
    const std::uint32_t hop = engine.GetHop();
    const std::size_t frames = second[0].size() / hop * hop;
    std::vector<float*> pointers(kChannels);

    Util::DenormalGuard guard;
    for (auto _ : state) {
        state.PauseTiming();
        buffer = second;
        state.ResumeTiming();
        for (std::size_t start = 0; start < frames; start += hop) {
            for (std::uint32_t c = 0; c < kChannels; ++c)
                pointers[c] = buffer[c].data() + start;
            engine.Process(pointers.data(), hop, pointers.data(), 0, 0);
        }
        benchmark::ClobberMemory();
    }
    const double seconds = static_cast<double>(frames) / sampleRate;
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(kQualityNames[quality]) + " " + std::to_string(state.range(0)) + " Hz stereo");
}

} // namespace

BENCHMARK(BM_Decrackle)
    ->ArgsProduct({{44100, 48000, 96000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
