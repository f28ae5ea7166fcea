#pragma once

// DSP::ReadaheadCache: reads a selection job's audio in large spans so that region processing's
// chunk-sized reads mostly copy from memory. A read that does not lie inside the cached span drops the
// cache and reads up to the capacity from its position on. Made per region on the caller's thread.

#include "plugincore/dsp/MultichannelBuffer.h"

#include <cstdint>

namespace DSP {

class SelectionJob;

class ReadaheadCache
{
public:
    // Samples per channel of one read-ahead, unless the job is shorter.
    static constexpr std::uint32_t kCapacity = 65536;

    // minimumCapacity: the largest single read the caller makes (reads longer than the capacity
    // could never be answered).
    ReadaheadCache(SelectionJob& job, std::uint32_t channels, std::uint32_t minimumCapacity = 0);

    ReadaheadCache(const ReadaheadCache&) = delete;
    ReadaheadCache& operator=(const ReadaheadCache&) = delete;

    // count samples of every channel from position into destination; true for count 0. False when
    // the span reaches beyond the job, or the job refused the read.
    bool Read(std::uint64_t position, std::uint32_t count, float* const* destination);

    std::uint32_t GetCapacity() const { return m_buffer.GetAllocated(); }
    std::uint64_t GetHits() const { return m_hits; }
    std::uint64_t GetMisses() const { return m_misses; }

private:
    bool Contains(std::uint64_t position, std::uint32_t count) const;
    bool Fill(std::uint64_t position);

    SelectionJob& m_job;
    std::uint32_t m_channels;
    std::uint64_t m_length;
    MultichannelBuffer<float> m_buffer;
    // The cached span [first, first + cached).
    std::uint64_t m_first = 0;
    std::uint32_t m_cached = 0;
    std::uint64_t m_hits = 0;
    std::uint64_t m_misses = 0;
};

} // namespace DSP
