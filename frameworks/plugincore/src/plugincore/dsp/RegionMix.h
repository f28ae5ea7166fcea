#pragma once

// DSP::RegionMix: the frequency split of one region's offline processing. It sees every chunk twice:
// as read, before the element processes it, and after processing, when it replaces the processed
// samples with processed audio inside the region's frequencies and delayed dry audio outside them.
// Made per region by region processing on the caller's thread.

#include <cstdint>

namespace DSP {

class RegionMix
{
public:
    virtual ~RegionMix() = default;

    // Samples the mix delays the processed signal by, besides the element's own latency.
    virtual std::uint32_t GetLatency() const = 0;
    // A whole chunk of the unprocessed audio, as read.
    virtual void TakeDry(float* const* chunk) = 0;
    // The first frames samples of the chunk, processed, become the mix. position: the job's sample
    // at the chunk's start. False aborts the region.
    virtual bool MixProcessed(float* const* chunk, std::uint32_t frames, std::uint64_t position) = 0;
};

} // namespace DSP
