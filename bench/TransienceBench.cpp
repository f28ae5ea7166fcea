// The transience measure at 48 kHz as the engine drives it: a 10 ms window at hop = size / 2, one
// analysed channel, blocks of 4096 frames; optionally the band values interpolated to the 129 bins of a
// 256-point spectrum. "x_realtime" is seconds of audio measured per second; "s_per_s" its inverse, the
// cost of one processed second.

#include "dsp/decrackle/Transience.h"

#include "qvbase/util/DenormalGuard.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kBlock = 4096;
constexpr std::uint32_t kTargetFFTSize = 256;

void BM_TransienceMeasure(benchmark::State& state)
{
    const std::uint32_t channels = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t perChannel = static_cast<std::uint32_t>(state.range(1));
    const bool toBins = state.range(2) != 0;
    Util::DenormalGuard guard;

    DSP::Transience transience;
    transience.Setup(channels, kRate, kBlock, 0.01f, 0.001f, 2, perChannel);
    transience.SetBinMap(kTargetFFTSize);
    const std::uint32_t frames = kBlock / transience.GetHop();
    const std::uint32_t bands = transience.GetBandCount();
    const std::uint32_t bins = kTargetFFTSize / 2 + 1;

    std::vector<std::vector<float>> input(channels, std::vector<float>(kBlock));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (auto& channel : input)
        for (float& v : channel)
            v = uniform(random);
    std::vector<const float*> in;
    for (const auto& channel : input)
        in.push_back(channel.data());

    std::vector<float> global(frames), bandValues(frames * bands), binValues(frames * bins);
    std::vector<float*> bandRows, binRows;
    for (std::uint32_t m = 0; m < frames; ++m) {
        bandRows.push_back(bandValues.data() + m * bands);
        binRows.push_back(binValues.data() + m * bins);
    }

    for (auto _ : state) {
        transience.Measure(in.data(), kBlock, 0, global.data(), bandRows.data());
        if (toBins)
            transience.BandsToBins(bandRows.data(), binRows.data(), frames);
        benchmark::DoNotOptimize(global.data());
        benchmark::DoNotOptimize(binValues.data());
    }
    const double seconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// {channels, per channel, interpolate to bins}
BENCHMARK(BM_TransienceMeasure)
    ->ArgNames({"channels", "perChannel", "toBins"})
    ->Args({1, 0, 0})
    ->Args({2, 0, 1})
    ->Args({2, 1, 0});
