#include "plugincore/dsp/RunningHannsDouble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The per-sum loops are compiled twice, for AVX2 and the baseline, the variant picked once at load
// time; neither contracts multiplies and adds, so both round alike.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define RUNNING_HANNS_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define RUNNING_HANNS_WIDE
#endif

void RunningHanns<double>::Setup(std::uint32_t count, std::uint32_t halfLength, double initialValue)
{
    m_clean = false;
    m_count = count;
    m_halfLength = halfLength;
    m_initialValue = initialValue;
    const double length = static_cast<double>(GetLength());
    m_scale = 1.0 / length;
    const bool plainSum = halfLength == 0;
    const double angle = 2.0 * std::numbers::pi / length;
    m_c = plainSum ? 0.0 : std::cos(angle);
    m_s = plainSum ? 0.0 : std::sin(angle);
    m_e = plainSum ? 0.0 : -std::cos(angle * 0.5);
    m_f = plainSum ? 0.0 : std::sin(angle * 0.5);
    m_ring.resize(static_cast<std::size_t>(GetLength()) * count);
    m_lanes.resize(2 * kAccumulators * static_cast<std::size_t>(count));
    m_difference.resize(count);
    Reset();
}

double* RunningHanns<double>::Lane(int lane, Accumulator accumulator)
{
    return m_lanes.data() +
           (static_cast<std::size_t>(lane) * kAccumulators + static_cast<std::size_t>(accumulator)) * m_count;
}

void RunningHanns<double>::Reset()
{
    if (m_clean)
        return;
    std::fill(m_ring.begin(), m_ring.end(), m_initialValue);
    std::fill(m_lanes.begin(), m_lanes.end(), 0.0);
    m_position = 0;
    m_mainLane = 0;
    if (m_initialValue != 0.0) {
        // The main lane as if the initial value had been pushed N times into an empty window.
        double r = 0.0;
        double i = 0.0;
        for (std::uint32_t n = 0; n < GetLength(); ++n) {
            const double rotated = m_c * r + m_s * i + m_e * m_initialValue;
            i = m_c * i - m_s * r + m_f * m_initialValue;
            r = rotated;
        }
        std::fill_n(Lane(0, kR), m_count, r);
        std::fill_n(Lane(0, kI), m_count, i);
        std::fill_n(Lane(0, kS), m_count, static_cast<double>(GetLength()) * m_initialValue);
    }
    m_clean = true;
}

// One step of the recursion for every sum of a lane: R' = c R + s I + e d, I' = c I - s R + f d,
// S' = S + d.
RUNNING_HANNS_WIDE
void RunningHanns<double>::Rotate(std::size_t count, const double* __restrict d, double* __restrict r,
                                  double* __restrict im, double* __restrict s) const
{
    const double c = m_c;
    const double sine = m_s;
    const double e = m_e;
    const double f = m_f;
    for (std::size_t n = 0; n < count; ++n) {
        const double rotated = c * r[n] + sine * im[n] + e * d[n];
        im[n] = c * im[n] - sine * r[n] + f * d[n];
        r[n] = rotated;
        s[n] += d[n];
    }
}

// The differences entering - leaving, and the entering inputs into the slots of the leaving ones.
RUNNING_HANNS_WIDE
void RunningHanns<double>::Enter(std::size_t count, const double* __restrict x, double* __restrict slot,
                                 double* __restrict difference)
{
    for (std::size_t n = 0; n < count; ++n) {
        difference[n] = x[n] - slot[n];
        slot[n] = x[n];
    }
}

RUNNING_HANNS_WIDE
void RunningHanns<double>::Process(const double* x, double* out)
{
    m_clean = false;
    const std::size_t count = m_count;
    // The main lane follows the window (entering - leaving); the fresh lane counts every input.
    Enter(count, x, m_ring.data() + m_position * count, m_difference.data());
    Rotate(count, m_difference.data(), Lane(m_mainLane, kR), Lane(m_mainLane, kI), Lane(m_mainLane, kS));
    Rotate(count, x, Lane(1 - m_mainLane, kR), Lane(1 - m_mainLane, kI), Lane(1 - m_mainLane, kS));
    if (++m_position == GetLength()) {
        // The fresh lane has seen exactly one window: it becomes the main lane (and gives this
        // answer, free of the old main lane's rounding); the old main lane starts again from 0.
        m_position = 0;
        std::fill_n(Lane(m_mainLane, kR), kAccumulators * static_cast<std::size_t>(m_count), 0.0);
        m_mainLane = 1 - m_mainLane;
    }
    const double* r = Lane(m_mainLane, kR);
    const double* s = Lane(m_mainLane, kS);
    for (std::size_t n = 0; n < count; ++n)
        out[n] = s[n] + r[n];
}
