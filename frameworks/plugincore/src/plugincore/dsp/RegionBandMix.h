#pragma once

// DSP::RegionBandMix: the band mode of region processing. Two three-band splitters cut the dry and the
// processed signal at the region's frequency range; the output is the dry low and high bands, delayed
// by the element's latency, around the processed middle band.

#include "plugincore/dsp/DataTail.h"
#include "plugincore/dsp/RegionMix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace DSP {

class RegionBandSplitter;
class RegionProcessingTools;

class RegionBandMix : public RegionMix
{
public:
    static constexpr std::int32_t kBandCount = 3;
    static constexpr float kSharpness = 1.0f;
    static constexpr float kWindowParameter = 15.0f;
    static constexpr std::int32_t kMinFilterLength = 8;
    static constexpr float kFilterLengthPerWindow = 0.7f;

    struct Format
    {
        std::uint32_t channels = 0;
        float sampleRate = 0.0f;
        std::uint32_t chunkFrames = 0;    // the chunk size K
        std::uint32_t elementLatency = 0; // the element's current latency L
    };

    // Null when the splitters refuse the set-up. edges: {low, high} in Hz; windowSeconds: the
    // region's analysis window.
    static std::unique_ptr<RegionBandMix> Create(const RegionProcessingTools& tools, const Format& format,
                                                 std::pair<float, float> edges, float windowSeconds);
    ~RegionBandMix() override;

    // The smallest power of two from 8 up not below windowSeconds x 0.7 x sampleRate.
    static std::int32_t FilterLength(float windowSeconds, float sampleRate);

    std::uint32_t GetLatency() const override;
    void TakeDry(float* const* chunk) override;
    bool MixProcessed(float* const* chunk, std::uint32_t frames, std::uint64_t position) override;

private:
    RegionBandMix(std::unique_ptr<RegionBandSplitter> dry, std::unique_ptr<RegionBandSplitter> processed,
                  const Format& format);

    std::unique_ptr<RegionBandSplitter> m_drySplitter;
    std::unique_ptr<RegionBandSplitter> m_processedSplitter;
    // The dry bands keep the element's latency as history, so that they line up with the processed ones.
    std::array<DataTail, kBandCount> m_dryBands;
    std::array<DataTail, kBandCount> m_processedBands;
    Format m_format;
};

} // namespace DSP
