// The whole plug-in instance, loaded from the built module and driven through PluginCoreCallback the way
// a host-format wrapper drives it (the offline host's classes: create, stream format, "Quality" by host
// index, activate, reset, process in host blocks in place, deactivate, destroy), at 48 kHz stereo on ten
// seconds of chords over noise with crackle, looped. "x_realtime" is audio seconds per CPU second. The
// throughput benchmarks run the serial engine ("EngineThreads" 0) unless they name workers: CPU per
// audio second on one core.
//
//   BM_InstanceProcess      the instance per quality, host block and "EngineThreads" (range(2): 0 serial,
//                           2 the default workers); with workers "cpu_x_realtime" counts the CPU of all
//                           threads (the work they are left after a call included), "wall_x_realtime"
//                           the wall time of the calls
//   BM_EngineWorkersCPU     a serial instance and one with the default workers, alternating in slices of
//                           the same audio: "cpu_ratio" is the median over the slices of the CPU of all
//                           threads with workers over the serial CPU, "wall_ratio" the same of wall time
//   BM_EngineAlone          the de-crackle engine fed hop by hop, as its element feeds it
//   BM_EntryPointOverhead   both, alternating in slices of 8192 frames of the same audio; "overhead_pct"
//                           is the median over the slices of the instance's CPU time per frame over the
//                           engine's, less 100 %
//   BM_ProcessCallTimes     mean and worst single process call over ten seconds after a first one, and
//                           the worst call of that first second; range(2) is "EngineThreads" (0 serial,
//                           2 the default workers)
//   BM_PacedCallTimes       the same, paced in real time as a host calls; both also give the calling
//                           thread's CPU per call ("_cpu": worst, 99th percentile, calls over the block)
//   BM_EvictedCallTimes     back-to-back calls, each chosen at random to follow a write over 8 MiB (more
//                           than a core's own caches hold, as a host's other work between blocks) or
//                           not: the mean call of each and "evicted_ratio", their ratio. range(2): 1
//                           the random choice, 0 no call evicted, 2 every call, for a cache simulator
//                           (callgrind --toggle-collect on the instance's Process) to count the misses
//                           of either kind of call
//   BM_QualityChangeCallTimes  the worst process call, paced in real time at 512-frame blocks, while the
//                           UI side changes the quality 100 times a second
//   BM_InstanceCreation     create + stream format + activate (the time a host waits), and the teardown
//   BM_InstanceMemory       range(1) instances at a time of the quality range(0), each processing a second,
//                           then freed, twenty times: the resident size after each round is freed
//                           ("rss_mib_<round>"), the most while they lived and the size before the first
//   BM_TeardownWithQueuedWrites  the teardown of an instance whose host wrote "Strength" range(0) times
//                           from its UI thread right after a block (all of them queued for the next
//                           block, within the 2.5 s the host counts as processing) and never ran the
//                           module's run loop; the time stays near the fixed teardown when releasing
//                           the queued commands is linear
//
// The settings of the instances go to a temporary database, never to the user's.

#include "HostOptions.h"
#include "HostServices.h"
#include "InstanceTesting.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "PluginParameters.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "plugincore/dsp/ChannelConfig.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/ConfigFileDatabase.h"
#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using OfflineHost::HostOptions;
using OfflineHost::HostServices;
using OfflineHost::PluginInstance;
using OfflineHost::PluginModule;
using OfflineHost::PluginParameters;

constexpr float kSampleRate = 48000.0f;
constexpr float kOtherSampleRate = 44100.0f;
constexpr std::int32_t kStereo = DSP::ChannelConfigs::kStereo;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kClipSeconds = 10;
constexpr std::uint32_t kClipFrames = kClipSeconds * static_cast<std::uint32_t>(kSampleRate);
// One unit of work of the throughput benchmarks: about a second, in slices of a multiple of every host
// block, which the overhead benchmark alternates between the engine and the instance.
constexpr std::uint32_t kSliceFrames = 2 * 4096;
constexpr std::uint32_t kChunkFrames = 6 * kSliceFrames;
constexpr std::uint32_t kMaxBlock = 8192; // the product's largest piece
constexpr std::uint32_t kWarmUpFrames = static_cast<std::uint32_t>(kSampleRate);
// The host's UI thread runs the module's due UI work about this often (the UI timer's period).
constexpr std::uint32_t kUIWorkFrames = static_cast<std::uint32_t>(kSampleRate) / 10;
// A value that makes the settings database before the first instance.
constexpr const char* kSeedRoot = "PluginInstanceBench";
constexpr const char* kSeedName = "Created";
// The plug-in's settings key and its engine-workers setting.
constexpr const char* kPluginKey = "SOFTWARE/Vendaro/WX6Dcrackle";
constexpr const char* kEngineThreadsSetting = "EngineThreads";
constexpr std::uint32_t kSerialEngine = 0;
// The instance's default number of engine workers.
constexpr std::uint32_t kDefaultEngineWorkers = 2;
// The element's defaults, which the instance keeps: strength 5, skew 0, no residual output.
constexpr float kStrengthValue = 5.0f;
const char* const kQualityNames[] = {"Low", "Medium", "High"};
constexpr double kMicroseconds = 1e6;
constexpr double kMilliseconds = 1e3;
constexpr double kPercent = 100.0;
// CPU seconds each throughput benchmark runs for at least; the overhead is a small difference of two.
constexpr double kThroughputSeconds = 3.0;
constexpr double kOverheadSeconds = 6.0;

double ProcessCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ThreadCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Waits until the process's other threads (the engine's workers finishing what a call left them) have
// used no CPU for a while, and answers the process CPU time then: a slice's CPU includes all its work.
double SettledProcessCPUSeconds()
{
    constexpr auto kPoll = std::chrono::milliseconds(2);
    // Longer than a scheduler tick, at which the CPU time of a thread running elsewhere moves.
    constexpr int kQuietPolls = 6;
    constexpr int kMaxPolls = 500;
    // This thread's own CPU moves between the two clock reads.
    constexpr double kQuietSeconds = 20e-6;
    double others = ProcessCPUSeconds() - ThreadCPUSeconds();
    for (int quiet = 0, polls = 0; quiet < kQuietPolls && polls < kMaxPolls; ++polls) {
        std::this_thread::sleep_for(kPoll);
        const double now = ProcessCPUSeconds() - ThreadCPUSeconds();
        quiet = std::abs(now - others) < kQuietSeconds ? quiet + 1 : 0;
        others = now;
    }
    return ProcessCPUSeconds();
}

// The process's resident size in MiB (/proc/self/statm: pages in all, then resident).
double ResidentMiB()
{
    constexpr double kPageMiB = 4096.0 / (1024.0 * 1024.0);
    std::ifstream statm("/proc/self/statm");
    double pages = 0.0;
    double resident = 0.0;
    statm >> pages >> resident;
    return resident * kPageMiB;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Music-like stereo: chords of harmonic notes changing every half second, a little low-passed noise,
// and crackle (clicks of one to three samples, about 300 a second, at random levels and signs).
std::vector<std::vector<float>> MakeClip()
{
    constexpr double kChordRoots[] = {110.0, 146.83, 164.81, 130.81};
    constexpr double kChordRatios[] = {1.0, 1.25, 1.5};
    constexpr std::uint32_t kChordFrames = static_cast<std::uint32_t>(kSampleRate) / 2;
    constexpr int kHarmonics = 5;
    constexpr double kToneLevel = 0.08;
    constexpr float kNoiseLevel = 0.02f;
    constexpr float kNoisePole = 0.9f;
    constexpr float kClicksPerSecond = 300.0f;
    std::vector<std::vector<float>> clip(kChannels, std::vector<float>(kClipFrames));
    std::mt19937 random(23);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::normal_distribution<float> gaussian(0.0f, 1.0f);
    for (std::uint32_t c = 0; c < kChannels; ++c) {
        float noise = 0.0f;
        for (std::uint32_t n = 0; n < kClipFrames; ++n) {
            const double root = kChordRoots[(n / kChordFrames) % std::size(kChordRoots)];
            const double t = static_cast<double>(n) / kSampleRate;
            double tone = 0.0;
            for (double ratio : kChordRatios) {
                for (int h = 1; h <= kHarmonics; ++h)
                    tone += std::sin(2.0 * std::numbers::pi * root * ratio * h * t + c) / (h * h);
            }
            noise = kNoisePole * noise + (1.0f - kNoisePole) * gaussian(random);
            clip[c][n] = static_cast<float>(kToneLevel * tone) + kNoiseLevel * noise;
        }
        for (std::uint32_t n = 0; n + 3 < kClipFrames; ++n) {
            if (uniform(random) >= kClicksPerSecond / kSampleRate)
                continue;
            const float level = (uniform(random) < 0.5f ? -1.0f : 1.0f) * (0.1f + 0.5f * uniform(random));
            const auto width = 1 + static_cast<std::uint32_t>(uniform(random) * 3.0f);
            for (std::uint32_t k = 0; k < width; ++k)
                clip[c][n + k] += level / static_cast<float>(k + 1);
        }
    }
    return clip;
}

const std::vector<std::vector<float>>& GetClip()
{
    static const std::vector<std::vector<float>> clip = MakeClip();
    return clip;
}

// The looped clip, handed out block by block into the host's own buffers, as a host copies its input
// into the buffers it passes.
class ClipReader
{
public:
    ClipReader() : m_clip(GetClip()), m_buffers(kChannels, std::vector<float>(kMaxBlock)), m_pointers(kChannels)
    {
        for (std::uint32_t c = 0; c < kChannels; ++c)
            m_pointers[c] = m_buffers[c].data();
    }

    float** Next(std::uint32_t frames)
    {
        for (std::uint32_t c = 0; c < kChannels; ++c) {
            const std::uint32_t first = std::min(frames, kClipFrames - m_position);
            std::copy_n(m_clip[c].begin() + m_position, first, m_buffers[c].begin());
            std::copy_n(m_clip[c].begin(), frames - first, m_buffers[c].begin() + first);
        }
        m_position = (m_position + frames) % kClipFrames;
        return m_pointers.data();
    }

private:
    const std::vector<std::vector<float>>& m_clip; // made before any timing starts
    std::vector<std::vector<float>> m_buffers;
    std::vector<float*> m_pointers;
    std::uint32_t m_position = 0;
};

// The module and a settings database of its own, for the whole run. The database exists from the start,
// as a user's does, so that even the first instance reads its settings from a file.
struct Session
{
    InstanceTesting::ScopedSettingsDatabase settings;
    double loadSeconds = 0.0;
    std::unique_ptr<PluginModule> module;

    Session()
    {
        Util::ConfigFileDatabase(settings.GetPath()).WriteValue(kSeedRoot, {}, kSeedName, {});
        const auto start = std::chrono::steady_clock::now();
        module = std::make_unique<PluginModule>(VENDARO_MODULE_PATH);
        loadSeconds = SecondsSince(start);
    }
};

Session& GetSession()
{
    static Session session;
    return session;
}

// One instance set up as a host sets it up, at 48 kHz stereo with the quality by its name.
class HostedInstance
{
public:
    HostedInstance(std::uint32_t quality, std::uint32_t engineThreads)
        : m_module(*GetSession().module), m_plugin(Create(m_module, m_services, engineThreads))
    {
        m_plugin.SetStreamFormat(kSampleRate, kStereo);
        m_parameters = std::make_unique<PluginParameters>(m_plugin.GetParamDescriptions());
        SetQuality(quality);
        m_plugin.Activate();
        m_latency = m_plugin.Reset();
    }

    void Process(std::uint32_t frames, float** channels) { m_plugin.Process(frames, channels); }
    // As the host's UI thread writes it.
    void SetQuality(std::uint32_t quality)
    {
        HostOptions options;
        options.quality = kQualityNames[quality];
        m_parameters->Apply(m_plugin, options);
    }
    std::uint32_t ReadLatency() { return m_plugin.GetLatency(); }
    void RunDueUIWork() const { m_module.RunDueUIWork(); }
    std::uint32_t GetLatency() const { return m_latency; }

private:
    // The instance reads its engine workers from the settings store when it is created.
    static PluginInstance Create(const PluginModule& module, HostServices& services, std::uint32_t engineThreads)
    {
        Util::ConfigFile(kPluginKey).SetUnsigned(kEngineThreadsSetting, engineThreads);
        return PluginInstance(module, services, kSampleRate, kStereo);
    }

    const PluginModule& m_module;
    HostServices m_services;
    PluginInstance m_plugin;
    std::unique_ptr<PluginParameters> m_parameters;
    std::uint32_t m_latency = 0;
};

// The engine as the "Decrackle" element drives it: built for the element's maximum block, configured
// for the quality, the element's settings written, fed whole hops in place.
class EngineAlone
{
public:
    explicit EngineAlone(std::uint32_t quality) : m_queue(true), m_engine(&m_queue)
    {
        m_engine.Init(kChannels, kSampleRate, kMaxBlock);
        m_engine.Configure(quality);
        m_engine.SetLevelSettings(false, kStrengthValue, 0.0f);
    }

    std::uint32_t GetHop() const { return m_engine.GetHop(); }
    void Process(float** channels) { m_engine.Process(channels, m_engine.GetHop(), channels, 0, 0); }

private:
    Util::TaskQueue m_queue;
    MRDecrackle m_engine;
};

// Processes frames (a multiple of the block) through the instance in host blocks.
void RunInstance(HostedInstance& instance, ClipReader& reader, std::uint32_t block, std::uint32_t frames)
{
    for (std::uint32_t done = 0; done < frames; done += block)
        instance.Process(block, reader.Next(block));
}

// Processes the whole hops of frames through the engine; answers how many frames that was.
std::uint32_t RunEngine(EngineAlone& engine, ClipReader& reader, std::uint32_t frames)
{
    const std::uint32_t hop = engine.GetHop();
    const std::uint32_t whole = frames / hop * hop;
    Util::DenormalGuard denormals;
    for (std::uint32_t done = 0; done < whole; done += hop)
        engine.Process(reader.Next(hop));
    return whole;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void SetRealTimeCounter(benchmark::State& state, double framesPerIteration)
{
    state.counters["x_realtime"] = benchmark::Counter(
        framesPerIteration / kSampleRate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

std::string QualityLabel(std::uint32_t quality)
{
    return std::string(kQualityNames[quality]) + " 48000 Hz stereo";
}

std::string EngineLabel(std::uint32_t engineThreads)
{
    return engineThreads == kSerialEngine ? std::string("serial engine")
                                          : std::to_string(engineThreads) + " engine workers";
}

// The CPU time of all threads and the wall time of one slice through an instance. The CPU is read once
// the workers have settled, so that it holds the work a call leaves them; the wall time is the calls'.
struct SliceTimes
{
    double cpu = 0.0;
    double wall = 0.0;
};

SliceTimes TimeSlice(HostedInstance& instance, ClipReader& reader, std::uint32_t block, std::uint32_t frames)
{
    const double cpuStart = SettledProcessCPUSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    RunInstance(instance, reader, block, frames);
    SliceTimes times;
    times.wall = SecondsSince(wallStart);
    times.cpu = SettledProcessCPUSeconds() - cpuStart;
    return times;
}

void BM_InstanceProcess(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    const auto engineThreads = static_cast<std::uint32_t>(state.range(2));
    HostedInstance instance(quality, engineThreads);
    ClipReader reader;
    RunInstance(instance, reader, block, kChunkFrames); // warm-up
    SliceTimes total;
    for (auto _ : state) {
        if (engineThreads == kSerialEngine) {
            RunInstance(instance, reader, block, kChunkFrames);
        } else {
            const SliceTimes slice = TimeSlice(instance, reader, block, kChunkFrames);
            total.cpu += slice.cpu;
            total.wall += slice.wall;
        }
        state.PauseTiming();
        instance.RunDueUIWork();
        state.ResumeTiming();
    }
    SetRealTimeCounter(state, kChunkFrames);
    if (engineThreads != kSerialEngine) {
        const double audioSeconds = kChunkFrames / kSampleRate * static_cast<double>(state.iterations());
        state.counters["cpu_x_realtime"] = audioSeconds / total.cpu;
        state.counters["wall_x_realtime"] = audioSeconds / total.wall;
    }
    state.counters["latency"] = instance.GetLatency();
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block) + ", " + EngineLabel(engineThreads));
}

// Slice by slice through a serial instance and one with the default workers, in alternating order, so
// that both see the same machine state; the medians of the per-slice ratios, which a neighbour's burst of
// load moves little.
void BM_EngineWorkersCPU(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    HostedInstance serial(quality, kSerialEngine);
    HostedInstance parallel(quality, kDefaultEngineWorkers);
    ClipReader serialReader;
    ClipReader parallelReader;
    RunInstance(serial, serialReader, block, kChunkFrames); // warm-up
    RunInstance(parallel, parallelReader, block, kChunkFrames);
    std::vector<double> cpuRatios;
    std::vector<double> wallRatios;
    SliceTimes serialTotal;
    SliceTimes parallelTotal;
    for (auto _ : state) {
        for (std::uint32_t slice = 0; slice < kChunkFrames / kSliceFrames; ++slice) {
            const bool serialFirst = cpuRatios.size() % 2 == 0;
            const SliceTimes first = serialFirst ? TimeSlice(serial, serialReader, block, kSliceFrames)
                                                 : TimeSlice(parallel, parallelReader, block, kSliceFrames);
            const SliceTimes second = serialFirst ? TimeSlice(parallel, parallelReader, block, kSliceFrames)
                                                  : TimeSlice(serial, serialReader, block, kSliceFrames);
            const SliceTimes& one = serialFirst ? first : second;
            const SliceTimes& two = serialFirst ? second : first;
            serialTotal.cpu += one.cpu;
            serialTotal.wall += one.wall;
            parallelTotal.cpu += two.cpu;
            parallelTotal.wall += two.wall;
            cpuRatios.push_back(two.cpu / one.cpu);
            wallRatios.push_back(two.wall / one.wall);
        }
        state.PauseTiming();
        serial.RunDueUIWork();
        parallel.RunDueUIWork();
        state.ResumeTiming();
    }
    const double audioSeconds = static_cast<double>(cpuRatios.size()) * kSliceFrames / kSampleRate;
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["wall_ratio"] = Median(wallRatios);
    state.counters["serial_cpu_x_realtime"] = audioSeconds / serialTotal.cpu;
    state.counters["workers_cpu_x_realtime"] = audioSeconds / parallelTotal.cpu;
    state.counters["workers_wall_x_realtime"] = audioSeconds / parallelTotal.wall;
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block) + ", serial against " +
                   EngineLabel(kDefaultEngineWorkers));
}

void BM_EngineAlone(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    EngineAlone engine(quality);
    ClipReader reader;
    RunEngine(engine, reader, kChunkFrames); // warm-up
    std::uint32_t frames = 0;
    for (auto _ : state)
        frames = RunEngine(engine, reader, kChunkFrames);
    SetRealTimeCounter(state, frames);
    state.counters["hop"] = engine.GetHop();
    state.SetLabel(QualityLabel(quality) + ", engine hop blocks");
}

// Slice by slice through the engine and the instance, in alternating order, so that both see the same
// machine state. "overhead_pct" is the median over the slices of the instance's process CPU time per
// frame over the engine's, which a neighbour's burst of load does not move.
void BM_EntryPointOverhead(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    EngineAlone engine(quality);
    HostedInstance instance(quality, kSerialEngine);
    ClipReader engineReader;
    ClipReader instanceReader;
    std::uint32_t engineFrames = 0;
    const auto timeEngine = [&] {
        const double start = ProcessCPUSeconds();
        engineFrames = RunEngine(engine, engineReader, kSliceFrames);
        return ProcessCPUSeconds() - start;
    };
    const auto timeInstance = [&] {
        const double start = ProcessCPUSeconds();
        RunInstance(instance, instanceReader, block, kSliceFrames);
        return ProcessCPUSeconds() - start;
    };
    RunEngine(engine, engineReader, kChunkFrames); // warm-up
    RunInstance(instance, instanceReader, block, kChunkFrames);
    double engineTotal = 0.0;
    double instanceTotal = 0.0;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (std::uint32_t slice = 0; slice < kChunkFrames / kSliceFrames; ++slice) {
            const bool engineFirst = ratios.size() % 2 == 0;
            const double first = engineFirst ? timeEngine() : timeInstance();
            const double second = engineFirst ? timeInstance() : timeEngine();
            const double engineSeconds = engineFirst ? first : second;
            const double instanceSeconds = engineFirst ? second : first;
            engineTotal += engineSeconds;
            instanceTotal += instanceSeconds;
            ratios.push_back((instanceSeconds / kSliceFrames) / (engineSeconds / engineFrames));
        }
        state.PauseTiming();
        instance.RunDueUIWork();
        state.ResumeTiming();
    }
    const double slices = static_cast<double>(ratios.size());
    state.counters["engine_x_realtime"] = slices * engineFrames / kSampleRate / engineTotal;
    state.counters["instance_x_realtime"] = slices * kSliceFrames / kSampleRate / instanceTotal;
    state.counters["overhead_pct"] = (Median(ratios) - 1.0) * kPercent;
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block));
}

// The wall times of process calls, folded into a mean and a maximum.
class CallTimes
{
public:
    explicit CallTimes(double budgetSeconds) : m_budget(budgetSeconds) {}

    void Add(double seconds)
    {
        m_times.push_back(seconds);
        m_total += seconds;
        m_worst = std::max(m_worst, seconds);
        m_overBudget += seconds > m_budget ? 1 : 0;
        ++m_calls;
    }
    double GetMean() const { return m_calls == 0 ? 0.0 : m_total / static_cast<double>(m_calls); }
    double GetWorst() const { return m_worst; }
    std::uint64_t GetOverBudget() const { return m_overBudget; }
    // The time that share (0 ... 1) of the calls keep within; on a loaded machine the worst call
    // shows the neighbours more than the engine, a high quantile the calls that carry a chunk.
    double GetQuantile(double share) const
    {
        if (m_times.empty())
            return 0.0;
        std::vector<double> sorted = m_times;
        const auto at = static_cast<std::ptrdiff_t>(share * static_cast<double>(sorted.size() - 1));
        std::nth_element(sorted.begin(), sorted.begin() + at, sorted.end());
        return sorted[static_cast<std::size_t>(at)];
    }

private:
    std::vector<double> m_times;
    double m_budget;
    double m_total = 0.0;
    double m_worst = 0.0;
    std::uint64_t m_calls = 0;
    std::uint64_t m_overBudget = 0;
};

// Processes frames in host blocks, timing each call (and, with cpuTimes, the calling thread's CPU time
// of each, which a busy machine's preemption does not inflate); the host's UI work runs between calls,
// outside the timing, as a UI thread would run it.
void TimeCalls(HostedInstance& instance, ClipReader& reader, std::uint32_t block, std::uint32_t frames,
               CallTimes& times, bool paced = false, CallTimes* cpuTimes = nullptr)
{
    std::uint32_t sinceUIWork = 0;
    const auto begin = std::chrono::steady_clock::now();
    const double blockSeconds = block / kSampleRate;
    for (std::uint32_t done = 0; done < frames; done += block) {
        if (paced)
            std::this_thread::sleep_until(begin + std::chrono::duration<double>(done / block * blockSeconds));
        float** channels = reader.Next(block);
        const double cpuStart = cpuTimes != nullptr ? ThreadCPUSeconds() : 0.0;
        const auto start = std::chrono::steady_clock::now();
        instance.Process(block, channels);
        times.Add(SecondsSince(start));
        if (cpuTimes != nullptr)
            cpuTimes->Add(ThreadCPUSeconds() - cpuStart);
        sinceUIWork += block;
        if (sinceUIWork >= kUIWorkFrames) {
            instance.RunDueUIWork();
            sinceUIWork = 0;
        }
    }
}

// The calling thread's CPU per call: worst, 99th percentile and the calls over the block's period.
void SetCallCPUCounters(benchmark::State& state, const CallTimes& cpu)
{
    state.counters["max_call_cpu_us"] = cpu.GetWorst() * kMicroseconds;
    state.counters["p99_call_cpu_us"] = cpu.GetQuantile(0.99) * kMicroseconds;
    state.counters["calls_over_block_cpu"] = static_cast<double>(cpu.GetOverBudget());
}

// The first second after activation, then ten seconds of steady processing.
void BM_ProcessCallTimes(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    const auto engineThreads = static_cast<std::uint32_t>(state.range(2));
    const double blockSeconds = block / kSampleRate;
    HostedInstance instance(quality, engineThreads);
    ClipReader reader;
    CallTimes firstSecond(blockSeconds);
    TimeCalls(instance, reader, block, kWarmUpFrames, firstSecond);
    CallTimes steady(blockSeconds);
    CallTimes steadyCPU(blockSeconds);
    for (auto _ : state)
        TimeCalls(instance, reader, block, kClipFrames, steady, false, &steadyCPU);
    SetCallCPUCounters(state, steadyCPU);
    state.counters["mean_call_us"] = steady.GetMean() * kMicroseconds;
    state.counters["max_call_us"] = steady.GetWorst() * kMicroseconds;
    state.counters["calls_over_block"] = static_cast<double>(steady.GetOverBudget());
    state.counters["p95_call_us"] = steady.GetQuantile(0.95) * kMicroseconds;
    state.counters["p99_call_us"] = steady.GetQuantile(0.99) * kMicroseconds;
    state.counters["first_second_max_us"] = firstSecond.GetWorst() * kMicroseconds;
    state.counters["block_us"] = blockSeconds * kMicroseconds;
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block) + ", " + EngineLabel(engineThreads) +
                   ", " + std::to_string(kClipSeconds) + " s timed");
}

// As BM_ProcessCallTimes, with the calls paced in real time as a host's audio thread makes them, so
// that work the engine leaves to its workers runs between the calls; five seconds timed.
void BM_PacedCallTimes(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    const auto engineThreads = static_cast<std::uint32_t>(state.range(2));
    constexpr std::uint32_t kTimedFrames = 5 * static_cast<std::uint32_t>(kSampleRate);
    const double blockSeconds = block / kSampleRate;
    HostedInstance instance(quality, engineThreads);
    ClipReader reader;
    CallTimes warmUp(blockSeconds);
    TimeCalls(instance, reader, block, kWarmUpFrames, warmUp, true);
    CallTimes steady(blockSeconds);
    CallTimes steadyCPU(blockSeconds);
    for (auto _ : state)
        TimeCalls(instance, reader, block, kTimedFrames, steady, true, &steadyCPU);
    SetCallCPUCounters(state, steadyCPU);
    state.counters["mean_call_us"] = steady.GetMean() * kMicroseconds;
    state.counters["max_call_us"] = steady.GetWorst() * kMicroseconds;
    state.counters["calls_over_block"] = static_cast<double>(steady.GetOverBudget());
    state.counters["p95_call_us"] = steady.GetQuantile(0.95) * kMicroseconds;
    state.counters["p99_call_us"] = steady.GetQuantile(0.99) * kMicroseconds;
    state.counters["block_us"] = blockSeconds * kMicroseconds;
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block) + ", " + EngineLabel(engineThreads) +
                   ", 5 s in real time");
}

// A paced call finds the engine's data gone from the core's caches; this makes that so without sleeping.
void BM_EvictedCallTimes(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto block = static_cast<std::uint32_t>(state.range(1));
    const auto evictions = state.range(2);
    constexpr std::size_t kEvictBytes = std::size_t{8} << 20;
    constexpr std::uint32_t kTimedFrames = 2 * static_cast<std::uint32_t>(kSampleRate);
    const double blockSeconds = block / kSampleRate;
    HostedInstance instance(quality, kSerialEngine);
    ClipReader reader;
    RunInstance(instance, reader, block, kWarmUpFrames / block * block);
    std::vector<std::uint8_t> other(kEvictBytes);
    std::mt19937 choose(5);
    CallTimes evicted(blockSeconds);
    CallTimes warm(blockSeconds);
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kTimedFrames; done += block) {
            float** channels = reader.Next(block);
            const bool evict = evictions == 2 || (evictions == 1 && (choose() & 1U) != 0);
            if (evict) {
                for (std::size_t i = 0; i < other.size(); i += 64)
                    other[i] = static_cast<std::uint8_t>(other[i] + 1);
                benchmark::ClobberMemory();
            }
            const auto start = std::chrono::steady_clock::now();
            instance.Process(block, channels);
            (evict ? evicted : warm).Add(SecondsSince(start));
        }
    }
    state.counters["evicted_mean_us"] = evicted.GetMean() * kMicroseconds;
    state.counters["warm_mean_us"] = warm.GetMean() * kMicroseconds;
    if (evictions == 1)
        state.counters["evicted_ratio"] = evicted.GetMean() / warm.GetMean();
    state.SetLabel(QualityLabel(quality) + ", host block " + std::to_string(block) + ", serial engine, 2 s");
}

// Process calls paced in real time while the host's UI thread writes the quality 100 times a second and
// runs the module's due UI work: the worst call against the block's period. range(0) is the number of
// writes that keep one value before the next (Low, Medium, High in turn): 1 changes it at every write,
// faster than a build, so builds are superseded; 20 leaves time for builds, and the engines are swapped
// during the timing ("latency_changes" counts the swaps that changed the latency, those into and out of Low);
// 1000000 keeps Low throughout, the same writes without a change, for comparison.
void BM_QualityChangeCallTimes(benchmark::State& state)
{
    const auto writesPerValue = static_cast<std::uint32_t>(state.range(0));
    constexpr std::uint32_t kBlock = 512;
    constexpr auto kChangePeriod = std::chrono::milliseconds(10);
    constexpr double kTimedSeconds = 5.0;
    const double blockSeconds = kBlock / kSampleRate;
    HostedInstance instance(0, kDefaultEngineWorkers);
    ClipReader reader;
    CallTimes warmUp(blockSeconds);
    TimeCalls(instance, reader, kBlock, kWarmUpFrames, warmUp);
    CallTimes times(blockSeconds);
    std::uint32_t writes = 0;
    std::uint32_t latencyChanges = 0;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::thread ui([&] {
            for (auto next = std::chrono::steady_clock::now(); running.load(); next += kChangePeriod) {
                std::this_thread::sleep_until(next);
                instance.SetQuality(++writes / writesPerValue % 3);
                instance.RunDueUIWork();
            }
        });
        const auto start = std::chrono::steady_clock::now();
        std::uint32_t latency = instance.ReadLatency();
        for (std::uint64_t n = 0; SecondsSince(start) < kTimedSeconds; ++n) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(n) * blockSeconds));
            float** channels = reader.Next(kBlock);
            const auto called = std::chrono::steady_clock::now();
            instance.Process(kBlock, channels);
            times.Add(SecondsSince(called));
            const std::uint32_t now = instance.ReadLatency();
            latencyChanges += now != latency ? 1 : 0;
            latency = now;
        }
        running.store(false);
        ui.join();
    }
    state.counters["max_call_us"] = times.GetWorst() * kMicroseconds;
    state.counters["mean_call_us"] = times.GetMean() * kMicroseconds;
    state.counters["calls_over_block"] = static_cast<double>(times.GetOverBudget());
    state.counters["block_us"] = blockSeconds * kMicroseconds;
    state.counters["quality_writes"] = writes;
    state.counters["latency_changes"] = latencyChanges;
    state.SetLabel("48000 Hz stereo, host block 512, quality written every 10 ms, a new value every " +
                   std::to_string(writesPerValue) + ", " + std::to_string(static_cast<int>(kTimedSeconds)) +
                   " s in real time");
}

// Create + stream format + activate, timed as the host waits for them (wall time). range(0) is the
// rate of the create block: 48000 makes the stream format a no-op, 44100 makes it re-initialise. The
// first instance of the process (range(1) = 1, run first) also pays the one-time set-up of the module.
void BM_InstanceCreation(benchmark::State& state)
{
    const auto createRate = static_cast<float>(state.range(0));
    const bool first = state.range(1) != 0;
    static bool created = false;
    const Session& session = GetSession();
    double teardown = 0.0;
    for (auto _ : state) {
        HostServices services;
        const auto start = std::chrono::steady_clock::now();
        auto plugin = std::make_unique<PluginInstance>(*session.module, services, createRate, kStereo);
        plugin->SetStreamFormat(kSampleRate, kStereo);
        plugin->Activate();
        state.SetIterationTime(SecondsSince(start));
        const auto made = std::chrono::steady_clock::now();
        plugin.reset();
        teardown += SecondsSince(made);
    }
    const bool wasFirst = first && !created;
    created = true;
    state.counters["teardown_ms"] = teardown / static_cast<double>(state.iterations()) * kMilliseconds;
    if (first)
        state.counters["module_load_ms"] = session.loadSeconds * kMilliseconds;
    std::string label = "created at " + std::to_string(state.range(0)) + " Hz, stream format 48000 Hz stereo";
    if (first)
        label += wasFirst ? ", first instance of the process" : ", NOT the first instance (run this one alone)";
    state.SetLabel(label);
}

// Instances made, run and freed round after round: what a freed instance leaves resident. The clip and
// the module are made before the first size is read.
void BM_InstanceMemory(benchmark::State& state)
{
    const auto quality = static_cast<std::uint32_t>(state.range(0));
    const auto together = static_cast<std::uint32_t>(state.range(1));
    constexpr std::uint32_t kRounds = 20;
    constexpr std::uint32_t kBlock = 512;
    GetSession();
    ClipReader reader;
    reader.Next(kBlock);
    for (auto _ : state) {
        state.counters["rss_mib_before"] = ResidentMiB();
        double most = 0.0;
        for (std::uint32_t round = 1; round <= kRounds; ++round) {
            {
                std::vector<std::unique_ptr<HostedInstance>> instances;
                for (std::uint32_t i = 0; i < together; ++i)
                    instances.push_back(std::make_unique<HostedInstance>(quality, kSerialEngine));
                for (auto& instance : instances)
                    RunInstance(*instance, reader, kBlock, static_cast<std::uint32_t>(kSampleRate) / kBlock * kBlock);
                most = std::max(most, ResidentMiB());
            }
            state.counters["rss_mib_" + std::to_string(round)] = ResidentMiB();
        }
        state.counters["rss_mib_most"] = most;
    }
    state.SetLabel(QualityLabel(quality) + ", " + std::to_string(together) + " at a time, " + std::to_string(kRounds) +
                   " rounds");
}

} // namespace

void BM_TeardownWithQueuedWrites(benchmark::State& state)
{
    const auto writes = static_cast<std::uint32_t>(state.range(0));
    const Session& session = GetSession();
    constexpr std::uint32_t kBlock = 512;
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[] = {left.data(), right.data()};
    for (auto _ : state) {
        HostServices services;
        auto plugin = std::make_unique<PluginInstance>(*session.module, services, kSampleRate, kStereo);
        plugin->SetStreamFormat(kSampleRate, kStereo);
        plugin->Activate();
        plugin->Process(kBlock, channels); // the host processes: the writes wait for the next block
        const PluginParameters parameters(plugin->GetParamDescriptions());
        HostOptions options;
        for (std::uint32_t write = 0; write < writes; ++write) {
            options.strength = 1.0f + static_cast<float>(write % 9);
            parameters.Apply(*plugin, options);
        }
        const auto start = std::chrono::steady_clock::now();
        plugin.reset();
        state.SetIterationTime(SecondsSince(start));
    }
}

BENCHMARK(BM_InstanceCreation)->Args({48000, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceCreation)
    ->ArgsProduct({{static_cast<std::int64_t>(kSampleRate), static_cast<std::int64_t>(kOtherSampleRate)}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TeardownWithQueuedWrites)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->ArgsProduct({{0, 1, 2}, {1, 4}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAlone)
    ->DenseRange(0, 2)
    ->MinTime(kThroughputSeconds)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_InstanceProcess)
    ->ArgsProduct({{0, 1, 2}, {64, 512, 4096}, {kSerialEngine, kDefaultEngineWorkers}})
    ->MinTime(kThroughputSeconds)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_EngineWorkersCPU)
    ->ArgsProduct({{0, 1, 2}, {64, 512}})
    ->MinTime(kOverheadSeconds)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_EntryPointOverhead)
    ->ArgsProduct({{0, 1, 2}, {64, 512, 4096}})
    ->MinTime(kOverheadSeconds)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ProcessCallTimes)->ArgsProduct({{0, 1, 2}, {64}, {0, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedCallTimes)->ArgsProduct({{0, 1, 2}, {64}, {0, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvictedCallTimes)->ArgsProduct({{0, 1, 2}, {64}, {1}})->Iterations(1)->Unit(benchmark::kMillisecond);
// For a cache simulator only.
BENCHMARK(BM_EvictedCallTimes)->ArgsProduct({{0, 1, 2}, {64}, {0, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QualityChangeCallTimes)->Arg(1)->Arg(20)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
