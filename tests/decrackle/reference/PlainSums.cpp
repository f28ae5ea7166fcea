#include "decrackle/reference/PlainSums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Reference {

std::int64_t RoundHalfAway(float x)
{
    const float shifted = x >= 0.0f ? x + 0.5f : x - 0.5f;
    return static_cast<std::int64_t>(std::trunc(shifted));
}

std::int64_t Wrap(std::int64_t index, std::int64_t count)
{
    const std::int64_t r = index % count;
    return r < 0 ? r + count : r;
}

void HannSmooth(const float* src, float* dst, std::uint32_t n, std::uint32_t w)
{
    const std::int64_t count = n;
    std::int64_t half = w;
    if (count > 2)
        half = std::min<std::int64_t>(half, count / 2 - 1);
    if (count <= 2 || half == 0) {
        std::copy(src, src + count, dst);
        return;
    }
    const std::int64_t length = 2 * half + 1;
    const auto mirrored = [&](std::int64_t j) {
        if (j < 0)
            return static_cast<double>(src[-1 - j]);
        if (j >= count)
            return static_cast<double>(src[2 * count - 1 - j]);
        return static_cast<double>(src[j]);
    };
    for (std::int64_t i = 0; i < count; ++i) {
        double sum = 0.0;
        for (std::int64_t m = -half; m <= half; ++m)
            sum += (1.0 + std::cos(2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(length))) *
                   mirrored(i + m);
        dst[i] = static_cast<float>(sum / static_cast<double>(length));
    }
}

void QuantisedSum::Setup(std::uint32_t size, float initial, float scale)
{
    m_ring.assign(size, 0);
    m_initial = initial;
    m_scale = scale;
    m_inverseScale = 1.0f / scale;
    Reset();
}

std::int64_t QuantisedSum::Quantise(float x) const
{
    // The product in single precision, rounded to the nearest integer with ties to even.
    return static_cast<std::int64_t>(std::nearbyint(x * m_scale));
}

void QuantisedSum::Reset()
{
    const std::int64_t q = Quantise(m_initial);
    std::fill(m_ring.begin(), m_ring.end(), q);
    m_total = static_cast<std::int64_t>(m_ring.size()) * q;
    m_position = 0;
}

float QuantisedSum::Push(float x)
{
    if (m_ring.empty())
        return x;
    const std::int64_t q = Quantise(x);
    const auto slot = static_cast<std::size_t>(m_position);
    m_total += q - m_ring[slot];
    m_ring[slot] = q;
    m_position = (m_position + 1) % static_cast<std::int64_t>(m_ring.size());
    return static_cast<float>(m_total) * m_inverseScale;
}

template <typename T>
void HannWindowSum<T>::Setup(std::uint32_t halfLength, T initial, double zeroLengthWeight)
{
    m_halfLength = halfLength;
    m_initial = initial;
    const std::int64_t length = 2 * static_cast<std::int64_t>(halfLength) + 1;
    m_weights.assign(static_cast<std::size_t>(length), zeroLengthWeight);
    if (halfLength > 0)
        for (std::int64_t k = 0; k < length; ++k)
            m_weights[static_cast<std::size_t>(k)] =
                1.0 - std::cos(2.0 * std::numbers::pi * (static_cast<double>(k) + 0.5) / static_cast<double>(length));
    m_history.assign(static_cast<std::size_t>(length), initial);
    Reset();
}

template <typename T>
void HannWindowSum<T>::Reset()
{
    std::fill(m_history.begin(), m_history.end(), m_initial);
    m_newest = 0;
}

template <typename T>
T HannWindowSum<T>::Process(T x)
{
    const auto length = static_cast<std::int64_t>(m_history.size());
    m_newest = Wrap(m_newest + 1, length);
    m_history[static_cast<std::size_t>(m_newest)] = x;
    double sum = 0.0;
    for (std::int64_t k = 0; k < length; ++k)
        sum += m_weights[static_cast<std::size_t>(k)] *
               static_cast<double>(m_history[static_cast<std::size_t>(Wrap(m_newest - k, length))]);
    return static_cast<T>(sum);
}

template class HannWindowSum<float>;
template class HannWindowSum<double>;

} // namespace Reference
