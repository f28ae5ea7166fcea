#include "dsp/decrackle/RunningSumInt.h"

#include "dsp/decrackle/IntegerSums.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Totals are added in unsigned arithmetic: the true total always fits an int32, the steps may not.
std::int32_t Update(std::int32_t total, std::int32_t entering, std::int32_t leaving)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(entering) -
                                     static_cast<std::uint32_t>(leaving));
}

} // namespace

void RunningSumInt::Setup(std::uint32_t ringSize, float initialValue, float scale, std::uint32_t lanes)
{
    m_ringSize = ringSize;
    m_lanes = std::max(lanes, 1u);
    m_initialValue = initialValue;
    m_scale = scale;
    m_inverseScale = 1.0f / scale;
    m_limit = IntegerSums::LimitFor(ringSize);
    m_ring.assign(static_cast<std::size_t>(m_ringSize) * m_lanes, 0);
    m_totals.assign(m_lanes, 0);
    Reset();
}

void RunningSumInt::Reset()
{
    const std::int32_t value = Quantize(m_initialValue);
    std::fill(m_ring.begin(), m_ring.end(), value);
    const auto total = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * m_ringSize);
    std::fill(m_totals.begin(), m_totals.end(), total);
    m_position = 0;
}

std::int32_t RunningSumInt::Quantize(float x) const
{
    return IntegerSums::Quantize(x, m_scale, m_limit);
}

float RunningSumInt::Push(float x)
{
    if (m_ringSize == 0)
        return x;
    const std::int32_t total = PushLane(0, x, m_ring.data() + static_cast<std::size_t>(m_position) * m_lanes);
    Advance();
    return static_cast<float>(total) * m_inverseScale;
}

std::int32_t RunningSumInt::PushLane(std::uint32_t lane, float x, std::int32_t* ring)
{
    const std::int32_t entering = Quantize(x);
    m_totals[lane] = Update(m_totals[lane], entering, ring[lane]);
    ring[lane] = entering;
    return m_totals[lane];
}

void RunningSumInt::Advance()
{
    if (++m_position == m_ringSize)
        m_position = 0;
}

void RunningSumInt::Push(const float* x, float* sums)
{
    const std::uint32_t lanes = m_lanes;
    if (m_ringSize == 0) {
        if (sums != nullptr)
            std::copy(x, x + lanes, sums);
        return;
    }
    std::int32_t* __restrict ring = m_ring.data() + static_cast<std::size_t>(m_position) * lanes;
    std::int32_t* __restrict totals = m_totals.data();
    std::uint32_t k = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(m_scale);
    const __m128 upper = _mm_set1_ps(m_limit);
    const __m128 lower = _mm_set1_ps(-m_limit);
    const __m128 inverse = _mm_set1_ps(m_inverseScale);
    for (; k + 4 <= lanes; k += 4) {
        const __m128 y = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(x + k), scale), lower), upper);
        const __m128i entering = _mm_cvtps_epi32(y);
        const __m128i leaving = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ring + k));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(totals + k));
        const __m128i total = _mm_sub_epi32(_mm_add_epi32(before, entering), leaving);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ring + k), entering);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(totals + k), total);
        if (sums != nullptr)
            _mm_storeu_ps(sums + k, _mm_mul_ps(_mm_cvtepi32_ps(total), inverse));
    }
#endif
    for (; k < lanes; ++k) {
        const std::int32_t total = PushLane(k, x[k], ring);
        if (sums != nullptr)
            sums[k] = static_cast<float>(total) * m_inverseScale;
    }
    Advance();
}
