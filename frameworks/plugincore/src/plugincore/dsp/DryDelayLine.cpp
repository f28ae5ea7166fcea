#include "plugincore/dsp/DryDelayLine.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>

namespace DSP {

DryDelayLine::DryDelayLine(std::uint32_t maxDelay) : m_ring(std::size_t{maxDelay} + 1, 0.0f)
{
    m_oldRead = RingSize();
}

std::uint32_t DryDelayLine::Behind(std::uint32_t index, std::uint32_t d) const
{
    return index >= d ? index - d : index + RingSize() - d;
}

std::uint32_t DryDelayLine::CurrentDelay() const
{
    return Behind(m_write, m_read);
}

std::uint32_t DryDelayLine::GetDelay() const
{
    return m_hasPending ? m_pendingDelay : CurrentDelay();
}

std::uint32_t DryDelayLine::SetDelay(std::uint32_t d)
{
    d = std::min(d, GetMaxDelay());
    if (d == GetDelay())
        return d;
    if (IsFresh()) {
        m_read = Behind(m_write, d);
        return d;
    }
    m_pendingDelay = d;
    m_hasPending = true;
    return d;
}

void DryDelayLine::Reset()
{
    const std::uint32_t delay = GetDelay();
    Util::ZeroFloat(RingSize(), m_ring.data());
    m_hasPending = false;
    m_fading = false;
    m_fadePosition = 0.0f;
    m_write = 0;
    m_read = Behind(0, delay);
    m_oldRead = RingSize();
}

void DryDelayLine::Process(std::span<const float> input, std::span<float> output)
{
    const auto frames = static_cast<std::uint32_t>(std::min(input.size(), output.size()));
    if (frames == 0)
        return;
    if (IsFresh())
        m_oldRead = m_read;
    const float* source = input.data();
    float* destination = output.data();
    const std::uint32_t done = ProcessChanging(source, destination, frames);
    if (done == frames)
        return;
    if (source == destination)
        ProcessSamples(source + done, destination + done, frames - done);
    else
        ProcessCopies(source + done, destination + done, frames - done);
}

std::uint32_t DryDelayLine::ProcessChanging(const float* input, float* output, std::uint32_t frames)
{
    std::uint32_t i = 0;
    for (; i < frames && (m_hasPending || m_fading); ++i) {
        if (m_hasPending && !m_fading) {
            m_oldRead = m_read;
            m_read = Behind(m_write, m_pendingDelay);
            m_fadePosition = m_fadeStep;
            m_fading = true;
            m_hasPending = false;
        }
        m_ring[m_write] = input[i];
        const float p = m_fadePosition;
        output[i] = m_fading ? (1.0f - p) * m_ring[m_oldRead] + p * m_ring[m_read] : m_ring[m_read];
        m_write = Wrap(m_write + 1);
        m_read = Wrap(m_read + 1);
        m_oldRead = Wrap(m_oldRead + 1);
        if (m_fading) {
            m_fadePosition += m_fadeStep;
            m_fading = m_fadePosition < 1.0f;
        }
    }
    return i;
}

// In place: each sample goes into the ring before its delayed one comes out.
void DryDelayLine::ProcessSamples(const float* input, float* output, std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < frames; ++i) {
        m_ring[m_write] = input[i];
        output[i] = m_ring[m_read];
        m_write = Wrap(m_write + 1);
        m_read = Wrap(m_read + 1);
    }
    m_oldRead = m_read;
}

// Separate buffers: the delayed samples still in the ring, then the block's own earlier samples;
// the ring keeps the block's last samples.
void DryDelayLine::ProcessCopies(const float* input, float* output, std::uint32_t frames)
{
    const std::uint32_t size = RingSize();
    const std::uint32_t delay = CurrentDelay();
    CopyFromRing(m_read, std::min(delay, frames), output);
    if (frames > delay)
        Util::CopyFloat(frames - delay, input, output + delay);
    const std::uint32_t kept = std::min(frames, size);
    const std::uint32_t skipped = frames - kept;
    CopyToRing(input + skipped, kept, static_cast<std::uint32_t>((std::uint64_t{m_write} + skipped) % size));
    m_write = static_cast<std::uint32_t>((std::uint64_t{m_write} + frames) % size);
    m_read = Behind(m_write, delay);
    m_oldRead = m_read;
}

void DryDelayLine::CopyFromRing(std::uint32_t from, std::uint32_t count, float* destination) const
{
    const std::uint32_t first = std::min(count, RingSize() - from);
    Util::CopyFloat(first, m_ring.data() + from, destination);
    Util::CopyFloat(count - first, m_ring.data(), destination + first);
}

void DryDelayLine::CopyToRing(const float* source, std::uint32_t count, std::uint32_t to)
{
    const std::uint32_t first = std::min(count, RingSize() - to);
    Util::CopyFloat(first, source, m_ring.data() + to);
    Util::CopyFloat(count - first, source + first, m_ring.data());
}

} // namespace DSP
