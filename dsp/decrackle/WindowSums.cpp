#include "dsp/decrackle/WindowSums.h"

#include "dsp/decrackle/IntegerSums.h"
#include "dsp/decrackle/WideKernel.h"

#include <algorithm>

namespace {

// sums = the differences of the totals, scaled as PrefixSumInt::Difference scales them.
DECRACKLE_WIDE_KERNEL
void Differences(std::uint32_t lanes, const std::uint64_t* __restrict newer, const std::uint64_t* __restrict older,
                 float inverseScale, float* __restrict sums)
{
    for (std::uint32_t k = 0; k < lanes; ++k)
        sums[k] = PrefixSumInt::Difference(newer[k], older[k], inverseScale);
}

// sums = the differences of the totals, exact.
DECRACKLE_WIDE_KERNEL
void Differences(std::uint32_t lanes, const std::uint64_t* __restrict newer, const std::uint64_t* __restrict older,
                 float, double* __restrict sums)
{
    for (std::uint32_t k = 0; k < lanes; ++k)
        sums[k] = IntegerSums::ToDouble(static_cast<std::int64_t>(newer[k] - older[k]));
}

} // namespace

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
    m_totals.Append(x);
    m_newest = m_newest + 1 == m_depth ? 0 : m_newest + 1;
    T* sums = m_sums.data() + static_cast<std::size_t>(m_newest) * m_totals.GetLanes();
    Differences(m_totals.GetLanes(), m_totals.Total(0), m_totals.Total(m_window), m_totals.GetInverseScale(), sums);
}

template class WindowSums<float>;
template class WindowSums<double>;
