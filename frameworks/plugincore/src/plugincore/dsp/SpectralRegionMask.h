#pragma once

// DSP::SpectralRegionMask: the per-bin weights with which spectral region processing takes processed
// spectra in place of dry ones. For every hop it samples the region's frequency intervals at four
// times a quarter hop apart, turns each into a frame of bin weights with soft edge bins, and smooths
// the frames in time with a running Hann average per bin; the fourth smoothed frame is the mask of the
// hop. Made per region on the caller's thread; it reads the shape it was made from, which must outlive it.

#include "plugincore/dsp/RegionSegmentIndex.h"
#include "plugincore/dsp/RunningHanns.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

struct RegionData;

class SpectralRegionMask
{
public:
    static constexpr std::uint32_t kFramesPerHop = 4;

    // smoothing: the half length of the running Hann average, in frames.
    SpectralRegionMask(const RegionData& shape, std::int32_t fftSize, std::int32_t hop, float sampleRate,
                       std::uint32_t smoothing);

    SpectralRegionMask(const SpectralRegionMask&) = delete;
    SpectralRegionMask& operator=(const SpectralRegionMask&) = delete;

    // The mask of the hop whose frames lie at origin + (smoothing + k + 1/2) x hop / 4 samples, k = 0 ... 3.
    // False when an interval has a negative (or undefined) frequency.
    bool Update(double origin);
    // fftSize / 2 + 1 weights.
    const float* GetWeights() const { return m_smoothed.data(); }
    std::uint32_t GetBinCount() const { return static_cast<std::uint32_t>(m_frame.size()); }

    // One frame of fftSize / 2 + 1 weights: 0 outside the intervals, 1 inside; the bins of an
    // interval's ends get u - nearest(u) + 1/2 and nearest(v) - v + 1/2 (u, v its ends in bins),
    // except for 1 at an interval starting at 0 Hz and at the top bin reached by the last interval.
    // False, with the frame partly written, for a negative or undefined frequency.
    static bool FillFrame(const std::vector<RegionSegmentIndex::Interval>& intervals, std::int32_t fftSize,
                          float sampleRate, float* weights);

private:
    const RegionData& m_shape;
    std::unique_ptr<RegionSegmentIndex> m_index;
    RegionSegmentIndex::Batch m_batch;
    std::int32_t m_fftSize;
    double m_frameSpacing;
    double m_firstFrame;
    float m_sampleRate;
    std::vector<float> m_frame;
    std::vector<float> m_smoothed;
    RunningHanns<float> m_smoother;
};

} // namespace DSP
