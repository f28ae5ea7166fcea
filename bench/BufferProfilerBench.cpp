// The buffer profiler's cost per block on the processing thread: one begin and one end, with the log and
// the dropout test active. Reports the mean and, as counters, the worst single block and the 99.9th
// percentile, which matter more than the mean on a real-time thread.

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/ProfilerRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

void BM_BufferProfilerBlock(benchmark::State& state)
{
    DSP::ProfilerRegistry::Settings settings;
    settings.logging = state.range(0) != 0;
    settings.alerts = true;
    DSP::ProfilerRegistry registry(settings);
    DSP::BufferProfiler profiler(String("Plugin"), {}, 44100.0f, {}, registry);
    std::vector<double> blockNs;
    blockNs.reserve(1 << 20);
    std::uint64_t blocks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        profiler.BeginBuffer(512, true);
        profiler.EndBuffer();
        const auto end = std::chrono::steady_clock::now();
        if (blockNs.size() < blockNs.capacity())
            blockNs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        // A full log stops appending; clear it now and then so that the append stays measured.
        if (++blocks % DSP::BufferProfiler::kLogCapacity == 0)
            registry.ClearAllLogs();
    }
    if (blockNs.empty())
        return;
    std::sort(blockNs.begin(), blockNs.end());
    state.counters["worst_ns"] = blockNs.back();
    state.counters["p999_ns"] = blockNs[blockNs.size() * 999 / 1000];
    state.counters["median_ns"] = blockNs[blockNs.size() / 2];
}
BENCHMARK(BM_BufferProfilerBlock)->Arg(1)->Arg(0)->ArgName("logging");

} // namespace
