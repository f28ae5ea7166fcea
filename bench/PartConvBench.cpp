// Cost of the partitioned convolvers per processed second of audio at 48 kHz, stereo, in blocks of
// 512 samples unless stated: the 8192-tap multi-stage convolver and the three-band crossover with
// each of its engines. Each iteration processes 96 blocks; "x_realtime" is audio seconds processed
// per second.

#include "dsp/decrackle/Crossover.h"
#include "dsp/decrackle/PartConv.h"
#include "qvbase/util/DenormalGuard.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRate = 48000;
constexpr std::int32_t kChannels = 2;
constexpr std::int32_t kBlocksPerIteration = 96;

std::vector<float> Noise(std::size_t frames, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = value(random);
    return samples;
}

// Noise input of one block per channel, an output of outputFrames per channel, and their pointers.
struct Buffers
{
    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    std::vector<float*> in;
    std::vector<float*> out;

    Buffers(std::int32_t block, std::int32_t outputFrames)
    {
        for (std::int32_t c = 0; c < kChannels; ++c) {
            input.push_back(Noise(static_cast<std::size_t>(block), 2 + static_cast<std::uint32_t>(c)));
            output.emplace_back(static_cast<std::size_t>(outputFrames));
        }
        for (std::int32_t c = 0; c < kChannels; ++c) {
            in.push_back(input[c].data());
            out.push_back(output[c].data());
        }
    }
};

void ReportRealtime(benchmark::State& state, std::int32_t block)
{
    const double audioSeconds = static_cast<double>(kBlocksPerIteration) * block / kRate;
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * audioSeconds, benchmark::Counter::kIsRate);
}

void BM_PartConvPerAudioSecond(benchmark::State& state)
{
    const auto block = static_cast<std::int32_t>(state.range(0));
    const auto taps = static_cast<std::int32_t>(state.range(1));
    PartConv convolver;
    convolver.Init(kChannels, kRate, block);
    std::vector<float> filter = Noise(static_cast<std::size_t>(taps), 1);
    for (std::size_t k = 0; k < filter.size(); ++k)
        filter[k] *= std::exp(-3.0f * static_cast<float>(k) / static_cast<float>(taps));
    const float* pointer = filter.data();
    convolver.SetFilter(&pointer, taps, 1);

    Buffers buffers(block, block);
    Util::DenormalGuard guard;
    for (auto _ : state) {
        for (std::int32_t b = 0; b < kBlocksPerIteration; ++b)
            convolver.Process(buffers.in.data(), block, buffers.out.data());
        benchmark::ClobberMemory();
    }
    ReportRealtime(state, block);
}

BENCHMARK(BM_PartConvPerAudioSecond)
    ->ArgNames({"block", "taps"})
    ->Args({512, 8192})
    ->Args({128, 8192})
    ->Unit(benchmark::kMillisecond);

void BM_CrossoverPerAudioSecond(benchmark::State& state)
{
    const auto kind = static_cast<Crossover::EngineKind>(state.range(0));
    const auto length = static_cast<std::int32_t>(state.range(1));
    constexpr std::int32_t kBlock = 512;
    Crossover crossover(kind);
    crossover.Init(kChannels, kRate, kBlock);
    const float edges[] = {1000.0f, 4000.0f};
    crossover.Setup(3, length, edges, static_cast<float>(kRate), 1.0f, 15.0f, true);

    Buffers buffers(kBlock, 3 * kBlock);
    Util::DenormalGuard guard;
    for (auto _ : state) {
        for (std::int32_t b = 0; b < kBlocksPerIteration; ++b)
            crossover.Process(buffers.in.data(), kBlock, buffers.out.data());
        benchmark::ClobberMemory();
    }
    static const char* const kNames[] = {"PartConvNoLock", "PartConv", "Conv"};
    state.SetLabel(std::string(kNames[kind]) + " engine, L " + std::to_string(length));
    ReportRealtime(state, kBlock);
}

BENCHMARK(BM_CrossoverPerAudioSecond)
    ->ArgNames({"engine", "L"})
    ->ArgsProduct({{0, 1, 2}, {4096, 65536}})
    ->Unit(benchmark::kMillisecond);

} // namespace
