#include "dsp/decrackle/PrefixSumInt.h"

#include "dsp/decrackle/IntegerSums.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void PrefixSumInt::Setup(std::uint32_t frames, std::uint32_t lanes, float scale, std::uint32_t windowFrames)
{
    m_slots = std::max(frames, 1u) + 1;
    m_lanes = lanes;
    m_scale = scale;
    m_inverseScale = 1.0f / scale;
    m_limit = IntegerSums::LimitFor(windowFrames);
    m_totals.assign(static_cast<std::size_t>(m_slots) * m_lanes, 0u);
    Reset();
}

void PrefixSumInt::Reset()
{
    std::fill(m_totals.begin(), m_totals.end(), 0u);
    m_newest = 0;
}

const std::uint32_t* PrefixSumInt::Total(std::uint32_t back) const
{
    const std::uint32_t slot = m_newest >= back ? m_newest - back : m_newest + m_slots - back;
    return m_totals.data() + static_cast<std::size_t>(slot) * m_lanes;
}

void PrefixSumInt::Append(const float* x)
{
    if (m_slots == 0)
        return;
    const std::uint32_t* __restrict before = Total(0);
    m_newest = m_newest + 1 == m_slots ? 0 : m_newest + 1;
    std::uint32_t* __restrict after = m_totals.data() + static_cast<std::size_t>(m_newest) * m_lanes;
    std::uint32_t k = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(m_scale);
    const __m128 upper = _mm_set1_ps(m_limit);
    const __m128 lower = _mm_set1_ps(-m_limit);
    for (; k + 4 <= m_lanes; k += 4) {
        // A NaN takes the lower bound (max answers its second operand).
        const __m128 y = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(x + k), scale), lower), upper);
        const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(after + k), _mm_add_epi32(previous, _mm_cvtps_epi32(y)));
    }
#endif
    for (; k < m_lanes; ++k)
        after[k] = before[k] + static_cast<std::uint32_t>(IntegerSums::Quantize(x[k], m_scale, m_limit));
}
