#include "plugincore/dspset/EngineSwitchFill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP {

// The ramp is symmetric (ramp[i] + ramp[n - 1 - i] = 1), so a fade that turns back keeps its gain.
EngineSwitchFill::EngineSwitchFill(std::uint32_t channels, std::uint32_t maxDelay, std::uint32_t maxBlock,
                                   std::uint32_t rampFrames)
    : m_channels(channels),
      m_capacity(maxDelay + maxBlock + 1),
      m_maxBlock(maxBlock),
      m_history(std::size_t{channels} * m_capacity, 0.0f),
      m_ramp(std::max<std::uint32_t>(rampFrames, 1))
{
    const double n = static_cast<double>(m_ramp.size());
    for (std::size_t i = 0; i < m_ramp.size(); ++i)
        m_ramp[i] = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (static_cast<double>(i) + 0.5) / n));
}

void EngineSwitchFill::Record(std::uint32_t frames, const float* const* channels)
{
    m_callStart = m_recorded;
    if (frames == 0 || channels == nullptr)
        return;
    if (frames > m_maxBlock)
        Clear();
    TrackSound(frames, channels);
    const std::uint32_t kept = std::min(frames, m_capacity);
    const std::uint32_t skipped = frames - kept;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* ring = m_history.data() + std::size_t{c} * m_capacity;
        const float* input = channels[c];
        std::uint32_t at = static_cast<std::uint32_t>((m_recorded + skipped) % m_capacity);
        for (std::uint32_t done = 0; done < kept;) {
            const std::uint32_t n = std::min(kept - done, m_capacity - at);
            if (input)
                std::copy(input + skipped + done, input + skipped + done + n, ring + at);
            else
                std::fill(ring + at, ring + at + n, 0.0f);
            done += n;
            at = 0;
        }
    }
    m_recorded += frames;
}

void EngineSwitchFill::TrackSound(std::uint32_t frames, const float* const* channels)
{
    const std::uint64_t silence = GetRampFrames();
    for (std::uint32_t i = 0; i < frames; ++i) {
        bool sounds = false;
        for (std::uint32_t c = 0; c < m_channels && !sounds; ++c)
            sounds = channels[c] != nullptr && channels[c][i] != 0.0f;
        if (!sounds)
            continue;
        const std::uint64_t position = m_recorded + i;
        if (!m_sounded || position - m_soundTo >= silence)
            m_soundFrom = position;
        m_sounded = true;
        m_soundTo = position + 1;
    }
}

void EngineSwitchFill::Cover(std::uint32_t delay, bool silent, std::uint32_t coveredDelay)
{
    switch (m_state) {
    case State::kIdle:
        m_state = State::kArmed;
        m_delay = std::min(delay, m_capacity - m_maxBlock - 1);
        m_coveredDelay = coveredDelay;
        m_silent = silent;
        m_armedAt = m_callStart;
        break;
    case State::kCovered:
        // Covered again before the fade out of the fill: the fill goes on, counted from here.
        m_uncovering = false;
        m_coverEnd = m_callStart;
        break;
    case State::kFadingIn:
        m_state = State::kFadingOut;
        m_rampPosition = GetRampFrames() - m_rampPosition;
        m_uncovering = false;
        break;
    case State::kArmed:
    case State::kFadingOut:
        break;
    }
}

void EngineSwitchFill::Uncover(std::uint32_t fillFrames)
{
    switch (m_state) {
    case State::kArmed:
        m_state = State::kIdle;
        break;
    case State::kFadingOut:
        m_state = State::kFadingIn;
        m_rampPosition = GetRampFrames() - m_rampPosition;
        break;
    case State::kCovered:
        m_uncovering = true;
        m_fadeInAt = std::max(m_callStart, m_coverEnd + fillFrames);
        break;
    case State::kIdle:
    case State::kFadingIn:
        break;
    }
}

void EngineSwitchFill::Clear()
{
    m_state = State::kIdle;
    m_uncovering = false;
    m_rampPosition = 0;
}

float EngineSwitchFill::FillAt(std::uint32_t channel, std::uint64_t position) const
{
    if (m_silent || position < m_delay)
        return 0.0f;
    return m_history[std::size_t{channel} * m_capacity + (position - m_delay) % m_capacity];
}

// The covered output plays the sound from m_soundFrom + m_coveredDelay on, the fill from m_soundFrom +
// m_delay on: a fill that starts between the two would cut the sounding output to the silence before.
bool EngineSwitchFill::WouldReplaySilence(std::uint64_t fadeStart, std::uint64_t blockEnd) const
{
    if (m_silent || !m_sounded || m_delay <= m_coveredDelay || m_callStart >= m_armedAt + m_delay)
        return false;
    return m_soundFrom + m_coveredDelay < blockEnd && fadeStart < m_soundFrom + m_delay;
}

void EngineSwitchFill::Mix(std::uint32_t frames, float* const* channels)
{
    if (m_state == State::kIdle || frames == 0 || channels == nullptr)
        return;
    std::uint32_t at = 0;
    if (m_state == State::kArmed) {
        // The fade ends with this block when the block holds it, so that the swap follows at once.
        at = frames > GetRampFrames() ? frames - GetRampFrames() : 0;
        if (WouldReplaySilence(m_callStart + at, m_callStart + frames))
            return;
        m_state = State::kFadingOut;
        m_rampPosition = 0;
    }
    while (at < frames && m_state != State::kIdle)
        at = MixSpan(at, frames, channels);
}

std::uint32_t EngineSwitchFill::MixSpan(std::uint32_t from, std::uint32_t to, float* const* channels)
{
    const std::uint64_t start = m_callStart + from;
    std::uint32_t end = to;
    switch (m_state) {
    case State::kIdle:
    case State::kArmed:
        return to;
    case State::kFadingOut:
    case State::kFadingIn:
        end = from + std::min(to - from, GetRampFrames() - m_rampPosition);
        break;
    case State::kCovered:
        if (m_uncovering && m_fadeInAt <= start) {
            m_state = State::kFadingIn;
            m_rampPosition = 0;
            return from;
        }
        if (m_uncovering)
            end = static_cast<std::uint32_t>(std::min<std::uint64_t>(to, m_fadeInAt - m_callStart));
        break;
    }
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* out = channels[c];
        if (out == nullptr)
            continue;
        for (std::uint32_t i = from; i < end; ++i) {
            const float fill = FillAt(c, m_callStart + i);
            if (m_state == State::kCovered) {
                out[i] = fill;
            } else {
                const float ramp = m_ramp[m_rampPosition + (i - from)];
                // Fading out, the ramp weighs the fill; fading in, the output.
                out[i] = m_state == State::kFadingOut ? out[i] + ramp * (fill - out[i]) : fill + ramp * (out[i] - fill);
            }
        }
    }
    if (m_state == State::kFadingOut || m_state == State::kFadingIn) {
        m_rampPosition += end - from;
        if (m_rampPosition == GetRampFrames()) {
            m_rampPosition = 0;
            if (m_state == State::kFadingOut) {
                m_state = State::kCovered;
                m_coverEnd = m_callStart + end;
            } else {
                m_state = State::kIdle;
                m_uncovering = false;
            }
        }
    }
    return end;
}

} // namespace DSP
