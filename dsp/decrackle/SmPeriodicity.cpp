#include "dsp/decrackle/SmPeriodicity.h"

#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float kTrainSecondsPerHop = 0.07f;     // P1 = rate × 0.07 / H × sqrt(w / 1.5 ms)
constexpr float kReferenceWindow = 0.0015f;      // seconds
constexpr float kShortestPeriodDivisor = 600.0f; // P2 = rate / (600 H) × (w / 1.5 ms)^(1/4)
constexpr std::int32_t kMinHalfWindow = 1;
constexpr std::int32_t kMinShortestPeriod = 3;
constexpr std::int32_t kMinLongestPeriod = 4;
constexpr float kInputSmoothingSeconds = 0.006f; // S1 = round(0.006 / w)
constexpr float kProminenceSpan = 1.3f;          // full prominence at 1.3 × the threshold
constexpr float kValleyGuard = 1e-9f;

std::int32_t ToInt(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

std::uint32_t AtLeast(std::int32_t minimum, std::int32_t value)
{
    return static_cast<std::uint32_t>(std::max(minimum, value));
}

} // namespace

SmPeriodicity::LevelParams SmPeriodicity::LevelParams::For(float sampleRate, std::uint32_t hop, float windowSeconds,
                                                           std::uint32_t rowWidth)
{
    LevelParams params;
    const std::uint32_t span = rowWidth + 2;
    params.maxHalfWidth = 3 * span / 8;
    params.outputHalfWidth = std::max(span / 4, 1u);
    if (hop == 0 || !(windowSeconds > 0.0f) || !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return params;

    const float relative = windowSeconds / kReferenceWindow;
    const float hopSize = static_cast<float>(hop);
    const float halfWindow = sampleRate * kTrainSecondsPerHop / hopSize * std::sqrt(relative);
    const float minLag = sampleRate / (hopSize * kShortestPeriodDivisor) * std::sqrt(std::sqrt(relative));
    params.halfWindow = AtLeast(kMinHalfWindow, DSP::RoundHalfAway(halfWindow));
    params.minLag = AtLeast(kMinShortestPeriod, DSP::RoundHalfAway(minLag));
    params.maxLag = AtLeast(kMinLongestPeriod, ToInt(params.halfWindow / 3));
    params.inputHalfWidth = AtLeast(1, DSP::RoundHalfAway(kInputSmoothingSeconds / windowSeconds));
    return params;
}

void SmPeriodicity::Configure(std::uint32_t inputHalfWidth, std::uint32_t peakSpan, float prominenceThreshold,
                              std::uint32_t maxHalfWidth, std::uint32_t outputHalfWidth)
{
    m_peakSpan = std::max(peakSpan, 1u);
    m_prominenceThreshold = prominenceThreshold;
    m_inputHalfWidth = inputHalfWidth;
    m_maxHalfWidth = maxHalfWidth;
    m_outputHalfWidth = outputHalfWidth;
    m_sizedRows = GetRows();
    m_sizedBlock = GetBlockSize();

    m_inputSmoothers.Setup(m_sizedRows, inputHalfWidth, true);
    m_outputSmoothers.Setup(m_sizedRows, outputHalfWidth, true);
    m_inputScale = 1.0f / static_cast<float>(m_inputSmoothers.GetLength());
    m_outputScale = 1.0f / static_cast<float>(m_outputSmoothers.GetLength());
    m_entering.assign(m_sizedRows, 0.0f);
    m_sums.assign(m_sizedRows, 0.0f);
    m_maxima.Setup(m_sizedRows, 2 * maxHalfWidth + 1, 0.0f);
    const std::int32_t rows = ToInt(m_sizedRows);
    const std::int32_t block = ToInt(m_sizedBlock);
    // Room for a history's worth of values beyond the block, so that the smoothed values move back
    // to the front once per history instead of for every value.
    const std::int32_t history = 2 * ToInt(m_peakSpan);
    m_smoothedInput.Configure(rows, 0, block + history, history, true);
    m_peakStrengthIn.Configure(rows, 0, block, 0, true);
    m_peakWidthIn.Configure(rows, 0, block, 0, true);
    Reset();
}

void SmPeriodicity::ConfigureLevel(std::uint32_t rows, const LevelParams& params)
{
    Periodicity::Configure(rows, 1, params.halfWindow, params.minLag, params.maxLag, params.trainLength);
    Configure(params.inputHalfWidth, params.peakSpan, params.prominenceThreshold, params.maxHalfWidth,
              params.outputHalfWidth);
}

void SmPeriodicity::Reset()
{
    Periodicity::Reset();
    m_smoothedInput.Fill(0.0f);
    m_smoothedStart = 0;
    m_peakStrengthIn.Fill(0.0f);
    m_peakWidthIn.Fill(0.0f);
    m_inputSmoothers.Reset();
    m_outputSmoothers.Reset();
    m_maxima.Reset();
}

std::uint32_t SmPeriodicity::GetDelay() const
{
    return m_maxHalfWidth + m_outputHalfWidth + m_inputHalfWidth + m_peakSpan + Periodicity::GetDelay();
}

bool SmPeriodicity::IsSized() const
{
    return m_sizedRows == GetRows() && m_sizedBlock == GetBlockSize();
}

void SmPeriodicity::Process(const float* const* inputs, std::uint32_t count, float* const* outputs,
                            std::uint32_t outputIndex)
{
    if (!IsSized()) {
        for (std::uint32_t r = 0; r < GetRows(); ++r)
            Util::ZeroFloat(count, outputs[r] + outputIndex);
        return;
    }
    const std::uint32_t block = GetBlockSize();
    for (std::uint32_t offset = 0; offset < count; offset += block)
        ProcessBlock(inputs, offset, std::min(block, count - offset), outputs, outputIndex + offset);
}

void SmPeriodicity::ProcessBlock(const float* const* inputs, std::uint32_t offset, std::uint32_t count,
                                 float* const* outputs, std::uint32_t outputIndex)
{
    if (m_smoothedInput.GetFill() + ToInt(count) > m_smoothedInput.GetSize()) {
        m_smoothedInput.Consume(m_smoothedStart);
        m_smoothedStart = 0;
    }
    const std::int32_t fill = m_smoothedInput.GetFill();
    float* const* smoothed = m_smoothedInput.GetChannelPointers();
    for (std::uint32_t k = 0; k < count; ++k) {
        for (std::uint32_t r = 0; r < m_sizedRows; ++r)
            m_entering[r] = inputs[r][offset + k];
        m_inputSmoothers.Process(m_entering.data(), m_sums.data());
        for (std::uint32_t r = 0; r < m_sizedRows; ++r)
            smoothed[r][fill + ToInt(k)] = m_sums[r] * m_inputScale;
    }
    m_smoothedInput.SetFill(fill + ToInt(count));
    PickPeaks(count);
    m_smoothedStart += ToInt(count);

    ProcessRowsParallel(m_peakStrengthIn.GetChannelPointers(), m_peakWidthIn.GetChannelPointers(), count, outputs,
                        outputIndex);

    for (std::uint32_t k = 0; k < count; ++k) {
        for (std::uint32_t r = 0; r < m_sizedRows; ++r)
            m_entering[r] = outputs[r][outputIndex + k];
        m_maxima.Push(m_entering.data(), m_entering.data());
        m_outputSmoothers.Process(m_entering.data(), m_sums.data());
        for (std::uint32_t r = 0; r < m_sizedRows; ++r)
            outputs[r][outputIndex + k] = m_sums[r] * m_outputScale;
    }
}

namespace {

// How many of x[1] <= x[0], x[2] <= x[1], ... x[span] <= x[span - 1] hold before the first that
// does not (Step 1), or of x[-1] <= x[0], x[-2] <= x[-1], ... (Step -1): branch-free.
template <std::int32_t Step>
std::int32_t FallingRun(const float* x, std::int32_t span)
{
#if defined(__SSE__)
    if (span == 8) {
        // The eight comparisons side by side, then the run of set bits from the one nearest x[0].
        auto falls = [](const float* next) {
            return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(next), _mm_loadu_ps(next - Step))));
        };
        if constexpr (Step > 0)
            return std::countr_one(static_cast<std::uint8_t>(falls(x + 1) | falls(x + 5) << 4));
        else
            return std::countl_one(static_cast<std::uint8_t>(falls(x - 8) | falls(x - 4) << 4));
    }
#endif
    std::int32_t run = 0;
    std::int32_t falling = 1;
    for (std::int32_t j = 1; j <= span; ++j) {
        falling &= x[Step * j] <= x[Step * (j - 1)] ? 1 : 0;
        run += falling;
    }
    return run;
}

// The picker of SmPeriodicity::PickPeak, inlined in the loop over values.
[[gnu::always_inline]] inline void Pick(const float* x, std::int32_t span, float low, float high, float& strength,
                                        float& width)
{
    const float s = x[0];
    const bool peak = (s > x[-1]) & (s >= x[1]);
    const std::int32_t ahead = 1 + FallingRun<1>(x, span);
    const std::int32_t back = 1 + FallingRun<-1>(x, span);
    const float prominence = s / (x[ahead - 1] + x[1 - back] + kValleyGuard);
    const float picked = s * Periodicity::Ramp(prominence, low, high);
    strength = peak ? picked : 0.0f;
    width = peak ? static_cast<float>(ahead + back - 2) : width;
}

} // namespace

void SmPeriodicity::PickPeak(const float* x, std::uint32_t span, float threshold, float& strength, float& width)
{
    Pick(x, ToInt(span), threshold, threshold * kProminenceSpan, strength, width);
}

// Judges, in every row, the value peak span values older than the newest, with its peak span
// neighbours each side. Few values are peaks: the others take strength 0 after one test, the
// picker's own.
void SmPeriodicity::PickPeaks(std::uint32_t count)
{
    const std::int32_t span = ToInt(m_peakSpan);
    const float low = m_prominenceThreshold;
    const float high = m_prominenceThreshold * kProminenceSpan;
    float* const* smoothedRows = m_smoothedInput.GetChannelPointers();
    float* const* strengthRows = m_peakStrengthIn.GetChannelPointers();
    float* const* widthRows = m_peakWidthIn.GetChannelPointers();
    for (std::uint32_t row = 0; row < m_sizedRows; ++row) {
        const float* first = smoothedRows[row] + m_smoothedStart + span;
        float* strength = strengthRows[row];
        float* width = widthRows[row];
        for (std::uint32_t k = 0; k < count; ++k) {
            const float* x = first + k;
            if ((x[0] > x[-1]) & (x[0] >= x[1]))
                Pick(x, span, low, high, strength[k], width[k]);
            else
                strength[k] = 0.0f;
        }
    }
}
