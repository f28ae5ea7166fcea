#pragma once

// DSP::BufferProfiler: times host blocks of one processing root. This is the least form of it: it
// keeps its name and format and counts the blocks it was told about, so that callers can already
// bracket every block; timing, the dropout test and the log are not part of it. Processing thread,
// allocation-free between construction and destruction.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace DSP {

class BufferProfiler
{
public:
    BufferProfiler(const String& name, checked_value<int> index, checked_value<float> sampleRate,
                   checked_value<String> label);
    ~BufferProfiler() = default;

    BufferProfiler(const BufferProfiler&) = delete;
    BufferProfiler& operator=(const BufferProfiler&) = delete;

    // Starts one host block of frames.
    void BeginBuffer(std::uint32_t frames, bool flag);
    // Ends the block begun last; nothing when none is open.
    void EndBuffer();

    const String& GetName() const { return m_name; }
    checked_value<int> GetIndex() const { return m_index; }
    checked_value<float> GetSampleRate() const { return m_sampleRate; }
    // After a stream-format change.
    void SetSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
    const checked_value<String>& GetLabel() const { return m_label; }
    std::uint64_t GetBegunCount() const { return m_begun; }
    std::uint64_t GetEndedCount() const { return m_ended; }
    std::uint64_t GetFrameCount() const { return m_frames; }
    bool IsInBuffer() const { return m_inBuffer; }

private:
    String m_name;
    checked_value<int> m_index;
    checked_value<float> m_sampleRate;
    checked_value<String> m_label;
    std::uint64_t m_begun = 0;
    std::uint64_t m_ended = 0;
    std::uint64_t m_frames = 0;
    bool m_inBuffer = false;
};

} // namespace DSP
