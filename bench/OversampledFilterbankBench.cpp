// Cost of the oversampled filter bank per second of stereo audio at 48 kHz, called once per hop as
// the de-crackle engine and its levels call it. "x_realtime" is audio seconds processed per second.
//
// BM_FilterbankRoundTrip: one bank, analysis and synthesis, args {fftSize, hop, window}.
// BM_EngineMixingBanks: the engine's mixing, one analysis per level and one synthesis per hop,
// args {levels, hop, window} on the common size 128.

#include "dsp/decrackle/OversampledFilterbank.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kRate = 48000;
constexpr std::int32_t kChannels = 2;
constexpr std::int32_t kChunk = 512; // the engine's block at 48 kHz for every quality
constexpr std::int32_t kMixingSize = 128;

// One channel-pointer set over per-channel storage; moves keep the pointers valid, copies would not.
struct Buffers
{
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
    Buffers(Buffers&&) noexcept = default;

    Buffers(std::int32_t floats, float amplitude)
        : storage(kChannels, std::vector<float>(static_cast<std::size_t>(floats)))
    {
        std::mt19937 random(17);
        std::uniform_real_distribution<float> noise(-amplitude, amplitude);
        for (auto& channel : storage) {
            for (float& x : channel)
                x = noise(random);
            pointers.push_back(channel.data());
        }
    }

    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
};

DSP::OversampledFilterbank MakeBank(std::int32_t fftSize, std::int32_t hop, float window)
{
    DSP::OversampledFilterbank bank;
    bank.Init(kChannels, kRate, kChunk);
    bank.Setup(fftSize, hop, window);
    return bank;
}

void CountAudio(benchmark::State& state)
{
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChunk / kRate, benchmark::Counter::kIsRate);
}

void BM_FilterbankRoundTrip(benchmark::State& state)
{
    const auto fftSize = static_cast<std::int32_t>(state.range(0));
    const auto hop = static_cast<std::int32_t>(state.range(1));
    DSP::OversampledFilterbank bank = MakeBank(fftSize, hop, static_cast<float>(state.range(2)));
    Buffers in(kChunk, 1.0f);
    Buffers out(kChunk, 0.0f);
    Buffers spectra(bank.GetFrameFloats(), 0.0f);
    for (auto _ : state) {
        for (std::int32_t at = 0; at < kChunk; at += hop) {
            bank.Analyze(in.pointers.data(), hop, spectra.pointers.data(), at, 0);
            bank.Synthesize(out.pointers.data(), hop, spectra.pointers.data(), at, 0);
        }
        benchmark::ClobberMemory();
    }
    CountAudio(state);
}

void BM_EngineMixingBanks(benchmark::State& state)
{
    const auto levels = static_cast<std::int32_t>(state.range(0));
    const auto hop = static_cast<std::int32_t>(state.range(1));
    const auto window = static_cast<float>(state.range(2));
    std::vector<DSP::OversampledFilterbank> banks(levels, MakeBank(kMixingSize, hop, window));
    Buffers in(kChunk, 1.0f);
    Buffers out(kChunk, 0.0f);
    std::vector<Buffers> spectra;
    for (std::int32_t l = 0; l < levels; ++l)
        spectra.emplace_back(kMixingSize + 2, 0.0f);
    for (auto _ : state) {
        for (std::int32_t at = 0; at < kChunk; at += hop) {
            for (std::int32_t l = 0; l < levels; ++l)
                banks[l].Analyze(in.pointers.data(), hop, spectra[l].pointers.data(), at, 0);
            banks[0].Synthesize(out.pointers.data(), hop, spectra[0].pointers.data(), at, 0);
        }
        benchmark::ClobberMemory();
    }
    CountAudio(state);
}

constexpr std::int64_t kHann = -1;
constexpr std::int64_t kBlackman = -2;
constexpr std::int64_t kKbd = 5;

} // namespace

// The mixing banks (Medium and High: 128/16 Blackman; Low: 128/32 Hann), the largest and smallest
// level banks of both base windows, and the Kaiser-Bessel-derived shape.
BENCHMARK(BM_FilterbankRoundTrip)
    ->Args({128, 16, kBlackman})
    ->Args({128, 32, kHann})
    ->Args({4096, 512, kBlackman})
    ->Args({64, 8, kBlackman})
    ->Args({2048, 512, kHann})
    ->Args({64, 16, kHann})
    ->Args({128, 64, kKbd});
BENCHMARK(BM_EngineMixingBanks)->Args({7, 16, kBlackman})->Args({6, 32, kHann});
