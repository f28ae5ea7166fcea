#include "dsp/decrackle/DecrackleProbeBuffer.h"

namespace DSP {

void DecrackleProbeBuffer::Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index,
                                 const float* values, std::uint32_t count)
{
    m_calls.push_back({std::string(stage), channel, index, false, m_floats.size(), count});
    m_floats.insert(m_floats.end(), values, values + count);
}

void DecrackleProbeBuffer::Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index,
                                 const double* values, std::uint32_t count)
{
    m_calls.push_back({std::string(stage), channel, index, true, m_doubles.size(), count});
    m_doubles.insert(m_doubles.end(), values, values + count);
}

void DecrackleProbeBuffer::Deliver(DecrackleProbe& target)
{
    for (const Call& call : m_calls) {
        if (call.doubles)
            target.Stage(call.stage, call.channel, call.index, m_doubles.data() + call.first, call.count);
        else
            target.Stage(call.stage, call.channel, call.index, m_floats.data() + call.first, call.count);
    }
    m_calls.clear();
    m_floats.clear();
    m_doubles.clear();
}

} // namespace DSP
