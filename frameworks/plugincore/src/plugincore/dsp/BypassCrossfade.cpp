#include "plugincore/dsp/BypassCrossfade.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP {

BypassCrossfade::BypassCrossfade(std::uint32_t channels, std::uint32_t lengthSamples) : m_channels(channels)
{
    SetLength(lengthSamples);
}

std::uint32_t BypassCrossfade::LengthForRate(float sampleRate, float seconds)
{
    const float samples = sampleRate * seconds;
    return samples > 0.0f ? static_cast<std::uint32_t>(std::lround(samples)) : 0;
}

void BypassCrossfade::SetLength(std::uint32_t n)
{
    const std::uint32_t old = m_length;
    m_length = n < 2 ? 1 : n;
    if (m_running)
        m_position = static_cast<std::uint32_t>(std::uint64_t{m_position} * m_length / old);
    BuildRamp();
}

void BypassCrossfade::BuildRamp()
{
    m_ramp.resize(m_length);
    const float step = std::numbers::pi_v<float> / static_cast<float>(m_length);
    for (std::uint32_t i = 0; i < m_length; ++i)
        m_ramp[i] = 0.5f - 0.5f * std::cos(static_cast<float>(i) * step);
}

void BypassCrossfade::SetBypassed(bool bypassed)
{
    if (bypassed == m_target)
        return;
    m_target = bypassed;
    UpdateState();
}

void BypassCrossfade::Settle()
{
    m_immediate = true;
    m_running = false;
    m_state = m_target ? kDry : kProcessed;
}

void BypassCrossfade::UpdateState()
{
    // Turning back mid-ramp continues from the mirrored position of the same gain.
    const auto turnBack = [this] {
        if (m_running)
            m_position = m_position < m_length ? m_length - m_position - 1 : 0;
    };
    const auto finish = [this](State end) {
        if (m_running && m_position >= m_length) {
            m_running = false;
            m_state = end;
        }
    };
    switch (m_state) {
    case kProcessed:
        if (m_target)
            m_state = m_immediate ? kDry : kFadingToDry;
        break;
    case kFadingToDry:
        if (m_target) {
            finish(kDry);
        } else {
            m_state = kFadingToProcessed;
            turnBack();
        }
        break;
    case kDry:
        if (!m_target)
            m_state = m_immediate ? kProcessed : kFadingToProcessed;
        break;
    case kFadingToProcessed:
        if (m_target) {
            m_state = kFadingToDry;
            turnBack();
        } else {
            finish(kProcessed);
        }
        break;
    }
    if ((m_state == kFadingToDry || m_state == kFadingToProcessed) && !m_running) {
        m_position = 0;
        m_running = true;
    }
}

void BypassCrossfade::Process(std::uint32_t frames, const float* const* dry, float* const* output)
{
    m_immediate = false;
    std::uint32_t offset = 0;
    while (offset < frames) {
        if (m_state == kProcessed) {
            UpdateState();
            return;
        }
        if (m_state == kDry) {
            CopyDry(frames - offset, offset, dry, output);
            UpdateState();
            return;
        }
        offset += MixRamp(frames - offset, offset, dry, output);
        UpdateState();
    }
}

std::uint32_t BypassCrossfade::MixRamp(std::uint32_t frames, std::uint32_t offset, const float* const* dry,
                                       float* const* output)
{
    const std::uint32_t count = std::min(m_length - std::min(m_position, m_length), frames);
    const float* ramp = m_ramp.data() + m_position;
    const bool toDry = m_state == kFadingToDry;
    for (std::uint32_t c = 0; dry != nullptr && output != nullptr && c < m_channels; ++c) {
        const float* d = dry[c];
        float* o = output[c];
        if (d == nullptr || o == nullptr)
            continue;
        d += offset;
        o += offset;
        if (toDry) {
            for (std::uint32_t i = 0; i < count; ++i)
                o[i] = d[i] * ramp[i] + o[i] * (1.0f - ramp[i]);
        } else {
            for (std::uint32_t i = 0; i < count; ++i)
                o[i] = d[i] * (1.0f - ramp[i]) + o[i] * ramp[i];
        }
    }
    m_position += count;
    return count;
}

void BypassCrossfade::CopyDry(std::uint32_t frames, std::uint32_t offset, const float* const* dry,
                              float* const* output) const
{
    for (std::uint32_t c = 0; dry != nullptr && output != nullptr && c < m_channels; ++c)
        if (dry[c] != nullptr && output[c] != nullptr)
            Util::CopyFloat(frames, dry[c] + offset, output[c] + offset);
}

} // namespace DSP
