#include "dsp/decrackle/LpcCoeffs.h"

#include "dsp/decrackle/FourWaySum.h"

#include "qvbase/util/WideKernel.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace DSP {

namespace {

// One value of every lane: the lanes of one index of the lane-interleaved vectors. The helpers are
// always inlined, so no vector crosses a call and the baseline ABI note does not apply (the note
// stays off to the end of the file, where the helpers are used).
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = double __attribute__((vector_size(sizeof(double) * LpcCoeffs::kLanes)));

// A condition for every lane: all bits set where it holds.
using LaneMask = std::int64_t __attribute__((vector_size(sizeof(Lanes))));

[[gnu::always_inline]] inline Lanes LoadLanes(const double* source)
{
    Lanes lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void StoreLanes(double* destination, Lanes lanes)
{
    std::memcpy(destination, &lanes, sizeof lanes);
}

// |x| of every lane, as std::fabs gives it: the sign bit cleared.
[[gnu::always_inline]] inline Lanes Magnitude(Lanes x)
{
    using Bits = std::uint64_t __attribute__((vector_size(sizeof(Lanes))));
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= ~(std::uint64_t{1} << 63);
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

using Floats = float __attribute__((vector_size(sizeof(float) * LpcCoeffs::kLanes)));
static_assert(LpcCoeffs::kLanes == 4, "the transposes below are of four by four values");

// The four vectors rows[i] as columns: lane i of column c holds lane c of rows[i].
[[gnu::always_inline]] inline void Transpose(Floats* rows)
{
    const Floats low01 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const Floats high01 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const Floats low23 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const Floats high23 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
}

// lanes[t × kLanes + l] = r[l][order − t] in double precision, four t at a time: each row's four
// values converted, then transposed as doubles.
[[gnu::always_inline]] inline void InterleaveReversed(std::uint32_t order, const float* const* r, double* lanes)
{
    // The row pointers held apart from r, which the stores might otherwise change.
    const float* rows[LpcCoeffs::kLanes];
    for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
        rows[l] = r[l];
    std::uint32_t t = 0;
    for (; t + 4 <= order + 1; t += 4) {
        // Lane i of row l is r[l][order − t − 3 + i]: after the transpose, column 3 − j holds t + j.
        Lanes values[LpcCoeffs::kLanes];
        for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l) {
            Floats four;
            std::memcpy(&four, rows[l] + (order - t - 3), sizeof four);
            values[l] = __builtin_convertvector(four, Lanes);
        }
        const Lanes even01 = __builtin_shufflevector(values[0], values[1], 0, 4, 2, 6);
        const Lanes odd01 = __builtin_shufflevector(values[0], values[1], 1, 5, 3, 7);
        const Lanes even23 = __builtin_shufflevector(values[2], values[3], 0, 4, 2, 6);
        const Lanes odd23 = __builtin_shufflevector(values[2], values[3], 1, 5, 3, 7);
        const Lanes columns[4] = {
            __builtin_shufflevector(even01, even23, 0, 1, 4, 5), __builtin_shufflevector(odd01, odd23, 0, 1, 4, 5),
            __builtin_shufflevector(even01, even23, 2, 3, 6, 7), __builtin_shufflevector(odd01, odd23, 2, 3, 6, 7)};
        for (std::uint32_t j = 0; j < 4; ++j)
            StoreLanes(lanes + std::size_t{t + j} * LpcCoeffs::kLanes, columns[3 - j]);
    }
    for (; t <= order; ++t)
        for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
            lanes[t * LpcCoeffs::kLanes + l] = static_cast<double>(rows[l][order - t]);
}

// out[l][j] = lanes[j × kLanes + l] in single precision for j = 0 … order, four j at a time.
[[gnu::always_inline]] inline void Deinterleave(std::uint32_t order, const double* lanes, float* const* out)
{
    std::uint32_t j = 0;
    for (; j + 4 <= order + 1; j += 4) {
        Floats rows[LpcCoeffs::kLanes];
        for (std::uint32_t i = 0; i < 4; ++i)
            rows[i] = __builtin_convertvector(LoadLanes(lanes + std::size_t{j + i} * LpcCoeffs::kLanes), Floats);
        Transpose(rows);
        for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
            std::memcpy(out[l] + j, &rows[l], sizeof rows[l]);
    }
    for (; j <= order; ++j)
        for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
            out[l][j] = static_cast<float>(lanes[j * LpcCoeffs::kLanes + l]);
}

// out[j × stride + l] = lanes[j × kLanes + l] in single precision for j = 0 … order.
[[gnu::always_inline]] inline void StoreColumns(std::uint32_t order, const double* lanes, float* out,
                                                std::size_t stride)
{
    for (std::uint32_t j = 0; j <= order; ++j) {
        const Floats values = __builtin_convertvector(LoadLanes(lanes + std::size_t{j} * LpcCoeffs::kLanes), Floats);
        std::memcpy(out + j * stride, &values, sizeof values);
    }
}

} // namespace

void LpcCoeffs::Reserve(std::uint32_t order)
{
    m_current.reserve(static_cast<std::size_t>(order) + 1);
    m_previous.reserve(static_cast<std::size_t>(order) + 1);
    m_reversedLags.reserve(static_cast<std::size_t>(order) + 1);
    m_column.reserve(static_cast<std::size_t>(order) + 1);
    for (std::vector<double>* lanes : {&m_laneLags, &m_laneCurrent, &m_laneNext})
        lanes->reserve((static_cast<std::size_t>(order) + 1) * kLanes);
}

[[gnu::always_inline]] inline void LpcCoeffs::SolveOne(std::uint32_t order, const float* r, float* out,
                                                       float regularisation, double* reflections, double* error)
{
    const std::size_t size = static_cast<std::size_t>(order) + 1;
    m_current.resize(size);
    m_previous.resize(size);

    if (r[0] == 0.0f) {
        out[0] = 1.0f;
        for (std::uint32_t j = 1; j <= order; ++j)
            out[j] = 0.0f;
        for (std::uint32_t i = 0; reflections != nullptr && i < order; ++i)
            reflections[i] = 0.0;
        if (error != nullptr)
            *error = 0.0;
        return;
    }

    m_reversedLags.resize(size);
    for (std::uint32_t t = 0; t <= order; ++t)
        m_reversedLags[t] = static_cast<double>(r[order - t]);
    const double lambda = regularisation;
    m_current[0] = 1.0;
    double e = r[0];
    for (std::uint32_t i = 1; i <= order; ++i) {
        const std::vector<double>& a = m_current;
        // Σ_{j=1..i−1} r[i − j] × a[j]
        const double s = FourWayDot(i - 1, m_reversedLags.data() + (order - i + 1), a.data() + 1);
        const double num = static_cast<double>(r[i]) - s;
        const double k = num / (std::fabs(num) * (e >= 0.0 ? lambda : -lambda) + e);

        std::vector<double>& next = m_previous;
        next[0] = 1.0;
        for (std::uint32_t j = 1; j < i; ++j)
            next[j] = a[j] - k * a[i - j];
        next[i] = k;
        e *= 1.0 - k * k;
        if (reflections != nullptr)
            reflections[i - 1] = k;
        std::swap(m_current, m_previous);
    }

    for (std::uint32_t j = 0; j <= order; ++j)
        out[j] = static_cast<float>(m_current[j]);
    if (error != nullptr)
        *error = e;
}

[[gnu::always_inline]] inline void LpcCoeffs::SolveLanes(std::uint32_t order, const float* const* r,
                                                         const LaneOutputs& out, float regularisation,
                                                         double* reflections, double* error)
{
    for (std::uint32_t l = 0; l < kLanes; ++l) {
        if (r[l][0] == 0.0f) {
            SolveEachLane(order, r, out, regularisation);
            return;
        }
    }
    const std::size_t size = (static_cast<std::size_t>(order) + 1) * kLanes;
    m_laneLags.resize(size);
    m_laneCurrent.resize(size);
    m_laneNext.resize(size);
    const double* laneLags = m_laneLags.data();
    InterleaveReversed(order, r, m_laneLags.data());
    const Lanes lambda = Lanes{} + static_cast<double>(regularisation);
    // r[0] of every lane (the lags are stored reversed).
    Lanes e = LoadLanes(laneLags + std::size_t{order} * kLanes);
    double* a = m_laneCurrent.data();
    double* next = m_laneNext.data();
    StoreLanes(a, Lanes{} + 1.0);
    StoreLanes(next, Lanes{} + 1.0);
    // The four partial sums of FourWayDot of Σ_{j=1..i−1} r[i − j] a[j], each holding every lane,
    // gathered while the coefficients of order i − 1 are formed. Named, not an array, so that they
    // stay in registers.
    Lanes sum0 = {};
    Lanes sum1 = {};
    Lanes sum2 = {};
    Lanes sum3 = {};
    const Lanes firstLag = LoadLanes(laneLags + std::size_t{order - 1} * kLanes);
    for (std::uint32_t i = 1; i <= order; ++i) {
        const double* lags = laneLags + std::size_t{order - i} * kLanes;
        const Lanes total = (sum0 + sum1) + (sum2 + sum3);
        const Lanes num = LoadLanes(lags) - total;
        const Lanes k = num / (Magnitude(num) * (e >= 0.0 ? lambda : -lambda) + e);

        // next[m] = a[m] − k a[i − m] for 0 < m < i and next[i] = k, each added at once to the next
        // order's sum: term t = m − 1 of i terms, r[i + 1 − m] × next[m], into partial sum t mod 4
        // (the terms after the last whole four into the first).
        const double* low = a + kLanes;
        const double* high = a + std::size_t{i - 1} * kLanes;
        double* formed = next + kLanes;
        auto form = [&](std::size_t at) {
            const Lanes value = LoadLanes(low + at) - k * LoadLanes(high - at);
            StoreLanes(formed + at, value);
            return LoadLanes(lags + at) * value;
        };
        sum0 = Lanes{};
        sum1 = Lanes{};
        sum2 = Lanes{};
        sum3 = Lanes{};
        // The whole fours of terms before the one of k.
        const std::uint32_t fours = (i - 1) / 4;
        const std::size_t end = std::size_t{fours} * 4 * kLanes;
        std::size_t at = 0;
#pragma GCC unroll 2
        for (; at < end; at += 4 * kLanes) {
            sum0 += form(at);
            sum1 += form(at + kLanes);
            sum2 += form(at + 2 * kLanes);
            sum3 += form(at + 3 * kLanes);
        }
        StoreLanes(next + std::size_t{i} * kLanes, k);
        // i a multiple of 4: the last whole four ends with k, in the last partial sum; otherwise the
        // terms after the last whole four and k go to the first.
        const bool endsFour = i % 4 == 0;
        if (endsFour) {
            sum0 += form(at);
            sum1 += form(at + kLanes);
            sum2 += form(at + 2 * kLanes);
        } else {
            for (std::uint32_t term = 4 * fours; term + 1 < i; ++term, at += kLanes)
                sum0 += form(at);
        }
        // The term of k is added in one place, without a branch (vector selects), so that the
        // variants that contract fuse its product into the addition as they do in Levinson: written
        // in each branch, the product would be hoisted out of them, shared and left unfused.
        const LaneMask ends = LaneMask{} - static_cast<std::int64_t>(endsFour);
        const Lanes kept = (ends ? sum3 : sum0) + firstLag * k;
        sum3 = ends ? kept : sum3;
        sum0 = ends ? sum0 : kept;
        e *= 1.0 - k * k;
        if (reflections != nullptr)
            reflections[i - 1] = k[0];
        std::swap(a, next);
    }
    if (out.rows != nullptr)
        Deinterleave(order, a, out.rows);
    else
        StoreColumns(order, a, out.columns, out.stride);
    if (error != nullptr)
        *error = e[0];
}

// The plain variants, vectorised as wide as the processor allows without contracting multiplies and
// adds, so that every tier below AVX2 gives the same bits; and the AVX2 one, which contracts them into
// fused multiply-adds (fewer instructions, one rounding fewer per term). At that tier Levinson solves
// its row in every lane of it, so that a row comes out the same alone or beside others there too.
void LpcCoeffs::LevinsonPlain(std::uint32_t order, const float* r, float* out, float regularisation,
                              double* reflections, double* error)
{
    return Util::RunWide(
        [&](std::uint32_t order, const float* r, float* out, float regularisation, double* reflections, double* error)
            QV_WIDE_BODY { SolveOne(order, r, out, regularisation, reflections, error); },
        order, r, out, regularisation, reflections, error);
}

void LpcCoeffs::SolveEachLane(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation)
{
    for (std::uint32_t l = 0; l < kLanes; ++l) {
        if (out.rows != nullptr) {
            Levinson(order, r[l], out.rows[l], regularisation);
            continue;
        }
        m_column.resize(static_cast<std::size_t>(order) + 1);
        Levinson(order, r[l], m_column.data(), regularisation);
        for (std::uint32_t j = 0; j <= order; ++j)
            out.columns[j * out.stride + l] = m_column[j];
    }
}

void LpcCoeffs::LevinsonLanesPlain(std::uint32_t order, const float* const* r, const LaneOutputs& out,
                                   float regularisation)
{
    return Util::RunWide([&](std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation)
                             QV_WIDE_BODY { SolveLanes(order, r, out, regularisation, nullptr, nullptr); },
                         order, r, out, regularisation);
}

#if defined(QV_AVX2_VARIANTS)
QV_FUSED_KERNEL void LpcCoeffs::LevinsonLanesFused(std::uint32_t order, const float* const* r, const LaneOutputs& out,
                                                   float regularisation, double* reflections, double* error)
{
    SolveLanes(order, r, out, regularisation, reflections, error);
}
#endif

void LpcCoeffs::Levinson(std::uint32_t order, const float* r, float* out, float regularisation, double* reflections,
                         double* error)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasFusedKernels() && r[0] != 0.0f) {
        const float* rows[kLanes];
        float* outs[kLanes];
        for (std::uint32_t l = 0; l < kLanes; ++l) {
            rows[l] = r;
            outs[l] = out;
        }
        LevinsonLanesFused(order, rows, {outs, nullptr, 0}, regularisation, reflections, error);
        return;
    }
#endif
    LevinsonPlain(order, r, out, regularisation, reflections, error);
}

void LpcCoeffs::LevinsonLanes(std::uint32_t order, const float* const* r, float* const* out, float regularisation)
{
    LevinsonLanesTo(order, r, {out, nullptr, 0}, regularisation);
}

void LpcCoeffs::LevinsonColumns(std::uint32_t order, const float* const* r, float* out, std::size_t stride,
                                float regularisation)
{
    LevinsonLanesTo(order, r, {nullptr, out, stride}, regularisation);
}

void LpcCoeffs::LevinsonLanesTo(std::uint32_t order, const float* const* r, const LaneOutputs& out,
                                float regularisation)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasFusedKernels()) {
        LevinsonLanesFused(order, r, out, regularisation, nullptr, nullptr);
        return;
    }
#endif
    LevinsonLanesPlain(order, r, out, regularisation);
}

} // namespace DSP
