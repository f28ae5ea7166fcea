#pragma once

// DSP::AudioProcessor: the base of block processors (band splitters, convolvers). Init stores the
// format, and derived processors size their buffers there; Process makes sure the maximum block
// covers the frames it is given. Owned and driven by one processing thread.

#include <cstdint>

namespace DSP {

class AudioProcessor
{
public:
    virtual ~AudioProcessor() = default;

    virtual void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock);
    // output null, or the same array as input, processes in place. The base only grows the
    // maximum block (SetMaxBlockSize) when frames exceeds it; derived processors call it first.
    virtual void Process(float* const* input, std::int32_t frames, float* const* output);
    virtual void Reset() {}
    // Init again with the stored channels and rate.
    virtual void SetMaxBlockSize(std::int32_t maxBlock);

    std::int32_t GetMaxBlockSize() const { return m_maxBlock; }
    std::int32_t GetChannels() const { return m_channels; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }

protected:
    std::int32_t m_maxBlock = 0;
    std::int32_t m_channels = 0;
    std::int32_t m_sampleRate = 0;
};

} // namespace DSP
