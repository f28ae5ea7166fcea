#include "plugincore/dsp/AudioProcessor.h"

namespace DSP {

void AudioProcessor::Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock)
{
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_maxBlock = maxBlock;
}

void AudioProcessor::Process(float* const*, std::int32_t frames, float* const*)
{
    if (frames > m_maxBlock)
        SetMaxBlockSize(frames);
}

void AudioProcessor::SetMaxBlockSize(std::int32_t maxBlock)
{
    Init(m_channels, m_sampleRate, maxBlock);
}

} // namespace DSP
