// The LV2 plug-in's run() in a host on liblilv, as a real-time host calls it: the stereo plug-in at
// 48 kHz, blocks of range(1) frames paced in real time, on chords over noise with crackle. Every run()
// is timed on the calling thread's wall clock; "worst_run_us" and "p99_run_us" stand beside "block_us",
// the block's period, which no run() may reach.
//
//   BM_Lv2RunAfterActivation  range(0) = quality (0 Low, 1 Medium, 2 High) set before activation, as
//                             a session sets it: "activate_ms" is the activation (where the engine is
//                             built), then 3 s of runs from the first one on ("first_run_us" apart)
//   BM_Lv2RunWhileQualityCycles  activated at Low, Quality set to High, Medium, Low, High... every
//                             0.5 s of audio while it plays, for 6 s: "latency_changes" counts the
//                             hand-overs the latency port showed
//
// The instances' settings go to a temporary database, never to the user's.

#include "InstanceTesting.h"
#include "lv2/support/Lv2TestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr double kMicroseconds = 1e6;
constexpr double kSteadySeconds = 3.0;
constexpr double kCycleSeconds = 6.0;
constexpr double kChangeSeconds = 0.5;
constexpr float kCycle[] = {2.0f, 1.0f, 0.0f}; // High, Medium, Low, again and again after Low

// Music with crackle, ten seconds, looped.
std::vector<float> Clip(std::uint32_t channel)
{
    const auto frames = static_cast<std::size_t>(10 * kRate);
    std::vector<float> samples(frames);
    std::uint32_t noise = 12345 + channel;
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = double(n) / kRate;
        double sample = 0.2 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                        0.1 * std::sin(2.0 * std::numbers::pi * 331.0 * (channel + 1) * t);
        noise = noise * 1664525u + 1013904223u;
        sample += 0.01 * (double(noise >> 8) / double(1u << 24) - 0.5);
        if ((noise >> 24) == 7)
            sample += ((noise >> 8) & 1) ? 0.6 : -0.6;
        samples[n] = float(sample);
    }
    return samples;
}

// One stereo instance of the tests' host, its buffers connected once.
class Instance
{
public:
    Instance(float quality, std::uint32_t block) : m_plugin(kStereoUri, kRate, Options(quality)), m_block(block)
    {
        m_plugin.ConnectSilence(block);
        for (std::uint32_t channel = 0; channel < m_plugin.GetChannels(); ++channel)
            m_clip.push_back(Clip(channel));
        const Clock::time_point start = Clock::now();
        m_plugin.Activate();
        m_activationSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }

    double GetActivationSeconds() const { return m_activationSeconds; }
    void SetQuality(float quality) { m_plugin.SetControl("quality", quality); }
    float GetLatency() const { return m_plugin.GetLatency(); }

    // Fills the inputs with the next block of the clip and answers the run's wall time.
    double Run()
    {
        Lv2Test::Channels& inputs = m_plugin.GetInputBuffers();
        for (std::size_t channel = 0; channel < inputs.size(); ++channel) {
            for (std::uint32_t n = 0; n < m_block; ++n)
                inputs[channel][n] = m_clip[channel][(m_position + n) % m_clip[channel].size()];
        }
        m_position += m_block;
        const Clock::time_point start = Clock::now();
        m_plugin.Run(m_block);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    static Lv2Test::TestPlugin::Options Options(float quality)
    {
        Lv2Test::TestPlugin::Options options;
        options.controls = {{"quality", quality}};
        options.activate = false;
        return options;
    }

    Lv2Test::TestPlugin m_plugin;
    std::uint32_t m_block;
    std::vector<std::vector<float>> m_clip;
    std::size_t m_position = 0;
    double m_activationSeconds = 0.0;
};

// Runs paced in real time: each block starts one period after the one before (at once when late).
class Pacer
{
public:
    explicit Pacer(std::uint32_t block)
        : m_period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(block / kRate))),
          m_next(Clock::now())
    {
    }
    void Wait()
    {
        std::this_thread::sleep_until(m_next);
        m_next = std::max(m_next + m_period, Clock::now());
    }

private:
    Clock::duration m_period;
    Clock::time_point m_next;
};

void SetRunCounters(benchmark::State& state, std::vector<double> times, std::uint32_t block)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const auto p99 = std::min(times.size() - 1, std::size_t(std::ceil(0.99 * double(times.size()))) - 1);
    const double period = block / kRate;
    state.counters["worst_run_us"] = times.back() * kMicroseconds;
    state.counters["p99_run_us"] = times[p99] * kMicroseconds;
    state.counters["block_us"] = period * kMicroseconds;
    state.counters["runs_over_block"] =
        double(std::count_if(times.begin(), times.end(), [&](double t) { return t >= period; }));
}

std::string QualityName(float quality)
{
    static const char* const kNames[] = {"Low", "Medium", "High"};
    return kNames[std::clamp(int(quality), 0, 2)];
}

void BM_Lv2RunAfterActivation(benchmark::State& state)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    const auto quality = float(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    const auto runs = static_cast<std::size_t>(kSteadySeconds * kRate / block);
    std::vector<double> times;
    double activation = 0.0;
    double first = 0.0;
    for (auto _ : state) {
        Instance instance(quality, block);
        activation = std::max(activation, instance.GetActivationSeconds());
        Pacer pacer(block);
        for (std::size_t run = 0; run < runs; ++run) {
            pacer.Wait();
            times.push_back(instance.Run());
            if (run == 0)
                first = std::max(first, times.back());
        }
    }
    SetRunCounters(state, times, block);
    state.counters["activate_ms"] = activation * 1e3;
    state.counters["first_run_us"] = first * kMicroseconds;
    state.SetLabel(QualityName(quality) + " set before activation, blocks of " + std::to_string(block));
}

void BM_Lv2RunWhileQualityCycles(benchmark::State& state)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    const auto block = static_cast<std::uint32_t>(state.range(0));
    const auto runs = static_cast<std::size_t>(kCycleSeconds * kRate / block);
    const auto runsPerChange = static_cast<std::size_t>(kChangeSeconds * kRate / block);
    std::vector<double> times;
    int changes = 0;
    for (auto _ : state) {
        Instance instance(0.0f, block);
        Pacer pacer(block);
        float latency = -1.0f;
        for (std::size_t run = 0; run < runs; ++run) {
            if (run > 0 && run % runsPerChange == 0)
                instance.SetQuality(kCycle[(run / runsPerChange - 1) % std::size(kCycle)]);
            pacer.Wait();
            times.push_back(instance.Run());
            if (latency >= 0.0f && instance.GetLatency() != latency)
                ++changes;
            latency = instance.GetLatency();
        }
    }
    SetRunCounters(state, times, block);
    state.counters["latency_changes"] = changes;
    state.SetLabel("Low, then High, Medium, Low... every 0.5 s, blocks of " + std::to_string(block));
}

BENCHMARK(BM_Lv2RunAfterActivation)
    ->ArgsProduct({{0, 1, 2}, {64, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Lv2RunWhileQualityCycles)->Arg(64)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
