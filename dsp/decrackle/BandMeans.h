#pragma once

// DSP::BandMeans: the mean over each band's bins of DSP::HannSmooth of a row of bins (bands of width
// bins from bin 0, the last one possibly narrower), without smoothing the row. Smoothing and averaging
// are linear, so each band's mean is one weighted sum of the bins around the band; its weights, the
// band's average of the smoothed rows of unit impulses, are found once in Setup. Equal to smoothing
// then averaging up to float rounding. Setup allocates; Process does not. Stateless between calls;
// one owner.

#include <cstdint>
#include <vector>

namespace DSP {

class BandMeans
{
public:
    // bins >= 1, width >= 1; halfWidth as HannSmooth takes it.
    void Setup(std::uint32_t bins, std::uint32_t width, std::uint32_t halfWidth);
    // means[r × bands + b] for rows r < rows of bins values each, one after another at row.
    void Process(const float* row, float* means, std::uint32_t rows) const;

    std::uint32_t GetBandCount() const { return m_bands; }

private:
    std::uint32_t m_bins = 0;
    std::uint32_t m_bands = 0;
    // Bins each band's weights cover (a whole number of vectors where the row is that long), from
    // the band's first covered bin (at most bins - span).
    std::uint32_t m_span = 0;
    std::vector<std::uint32_t> m_starts;
    std::vector<float> m_weights; // band-major: m_span weights per band
};

} // namespace DSP
