#include "plugincore/dsp/ProfilerRegistry.h"

#include "plugincore/dsp/BufferProfiler.h"
#include "qvbase/util/ConfigFile.h"

#include <algorithm>

namespace DSP {

namespace {

String NormalisedName(const String& name)
{
    return name.Trim().ToLower();
}

} // namespace

ProfilerRegistry& ProfilerRegistry::Instance()
{
    static ProfilerRegistry registry(ReadSettings());
    return registry;
}

ProfilerRegistry::Settings ProfilerRegistry::ReadSettings()
{
    const Util::ConfigFile store{String(kSettingsKey)};
    Settings settings;
    settings.logging = store.GetBool(String(kLoggingValue), false);
    settings.threshold = store.GetFloat(String(kThresholdValue), kDefaultThreshold);
    settings.alerts = store.GetBool(String(kAlertsValue), false);
    return settings;
}

ProfilerRegistry::ProfilerRegistry(const Settings& settings)
    : m_logging(settings.logging), m_threshold(settings.threshold), m_alerts(settings.alerts)
{
}

ProfilerRegistry::~ProfilerRegistry() = default;

void ProfilerRegistry::Register(BufferProfiler& profiler)
{
    const std::lock_guard lock(m_listLock);
    if (std::find(m_profilers.begin(), m_profilers.end(), &profiler) != m_profilers.end())
        return;
    m_profilers.push_back(&profiler);
    if (!profiler.IsGlobal())
        return;
    ApplyGlobalSettings(profiler);
    profiler.m_dropoutNoted.store(false, std::memory_order_release);
    UpdateEnabled(profiler);
}

void ProfilerRegistry::Unregister(BufferProfiler& profiler)
{
    const std::lock_guard lock(m_listLock);
    const auto found = std::find(m_profilers.begin(), m_profilers.end(), &profiler);
    if (found != m_profilers.end())
        m_profilers.erase(found);
}

std::uint32_t ProfilerRegistry::GetCount() const
{
    const std::lock_guard lock(m_listLock);
    return static_cast<std::uint32_t>(m_profilers.size());
}

BufferProfiler* ProfilerRegistry::GetProfiler(std::uint32_t index) const
{
    const std::lock_guard lock(m_listLock);
    return index < m_profilers.size() ? m_profilers[index] : nullptr;
}

BufferProfiler* ProfilerRegistry::FindByName(const String& name) const
{
    const String wanted = NormalisedName(name);
    const std::lock_guard lock(m_listLock);
    for (BufferProfiler* profiler : m_profilers)
        if (NormalisedName(profiler->GetName()) == wanted)
            return profiler;
    return nullptr;
}

void ProfilerRegistry::ClearAllLogs()
{
    const std::lock_guard lock(m_listLock);
    for (BufferProfiler* profiler : m_profilers)
        profiler->m_clearRequest.store(true, std::memory_order_release);
}

void ProfilerRegistry::SetPaused(bool paused)
{
    m_paused.store(paused, std::memory_order_relaxed);
    const std::lock_guard lock(m_listLock);
    for (BufferProfiler* profiler : m_profilers)
        UpdateEnabled(*profiler);
}

void ProfilerRegistry::SetDropoutThreshold(float threshold)
{
    if (threshold == GetThreshold())
        return;
    m_threshold.store(threshold, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_listLock);
        for (BufferProfiler* profiler : m_profilers)
            if (profiler->IsGlobal())
                profiler->m_threshold.store(threshold, std::memory_order_relaxed);
    }
    Util::ConfigFile(String(kSettingsKey)).SetFloat(String(kThresholdValue), threshold);
}

void ProfilerRegistry::SetDropoutAlerts(bool alerts)
{
    if (alerts == AreAlertsOn())
        return;
    m_alerts.store(alerts, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_listLock);
        for (BufferProfiler* profiler : m_profilers) {
            if (!profiler->IsGlobal())
                continue;
            profiler->m_dropoutNoted.store(false, std::memory_order_release);
            profiler->m_alerts.store(alerts, std::memory_order_relaxed);
            UpdateEnabled(*profiler);
        }
    }
    Util::ConfigFile(String(kSettingsKey)).SetBool(String(kAlertsValue), alerts);
}

void ProfilerRegistry::StoreLoggingEnabled(bool on)
{
    Util::ConfigFile(String(kSettingsKey)).SetBool(String(kLoggingValue), on);
}

void ProfilerRegistry::UpdateEnabled(BufferProfiler& profiler) const
{
    const bool enabled = (m_logging && !IsPaused()) || profiler.AreAlertsOn();
    profiler.m_enabled.store(enabled, std::memory_order_relaxed);
}

void ProfilerRegistry::ApplyGlobalSettings(BufferProfiler& profiler) const
{
    profiler.m_threshold.store(GetThreshold(), std::memory_order_relaxed);
    profiler.m_alerts.store(AreAlertsOn(), std::memory_order_relaxed);
}

} // namespace DSP
