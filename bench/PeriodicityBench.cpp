// The periodicity measure of the three detecting levels and the running Hann smoothers, stereo at
// 48 kHz, High quality. One iteration processes one second of audio: the time per iteration is
// the cost per processed second, and x_realtime how many seconds are processed per second.

#include "dsp/decrackle/SmPeriodicity.h"
#include "plugincore/dsp/RunningHanns.h"
#include "qvbase/util/DenormalGuard.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kRowWidth = 7;

struct Level
{
    std::uint32_t hop;
    float windowSeconds;
    std::uint32_t bands;
};

// 6.25, 3.125 and 1.5625 ms.
constexpr Level kLevels[] = {{32, 0.00625f, 12}, {16, 0.003125f, 9}, {8, 0.0015625f, 7}};

// One second of band levels per row: a noisy floor with random clicks, and a click train on every
// other row.
std::vector<std::vector<float>> BandLevels(std::uint32_t rows, std::uint32_t values)
{
    std::mt19937 engine(17);
    std::uniform_real_distribution<float> noise(0.0f, 0.02f);
    std::uniform_int_distribution<int> click(0, 19);
    std::vector<std::vector<float>> levels(rows, std::vector<float>(values));
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t t = 0; t < values; ++t) {
            const bool train = r % 2 == 0 && t % 37 == 0;
            levels[r][t] = 0.1f + noise(engine) + (train || click(engine) == 0 ? 1.0f : 0.0f);
        }
    }
    return levels;
}

void SetRealtimeCounter(benchmark::State& state)
{
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SmPeriodicityLevel(benchmark::State& state)
{
    const Level& level = kLevels[state.range(0)];
    const std::uint32_t rows = kChannels * level.bands;
    const auto values = static_cast<std::uint32_t>(kSampleRate) / level.hop;
    SmPeriodicity tracker;
    tracker.ConfigureLevel(rows,
                           SmPeriodicity::LevelParams::For(kSampleRate, level.hop, level.windowSeconds, kRowWidth));
    const std::vector<std::vector<float>> levels = BandLevels(rows, values);
    std::vector<float> periodicity(rows);
    std::vector<const float*> inputs(rows);
    std::vector<float*> outputs(rows);
    Util::DenormalGuard guard;

    for (auto _ : state) {
        // One value per row per hop, as a level hands them over.
        for (std::uint32_t t = 0; t < values; ++t) {
            for (std::uint32_t r = 0; r < rows; ++r) {
                inputs[r] = &levels[r][t];
                outputs[r] = &periodicity[r];
            }
            tracker.Process(inputs.data(), 1, outputs.data(), 0);
        }
        benchmark::DoNotOptimize(periodicity.data());
    }
    SetRealtimeCounter(state);
}
BENCHMARK(BM_SmPeriodicityLevel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A bank of one filter per bin and channel of the 3.125 ms level (65 bins), fed once per hop.
void BM_RunningHannsBank(benchmark::State& state)
{
    constexpr std::uint32_t kHop = 16;
    constexpr std::uint32_t kBins = 65;
    const auto halfWidth = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t filters = kChannels * kBins;
    const auto hops = static_cast<std::uint32_t>(kSampleRate) / kHop;
    RunningHanns<float> bank;
    bank.Setup(filters, halfWidth, 0.0f);
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> source(filters);
    for (float& value : source)
        value = dist(engine);
    std::vector<float> destination(filters);
    Util::DenormalGuard guard;

    for (auto _ : state) {
        for (std::uint32_t h = 0; h < hops; ++h) {
            bank.Process(source.data(), destination.data());
            source[h % filters] = destination[(h * 7) % filters];
        }
        benchmark::DoNotOptimize(destination.data());
    }
    SetRealtimeCounter(state);
}
BENCHMARK(BM_RunningHannsBank)->Arg(2)->Arg(17)->Arg(169)->Unit(benchmark::kMicrosecond);

} // namespace
