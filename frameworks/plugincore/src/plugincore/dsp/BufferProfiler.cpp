#include "plugincore/dsp/BufferProfiler.h"

#include <utility>

namespace DSP {

BufferProfiler::BufferProfiler(const String& name, checked_value<int> index, checked_value<float> sampleRate,
                               checked_value<String> label)
    : m_name(name), m_index(index), m_sampleRate(sampleRate), m_label(std::move(label))
{
}

void BufferProfiler::BeginBuffer(std::uint32_t frames, bool)
{
    ++m_begun;
    m_frames += frames;
    m_inBuffer = true;
}

void BufferProfiler::EndBuffer()
{
    if (!m_inBuffer)
        return;
    ++m_ended;
    m_inBuffer = false;
}

} // namespace DSP
