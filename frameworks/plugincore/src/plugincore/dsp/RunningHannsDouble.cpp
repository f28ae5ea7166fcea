#include "plugincore/dsp/RunningHannsDouble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void RunningHanns<double>::Filter::Setup(std::uint32_t halfLength, double initialValue)
{
    m_clean = false;
    m_halfLength = halfLength;
    m_initialValue = initialValue;
    const double length = static_cast<double>(GetLength());
    m_scale = 1.0 / length;
    const bool plainSum = halfLength == 0;
    const double angle = 2.0 * std::numbers::pi / length;
    const double c = plainSum ? 0.0 : std::cos(angle);
    const double s = plainSum ? 0.0 : std::sin(angle);
    const double e = plainSum ? 0.0 : -std::cos(angle * 0.5);
    const double f = plainSum ? 0.0 : std::sin(angle * 0.5);
    m_state = State();
    std::fill_n(m_state.c, 2, c);
    std::fill_n(m_state.s, 2, s);
    std::fill_n(m_state.e, 2, e);
    std::fill_n(m_state.f, 2, f);
    Reset();
}

void RunningHanns<double>::Filter::Reset()
{
    if (m_clean)
        return;
    const std::uint32_t length = GetLength();
    m_ring.assign(length, m_initialValue);
    m_position = 0;
    std::fill_n(m_state.r, 2, 0.0);
    std::fill_n(m_state.i, 2, 0.0);
    std::fill_n(m_state.sum, 2, 0.0);
    if (m_initialValue != 0.0) {
        // The main lane as if the initial value had been pushed N times; the fresh lane stays at 0.
        const double entering[2] = {m_initialValue, 0.0};
        for (std::uint32_t n = 0; n < length; ++n)
            Step(entering);
        m_state.sum[kMain] = static_cast<double>(length) * m_initialValue;
    }
    m_clean = true;
}

void RunningHanns<double>::Filter::Step(const double (&difference)[2])
{
    State& z = m_state;
    for (int lane = 0; lane < 2; ++lane) {
        const double r = z.c[lane] * z.r[lane] + z.s[lane] * z.i[lane] + z.e[lane] * difference[lane];
        const double i = z.c[lane] * z.i[lane] - z.s[lane] * z.r[lane] + z.f[lane] * difference[lane];
        z.r[lane] = r;
        z.i[lane] = i;
        z.sum[lane] += difference[lane];
    }
}

double RunningHanns<double>::Filter::Process(double x)
{
    if (m_ring.empty())
        return x;
    m_clean = false;
    const double leaving = m_ring[m_position];
    m_ring[m_position] = x;
    const double difference[2] = {x - leaving, x};
    Step(difference);
    if (++m_position == m_ring.size()) {
        // The fresh lane has seen exactly one window: it replaces the main lane (and gives this
        // answer, free of the main lane's rounding) and starts again.
        m_position = 0;
        m_state.r[kMain] = m_state.r[kFresh];
        m_state.i[kMain] = m_state.i[kFresh];
        m_state.sum[kMain] = m_state.sum[kFresh];
        m_state.r[kFresh] = 0.0;
        m_state.i[kFresh] = 0.0;
        m_state.sum[kFresh] = 0.0;
    }
    return m_state.sum[kMain] + m_state.r[kMain];
}

void RunningHanns<double>::Setup(std::uint32_t count, std::uint32_t halfLength, double initialValue)
{
    m_filters.resize(count);
    for (Filter& filter : m_filters)
        filter.Setup(halfLength, initialValue);
}

void RunningHanns<double>::Reset()
{
    for (Filter& filter : m_filters)
        filter.Reset();
}
