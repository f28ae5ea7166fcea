#pragma once

// DSP::Transience: onsets and decays per critical band, frame by frame, from its own Hann filter bank
// at hop = size / oversampling, and the interpolation of band values to the bins of a spectrum of
// another size. Analyses only the first channel unless set up per channel. Set up with Setup and
// SetBinMap; Measure, BandsToBins and Reset then allocate nothing. Owned and driven by one
// processing thread.

#include "dsp/decrackle/FrameRing.h"
#include "dsp/decrackle/OversampledFilterbank.h"

#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <vector>

namespace DSP {

class Transience
{
public:
    // Band levels of the last 7 frames: the 3 before and the 3 after the frame being measured.
    static constexpr std::int32_t kHistoryFrames = 7;
    static constexpr std::int32_t kFramesAround = 3;
    // Bands from this one up make the overall onset value.
    static constexpr std::uint32_t kFirstGlobalBand = 10;
    // Falling differences count with this weight.
    static constexpr float kDecayWeight = 0.7f;
    // Largest transform size the window may ask for.
    static constexpr std::uint32_t kMaxFFTSize = 1u << 20;

    Transience();
    virtual ~Transience() = default;

    // Transform size: from 8, doubled while the rounded window length x 0.7 exceeds it; hop: size /
    // oversampling (oversampling kept within 1 ... size). perChannel != 0 measures every channel
    // bin by bin. A release time of 0 (or less) holds nothing: the measure follows the differences.
    void Setup(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock, float windowSeconds,
               float releaseSeconds, std::uint32_t oversampling, std::uint32_t perChannel);
    // Interpolation of the bands to the targetFFTSize / 2 + 1 bins of another spectrum; clears the
    // held band values.
    void SetBinMap(std::uint32_t targetFFTSize);

    // Analyses count / hop frames of in[c] + inOffset. Per frame m: the overall value to
    // globalOut[m] and the band values to bandOut[m][0 ... bandCount - 1], each when given. The
    // value of frame m is centred on the frame analysed three hops earlier.
    void Measure(const float* const* in, std::uint32_t count, std::uint32_t inOffset, float* globalOut,
                 float* const* bandOut);
    // binRows[r][j] = the band values of bandRows[r] interpolated at target bin j, for frameCount rows.
    void BandsToBins(const float* const* bandRows, float* const* binRows, std::uint32_t frameCount) const;
    void Reset();

    std::uint32_t GetBandCount() const { return m_bandCount; }
    const std::vector<float>& GetBandEdges() const { return m_bandEdges; }
    const std::vector<float>& GetBandCentres() const { return m_bandCentres; }
    const std::vector<std::uint32_t>& GetEdgeBins() const { return m_edgeBins; }
    std::uint32_t GetFFTSize() const { return m_fftSize; }
    std::uint32_t GetBins() const { return m_bins; }
    std::uint32_t GetHop() const { return m_hop; }
    float GetRelease() const { return m_release; }
    // Per target bin: the first band and the 1, 2 or 4 weights of it and the bands above.
    const std::vector<std::uint32_t>& GetBandOfBin() const { return m_bandOfBin; }
    const std::vector<std::vector<float>>& GetBinWeights() const { return m_binWeights; }

private:
    std::uint32_t AnalysedChannels() const { return m_perChannel != 0 ? m_channels : 1; }
    void BuildBands();
    void BuildBinWeights(float f, std::uint32_t bin);
    void MeasureFrame(std::uint32_t frameIndex, float* globalOut, float* const* bandOut);
    void StoreBandLevels();
    void StoreBinPowers();
    float BandDifference(std::uint32_t band) const;
    float BinDifference(std::uint32_t band) const;
    float Release(float held, float value) const;

    std::uint32_t m_bandCount = 0;
    std::vector<float> m_bandEdges;
    std::vector<float> m_bandCentres;
    std::vector<std::uint32_t> m_edgeBins;
    float m_sampleRate = 0.0f;
    std::uint32_t m_channels = 0;
    std::uint32_t m_bandStep = 1;
    std::uint32_t m_perChannel = 0;
    OversampledFilterbank m_filterBank;
    std::uint32_t m_fftSize = 0;
    std::uint32_t m_bins = 0;
    std::uint32_t m_hop = 0;
    float m_globalOnset = 0.0f;
    float m_release = 1.0f;
    std::vector<float> m_hold;
    // The band levels (one row) or the channels' bin powers (a row per channel) of the last
    // kHistoryFrames frames; the newest frame is kFramesAround after the frame being measured.
    FrameRing<float> m_bandHistory;
    DataTail m_frame;
    FrameRing<float> m_binHistory;
    std::vector<float> m_power;
    std::vector<std::uint32_t> m_bandOfBin;
    std::vector<std::vector<float>> m_binWeights;
};

} // namespace DSP
