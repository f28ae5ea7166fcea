#include "plugincore/PluginBufferSizeLog.h"

#include <algorithm>

void PluginBufferSizeLog::Record(std::uint32_t frames)
{
    if (!m_capture)
        return;
    const auto end = m_entries.begin() + kRecordedEntries;
    const auto freeEntry = std::find(m_entries.begin(), end, kFreeEntry);
    if (freeEntry != end)
        *freeEntry = frames;
}

std::uint32_t PluginBufferSizeLog::Count() const
{
    return static_cast<std::uint32_t>(std::find(m_entries.begin(), m_entries.end(), kFreeEntry) - m_entries.begin());
}
