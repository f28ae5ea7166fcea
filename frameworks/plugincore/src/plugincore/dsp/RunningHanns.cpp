#include "plugincore/dsp/RunningHanns.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void RunningHanns<float>::Filter::Setup(std::uint32_t halfWidth, float initialValue)
{
    m_halfWidth = halfWidth;
    m_initialValue = initialValue;
    const std::uint32_t length = 2 * halfWidth + 1;
    m_ring.assign(length, initialValue);
    m_scale = 1.0f / static_cast<float>(length);
    const double angle = 2.0 * std::numbers::pi / static_cast<double>(length);
    const bool plainCopy = halfWidth == 0;
    m_rotateCos = plainCopy ? 0.0f : static_cast<float>(std::cos(angle));
    m_rotateSin = plainCopy ? 0.0f : static_cast<float>(std::sin(angle));
    m_enterCos = plainCopy ? 0.0f : static_cast<float>(std::cos(angle * 0.5));
    m_enterSin = plainCopy ? 0.0f : static_cast<float>(std::sin(angle * 0.5));
    m_clean = false;
    Reset();
}

void RunningHanns<float>::Filter::Reset()
{
    if (m_clean)
        return;
    std::fill(m_ring.begin(), m_ring.end(), m_initialValue);
    m_position = 0;
    m_running = Sums();
    m_fresh = Sums();
    // The sums of a window full of the initial value, reached the way the recursion reaches them.
    if (m_initialValue != 0.0f) {
        for (std::size_t i = 0; i < m_ring.size(); ++i)
            Step(m_running, m_initialValue);
    }
    m_clean = true;
}

void RunningHanns<float>::Filter::Step(Sums& sums, float difference) const
{
    const float cosine = m_rotateCos * sums.cosine + m_rotateSin * sums.sine - m_enterCos * difference;
    const float sine = m_rotateCos * sums.sine - m_rotateSin * sums.cosine + m_enterSin * difference;
    sums.cosine = cosine;
    sums.sine = sine;
    sums.plain += difference;
}

float RunningHanns<float>::Filter::Process(float x)
{
    if (m_ring.empty())
        return x;
    m_clean = false;
    const float leaving = m_ring[m_position];
    m_ring[m_position] = x;
    Step(m_running, x - leaving);
    Step(m_fresh, x);
    const float answer = m_running.plain + m_running.cosine;
    if (++m_position == m_ring.size()) {
        // The fresh sums now cover exactly the window: take them and start the next set.
        m_position = 0;
        m_running = m_fresh;
        m_fresh = Sums();
    }
    return answer;
}

void RunningHanns<float>::Setup(std::uint32_t count, std::uint32_t halfWidth, float initialValue)
{
    m_filters.resize(count);
    for (Filter& filter : m_filters)
        filter.Setup(halfWidth, initialValue);
}

void RunningHanns<float>::Reset()
{
    for (Filter& filter : m_filters)
        filter.Reset();
}

void RunningHanns<float>::Process(const float* source, float* destination)
{
    for (std::size_t i = 0; i < m_filters.size(); ++i)
        destination[i] = m_filters[i].Process(source[i]) * m_filters[i].GetScale();
}
