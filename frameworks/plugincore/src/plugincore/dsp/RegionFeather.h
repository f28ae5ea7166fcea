#pragma once

// DSP::RegionFeather: the soft time edges of region processing outside spectral mode. It keeps the
// unprocessed audio of the first and the last m samples of the processing range and fades the
// processed output in from it and back out to it with raised-cosine weights. Made per region on the
// caller's thread.

#include "plugincore/dsp/MultichannelBuffer.h"

#include <cstdint>

namespace DSP {

class SelectionJob;

class RegionFeather
{
public:
    // m samples of fade at each end of a range of rangeLength samples (m is cut to half the range);
    // fadeIn / fadeOut choose which ends fade.
    RegionFeather(std::uint32_t channels, std::uint32_t m, std::uint64_t rangeLength, bool fadeIn, bool fadeOut);

    RegionFeather(const RegionFeather&) = delete;
    RegionFeather& operator=(const RegionFeather&) = delete;

    // Reads the unprocessed ends of the range starting at start; false when the job refuses.
    bool ReadEnds(SelectionJob& job, std::uint64_t start);
    // Fades count output samples of every channel lying at range offsets offset ... offset + count - 1.
    void Apply(float* const* samples, std::uint64_t offset, std::uint32_t count) const;

    std::uint32_t GetLength() const { return m_length; }
    // The weight of the unprocessed audio at offset j of a fade of m samples: 0.5 + 0.5 cos((j + 1/2) pi / m)
    // fading in, 0.5 - 0.5 cos((j + 1/2) pi / m) fading out.
    static float UnprocessedWeight(std::uint32_t j, std::uint32_t m, bool fadingIn);

private:
    void Mix(float* const* samples, std::uint32_t at, const MultichannelBuffer<float>& dry, std::uint32_t dryAt,
             std::uint32_t count, bool fadingIn) const;

    std::uint32_t m_channels;
    std::uint32_t m_length;
    std::uint64_t m_rangeLength;
    bool m_fadeIn;
    bool m_fadeOut;
    MultichannelBuffer<float> m_start;
    MultichannelBuffer<float> m_end;
};

} // namespace DSP
