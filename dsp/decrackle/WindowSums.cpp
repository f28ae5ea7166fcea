#include "dsp/decrackle/WindowSums.h"

#include <algorithm>

template <typename T>
void WindowSums<T>::Setup(std::uint32_t window, std::uint32_t depth, std::uint32_t lanes, float scale,
                          std::uint32_t limitFrames)
{
    m_window = std::max(window, 1u);
    m_depth = std::max(depth, 1u);
    m_totals.Setup(m_window, lanes, scale, limitFrames);
    m_sums.assign(static_cast<std::size_t>(m_depth) * lanes, T{0});
    Reset();
}

template <typename T>
void WindowSums<T>::Reset()
{
    m_totals.Reset();
    std::fill(m_sums.begin(), m_sums.end(), T{0});
    m_newest = 0;
}

template <typename T>
void WindowSums<T>::Append(const float* x)
{
    if (m_depth == 0)
        return;
    m_newest = m_newest + 1 == m_depth ? 0 : m_newest + 1;
    m_totals.Append(x, m_window, m_sums.data() + static_cast<std::size_t>(m_newest) * m_totals.GetLanes());
}

template class WindowSums<float>;
template class WindowSums<double>;
