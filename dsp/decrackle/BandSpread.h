#pragma once

// DSP::BandSpread: DSP::HannSmooth of a row of bins in which every bin holds its band's value (bands
// of width bins from bin 0, the last one possibly narrower), computed from the band values alone. With
// a half-width of at most the band width, bin k of band b sees bands b - 1, b and b + 1 only, so the
// smoothed row is three weighted band values per bin; the weights are the smoothed rows of each band's
// indicator, found once in Setup. Equal to spreading and smoothing up to float rounding. Setup
// allocates; Process does not. Stateless between calls; one owner.

#include <cstdint>
#include <vector>

namespace DSP {

class BandSpread
{
public:
    // bins >= 1, width >= 1, halfWidth <= width (as HannSmooth takes it, limited there to bins/2 - 1).
    void Setup(std::uint32_t bins, std::uint32_t width, std::uint32_t halfWidth);
    // dst[k] for every bin from the band values (bandCount of them); dst must not overlap them.
    void Process(const float* bandValues, float* dst);

    std::uint32_t GetBandCount() const { return m_bands; }

private:
    std::uint32_t m_bins = 0;
    std::uint32_t m_width = 1;
    std::uint32_t m_bands = 0;
    // Per bin, the weights of the band before its own, its own and the one after it (0 beyond the ends).
    std::vector<float> m_previous;
    std::vector<float> m_own;
    std::vector<float> m_next;
    // Band values written to full bands of bins, between a band width of zeros on either side (and a
    // few floats after them that the writes of the last band may reach).
    std::vector<float> m_expanded;
};

} // namespace DSP
