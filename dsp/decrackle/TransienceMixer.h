#pragma once

// DSP::TransienceMixer: the onset-driven cross-fade of the multi-resolution engine for levels that
// offer no spectrum. Per chunk it measures onsets per critical band on the input, smooths them with
// a centred running maximum and a Hann kernel per band, and interpolates them into mask frames over
// the engine's bins; per sub-chunk it cross-fades four level spectra bin by bin with the mask
// (levels 0 and 1 below about 4 kHz, levels 1, 2 and 3 above). The mask lags the input by the
// engine's level delay line, in whole onset frames. Sized in Setup; allocation-free afterwards.
// Owned by the engine, on the processing thread.

#include "dsp/decrackle/DataTail1D.h"
#include "dsp/decrackle/Transience.h"

#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <vector>

namespace DSP {

class TransienceMixer
{
public:
    static constexpr std::uint32_t kLevels = 4;
    static constexpr float kLongestWindowSeconds = 0.01f;
    static constexpr float kReleaseSeconds = 0.001f;
    static constexpr std::uint32_t kOversampling = 2;
    // Bands up to this one use the longer smoothing kernel.
    static constexpr std::uint32_t kLastLowBand = 16;
    static constexpr std::uint32_t kLowKernelFrames = 10;
    static constexpr std::uint32_t kHighKernelFrames = 6;
    // Below this frequency the mask fades from level 0 to level 1, above it across levels 1 to 3.
    static constexpr float kSplitHz = 4000.0f;

    // fftSize: the engine's common transform size; delayLine: the delay of the shortest level's
    // output line in samples.
    void Setup(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock, float baseWindowSeconds,
               std::uint32_t fftSize, std::uint32_t delayLine);
    void Reset();

    // Onset frames and mask frames of one chunk of count input frames at in[c] + inOffset. A count
    // that is not a multiple of the onset hop leaves the mask as it is.
    void MeasureChunk(const float* const* in, std::uint32_t count, std::uint32_t inOffset);
    // The cross-fade of one spectrum frame (2 x bins floats): levels[k] is level k's frame (the
    // last level repeated when there are fewer than four); mix the output. chunkSample: where the
    // frame's hop starts within the chunk.
    void Mix(const float* const* levels, float* mix, std::uint32_t chunkSample) const;
    // Moves the onset, smoothing and mask frames of the chunk into the history part.
    void EndChunk();

    const Transience& GetTransience() const { return m_transience; }
    std::uint32_t GetHistoryFrames() const { return m_historyFrames; }
    std::uint32_t GetFrames() const { return m_frames; }
    // Bins below this bound fade between levels 0 and 1.
    std::uint32_t GetSplitBin() const { return m_splitBin; }
    const std::vector<float>& GetKernel(std::uint32_t index) const { return m_kernels[index]; }
    const DataTail& GetMask() const { return m_mask; }

private:
    static std::vector<float> MakeKernel(std::uint32_t longest, std::uint32_t historyFrames);
    void SmoothBand(std::uint32_t band, std::uint32_t newFrames);
    static void KeepHistory(DataTail& table, std::uint32_t shift, std::uint32_t keep);

    Transience m_transience;
    DataTail1D m_globalOnset;
    DataTail m_onsets;
    DataTail m_smoothed;
    DataTail m_mask;
    std::vector<float> m_kernels[2];
    std::vector<float> m_scratch;
    std::uint32_t m_bins = 0;
    std::uint32_t m_splitBin = 0;
    std::uint32_t m_onsetHop = 0;
    std::uint32_t m_historyFrames = 0;
    std::uint32_t m_frames = 0;
    // Onset frames measured in the current chunk.
    std::uint32_t m_chunkFrames = 0;
};

} // namespace DSP
