#include "dsp/decrackle/Excitation.h"

#include "dsp/decrackle/FourWaySum.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

constexpr float kErrorFloor = 1e-9f;
// Bounds the fallback for series whose autocorrelation is not finite. For finite data the bound
// of 6 holds long before: once λ exceeds order / 2 every reflection coefficient is below 2 / order.
constexpr std::uint32_t kMaxAttempts = 64;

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

    const auto rows = static_cast<std::int32_t>(m_rows);
    m_history.Configure(m_rows, HistoryPart() + m_blockSize + GetDelay());
    // Lags past the window stay 0: a block has no correlation beyond its length.
    for (std::vector<float>& lags : m_laneLags)
        lags.assign(SolveOrder() + 1, 0.0f);
    m_coefficients.Configure(rows, 0, static_cast<std::int32_t>(SolveOrder() + 1), 0, true);
    m_solver.Reserve(SolveOrder());
    Reset();
}

void Excitation::Reset()
{
    m_history.Clear();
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

// Orders below 2 still solve for 2 (the fallback row needs two coefficients); only the first
// order + 1 predict.
std::uint32_t Excitation::SolveOrder() const
{
    return std::max(m_order, kMinSolveOrder);
}

const float* Excitation::GetCoefficients(std::uint32_t row) const
{
    return m_coefficients.GetChannel(static_cast<std::int32_t>(row));
}

bool Excitation::IsSized() const
{
    return m_rows > 0 && m_windowLength > 0 && m_history.GetRowCount() == m_rows &&
           m_history.GetView() == HistoryPart() + m_blockSize + GetDelay() &&
           m_coefficients.GetChannels() == static_cast<std::int32_t>(m_rows);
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
    // One value per series, as the levels feed it, goes without a copy call per series.
    if (count == 1) {
        for (std::uint32_t r = 0; r < m_rows; ++r)
            history[r][writeAt] = inputs[r][offset];
    } else {
        for (std::uint32_t r = 0; r < m_rows; ++r)
            Util::CopyFloat(count, inputs[r] + offset, history[r] + writeAt);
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
    m_lastAnalysis -= static_cast<std::int32_t>(count);
}

// New predictors for count (at most LpcCoeffs::kLanes) series from first on, their first solutions
// side by side; lanes past count solve the first series again, writing the same values into its row.
void Excitation::EstimateLanes(std::uint32_t first, std::uint32_t count, std::uint32_t position)
{
    const float* lags[LpcCoeffs::kLanes];
    float* coefficients[LpcCoeffs::kLanes];
    for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l) {
        if (l < count) {
            ComputeLags(first + l, position, m_laneLags[l].data());
            lags[l] = m_laneLags[l].data();
            coefficients[l] = m_coefficients.GetChannel(static_cast<std::int32_t>(first + l));
        } else {
            lags[l] = m_laneLags[0].data();
            coefficients[l] = m_coefficients.GetChannel(static_cast<std::int32_t>(first));
        }
    }
    m_solver.LevinsonLanes(SolveOrder(), lags, coefficients, kInitialRegularisation);
    for (std::uint32_t l = 0; l < count; ++l)
        Solve(first + l, lags[l]);
}

void Excitation::ComputeLags(std::uint32_t row, std::uint32_t position, float* lags)
{
    const float* x = m_history.GetRow(row);
    m_autocorrelator.Compute(x + position - m_windowLength / 2, lags, static_cast<std::int32_t>(SolveOrder()),
                             static_cast<std::int32_t>(m_windowLength), true);
}

// The predictor of a series from its lags, the first solution already in place. A row with a
// coefficient above the bound is replaced by a lower order solved with more regularisation.
void Excitation::Solve(std::uint32_t row, const float* lags)
{
    float* a = m_coefficients.GetChannel(static_cast<std::int32_t>(row));
    std::uint32_t p = m_order;
    float lambda = kInitialRegularisation;
    for (std::uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (attempt > 0)
            m_solver.Levinson(std::max(p, kMinSolveOrder), lags, a, lambda);
        a[0] = -1.0f;
        if (IsBounded(p + 1, a, kLargestCoefficient))
            break;
        Util::ZeroFloat(p + 1, a);
        a[0] = -1.0f;
        a[1] = 1.0f;
        if (p > kMinSolveOrder)
            p -= p / 8 + 1;
        lambda *= kRegularisationGrowth;
    }
}

// Harmonic mean of the forward error (position predicted from the past) and the backward error
// (position predicted from the values after it with the same coefficients), for every series. The
// forward sum reads the coefficients backwards: no mirrored copy to keep or to load.
[[gnu::always_inline]] inline void Excitation::OutputErrors(std::uint32_t position, float* const* outputs,
                                                           std::uint32_t at) const
{
    const float* const* history = m_history.GetRows();
    const float* const* coefficients = m_coefficients.GetChannelPointers();
    const std::uint32_t taps = m_order + 1;
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        const float* x = history[r];
        const DotPair sums =
            EightWayDotPairMirrored({taps, x + position - m_order, coefficients[r], x + position, coefficients[r]});
        const float forward = std::fabs(sums.dot0);
        const float backward = std::fabs(sums.dot1);
        outputs[r][at] = 2.0f * forward * backward / (forward + backward + kErrorFloor);
    }
}

QV_WIDE_KERNEL
void Excitation::OutputPlain(std::uint32_t position, float* const* outputs, std::uint32_t at) const
{
    OutputErrors(position, outputs, at);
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
