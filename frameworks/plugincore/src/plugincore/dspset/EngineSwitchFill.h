#pragma once

// DSP::EngineSwitchFill: keeps the de-crackle element's output going while one engine hands over to
// another. A new engine starts without history, so its output stays silent for its latency. The
// fill covers that time: the old engine's output fades into the fill (a raised-cosine ramp ending
// with a block where the block allows), the new engine is swapped in under it, and once the new
// engine's latency has passed the fill fades into the new engine's output. The fill is the element's
// input delayed by the new engine's latency, so that it lines up with what the new engine will
// output (and with the latency the host compensates from the swap on); or silence, for an element
// that outputs only the removed crackle.
//
// A larger new latency makes the fill replay the input of the latencies' difference once more. When
// that input holds the silence before the sound the covered output already plays (the input started
// sounding less than the new latency ago), the fade into the fill waits until it no longer does, at
// most the new latency: the fill never falls silent under a sounding output for want of history.
//
// Positions count the frames recorded since construction. The input history (the largest delay plus
// the largest block) and the ramp are sized at construction; Record, Mix and the state changes only
// copy and mix. Processing thread, or whichever thread holds the element host's processing lock.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <vector>

namespace DSP {

class EngineSwitchFill
{
public:
    enum class State : std::uint8_t {
        kIdle,      // the output passes
        kArmed,     // a cover was asked for; the fade starts in a later block with audio
        kFadingOut, // the output fades into the fill
        kCovered,   // the fill replaces the output
        kFadingIn,  // the fill fades into the output
    };

    // maxDelay: the largest fill delay; maxBlock: the most frames of one Record; rampFrames: the fades' length.
    EngineSwitchFill(std::uint32_t channels, std::uint32_t maxDelay, std::uint32_t maxBlock, std::uint32_t rampFrames);

    // At the start of every call of the element: its frames into the history (none without audio).
    // A block longer than the largest one ends a fill at once.
    void Record(std::uint32_t frames, const float* const* channels);
    // The output, the input delayed by `coveredDelay` frames, is to be covered by the input delayed by
    // `delay` frames, or by silence.
    void Cover(std::uint32_t delay, bool silent, std::uint32_t coveredDelay);
    // Ends the cover: the fill goes on until `fillFrames` frames after the fade into it ended, and not
    // past the start of the current call when that is later, then fades out. A fade into the fill still
    // under way turns back at once; an armed cover is dropped.
    void Uncover(std::uint32_t fillFrames);
    // After the element has processed the current call's frames in place: the fill over them.
    void Mix(std::uint32_t frames, float* const* channels);
    // Back to idle; the history is kept.
    void Clear();

    State GetState() const { return m_state; }
    bool IsActive() const { return m_state != State::kIdle; }
    // The fill alone reaches the output: an engine may be swapped in under it.
    bool IsCovered() const { return m_state == State::kCovered && !m_uncovering; }
    // The delay of the fill asked for last.
    std::uint32_t GetDelay() const { return m_delay; }
    std::uint32_t GetRampFrames() const { return static_cast<std::uint32_t>(m_ramp.size()); }

private:
    // The fill of channel c at position p.
    float FillAt(std::uint32_t channel, std::uint64_t position) const;
    // Mixes frames [from, to) of the call by the state; returns where the state changed or `to`.
    std::uint32_t MixSpan(std::uint32_t from, std::uint32_t to, float* const* channels);
    // Follows where the input's current sound started.
    void TrackSound(std::uint32_t frames, const float* const* channels);
    // Armed: a fade into the fill starting at `fadeStart` would replay the silence before a sound
    // that the covered output already plays by `blockEnd`.
    bool WouldReplaySilence(std::uint64_t fadeStart, std::uint64_t blockEnd) const;

    std::uint32_t m_channels;
    std::uint32_t m_capacity;
    std::uint32_t m_maxBlock;
    AlignedVector m_history;
    std::vector<float> m_ramp;
    std::uint64_t m_recorded = 0;
    std::uint64_t m_callStart = 0;
    State m_state = State::kIdle;
    std::uint32_t m_delay = 0;
    std::uint32_t m_coveredDelay = 0;
    bool m_silent = false;
    // Where the input's current sound started (its first frame after at least a ramp of exact zeros in
    // every channel, or after the start), and the frame after its last sounding frame.
    bool m_sounded = false;
    std::uint64_t m_soundFrom = 0;
    std::uint64_t m_soundTo = 0;
    // Where the cover was armed: it waits for the history no longer than the new delay from there.
    std::uint64_t m_armedAt = 0;
    std::uint32_t m_rampPosition = 0;
    // Where the fade into the fill ended, and where the fade out of it starts once uncovering.
    std::uint64_t m_coverEnd = 0;
    std::uint64_t m_fadeInAt = 0;
    bool m_uncovering = false;
};

} // namespace DSP
