// The linear-prediction excitation of the detecting de-crackle levels at 48 kHz, Medium quality,
// stereo: one value per call and band series, as a level feeds it once per hop. Each iteration is one
// second of audio; "x_realtime" is audio seconds processed per second.

#include "dsp/decrackle/Excitation.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/DenormalGuard.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Level
{
    float windowSeconds;
    float frameRate;      // 48000 / hop
    std::uint32_t series; // channels × bands
};

// 6.25, 3.125 and 1.5625 ms: hops 32, 16 and 8 samples, 12, 9 and 7 bands per channel.
const Level kLevels[] = {{0.00625f, 1500.0f, 2 * 12}, {0.003125f, 3000.0f, 2 * 9}, {0.0015625f, 6000.0f, 2 * 7}};

void BM_ExcitationPerAudioSecond(benchmark::State& state)
{
    const Level& level = kLevels[state.range(0)];
    DSP::Excitation excitation;
    excitation.Configure(level.series, level.frameRate, 1);
    const float q4 = std::pow(level.windowSeconds / 0.003f, 0.25f);
    excitation.Setup(0.1f * q4, static_cast<std::uint32_t>(DSP::RoundHalfAway(0.15f / level.windowSeconds)),
                     0.01f * q4);

    // Band envelopes: a positive level with noise, as band means of root magnitudes are.
    const auto frames = static_cast<std::uint32_t>(level.frameRate);
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    std::vector<std::vector<float>> inputs(level.series, std::vector<float>(frames));
    for (auto& row : inputs)
        for (float& v : row)
            v = 1.0f + noise(engine);
    std::vector<std::vector<float>> outputs(level.series, std::vector<float>(frames));
    std::vector<const float*> in(level.series);
    std::vector<float*> out(level.series);

    Util::DenormalGuard guard;
    for (auto _ : state) {
        for (std::uint32_t t = 0; t < frames; ++t) {
            for (std::uint32_t r = 0; r < level.series; ++r) {
                in[r] = inputs[r].data() + t;
                out[r] = outputs[r].data() + t;
            }
            excitation.Process(in.data(), 1, out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(level.windowSeconds * 1000.0f) + " ms");
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ExcitationPerAudioSecond)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
