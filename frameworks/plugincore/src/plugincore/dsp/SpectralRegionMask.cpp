#include "plugincore/dsp/SpectralRegionMask.h"

#include "plugincore/dsp/RegionData.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

constexpr float kHalfBin = 0.5f;

// The nearest bin, halves to the even one; positions beyond the top come out as top + 1.
std::int64_t NearestBin(double position, std::int64_t top)
{
    return static_cast<std::int64_t>(std::nearbyint(std::min(position, static_cast<double>(top + 1))));
}

} // namespace

SpectralRegionMask::SpectralRegionMask(const RegionData& shape, std::int32_t fftSize, std::int32_t hop,
                                       float sampleRate, std::uint32_t smoothing)
    : m_shape(shape),
      m_batch(kFramesPerHop),
      m_fftSize(fftSize),
      m_frameSpacing(static_cast<double>(hop) / kFramesPerHop),
      m_firstFrame((smoothing + 0.5) * m_frameSpacing),
      m_sampleRate(sampleRate),
      m_frame(static_cast<std::size_t>(std::max(fftSize, 0) / 2 + 1), 0.0f),
      m_smoothed(m_frame.size(), 0.0f)
{
    RegionSegmentIndex::Build(m_index, shape);
    m_smoother.Setup(GetBinCount(), smoothing, 0.0f);
}

bool SpectralRegionMask::Update(double origin)
{
    for (std::uint32_t k = 0; k < kFramesPerHop; ++k) {
        m_batch[k].x = origin + m_firstFrame + k * m_frameSpacing;
        m_batch[k].intervals.clear();
    }
    RegionSegmentIndex::Query(m_shape, m_batch, *m_index);
    for (const RegionSegmentIndex::QueryEntry& entry : m_batch) {
        if (!FillFrame(entry.intervals, m_fftSize, m_sampleRate, m_frame.data()))
            return false;
        m_smoother.Process(m_frame.data(), m_smoothed.data());
    }
    return true;
}

bool SpectralRegionMask::FillFrame(const std::vector<RegionSegmentIndex::Interval>& intervals, std::int32_t fftSize,
                                   float sampleRate, float* weights)
{
    const std::int64_t top = std::max(fftSize, 0) / 2;
    std::fill(weights, weights + top + 1, 0.0f);
    const double binsPerHz = static_cast<double>(fftSize) / sampleRate;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const double u = intervals[i].low * binsPerHz;
        const double v = intervals[i].high * binsPerHz;
        if (!(u >= 0.0) || !(v >= 0.0))
            return false;
        const std::int64_t low = NearestBin(u, top);
        const std::int64_t high = NearestBin(v, top);
        if (low <= top)
            weights[low] = u == 0.0 ? 1.0f : static_cast<float>(u - low) + kHalfBin;
        for (std::int64_t b = low + 1; b < std::min(high, top + 1); ++b)
            weights[b] = 1.0f;
        const bool last = i + 1 == intervals.size();
        if (high <= top)
            weights[high] = last && high == top ? 1.0f : static_cast<float>(high - v) + kHalfBin;
    }
    return true;
}

} // namespace DSP
