// Cost of the quality hand-over's fill per second of stereo audio at 48 kHz in 512-frame blocks, to
// set beside the de-crackle engine's (DecrackleBench): BM_FillRecordOnly is what every block pays (the
// input into the history), BM_FillCovering what a block pays while the fill covers the output (the
// history read at the new latency). "x_realtime" is audio seconds processed per CPU second.

#include "plugincore/dspset/EngineSwitchFill.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBlock = 512;
constexpr std::uint32_t kMaxBlock = 8192;
constexpr std::uint32_t kHighLatency = 27191; // the element's at 48 kHz, High
constexpr std::uint32_t kRamp = 480;

void RunFill(benchmark::State& state, bool covering)
{
    DSP::EngineSwitchFill fill(kChannels, kHighLatency, kMaxBlock, kRamp);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> audio(kChannels, std::vector<float>(kBlock));
    std::vector<float*> pointers;
    for (auto& channel : audio) {
        for (float& x : channel)
            x = noise(random);
        pointers.push_back(channel.data());
    }
    if (covering) {
        fill.Cover(kHighLatency, false, kHighLatency);
        while (!fill.IsCovered()) {
            fill.Record(kBlock, pointers.data());
            fill.Mix(kBlock, pointers.data());
        }
    }
    for (auto _ : state) {
        fill.Record(kBlock, pointers.data());
        fill.Mix(kBlock, pointers.data());
        benchmark::DoNotOptimize(audio[0][0]);
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_FillRecordOnly(benchmark::State& state)
{
    RunFill(state, false);
}

void BM_FillCovering(benchmark::State& state)
{
    RunFill(state, true);
}

BENCHMARK(BM_FillRecordOnly);
BENCHMARK(BM_FillCovering);

} // namespace
