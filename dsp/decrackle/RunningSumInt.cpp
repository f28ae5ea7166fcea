#include "dsp/decrackle/RunningSumInt.h"

#include "dsp/decrackle/IntegerSums.h"

#include <algorithm>

namespace {

// Totals are added in unsigned arithmetic: the true total always fits an int64, the steps may not.
std::int64_t Update(std::int64_t total, std::int64_t entering, std::int64_t leaving)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(total) + static_cast<std::uint64_t>(entering) -
                                     static_cast<std::uint64_t>(leaving));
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
    const std::int64_t value = Quantize(m_initialValue);
    std::fill(m_ring.begin(), m_ring.end(), value);
    const auto total = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) * m_ringSize);
    std::fill(m_totals.begin(), m_totals.end(), total);
    m_position = 0;
}

std::int64_t RunningSumInt::Quantize(float x) const
{
    return IntegerSums::Quantize(x, m_scale, m_limit);
}

float RunningSumInt::Push(float x)
{
    if (m_ringSize == 0)
        return x;
    const std::int64_t total = PushLane(0, x, m_ring.data() + static_cast<std::size_t>(m_position) * m_lanes);
    Advance();
    return static_cast<float>(total) * m_inverseScale;
}

std::int64_t RunningSumInt::PushLane(std::uint32_t lane, float x, std::int64_t* ring)
{
    const std::int64_t entering = Quantize(x);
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
    std::int64_t* __restrict ring = m_ring.data() + static_cast<std::size_t>(m_position) * lanes;
    for (std::uint32_t k = 0; k < lanes; ++k) {
        const std::int64_t total = PushLane(k, x[k], ring);
        if (sums != nullptr)
            sums[k] = static_cast<float>(total) * m_inverseScale;
    }
    Advance();
}
