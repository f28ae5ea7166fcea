#include "plugincore/dsp/RegionFeather.h"

#include "plugincore/dsp/SelectionJob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP {

RegionFeather::RegionFeather(std::uint32_t channels, std::uint32_t m, std::uint64_t rangeLength, bool fadeIn,
                             bool fadeOut)
    : m_channels(channels),
      m_length(static_cast<std::uint32_t>(std::min<std::uint64_t>(m, rangeLength / 2))),
      m_rangeLength(rangeLength),
      m_fadeIn(fadeIn),
      m_fadeOut(fadeOut),
      m_start(channels, m_length),
      m_end(channels, m_length)
{
}

float RegionFeather::UnprocessedWeight(std::uint32_t j, std::uint32_t m, bool fadingIn)
{
    const double cosine = 0.5 * std::cos((j + 0.5) * std::numbers::pi / m);
    return static_cast<float>(fadingIn ? 0.5 + cosine : 0.5 - cosine);
}

bool RegionFeather::ReadEnds(SelectionJob& job, std::uint64_t start)
{
    if (m_length == 0)
        return true;
    return job.ReadAudio(start, m_length, m_start.GetChannelPointers()) &&
           job.ReadAudio(start + m_rangeLength - m_length, m_length, m_end.GetChannelPointers());
}

void RegionFeather::Apply(float* const* samples, std::uint64_t offset, std::uint32_t count) const
{
    if (m_length == 0 || count == 0)
        return;
    const std::uint64_t stop = offset + count;
    if (m_fadeIn && offset < m_length) {
        const auto from = static_cast<std::uint32_t>(offset);
        const auto to = static_cast<std::uint32_t>(std::min<std::uint64_t>(stop, m_length));
        Mix(samples, 0, m_start, from, to - from, true);
    }
    const std::uint64_t tail = m_rangeLength - m_length;
    if (m_fadeOut && stop > tail) {
        const std::uint64_t from = std::max(offset, tail);
        Mix(samples, static_cast<std::uint32_t>(from - offset), m_end, static_cast<std::uint32_t>(from - tail),
            static_cast<std::uint32_t>(stop - from), false);
    }
}

void RegionFeather::Mix(float* const* samples, std::uint32_t at, const MultichannelBuffer<float>& dry,
                        std::uint32_t dryAt, std::uint32_t count, bool fadingIn) const
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t j = dryAt + i;
        const float w = UnprocessedWeight(j, m_length, fadingIn);
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            float& out = samples[c][at + i];
            out = out * (1.0f - w) + dry.GetChannel(c)[j] * w;
        }
    }
}

} // namespace DSP
