#pragma once

// OfflineRender: runs a whole file through an activated instance in host-sized blocks with latency
// compensation: after the input, latency frames of silence are fed and the first latency frames of the
// output are dropped, so that the output lines up with the input and has its length. Reports progress
// on long files. Run on the UI thread it also runs the module's due UI work between blocks; run on a
// processing thread of its own it leaves that to the UI thread and can be stopped between blocks.

#include "ProgressReport.h"

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace OfflineHost {

class AudioReader;
class AudioWriter;
class PluginInstance;
class PluginModule;

class OfflineRender
{
public:
    // Files longer than this (in seconds) report their progress.
    static constexpr double kProgressThresholdSeconds = 30.0;

    // On the UI thread.
    OfflineRender(PluginInstance& plugin, const PluginModule& module, std::uint32_t channels, std::uint32_t blockSize,
                  std::uint32_t latency, bool showProgress);
    // On a processing thread: the render ends early once stop is set.
    OfflineRender(PluginInstance& plugin, std::uint32_t channels, std::uint32_t blockSize, std::uint32_t latency,
                  bool showProgress, const std::atomic<bool>& stop);

    // Answers the number of frames written, which equals the number read unless the render was stopped.
    // Throws HostError.
    sf_count_t Run(AudioReader& reader, AudioWriter& writer);
    bool WasStopped() const { return m_stopped; }

private:
    OfflineRender(PluginInstance& plugin, std::uint32_t channels, std::uint32_t blockSize, std::uint32_t latency,
                  bool showProgress);

    // Fills the block from the input, then with silence while the latency is not yet fed.
    sf_count_t FillBlock(AudioReader& reader);
    void ProcessBlock(sf_count_t frames);
    void WriteBlock(AudioWriter& writer, sf_count_t frames);
    // One block of silence with the transport stopped, written nowhere.
    void ProcessSilenceStopped();

    PluginInstance& m_plugin;
    const PluginModule* m_module = nullptr; // the UI work's, on the UI thread only
    const std::atomic<bool>* m_stop = nullptr;
    bool m_stopped = false;
    std::uint32_t m_channels;
    std::uint32_t m_blockSize;
    std::uint32_t m_latency;
    bool m_showProgress;

    std::vector<float> m_interleaved;
    std::vector<std::vector<float>> m_planar;
    std::vector<float*> m_channelPointers;

    bool m_inputEnded = false;
    sf_count_t m_framesRead = 0;
    sf_count_t m_silenceLeft = 0;
    sf_count_t m_dropLeft = 0;
    sf_count_t m_framesWritten = 0;
};

} // namespace OfflineHost
