#pragma once

// DSP::ProfilerRegistry: the process-wide list of buffer profilers and the three settings they share (the
// logging switch, the dropout threshold and the dropout alerts). The settings are read once, when the
// registry is made, and written back when the perf command changes them. UI thread, apart from the
// registration of a profiler, which may happen on whichever thread builds the processing; the list is
// guarded for that. The processing thread never calls it.

#include "qvbase/util/String.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace DSP {

class BufferProfiler;

class ProfilerRegistry
{
public:
    static constexpr const char* kSettingsKey = "SOFTWARE/Vendaro";
    static constexpr const char* kLoggingValue = "EnablePerfLogging";
    static constexpr const char* kThresholdValue = "DropoutThreshold";
    static constexpr const char* kAlertsValue = "DropoutAlerts";
    static constexpr float kDefaultThreshold = 85.0f;

    struct Settings
    {
        bool logging = false;
        float threshold = kDefaultThreshold;
        bool alerts = false;
    };

    // The process's registry, made at first use from the stored settings.
    static ProfilerRegistry& Instance();
    // The stored settings; a missing value, or one of another type, gives its default.
    static Settings ReadSettings();

    // A registry of its own (the process's one is Instance); its setters still write the settings store.
    explicit ProfilerRegistry(const Settings& settings);
    ProfilerRegistry(const ProfilerRegistry&) = delete;
    ProfilerRegistry& operator=(const ProfilerRegistry&) = delete;
    ~ProfilerRegistry();

    // Used by the profiler's constructor and destructor only.
    void Register(BufferProfiler& profiler);
    void Unregister(BufferProfiler& profiler);

    std::uint32_t GetCount() const;
    // Null when the index is not below the count.
    BufferProfiler* GetProfiler(std::uint32_t index) const;
    // The first profiler, in registration order, whose trimmed, lower-cased name equals the trimmed,
    // lower-cased name given.
    BufferProfiler* FindByName(const String& name) const;

    // Each log is emptied when its profiler next ends a buffer.
    void ClearAllLogs();
    // Not stored.
    void SetPaused(bool paused);
    void SetDropoutThreshold(float threshold);
    // Also rearms the dropout record of every global profiler.
    void SetDropoutAlerts(bool alerts);
    // Takes effect in the next process only.
    void StoreLoggingEnabled(bool on);

    bool IsLoggingEnabled() const { return m_logging; }
    bool IsPaused() const { return m_paused.load(std::memory_order_relaxed); }
    float GetThreshold() const { return m_threshold.load(std::memory_order_relaxed); }
    bool AreAlertsOn() const { return m_alerts.load(std::memory_order_relaxed); }

    // Recomputes the profiler's enabled flag: (logging and not paused) or its own alerts.
    void UpdateEnabled(BufferProfiler& profiler) const;

private:
    void ApplyGlobalSettings(BufferProfiler& profiler) const;

    const bool m_logging;
    std::atomic<bool> m_paused{false};
    std::atomic<float> m_threshold;
    std::atomic<bool> m_alerts;
    mutable std::mutex m_listLock;
    std::vector<BufferProfiler*> m_profilers;
};

} // namespace DSP
