#pragma once

// SmPeriodicity: the periodicity of many series of band levels, one value out per value in. Each
// series is Hann-smoothed, its peaks are picked with their prominence and width, the train search of
// Periodicity judges every peak, and the result is held by a running maximum and smoothed again.
// Output j belongs to the input GetDelay() values older than input j. Configure both levels
// (Periodicity::Configure first); runs on the processing thread; Process allocates nothing.

#include "dsp/decrackle/Periodicity.h"
#include "dsp/decrackle/RunningHannBank.h"
#include "dsp/decrackle/RunningMaxBank.h"
#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <vector>

class SmPeriodicity : public Periodicity
{
public:
    // The settings of a de-crackle level: both Configure steps for its rate, hop, window and the
    // width of its second detection row.
    struct LevelParams
    {
        static constexpr std::uint32_t kTrainLength = 5;
        static constexpr std::uint32_t kPeakSpan = 8;
        static constexpr float kProminenceThreshold = 0.6f;

        // Smallest sizes when the hop, window or rate is not positive.
        static LevelParams For(float sampleRate, std::uint32_t hop, float windowSeconds, std::uint32_t rowWidth);

        std::uint32_t halfWindow = 1; // P1
        std::uint32_t minLag = 3;     // P2
        std::uint32_t maxLag = 4;     // P3
        std::uint32_t trainLength = kTrainLength;
        std::uint32_t inputHalfWidth = 1; // S1
        std::uint32_t peakSpan = kPeakSpan;
        float prominenceThreshold = kProminenceThreshold;
        std::uint32_t maxHalfWidth = 0;    // S2
        std::uint32_t outputHalfWidth = 1; // S3
    };

    using Periodicity::Configure;
    // Input smoother half-width S1, how far the peak picker looks to each side (0 counts as 1), the
    // prominence threshold, the running maximum's window 2 S2 + 1 and the output smoother's
    // half-width S3. Uses the rows and block size of Periodicity::Configure; ends with Reset.
    void Configure(std::uint32_t inputHalfWidth, std::uint32_t peakSpan, float prominenceThreshold,
                   std::uint32_t maxHalfWidth, std::uint32_t outputHalfWidth);
    // Both steps for one value per call.
    void ConfigureLevel(std::uint32_t rows, const LevelParams& params);

    void Reset() override;
    // S2 + S3 + S1 + peak span + P1, in values.
    std::uint32_t GetDelay() const override;

    // inputs[r]: count new values of series r; one periodicity per value goes to outputs[r] +
    // outputIndex + k. Taken in pieces of at most the block size. Outputs are 0 until both
    // Configure steps agree on the sizes.
    void Process(const float* const* inputs, std::uint32_t count, float* const* outputs, std::uint32_t outputIndex);

    // The peak picker for the value x[0], whose span neighbours each side exist: a peak when above
    // x[-1] and at least x[1]; its valleys are where the falls each side end, within the span, and
    // its strength is x[0] times its prominence over them ramped from threshold to 1.3 threshold.
    // No peak gives strength 0 and leaves width. Nothing branches on the values.
    static void PickPeak(const float* x, std::uint32_t span, float threshold, float& strength, float& width);

    std::uint32_t GetPeakSpan() const { return m_peakSpan; }
    float GetProminenceThreshold() const { return m_prominenceThreshold; }

private:
    bool IsSized() const;
    void ProcessBlock(const float* const* inputs, std::uint32_t offset, std::uint32_t count, float* const* outputs,
                      std::uint32_t outputIndex);
    void PickPeaks(std::uint32_t count);

    std::uint32_t m_peakSpan = LevelParams::kPeakSpan;
    float m_prominenceThreshold = LevelParams::kProminenceThreshold;
    std::uint32_t m_inputHalfWidth = 0;
    std::uint32_t m_maxHalfWidth = 0;
    std::uint32_t m_outputHalfWidth = 0;
    std::uint32_t m_sizedRows = 0;
    std::uint32_t m_sizedBlock = 0;
    // One filter per row each, stepped over all rows at once; their sums times 1/N are the means.
    DSP::RunningHannBank m_inputSmoothers;
    DSP::RunningHannBank m_outputSmoothers;
    float m_inputScale = 1.0f;
    float m_outputScale = 1.0f;
    // One value per row: what enters a bank, and its sums.
    std::vector<float> m_entering;
    std::vector<float> m_sums;
    // The raw periodicities are finite and never -0, so the bank answers what a tree per row would.
    RunningMaxBank m_maxima;
    DSP::DataTail m_smoothedInput;
    // Where the smoothed values in use start: the ones before it have been judged.
    std::int32_t m_smoothedStart = 0;
    DSP::DataTail m_peakStrengthIn;
    DSP::DataTail m_peakWidthIn;
};
