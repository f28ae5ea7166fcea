#pragma once

// DSP::DryDelayLine: the delayed dry copy of one channel of an element, kept for the bypass
// crossfade. Its delay can change while audio runs: a fresh line (nothing processed since it was
// made or reset) jumps to the new delay, a running one fades over kFadeSamples - 1 samples from the
// old read position to the new one. Processing thread; set-up allocates, processing does not.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <span>

namespace DSP {

class DryDelayLine
{
public:
    // Steps of a delay change: the fade mixes kFadeSamples - 1 samples.
    static constexpr std::uint32_t kFadeSamples = 128;

    // A line that holds delays up to maxDelay samples.
    explicit DryDelayLine(std::uint32_t maxDelay);

    // Asks for a delay of d samples and answers the delay the line will hold: d, or the largest
    // delay the ring can hold when d is beyond it.
    std::uint32_t SetDelay(std::uint32_t d);
    // output holds the input delayed by the current delay; output may be the input itself.
    // Frames beyond the shorter of the two spans are not touched.
    void Process(std::span<const float> input, std::span<float> output);
    // Zeroes the ring, keeps the current (or pending) delay and makes the line fresh.
    void Reset();

    // The delay asked for last: the pending one while a change waits, else the current one.
    std::uint32_t GetDelay() const;
    std::uint32_t GetMaxDelay() const { return RingSize() - 1; }
    bool IsFresh() const { return m_oldRead == RingSize(); }
    bool IsFading() const { return m_fading; }

private:
    std::uint32_t RingSize() const { return static_cast<std::uint32_t>(m_ring.size()); }
    std::uint32_t Wrap(std::uint32_t index) const { return index >= RingSize() ? index - RingSize() : index; }
    std::uint32_t Behind(std::uint32_t index, std::uint32_t d) const;
    std::uint32_t CurrentDelay() const;
    // Per sample while a change is pending or a fade runs; answers the frames done.
    std::uint32_t ProcessChanging(const float* input, float* output, std::uint32_t frames);
    void ProcessSamples(const float* input, float* output, std::uint32_t frames);
    void ProcessCopies(const float* input, float* output, std::uint32_t frames);
    void CopyFromRing(std::uint32_t from, std::uint32_t count, float* destination) const;
    void CopyToRing(const float* source, std::uint32_t count, std::uint32_t to);

    AlignedVector m_ring;
    float m_fadePosition = 0.0f;
    float m_fadeStep = 1.0f / kFadeSamples;
    std::uint32_t m_pendingDelay = 0;
    bool m_hasPending = false;
    bool m_fading = false;
    std::uint32_t m_write = 0;
    std::uint32_t m_read = 0;
    std::uint32_t m_oldRead = 0;
};

} // namespace DSP
