#pragma once

// DSP::BypassCrossfade: the raised-cosine crossfade of an element between its processed output and
// its delayed dry input, so that switching the element inactive does not click. One per element;
// processing thread (under the element host's processing lock). The ramp table is built in set-up;
// Process only mixes.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>

namespace DSP {

class BypassCrossfade
{
public:
    enum State : std::int32_t {
        kProcessed = 0,
        kFadingToDry = 1,
        kDry = 2,
        kFadingToProcessed = 3,
    };

    // Length of the crossfade in seconds (the element makes it sample rate x this, rounded).
    static constexpr float kCrossfadeSeconds = 0.01f;

    BypassCrossfade(std::uint32_t channels, std::uint32_t lengthSamples);

    // Rate x seconds rounded half away from zero: the ramp length an element uses at that rate.
    static std::uint32_t LengthForRate(float sampleRate, float seconds = kCrossfadeSeconds);

    // A ramp of n samples (at least 1). A ramp in progress keeps its place in proportion.
    void SetLength(std::uint32_t n);
    // Sets the target (true = dry); a change starts a ramp, or jumps while the crossfade is settled.
    void SetBypassed(bool bypassed);
    // Jumps to the end state of the target; the next change of target jumps too, unless Process
    // runs before it.
    void Settle();
    // Mixes frames of every channel: output = processed (in place), dry or the ramp between them.
    // Channels whose dry or output pointer is null are left alone.
    void Process(std::uint32_t frames, const float* const* dry, float* const* output);

    State GetState() const { return m_state; }
    bool IsBypassed() const { return m_target; }
    std::uint32_t GetChannels() const { return m_channels; }
    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetPosition() const { return m_position; }
    bool IsRunning() const { return m_running; }
    const float* GetRamp() const { return m_ramp.data(); }

private:
    void UpdateState();
    void BuildRamp();
    std::uint32_t MixRamp(std::uint32_t frames, std::uint32_t offset, const float* const* dry, float* const* output);
    void CopyDry(std::uint32_t frames, std::uint32_t offset, const float* const* dry, float* const* output) const;

    std::uint32_t m_channels = 0;
    std::uint32_t m_length = 1;
    State m_state = kProcessed;
    bool m_target = false;
    bool m_immediate = true;
    std::uint32_t m_position = 0;
    bool m_running = false;
    AlignedVector m_ramp;
};

} // namespace DSP
