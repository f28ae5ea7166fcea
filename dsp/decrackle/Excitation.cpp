#include "dsp/decrackle/Excitation.h"

#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DSP {

namespace {

constexpr float kErrorFloor = 1e-9f;
// Bounds the fallback for series whose autocorrelation is not finite. For finite data the bound
// of 6 holds long before: once λ exceeds order / 2 every reflection coefficient is below 2 / order.
constexpr std::uint32_t kMaxAttempts = 64;
// Series whose errors are summed side by side: one eight-float vector.
constexpr std::uint32_t kOutputLanes = 8;
// The helpers are always inlined, so no vector crosses a call and the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using OutputLanes = float __attribute__((vector_size(sizeof(float) * kOutputLanes)));

[[gnu::always_inline]] inline OutputLanes LoadOutputLanes(const float* source)
{
    OutputLanes lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

// x = |x| in every lane, as std::fabs gives it: the sign bit cleared.
[[gnu::always_inline]] inline void ClearSigns(OutputLanes& x)
{
    using Bits = std::uint32_t __attribute__((vector_size(sizeof(OutputLanes))));
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= ~(std::uint32_t{1} << 31);
    std::memcpy(&x, &bits, sizeof x);
}

// False also for a NaN, so that a row that is not finite is never used. Every value is checked (a
// loop without an early exit vectorises).
bool IsBounded(std::uint32_t count, const float* values, float bound)
{
    std::uint32_t outside = 0;
    for (std::size_t k = 0; k < count; ++k)
        outside += std::fabs(values[k]) <= bound ? 0u : 1u;
    return outside == 0;
}

std::uint32_t AtLeast(std::uint32_t floor, std::int32_t value)
{
    return value < static_cast<std::int32_t>(floor) ? floor : static_cast<std::uint32_t>(value);
}

} // namespace

void Excitation::Configure(std::uint32_t rows, float frameRate, std::uint32_t blockSize)
{
    m_rows = rows;
    m_frameRate = frameRate;
    m_blockSize = std::max(blockSize, 1u);
    Reset();
}

void Excitation::Setup(float windowSeconds, std::uint32_t order, float intervalSeconds)
{
    m_windowLength = AtLeast(kMinWindowLength, RoundHalfAway(m_frameRate * windowSeconds));
    m_interval = AtLeast(1, RoundHalfAway(m_frameRate * intervalSeconds));
    m_order = order;
    m_autocorrelator.Setup(m_windowLength, static_cast<std::int32_t>(SolveOrder()), false);

    m_history.Configure(m_rows, HistoryPart() + m_blockSize + GetDelay());
    m_stride = (m_rows + kOutputLanes - 1) / kOutputLanes * kOutputLanes;
    m_frames.Configure(1, (HistoryPart() + m_blockSize + GetDelay() - FrameBase()) * m_stride);
    m_laneCoefficients.assign(static_cast<std::size_t>(SolveOrder() + 1) * m_stride, 0.0f);
    m_retry.assign(SolveOrder() + 1, 0.0f);
    // Lags past the window stay 0: a block has no correlation beyond its length.
    for (std::vector<float>& lags : m_laneLags)
        lags.assign(SolveOrder() + 1, 0.0f);
    m_solver.Reserve(SolveOrder());
    Reset();
}

void Excitation::Reset()
{
    m_history.Clear();
    m_frames.Clear();
    m_lastAnalysis = kResetAnalysis;
}

std::uint32_t Excitation::GetDelay() const
{
    return std::max(m_order, m_windowLength);
}

std::uint32_t Excitation::HistoryPart() const
{
    return std::max(m_order, m_windowLength / 2);
}

std::uint32_t Excitation::FrameBase() const
{
    return HistoryPart() - m_order;
}

// Orders below 2 still solve for 2 (the fallback row needs two coefficients); only the first
// order + 1 predict.
std::uint32_t Excitation::SolveOrder() const
{
    return std::max(m_order, kMinSolveOrder);
}

std::vector<float> Excitation::GetCoefficients(std::uint32_t row) const
{
    std::vector<float> taps;
    if (!IsSized() || row >= m_rows)
        return taps;
    for (std::uint32_t j = 0; j <= m_order; ++j)
        taps.push_back(m_laneCoefficients[std::size_t{j} * m_stride + row]);
    return taps;
}

bool Excitation::IsSized() const
{
    return m_rows > 0 && m_windowLength > 0 && m_history.GetRowCount() == m_rows &&
           m_history.GetView() == HistoryPart() + m_blockSize + GetDelay() &&
           m_stride == (m_rows + kOutputLanes - 1) / kOutputLanes * kOutputLanes;
}

void Excitation::Process(const float* const* inputs, std::uint32_t count, float* const* outputs)
{
    if (count == 0 || outputs == nullptr)
        return;
    if (!IsSized() || inputs == nullptr) {
        for (std::uint32_t r = 0; r < m_rows; ++r)
            Util::ZeroFloat(count, outputs[r]);
        return;
    }
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t piece = std::min(m_blockSize, count - done);
        ProcessBlock(inputs, done, piece, outputs);
        done += piece;
    }
}

void Excitation::ProcessBlock(const float* const* inputs, std::uint32_t offset, std::uint32_t count,
                              float* const* outputs)
{
    const std::uint32_t writeAt = m_history.GetView() - m_blockSize;
    float* const* history = m_history.GetRows();
    float* frames = m_frames.GetRow(0) + static_cast<std::size_t>(writeAt - FrameBase()) * m_stride;
    // One value per series, as the levels feed it, goes without a copy call per series.
    if (count == 1) {
        for (std::uint32_t r = 0; r < m_rows; ++r) {
            const float value = inputs[r][offset];
            history[r][writeAt] = value;
            frames[r] = value;
        }
    } else {
        for (std::uint32_t r = 0; r < m_rows; ++r) {
            Util::CopyFloat(count, inputs[r] + offset, history[r] + writeAt);
            for (std::uint32_t j = 0; j < count; ++j)
                frames[std::size_t{j} * m_stride + r] = inputs[r][offset + j];
        }
    }
    const std::uint32_t first = HistoryPart();
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::uint32_t position = first + j;
        if (m_lastAnalysis + static_cast<std::int32_t>(m_interval) <= static_cast<std::int32_t>(position)) {
            // A last group of fewer series still solves side by side: the lanes cost less than one
            // series alone.
            for (std::uint32_t r = 0; r < m_rows; r += LpcCoeffs::kLanes)
                EstimateLanes(r, std::min(LpcCoeffs::kLanes, m_rows - r), position);
            m_lastAnalysis = static_cast<std::int32_t>(position);
        }
        Output(position, outputs, offset + j);
    }
    m_history.Slide(count);
    m_frames.Slide(count * m_stride);
    m_lastAnalysis -= static_cast<std::int32_t>(count);
}

// New predictors for count (at most LpcCoeffs::kLanes) series from first on, solved side by side into
// their columns; lanes past count solve the first series again, into columns past the last series.
// A predictor with a coefficient above the bound is retried alone.
void Excitation::EstimateLanes(std::uint32_t first, std::uint32_t count, std::uint32_t position)
{
    const float* lags[LpcCoeffs::kLanes];
    for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l) {
        if (l < count)
            ComputeLags(first + l, position, m_laneLags[l].data());
        lags[l] = m_laneLags[l < count ? l : 0].data();
    }
    float* columns = m_laneCoefficients.data() + first;
    m_solver.LevinsonColumns(SolveOrder(), lags, columns, m_stride, kInitialRegularisation);
    std::uint32_t outside[LpcCoeffs::kLanes] = {};
    for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
        columns[l] = -1.0f;
    for (std::uint32_t j = 1; j <= m_order; ++j) {
        const float* tap = columns + std::size_t{j} * m_stride;
        for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l)
            outside[l] += std::fabs(tap[l]) <= kLargestCoefficient ? 0u : 1u;
    }
    for (std::uint32_t l = 0; l < count; ++l)
        if (outside[l] != 0)
            Retry(first + l, lags[l]);
}

void Excitation::ComputeLags(std::uint32_t row, std::uint32_t position, float* lags)
{
    const float* x = m_history.GetRow(row);
    m_autocorrelator.Compute(x + position - m_windowLength / 2, lags, static_cast<std::int32_t>(SolveOrder()),
                             static_cast<std::int32_t>(m_windowLength), true);
}

// A series whose first predictor has a coefficient above the bound: lower orders solved with more
// regularisation until one stays within it, the row [−1, 1, 0, …] meanwhile and when none does.
void Excitation::Retry(std::uint32_t row, const float* lags)
{
    float* a = m_retry.data();
    std::uint32_t p = m_order;
    float lambda = kInitialRegularisation;
    for (std::uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (attempt > 0) {
            m_solver.Levinson(std::max(p, kMinSolveOrder), lags, a, lambda);
            a[0] = -1.0f;
            if (IsBounded(p + 1, a, kLargestCoefficient))
                break;
        }
        Util::ZeroFloat(m_order + 1, a);
        a[0] = -1.0f;
        a[1] = 1.0f;
        if (p > kMinSolveOrder)
            p -= p / 8 + 1;
        lambda *= kRegularisationGrowth;
    }
    for (std::uint32_t j = 0; j <= m_order; ++j)
        m_laneCoefficients[std::size_t{j} * m_stride + row] = a[j];
}

// Harmonic mean of the forward error (position predicted from the past) and the backward error
// (position predicted from the values after it with the same coefficients), for every series. The
// series are summed side by side, kOutputLanes at a time, over the time-major frames: tap j takes one
// vector of coefficients and the frames j before and after the position. Even and odd taps gather in
// sums of their own, so that two chains of additions per error are in flight.
[[gnu::always_inline]] inline void Excitation::OutputErrors(std::uint32_t position, float* const* outputs,
                                                            std::uint32_t at) const
{
    const std::size_t stride = m_stride;
    const float* centre = m_frames.GetRow(0) + (position - FrameBase()) * stride;
    const std::uint32_t taps = m_order + 1;
    const OutputLanes floor = OutputLanes{} + kErrorFloor;
    for (std::uint32_t first = 0; first < m_rows; first += kOutputLanes) {
        const float* coefficients = m_laneCoefficients.data() + first;
        const float* past = centre + first;
        const float* future = centre + first;
        OutputLanes forward0 = {};
        OutputLanes forward1 = {};
        OutputLanes backward0 = {};
        OutputLanes backward1 = {};
        // Four taps a step: the pointers move once per four.
        auto add = [&](std::size_t tap, OutputLanes& forward, OutputLanes& backward) {
            const OutputLanes c = LoadOutputLanes(coefficients + tap * stride);
            forward += c * LoadOutputLanes(past - tap * stride);
            backward += c * LoadOutputLanes(future + tap * stride);
        };
        // The loop ends on the coefficients' pointer: no counter of its own.
        const float* wholeFours = coefficients + std::size_t{taps / 4 * 4} * stride;
        for (; coefficients != wholeFours;) {
            add(0, forward0, backward0);
            add(1, forward1, backward1);
            add(2, forward0, backward0);
            add(3, forward1, backward1);
            coefficients += 4 * stride;
            past -= 4 * stride;
            future += 4 * stride;
        }
        std::uint32_t j = taps / 4 * 4;
        if (j + 2 <= taps) {
            add(0, forward0, backward0);
            add(1, forward1, backward1);
            coefficients += 2 * stride;
            past -= 2 * stride;
            future += 2 * stride;
            j += 2;
        }
        if (j < taps) {
            const OutputLanes last = LoadOutputLanes(coefficients);
            forward0 += last * LoadOutputLanes(past);
            backward0 += last * LoadOutputLanes(future);
        }
        OutputLanes forward = forward0 + forward1;
        OutputLanes backward = backward0 + backward1;
        ClearSigns(forward);
        ClearSigns(backward);
        const OutputLanes errors = 2.0f * forward * backward / (forward + backward + floor);
        float values[kOutputLanes];
        std::memcpy(values, &errors, sizeof values);
        const std::uint32_t count = std::min(kOutputLanes, m_rows - first);
        for (std::uint32_t l = 0; l < count; ++l)
            outputs[first + l][at] = values[l];
    }
}

void Excitation::OutputPlain(std::uint32_t position, float* const* outputs, std::uint32_t at) const
{
    return Util::RunWide([&](std::uint32_t position, float* const* outputs, std::uint32_t at)
                             QV_WIDE_BODY { OutputErrors(position, outputs, at); },
                         position, outputs, at);
}

#if defined(QV_FUSED_KERNEL)
QV_FUSED_KERNEL void Excitation::OutputFused(std::uint32_t position, float* const* outputs, std::uint32_t at) const
{
    OutputErrors(position, outputs, at);
}
#endif

void Excitation::Output(std::uint32_t position, float* const* outputs, std::uint32_t at) const
{
#if defined(QV_FUSED_KERNEL)
    if (Util::HasFusedKernels()) {
        OutputFused(position, outputs, at);
        return;
    }
#endif
    OutputPlain(position, outputs, at);
}

} // namespace DSP
