#include "plugincore/dsp/RunningHannsDouble.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

// The per-sum loops run through Util::RunWide: an AVX2 and a baseline copy, the tier choosing; neither
// contracts multiplies and adds, so both round alike. The build keeps the cleared lanes in the loops.

void RunningHanns<double>::Setup(std::uint32_t count, std::uint32_t halfLength, double initialValue, bool keepInputs)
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
    // Per position q of a step: e^{i w (q + 1)} (e + i f) and e^{-i w (q + 1)}'s real and minus
    // imaginary parts (1 and 0 exactly at the wrap, where the turned frame is the plain one).
    m_phases.assign(4 * static_cast<std::size_t>(GetLength()), 0.0);
    for (std::uint32_t q = 0; !plainSum && q < GetLength(); ++q) {
        const bool last = q + 1 == GetLength();
        const double turn = angle * static_cast<double>(q + 1);
        const double c = last ? 1.0 : std::cos(turn);
        const double s = last ? 0.0 : std::sin(turn);
        double* phase = m_phases.data() + 4 * static_cast<std::size_t>(q);
        phase[0] = c * m_e - s * m_f;
        phase[1] = s * m_e + c * m_f;
        phase[2] = c;
        phase[3] = s;
    }
    m_ring.resize(keepInputs ? static_cast<std::size_t>(GetLength()) * count : 0);
    m_lanes.resize(2 * kAccumulators * static_cast<std::size_t>(count));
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

namespace {

// The weights of one step, in the frame that turns with the step's position q in the ring (the
// accumulators held as U = e^{i w (q + 1)} (R + i I), w = 2pi/N, which is R + i I itself at a wrap):
// an input d adds (g, h) d to U, and R is c U_R + s U_I.
struct RunningHannsCoefficients
{
    double g;
    double h;
    double c;
    double s;
};

// An input as the sums take it: a double as it is, a float widened and added to 0.0 (as a sum of
// one float starting from 0.0 is formed).
[[gnu::always_inline]] inline double Widened(double x)
{
    return x;
}

[[gnu::always_inline]] inline double Widened(float x)
{
    return 0.0 + static_cast<double>(x);
}

// One input into every sum: the main lane steps by entering - leaving, the fresh lane by the
// entering input, and the main lane answers S + R. At a wrap the fresh lane has seen exactly one
// window: it gives the answer (free of the main lane's rounding) and becomes the main lane, and the
// old main lane starts again from 0. Without kAnswer no answer is formed.
template <bool kAnswer, typename T>
[[gnu::always_inline]] inline void StepSums(const RunningHannsCoefficients& k, std::size_t count, const T* __restrict x,
                                            const T* __restrict leaving, double* __restrict r, double* __restrict im,
                                            double* __restrict s, double* __restrict freshR, double* __restrict freshI,
                                            double* __restrict freshS, double* __restrict out, bool wrap)
{
    const double g = k.g;
    const double h = k.h;
    const double c = k.c;
    const double sine = k.s;
    if (wrap) {
        for (std::size_t n = 0; n < count; ++n) {
            const double in = Widened(x[n]);
            const double rotated = freshR[n] + g * in;
            freshI[n] += h * in;
            freshR[n] = rotated;
            freshS[n] += in;
            if constexpr (kAnswer)
                out[n] = freshS[n] + rotated;
            r[n] = 0.0;
            im[n] = 0.0;
            s[n] = 0.0;
        }
        return;
    }
    for (std::size_t n = 0; n < count; ++n) {
        const double in = Widened(x[n]);
        const double d = in - Widened(leaving[n]);
        const double turned = r[n] + g * d;
        const double turnedI = im[n] + h * d;
        r[n] = turned;
        im[n] = turnedI;
        const double plain = s[n] + d;
        s[n] = plain;
        if constexpr (kAnswer)
            out[n] = plain + (c * turned + sine * turnedI);
        freshR[n] += g * in;
        freshI[n] += h * in;
        freshS[n] += in;
    }
}

void StepDoubles(const RunningHannsCoefficients& k, std::size_t count, const double* x, const double* leaving,
                 double* const* lanes, double* out, bool wrap)
{
    return Util::RunWide(
        [](const RunningHannsCoefficients& k, std::size_t count, const double* x, const double* leaving,
           double* const* lanes, double* out, bool wrap) QV_WIDE_BODY {
            StepSums<true>(k, count, x, leaving, lanes[0], lanes[1], lanes[2], lanes[3], lanes[4], lanes[5], out, wrap);
        },
        k, count, x, leaving, lanes, out, wrap);
}

void StepFloats(const RunningHannsCoefficients& k, std::size_t count, const float* x, const float* leaving,
                double* const* lanes, double* out, bool wrap)
{
    return Util::RunWide(
        [](const RunningHannsCoefficients& k, std::size_t count, const float* x, const float* leaving,
           double* const* lanes, double* out, bool wrap) QV_WIDE_BODY {
            if (out != nullptr)
                StepSums<true>(k, count, x, leaving, lanes[0], lanes[1], lanes[2], lanes[3], lanes[4], lanes[5], out,
                               wrap);
            else
                StepSums<false>(k, count, x, leaving, lanes[0], lanes[1], lanes[2], lanes[3], lanes[4], lanes[5], out,
                                wrap);
        },
        k, count, x, leaving, lanes, out, wrap);
}

} // namespace

void RunningHanns<double>::Process(const double* x, double* out)
{
    double* slot = m_ring.data() + static_cast<std::size_t>(m_position) * m_count;
    Process(x, slot, out);
    std::copy_n(x, m_count, slot);
}

template <typename T>
void RunningHanns<double>::ProcessWith(const T* x, const T* leaving, double* out)
{
    m_clean = false;
    const bool wrap = m_position + 1 == GetLength();
    const int fresh = 1 - m_mainLane;
    double* const lanes[] = {Lane(m_mainLane, kR), Lane(m_mainLane, kI), Lane(m_mainLane, kS),
                             Lane(fresh, kR),      Lane(fresh, kI),      Lane(fresh, kS)};
    const double* phase = m_phases.data() + 4 * static_cast<std::size_t>(m_position);
    const RunningHannsCoefficients k{phase[0], phase[1], phase[2], phase[3]};
    if constexpr (std::is_same_v<T, float>)
        StepFloats(k, m_count, x, leaving, lanes, out, wrap);
    else
        StepDoubles(k, m_count, x, leaving, lanes, out, wrap);
    if (wrap) {
        m_position = 0;
        m_mainLane = fresh;
    } else {
        ++m_position;
    }
}

void RunningHanns<double>::Process(const double* x, const double* leaving, double* out)
{
    ProcessWith(x, leaving, out);
}

void RunningHanns<double>::Process(const float* x, const float* leaving, double* out)
{
    ProcessWith(x, leaving, out);
}
