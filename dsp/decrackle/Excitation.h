#pragma once

// DSP::Excitation: for many slowly sampled series at once, how badly each value is predicted by
// linear prediction from both sides. Every I values the predictor of each series is re-estimated
// from a Hann-windowed autocorrelation centred on the value, solved by a regularised Levinson-Durbin
// recursion that falls back to lower orders and heavier regularisation until no coefficient exceeds
// 6 in magnitude. The output is the harmonic mean of the forward and backward prediction errors,
// delayed by max(order, window) values. Runs on the processing thread; Process allocates nothing.

#include "dsp/decrackle/Autocorr.h"
#include "dsp/decrackle/LpcCoeffs.h"
#include "dsp/decrackle/SlidingRows.h"

#include <array>
#include <cstdint>
#include <vector>

namespace DSP {

class Excitation
{
public:
    static constexpr std::int32_t kResetAnalysis = -1000000;
    static constexpr float kInitialRegularisation = 3e-5f;
    static constexpr float kRegularisationGrowth = 1.5f;
    static constexpr float kLargestCoefficient = 6.0f;
    static constexpr std::uint32_t kMinWindowLength = 8;
    static constexpr std::uint32_t kMinSolveOrder = 2;

    virtual ~Excitation() = default;

    // Series count, values per second of each series and new values per series per call (a block
    // size of 0 counts as 1).
    void Configure(std::uint32_t rows, float frameRate, std::uint32_t blockSize);
    // Window windowSeconds × frameRate values, prediction order, re-estimation every
    // intervalSeconds × frameRate values (both rounded half away from zero).
    void Setup(float windowSeconds, std::uint32_t order, float intervalSeconds);
    // Zero history; the next value re-estimates every predictor.
    void Reset();
    // inputs[r] / outputs[r]: count values of series r, taken in pieces of at most the block size.
    // Output j belongs to the input value GetDelay() values older than input j. Before Setup (or
    // after a Configure that changed the sizes) the outputs are 0.
    void Process(const float* const* inputs, std::uint32_t count, float* const* outputs);

    std::uint32_t GetRows() const { return m_rows; }
    std::uint32_t GetBlockSize() const { return m_blockSize; }
    float GetFrameRate() const { return m_frameRate; }
    std::uint32_t GetOrder() const { return m_order; }
    std::uint32_t GetWindowLength() const { return m_windowLength; }
    std::uint32_t GetInterval() const { return m_interval; }
    // max(order, window length): the delay in values.
    std::uint32_t GetDelay() const;
    // The current predictor of a series: order + 1 floats [−1, a1 … a_order]; empty when not set up.
    std::vector<float> GetCoefficients(std::uint32_t row) const;

private:
    std::uint32_t HistoryPart() const;
    std::uint32_t SolveOrder() const;
    // Frames of the time-major copy start at this history index: the oldest value a forward error reads.
    std::uint32_t FrameBase() const;
    bool IsSized() const;
    void ProcessBlock(const float* const* inputs, std::uint32_t offset, std::uint32_t count, float* const* outputs);
    void EstimateLanes(std::uint32_t first, std::uint32_t count, std::uint32_t position);
    void ComputeLags(std::uint32_t row, std::uint32_t position, float* lags);
    void Retry(std::uint32_t row, const float* lags);
    // The errors of every series at position into outputs[r][at]: the fused variant where the kernels
    // take it (Util::HasFusedKernels), the plain one otherwise; one body for both.
    void Output(std::uint32_t position, float* const* outputs, std::uint32_t at) const;
    void OutputErrors(std::uint32_t position, float* const* outputs, std::uint32_t at) const;
    void OutputPlain(std::uint32_t position, float* const* outputs, std::uint32_t at) const;
    void OutputFused(std::uint32_t position, float* const* outputs, std::uint32_t at) const;

    std::uint32_t m_rows = 0;
    std::uint32_t m_blockSize = 0;
    std::uint32_t m_order = 0;
    std::uint32_t m_windowLength = 0;
    std::uint32_t m_interval = 0;
    float m_frameRate = 0.0f;
    // Per series HistoryPart + block size + delay values, the newest block last.
    SlidingRows m_history;
    // The same values from FrameBase on, time-major: one frame of m_stride values (every series, then
    // zeros up to a whole number of output vectors) per history index, so that the errors of all series
    // are summed side by side.
    SlidingRows m_frames;
    std::uint32_t m_stride = 0;
    // The predictors (taps 0 … solve order) in the frames' layout: tap j of series r at j × m_stride + r.
    std::vector<float> m_laneCoefficients;
    // A predictor being retried.
    std::vector<float> m_retry;
    Autocorr m_autocorrelator;
    std::int32_t m_lastAnalysis = kResetAnalysis;
    LpcCoeffs m_solver;
    std::array<std::vector<float>, LpcCoeffs::kLanes> m_laneLags;
};

} // namespace DSP
