#pragma once

// DSP::BufferProfiler: times the blocks of one processing routine against their real-time duration, keeps
// the results in a log of fixed capacity and records the first block that took longer than the dropout
// threshold. BeginBuffer, AddElapsed and EndBuffer run on the processing thread and never lock, allocate or
// touch the settings store; everything else runs on the UI thread or while the processing is rebuilt.
// What the UI thread changes (enabled, alerts, threshold, clear request) is atomic, and the log's length is
// published with release/acquire, so a copy never reads an entry that is still being written.

#include "plugincore/dsp/ProfilerRegistry.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clock.h"
#include "qvbase/util/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class BufferProfiler
{
public:
    struct Result
    {
        float elapsed = 0.0f; // seconds
        std::uint32_t frames = 0;
    };

    static constexpr std::size_t kLogCapacity = 10000;

    // The log is reserved only when the registry's logging switch is on.
    BufferProfiler(const String& name, checked_value<unsigned int> group, checked_value<float> sampleRate,
                   checked_value<String> parent, ProfilerRegistry& registry = ProfilerRegistry::Instance());
    ~BufferProfiler();

    BufferProfiler(const BufferProfiler&) = delete;
    BufferProfiler& operator=(const BufferProfiler&) = delete;

    // Nothing while disabled or while a buffer runs. With start, the stopwatch starts.
    void BeginBuffer(std::uint32_t frames, bool start);
    // Adds time measured by the caller to the running buffer (one begun without starting the stopwatch).
    void AddElapsed(float seconds);
    // Logs the running buffer and tests it for a dropout; nothing when none runs.
    void EndBuffer();
    // Ends the running buffer of a profiler that may be null; for a way out by an exception.
    static void FinishIfActive(BufferProfiler* profiler);

    void SetSampleRate(float rate);

    // Copies the log into out; false when it is full (buffers after the 10000th were dropped).
    bool CopyLog(std::vector<Result>& out) const;

    const String& GetName() const { return m_name; }
    checked_value<unsigned int> GetGroup() const { return m_group; }
    bool IsGlobal() const { return !m_group.IsPresent(); }
    checked_value<String> GetParent() const { return m_parent; }
    checked_value<float> GetSampleRate() const { return m_sampleRate; }
    float GetReciprocal() const { return m_reciprocal; }
    bool IsReciprocalValid() const { return m_reciprocalValid; }
    std::size_t GetLogCapacity() const { return m_logCapacity; }
    bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    bool IsRunning() const { return m_running; }
    float GetThreshold() const { return m_threshold.load(std::memory_order_relaxed); }
    bool AreAlertsOn() const { return m_alerts.load(std::memory_order_relaxed); }
    // The first dropout since alerts were last set; absent when none was recorded.
    checked_value<Result> GetDropout() const;

private:
    friend class ProfilerRegistry;

    // A log entry, written by the processing thread while the UI thread may copy it.
    struct LogEntry
    {
        std::atomic<float> elapsed{0.0f};
        std::atomic<std::uint32_t> frames{0};
    };

    void AccumulateElapsed();
    void TestForDropout();
    void Append();

    String m_name;
    checked_value<unsigned int> m_group;
    checked_value<String> m_parent;
    ProfilerRegistry& m_registry;
    std::atomic<bool> m_enabled{false};
    checked_value<float> m_sampleRate;
    float m_reciprocal = 0.0f;
    bool m_reciprocalValid = false;

    std::unique_ptr<LogEntry[]> m_log;
    std::size_t m_logCapacity = 0;
    std::atomic<std::size_t> m_logSize{0};
    // Raised by the processing thread each time it empties the log, so that a copy taken meanwhile is
    // taken again.
    std::atomic<std::uint32_t> m_logGeneration{0};
    std::atomic<bool> m_clearRequest{false};

    double m_counterFrequency = 0.0;
    double m_counterPeriod = 0.0;
    Util::Stopwatch m_stopwatch;
    std::uint32_t m_frames = 0;
    bool m_running = false;
    Result m_current;

    std::atomic<float> m_threshold{ProfilerRegistry::kDefaultThreshold};
    std::atomic<bool> m_alerts{false};
    std::atomic<bool> m_dropoutNoted{false};
    std::atomic<double> m_dropoutElapsed{0.0};
    std::atomic<std::uint32_t> m_dropoutFrames{0};
    std::atomic<bool> m_dropoutFlag{false};
};

} // namespace DSP
