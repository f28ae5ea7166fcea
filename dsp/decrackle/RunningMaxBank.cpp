#include "dsp/decrackle/RunningMaxBank.h"

#include <algorithm>

namespace {

// maxima[r] = the larger of maxima[r] and slot[r].
[[gnu::always_inline]] inline void Raise(std::uint32_t rows, const float* __restrict slot, float* __restrict maxima)
{
    for (std::uint32_t r = 0; r < rows; ++r)
        maxima[r] = slot[r] > maxima[r] ? slot[r] : maxima[r];
}

} // namespace

void RunningMaxBank::Setup(std::uint32_t rows, std::uint32_t window, float initialValue)
{
    m_rows = rows;
    m_window = std::max(window, 1u);
    m_initialValue = initialValue;
    m_ring.assign(static_cast<std::size_t>(m_rows) * m_window, initialValue);
    Reset();
}

void RunningMaxBank::Reset()
{
    std::fill(m_ring.begin(), m_ring.end(), m_initialValue);
    m_position = 0;
}

void RunningMaxBank::Push(const float* values, float* maxima)
{
    float* ring = m_ring.data();
    std::copy_n(values, m_rows, ring + static_cast<std::size_t>(m_position) * m_rows);
    if (++m_position == m_window)
        m_position = 0;
    std::copy_n(ring, m_rows, maxima);
    for (std::uint32_t s = 1; s < m_window; ++s)
        Raise(m_rows, ring + static_cast<std::size_t>(s) * m_rows, maxima);
}
