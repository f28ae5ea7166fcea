#include "plugincore/PluginBufferSizeLog.h"

void PluginBufferSizeLog::Clear()
{
    for (std::atomic<std::uint32_t>& entry : m_entries)
        entry.store(kFreeEntry, std::memory_order_relaxed);
}

void PluginBufferSizeLog::Record(std::uint32_t frames)
{
    if (!IsCapturing())
        return;
    for (std::uint32_t i = 0; i < kRecordedEntries; ++i) {
        if (m_entries[i].load(std::memory_order_relaxed) == kFreeEntry) {
            m_entries[i].store(frames, std::memory_order_release);
            return;
        }
    }
}

PluginBufferSizeLog::Entries PluginBufferSizeLog::GetEntries() const
{
    Entries entries{};
    for (std::uint32_t i = 0; i < kCapacity; ++i)
        entries[i] = m_entries[i].load(std::memory_order_acquire);
    return entries;
}

std::uint32_t PluginBufferSizeLog::Count() const
{
    for (std::uint32_t i = 0; i < kCapacity; ++i)
        if (m_entries[i].load(std::memory_order_acquire) == kFreeEntry)
            return i;
    return kCapacity;
}
