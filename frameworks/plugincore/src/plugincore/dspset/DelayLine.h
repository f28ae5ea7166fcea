#pragma once

// DSP::DelayLine: delays one channel by a whole number of samples, in place, by swapping the
// block's samples with a ring of the newest inputs. Its storage for the largest delay is reserved
// when it is made, so that setting any delay up to that capacity allocates nothing. Made in set-up;
// SetDelaySamples, Process and Reset on the processing thread.

#include <cstdint>
#include <vector>

namespace DSP {

class DelayLine
{
public:
    // maxDelayMs: the largest delay the line can take, in milliseconds at sampleRate.
    DelayLine(float sampleRate, float maxDelayMs);

    // Delays by min(samples, capacity) from now on. A new delay starts from silence; the same delay
    // again keeps the ring. 0 switches the line off (Process leaves the buffer alone).
    void SetDelaySamples(std::uint32_t samples);
    // Each output sample is the input of the delay's samples earlier.
    void Process(std::uint32_t frames, float* buffer);
    // Silence in the ring; the delay stays.
    void Reset();

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetDelaySamples() const { return m_delaySamples; }
    float GetDelayMs() const { return m_delayMs; }
    float GetSampleRate() const { return m_sampleRate; }
    float GetMaxDelayMs() const { return m_maxDelayMs; }

private:
    struct Ring
    {
        std::vector<float> samples;
        std::uint32_t position = 0;
        bool enabled = false;
    };

    float m_sampleRate;
    float m_maxDelayMs;
    Ring m_ring;
    std::uint32_t m_capacity = 0;
    float m_delayMs = 0.0f;
    std::uint32_t m_delaySamples = 0;
};

} // namespace DSP
