#include "dsp/decrackle/SlidingRows.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kViewsPerBuffer = 2;

} // namespace

SlidingRows::SlidingRows(const SlidingRows& other)
    : m_buffer(other.m_buffer),
      m_rows(other.m_rows.size()),
      m_view(other.m_view),
      m_capacity(other.m_capacity),
      m_start(other.m_start)
{
    PointRows();
}

SlidingRows& SlidingRows::operator=(const SlidingRows& other)
{
    if (this == &other)
        return *this;
    m_buffer = other.m_buffer;
    m_rows.assign(other.m_rows.size(), nullptr);
    m_view = other.m_view;
    m_capacity = other.m_capacity;
    m_start = other.m_start;
    PointRows();
    return *this;
}

void SlidingRows::Configure(std::uint32_t rows, std::uint32_t view)
{
    m_view = view;
    m_capacity = kViewsPerBuffer * view;
    m_buffer.assign(static_cast<std::size_t>(rows) * m_capacity, 0.0f);
    m_rows.assign(rows, nullptr);
    Clear();
}

void SlidingRows::Clear()
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    m_start = 0;
    PointRows();
}

void SlidingRows::Slide(std::uint32_t n)
{
    Slide(n, m_view - std::min(n, m_view));
}

void SlidingRows::Slide(std::uint32_t n, std::uint32_t kept)
{
    m_start += std::min(n, m_view);
    if (m_start + m_view > m_capacity) {
        kept = std::min(kept, m_view - std::min(n, m_view));
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            float* row = m_buffer.data() + r * m_capacity;
            std::copy(row + m_start, row + m_start + kept, row);
        }
        m_start = 0;
    }
    PointRows();
}

void SlidingRows::PointRows()
{
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r] = m_buffer.data() + r * m_capacity + m_start;
}
