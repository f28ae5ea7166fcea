// Kernels of block processing: the real FFT round trip and the complex multiply-accumulate of the
// partitioned convolution. Times are per call.

#include "qvbase/util/KitFFT.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

struct AlignedFree
{
    void operator()(float* p) const { Util::AlignedFree(p); }
};
using FloatBlock = std::unique_ptr<float[], AlignedFree>;

FloatBlock RandomFloats(std::size_t count, unsigned seed)
{
    FloatBlock block(Util::AlignedAllocFloat(static_cast<std::uint32_t>(count)));
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i)
        block[i] = dist(engine);
    return block;
}

int OrderOf(std::int64_t size)
{
    int order = 0;
    while ((std::int64_t{1} << order) < size)
        ++order;
    return order;
}

// One forward and one inverse transform of N points.
void BM_RealFFTForwardInverse(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    IPP::FFTState_Float* raw = nullptr;
    Util::FFT::InitSpec(&raw, OrderOf(state.range(0)));
    Util::FFT::RealSpecPtr setup(raw);
    std::int32_t bytes = 0;
    Util::FFT::GetBufferSize(setup.get(), &bytes);
    std::vector<std::uint8_t> work(static_cast<std::size_t>(bytes));
    FloatBlock time = RandomFloats(n, 1);
    FloatBlock spectrum = RandomFloats(n + 2, 2);

    for (auto _ : state) {
        Util::FFT::ForwardReal(time.get(), spectrum.get(), setup.get(), work.data());
        Util::FFT::InverseReal(spectrum.get(), time.get(), setup.get(), work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RealFFTForwardInverse)->RangeMultiplier(2)->Range(64, 8192);

// destination += a × b over the N/2 + 1 complex bins of an N-point spectrum.
void BM_AddProductComplex(benchmark::State& state)
{
    const std::uint32_t bins = static_cast<std::uint32_t>(state.range(0) / 2 + 1);
    FloatBlock a = RandomFloats(2 * bins, 3);
    FloatBlock b = RandomFloats(2 * bins, 4);
    FloatBlock accumulator = RandomFloats(2 * bins, 5);

    for (auto _ : state) {
        Util::AddProductComplex(bins, a.get(), b.get(), accumulator.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bins);
}
BENCHMARK(BM_AddProductComplex)->RangeMultiplier(2)->Range(64, 8192);

} // namespace
