#include "OfflineRender.h"

#include "AudioReader.h"
#include "AudioWriter.h"
#include "HostError.h"
#include "PluginInstance.h"
#include "PluginModule.h"

#include <algorithm>

namespace OfflineHost {

OfflineRender::OfflineRender(PluginInstance& plugin, const PluginModule& module, std::uint32_t channels,
                             std::uint32_t blockSize, std::uint32_t latency, bool showProgress)
    : OfflineRender(plugin, channels, blockSize, latency, showProgress)
{
    m_module = &module;
}

OfflineRender::OfflineRender(PluginInstance& plugin, std::uint32_t channels, std::uint32_t blockSize,
                             std::uint32_t latency, bool showProgress, const std::atomic<bool>& stop)
    : OfflineRender(plugin, channels, blockSize, latency, showProgress)
{
    m_stop = &stop;
}

OfflineRender::OfflineRender(PluginInstance& plugin, std::uint32_t channels, std::uint32_t blockSize,
                             std::uint32_t latency, bool showProgress)
    : m_plugin(plugin),
      m_channels(channels),
      m_blockSize(blockSize),
      m_latency(latency),
      m_showProgress(showProgress),
      m_interleaved(std::size_t(blockSize) * channels),
      m_planar(channels, std::vector<float>(blockSize)),
      m_channelPointers(channels)
{
    for (std::uint32_t channel = 0; channel < channels; ++channel)
        m_channelPointers[channel] = m_planar[channel].data();
}

sf_count_t OfflineRender::Run(AudioReader& reader, AudioWriter& writer)
{
    m_silenceLeft = m_latency;
    m_dropLeft = m_latency;
    const SF_INFO& info = reader.GetInfo();
    const bool isLong = double(info.frames) / info.samplerate > kProgressThresholdSeconds;
    ProgressReport progress(info.frames, info.samplerate, m_showProgress && isLong);
    for (;;) {
        if (m_stop && m_stop->load()) {
            m_stopped = true;
            break;
        }
        const sf_count_t frames = FillBlock(reader);
        if (frames == 0)
            break;
        ProcessBlock(frames);
        WriteBlock(writer, frames);
        if (m_module)
            m_module->RunDueUIWork();
        progress.Update(m_framesRead);
    }
    progress.Finish();
    // The end of the file ends playing: the module hears so, as from a host whose transport stopped.
    if (!m_stopped)
        ProcessSilenceStopped();
    if (!m_stopped && m_framesWritten != m_framesRead)
        throw HostError("internal error: " + std::to_string(m_framesWritten) + " frames written for " +
                        std::to_string(m_framesRead) + " read");
    return m_framesWritten;
}

sf_count_t OfflineRender::FillBlock(AudioReader& reader)
{
    sf_count_t frames = 0;
    if (!m_inputEnded) {
        frames = reader.Read(m_interleaved.data(), m_blockSize);
        m_framesRead += frames;
        m_inputEnded = frames < sf_count_t(m_blockSize);
    }
    if (!m_inputEnded)
        return frames;
    const sf_count_t silence = std::min<sf_count_t>(m_blockSize - frames, m_silenceLeft);
    std::fill_n(m_interleaved.begin() + frames * m_channels, silence * m_channels, 0.0f);
    m_silenceLeft -= silence;
    return frames + silence;
}

void OfflineRender::ProcessBlock(sf_count_t frames)
{
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        for (std::uint32_t channel = 0; channel < m_channels; ++channel)
            m_planar[channel][frame] = m_interleaved[frame * m_channels + channel];
    }
    m_plugin.Process(static_cast<std::uint32_t>(frames), m_channelPointers.data());
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        for (std::uint32_t channel = 0; channel < m_channels; ++channel)
            m_interleaved[frame * m_channels + channel] = m_planar[channel][frame];
    }
}

void OfflineRender::ProcessSilenceStopped()
{
    for (std::vector<float>& channel : m_planar)
        std::fill(channel.begin(), channel.end(), 0.0f);
    m_plugin.ProcessStopped(m_blockSize, m_channelPointers.data());
}

void OfflineRender::WriteBlock(AudioWriter& writer, sf_count_t frames)
{
    const sf_count_t dropped = std::min(frames, m_dropLeft);
    m_dropLeft -= dropped;
    if (frames == dropped)
        return;
    writer.Write(m_interleaved.data() + dropped * m_channels, frames - dropped);
    m_framesWritten += frames - dropped;
}

} // namespace OfflineHost
