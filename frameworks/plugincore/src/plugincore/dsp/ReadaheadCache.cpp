#include "plugincore/dsp/ReadaheadCache.h"

#include "plugincore/dsp/SelectionJob.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>

namespace DSP {

namespace {

std::uint32_t CapacityFor(std::uint64_t length, std::uint32_t minimumCapacity)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(length, std::max(ReadaheadCache::kCapacity, minimumCapacity)));
}

} // namespace

ReadaheadCache::ReadaheadCache(SelectionJob& job, std::uint32_t channels, std::uint32_t minimumCapacity)
    : m_job(job),
      m_channels(channels),
      m_length(job.GetLength()),
      m_buffer(channels, CapacityFor(m_length, minimumCapacity))
{
}

bool ReadaheadCache::Contains(std::uint64_t position, std::uint32_t count) const
{
    return position >= m_first && position - m_first <= m_cached && count <= m_cached - (position - m_first);
}

bool ReadaheadCache::Read(std::uint64_t position, std::uint32_t count, float* const* destination)
{
    if (count == 0)
        return true;
    if (Contains(position, count)) {
        ++m_hits;
    } else {
        ++m_misses;
        if (!Fill(position) || !Contains(position, count))
            return false;
    }
    const auto offset = static_cast<std::uint32_t>(position - m_first);
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Util::CopyFloat(count, m_buffer.GetChannel(c) + offset, destination[c]);
    return true;
}

bool ReadaheadCache::Fill(std::uint64_t position)
{
    m_first = 0;
    m_cached = 0;
    if (position >= m_length)
        return false;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(GetCapacity(), m_length - position));
    if (!m_job.ReadAudio(position, count, m_buffer.GetChannelPointers()))
        return false;
    m_first = position;
    m_cached = count;
    return true;
}

} // namespace DSP
