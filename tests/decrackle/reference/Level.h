#pragma once

// Reference::Level: one resolution level of the de-crackle engine written as plainly as possible (a
// ring of frames per quantity, direct sums, signed 64-bit slot arithmetic), to compare the engine's
// level with stage by stage. Levels with a window of 8 ms or more pass their input through, delayed.
// Test-only; the filter bank, excitation and periodicity objects are the engine's own.

#include "decrackle/reference/PlainSums.h"

#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/Excitation.h"
#include "dsp/decrackle/OversampledFilterbank.h"
#include "dsp/decrackle/SmPeriodicity.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Reference {

// The latency functions of the engine, from the sample rate and quality alone.
std::uint32_t HopSize(float sampleRate, std::uint32_t quality);
std::uint32_t AnalysisDelay(float sampleRate, float windowSeconds, std::uint32_t quality);
std::uint32_t DelaySamples(float sampleRate, std::uint32_t quality);

class Level
{
public:
    using PowerSink = std::function<void(const float* const* rows, std::uint32_t bins)>;

    static constexpr float kDetectBelowSeconds = 0.008f;

    Level(std::uint32_t quality, float windowSeconds, std::uint32_t channels, float sampleRate, std::uint32_t maxBlock);

    void SetStrength(float strength) { m_strength = strength; }
    void SetSkew(float skew) { m_skew = skew; }
    void SetResidualOnly(bool on) { m_residualOnly = on; }
    void SetProbe(DSP::DecrackleProbe* probe) { m_probe = probe; }
    // Called once per hop with the power rows of the newest frame (one per channel).
    void SetPowerSink(PowerSink sink) { m_sink = std::move(sink); }

    // count: a multiple of GetHop(), at most the maximum block; in and out may be the same buffers.
    void Process(const float* const* in, std::uint32_t count, float* const* out);
    void Reset();

    std::uint32_t GetDelay() const;
    std::uint32_t GetHop() const { return m_hop; }
    std::uint32_t GetFFTSize() const { return m_fftSize; }
    std::uint32_t GetBins() const { return m_bins; }
    float GetWindowSeconds() const { return m_window; }
    bool IsDetecting() const { return m_window < kDetectBelowSeconds; }

    // Set-up values, for checks.
    std::uint32_t GetBandWidth() const { return m_bandWidth; }
    std::uint32_t GetBandCount() const { return m_bandCount; }
    const std::vector<std::uint32_t>& GetRowWidths() const { return m_rowWidths; }
    std::uint32_t GetNeighbourFrames() const { return m_neighbourFrames; }
    std::uint32_t GetContextSpan() const { return m_contextSpan; }
    std::uint32_t GetBandSmoothHalf() const { return m_bandSmoothHalf; }
    std::uint32_t GetLevelSmoothHalf() const { return m_levelSmoothHalf; }
    std::uint32_t GetExcitationDelay() const { return m_excitationDelay; }
    std::uint32_t GetRingSlots() const { return m_ringSlots; }

private:
    // Frames of one quantity: slots x channels rows of width values; slots wrap.
    class FrameRing
    {
    public:
        void Configure(std::int64_t slots, std::int64_t channels, std::int64_t width);
        void Zero();
        float* Row(std::int64_t slot, std::int64_t channel);
        std::int64_t Width() const { return m_width; }

    private:
        std::int64_t m_slots = 0;
        std::int64_t m_channels = 0;
        std::int64_t m_width = 0;
        std::vector<float> m_data;
    };

    void Setup();
    void ProcessHop(std::int64_t hopIndex, float* const* out);
    void PassThrough(std::int64_t hopIndex, float* const* out);
    void Detect(std::int64_t hopIndex, float* const* out);
    float SmoothedLevel();
    void BandMeans();
    void SpreadExcitation();
    void UpdatePeriodicity();
    void BandRatios();
    float Threshold(float level) const;
    void DetectAndRepair(std::int64_t c, float u);
    void ApplyGain(std::int64_t c);
    void SpreadBands(const float* bandValues, bool clampAtZero);
    std::int64_t BandOf(std::int64_t bin) const { return bin / m_bandWidth; }
    void Report(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
                std::int64_t count) const;

    std::uint32_t m_quality;
    float m_window;
    std::uint32_t m_channels;
    float m_sampleRate;
    std::uint32_t m_maxBlock;
    bool m_residualOnly = false;
    float m_strength = 1.0f;
    float m_skew = 0.0f;
    DSP::DecrackleProbe* m_probe = nullptr;
    PowerSink m_sink;

    std::uint32_t m_fftSize = 0;
    std::uint32_t m_hop = 0;
    std::uint32_t m_bins = 0;
    std::uint32_t m_bandWidth = 0;
    std::uint32_t m_bandCount = 0;
    std::uint32_t m_rows = 0;
    std::vector<std::uint32_t> m_rowWidths;
    std::uint32_t m_neighbourFrames = 0;
    std::uint32_t m_contextSpan = 0;
    std::uint32_t m_bandSmoothHalf = 0;
    std::uint32_t m_levelSmoothHalf = 0;
    std::uint32_t m_excitationDelay = 0;
    std::uint32_t m_ringSlots = 0;
    float m_gainSmoothing = 0.0f;

    // Ring positions: newest frame, excitation frame, smoothing frame, output frame.
    std::int64_t m_s0 = 0;
    std::int64_t m_s1 = 0;
    std::int64_t m_s2 = 0;
    std::int64_t m_s3 = 0;

    // Per channel: GetDelay() samples of history followed by room for a block.
    std::vector<std::vector<float>> m_inputTail;
    FrameRing m_spectra;
    FrameRing m_magnitude;
    FrameRing m_rootMagnitude;
    FrameRing m_bandLevel;
    FrameRing m_bandExcitation;
    FrameRing m_excitationSpread;
    FrameRing m_periodicity;
    std::vector<std::vector<float>> m_gainState;
    std::vector<std::vector<float>> m_bandRatio;
    std::vector<std::vector<float>> m_binWeight;

    DSP::OversampledFilterbank m_filterbank;
    DSP::Excitation m_excitation;
    SmPeriodicity m_periodicityTracker;
    FloatHann m_levelSmoother;
    // [row][c * bins + k]
    std::vector<std::vector<QuantisedSum>> m_pastSums;
    std::vector<std::vector<QuantisedSum>> m_futureSums;
    std::vector<std::vector<QuantisedSum>> m_rootSums;
    std::vector<std::vector<FloatHann>> m_centreSmoothers;
    // [c * bandCount + b]
    std::vector<FloatHann> m_bandMeanSmoothers;
    std::vector<FloatHann> m_bandDeviationSmoothers;
    std::vector<FloatHann> m_excitationSmoothers;

    std::vector<float> m_ratio;
    std::vector<float> m_softMask;
    std::vector<float> m_smoothed;
    std::vector<float> m_gainMin;
    std::vector<float> m_spread;
    std::vector<float> m_rowGain;
    std::vector<float> m_gain;
    std::vector<float> m_bandValues;
    std::vector<const float*> m_bandInputs;
    std::vector<float*> m_bandOutputs;
    std::vector<const float*> m_tailPointers;
    std::vector<float*> m_spectrumPointers;
    std::vector<const float*> m_powerRows;
    std::vector<float*> m_outPointers;
};

} // namespace Reference
