#include "plugincore/dspset/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace DSP {

namespace {

constexpr float kMsPerSecond = 1000.0f;
// The first float that no longer fits a 32-bit sample count.
constexpr float kMaxCapacity = 4294967296.0f;

} // namespace

DelayLine::DelayLine(float sampleRate, float maxDelayMs) : m_sampleRate(sampleRate), m_maxDelayMs(maxDelayMs)
{
    const float capacity = std::ceil(maxDelayMs / kMsPerSecond * sampleRate);
    if (capacity >= kMaxCapacity)
        m_capacity = std::numeric_limits<std::uint32_t>::max();
    else if (capacity > 0.0f)
        m_capacity = static_cast<std::uint32_t>(capacity);
    if (m_capacity != 0)
        m_ring.samples.reserve(m_capacity);
}

void DelayLine::SetDelaySamples(std::uint32_t samples)
{
    samples = std::min(samples, m_capacity);
    if (samples == m_delaySamples)
        return;
    m_delaySamples = samples;
    m_delayMs = static_cast<float>(samples) / m_sampleRate * kMsPerSecond;
    if (samples == 0) {
        m_ring.enabled = false;
        return;
    }
    m_ring.samples.assign(samples, 0.0f);
    m_ring.position = 0;
    m_ring.enabled = true;
}

void DelayLine::Process(std::uint32_t frames, float* buffer)
{
    if (!m_ring.enabled || m_ring.samples.empty())
        return;
    const std::uint32_t size = static_cast<std::uint32_t>(m_ring.samples.size());
    while (frames > 0) {
        const std::uint32_t chunk = std::min(frames, size - m_ring.position);
        float* ring = m_ring.samples.data() + m_ring.position;
        for (std::uint32_t i = 0; i < chunk; ++i)
            std::swap(buffer[i], ring[i]);
        m_ring.position += chunk;
        if (m_ring.position == size)
            m_ring.position = 0;
        buffer += chunk;
        frames -= chunk;
    }
}

void DelayLine::Reset()
{
    if (!m_ring.enabled)
        return;
    std::fill(m_ring.samples.begin(), m_ring.samples.end(), 0.0f);
    m_ring.position = 0;
}

} // namespace DSP
