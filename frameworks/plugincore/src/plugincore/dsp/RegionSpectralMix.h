#pragma once

// DSP::RegionSpectralMix: the spectral mode of region processing, for regions of any shape. Two
// oversampled filter banks analyse the dry signal (delayed by the element's latency) and the processed
// signal hop by hop; every bin of the mix is dry + (processed - dry) x the region's smoothed mask, and
// the processed bank synthesises the mix. The chunk size of this mode is the banks' hop.

#include "plugincore/dsp/DataTail.h"
#include "plugincore/dsp/RegionMix.h"

#include <cstdint>
#include <memory>

namespace DSP {

class RegionFilterbank;
class RegionProcessingTools;
class SpectralRegionMask;
struct RegionData;

class RegionSpectralMix : public RegionMix
{
public:
    static constexpr std::uint32_t kOversampling = 8;
    static constexpr float kWindowParameter = -2.0f;
    static constexpr std::int32_t kWindowIsFFTSize = -1;

    struct Format
    {
        std::uint32_t channels = 0;
        float sampleRate = 0.0f;
        std::uint32_t maxBlock = 0;       // the banks' maximum block
        std::uint32_t elementLatency = 0; // the element's current latency L
        std::uint32_t featherFrames = 0;  // the region's feathering m in samples
    };

    // Null when the banks refuse the set-up. shape: the region's, which must outlive the mix.
    static std::unique_ptr<RegionSpectralMix> Create(const RegionProcessingTools& tools, const Format& format,
                                                     const RegionData& shape, float windowSeconds);
    ~RegionSpectralMix() override;

    // The chunk size K of this mode and the FFT size N.
    std::uint32_t GetHop() const { return m_hop; }
    std::uint32_t GetFFTSize() const { return m_fftSize; }
    // Half length of the mask smoothing in quarter hops: round(4m / K) + 2.
    static std::uint32_t SmoothingFrames(std::uint32_t featherFrames, std::uint32_t hop);

    std::uint32_t GetLatency() const override;
    void TakeDry(float* const* chunk) override;
    bool MixProcessed(float* const* chunk, std::uint32_t frames, std::uint64_t position) override;

private:
    RegionSpectralMix(std::unique_ptr<RegionFilterbank> dry, std::unique_ptr<RegionFilterbank> processed,
                      const Format& format, const RegionData& shape);

    void MixSpectra(const float* weights);

    std::unique_ptr<RegionFilterbank> m_dryBank;
    std::unique_ptr<RegionFilterbank> m_processedBank;
    std::uint32_t m_channels;
    std::uint32_t m_elementLatency;
    std::uint32_t m_hop;
    std::uint32_t m_fftSize;
    DataTail m_dryInput;
    DataTail m_drySpectrum;
    DataTail m_processedSpectrum;
    std::unique_ptr<SpectralRegionMask> m_mask;
};

} // namespace DSP
