#pragma once

// Decrackle: one resolution level of the de-crackle engine. A short-time Fourier analyser that finds
// crackle (short impulses that stand out against the neighbouring frames and are badly predicted by
// the recent band envelope) and replaces the affected magnitudes by an estimate from the neighbouring
// frames. Levels with a window of 8 ms or more only analyse (their power spectra feed the engine's
// mix) and pass their input through, delayed by GetDelay like the repaired path.
//
// Every quantity is kept per channel and frame in rings of R frames that advance together; fixed
// distances back from the newest frame let one hop read the past and the near future of the frame it
// repairs.
//
// Sized in Setup (through Init, SetWindowSeconds or SetQuality); Process allocates nothing. Used by
// one thread at a time; the settings are written between blocks and take effect at the next hop.
// Also answers the engine's hop and latency for a rate and quality without building anything.

#include "dsp/decrackle/BandMeans.h"
#include "dsp/decrackle/BandSpread.h"
#include "dsp/decrackle/CentredHannSums.h"
#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/DecrackleProbeBuffer.h"
#include "dsp/decrackle/Excitation.h"
#include "dsp/decrackle/FrameRing.h"
#include "dsp/decrackle/OversampledFilterbank.h"
#include "dsp/decrackle/ProcessSR.h"
#include "dsp/decrackle/RunningHannBank.h"
#include "dsp/decrackle/SmPeriodicity.h"
#include "dsp/decrackle/WindowSums.h"

#include "plugincore/dsp/DataTail.h"
#include "plugincore/dsp/RunningHanns.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Decrackle : public DSP::ProcessSR
{
public:
    // Quality indices; any index above Medium counts as Medium for the sizes, from High on the
    // periodicity measure is added.
    static constexpr std::uint32_t kQualityLow = 0;
    static constexpr std::uint32_t kQualityMedium = 1;
    static constexpr std::uint32_t kQualityHigh = 2;

    // Level 0's window; level i has base / 2^i.
    static constexpr float kLowBaseWindowSeconds = 0.05f;
    static constexpr float kBaseWindowSeconds = 0.1f;
    static constexpr std::uint32_t kLowLevelCount = 6;
    static constexpr std::uint32_t kLevelCount = 7;
    // Levels with a shorter window detect and repair.
    static constexpr float kDetectionWindowSeconds = 0.008f;
    static constexpr float kInitialWindowSeconds = 0.003125f;
    // The element's "Strength" and "Amplitude skew" values times these give strength and skew.
    static constexpr float kStrengthFactor = 0.07f;
    static constexpr float kSkewFactor = 0.1f;
    static constexpr std::uint32_t kMaxRows = 5;

    // Every size of a level, from its rate, window and quality alone.
    struct Sizes
    {
        // All zero for a window or rate that is not positive and finite.
        static Sizes For(float sampleRate, float windowSeconds, std::uint32_t quality);

        // (⌊L/2⌋ + M + E) × H + F - H.
        std::uint32_t GetDelay() const;
        std::uint32_t GetRingSlots() const { return contextSpan + bandSmoothHalf + excitationDelay; }

        std::uint32_t fftSize = 0;                       // F
        std::uint32_t hop = 0;                           // H
        std::uint32_t bins = 0;                          // N = F/2 + 1
        std::uint32_t bandWidth = 0;                     // B
        std::uint32_t bandCount = 0;                     // N_B
        std::uint32_t rows = 0;                          // J
        std::array<std::uint32_t, kMaxRows> rowWidths{}; // W_j
        std::uint32_t neighbourFrames = 0;               // K
        std::uint32_t contextSpan = 0;                   // L = W_last + 2K
        std::uint32_t bandSmoothHalf = 0;                // M
        std::uint32_t levelSmoothHalf = 0;               // A
        std::uint32_t excitationOrder = 0;
        float excitationWindowSeconds = 0.0f;
        float excitationIntervalSeconds = 0.0f;
        std::uint32_t excitationDelay = 0; // E = max(order, window in frames)
    };

    Decrackle();

    // Stores the format and runs Setup.
    void Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock) override;
    // count a multiple of the hop and at most the maximum block; other counts (and every call before
    // set-up) leave out untouched.
    void Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                 std::uint32_t outOffset) override;
    // Clears the history: the next GetDelay output samples are silent.
    void Reset() override;
    // Runs Setup when the window changes (a NaN always counts as a change).
    void SetWindowSeconds(float seconds) override;
    std::uint32_t GetHop() const override { return m_sizes.hop; }
    std::uint32_t GetDelay() const override;
    std::uint32_t GetSpectrumHop() const override { return m_sizes.hop; }
    std::uint32_t GetFFTSize() const override { return m_sizes.fftSize; }
    std::uint32_t GetSpectrumSize() const override { return m_sizes.fftSize; }
    // A level that does not detect passes its input through (zeros for the residual).
    Output GetOutput() const override
    {
        if (IsDetecting())
            return Output::kProcessed;
        return m_residualOnly ? Output::kSilence : Output::kDelayedInput;
    }

    // Sizes every buffer for the format, quality and window, then Reset. Nothing while there are no
    // channels or the window is 0.
    void Setup();
    // Stores the quality and runs Setup when it differs.
    void SetQuality(std::uint32_t quality);
    std::uint32_t GetQuality() const { return m_quality; }

    // Output the removed crackle instead of the repaired signal.
    void SetResidualOnly(bool on) { m_residualOnly = on; }
    bool IsResidualOnly() const { return m_residualOnly; }
    void SetStrength(float strength) { m_strength = strength; }
    float GetStrength() const { return m_strength; }
    void SetSkew(float skew) { m_skew = skew; }
    float GetSkew() const { return m_skew; }

    float GetWindowSeconds() const { return m_windowSeconds; }
    bool IsSetUp() const { return m_sizes.fftSize != 0; }
    bool IsDetecting() const { return m_windowSeconds < kDetectionWindowSeconds; }
    const Sizes& GetSizes() const { return m_sizes; }
    // Test hook: the intermediate values of every hop go to the probe (none by default): at once, or,
    // for a level of an engine, kept until the engine hands them over (DeliverProbe). Set between
    // the engine's chunks (its CompleteChunk first). A stage the hop's fused path does not form comes
    // as an empty call, or as the ones it implies (DSP::DecrackleProbe).
    void SetProbe(DSP::DecrackleProbe* probe);
    void DeliverProbe() override;
    std::uint32_t GetRingSlots() const { return m_ringSlots; }

    // The engine's block size: level 0's hop.
    static std::uint32_t GetHopSize(float sampleRate, std::uint32_t quality);
    // The latency in samples of one level with that window.
    static std::uint32_t GetAnalysisDelay(float sampleRate, float windowSeconds, std::uint32_t quality);
    // The latency in samples of the whole engine.
    static std::uint32_t GetDelaySamples(float sampleRate, std::uint32_t quality);
    static float GetBaseWindowSeconds(std::uint32_t quality);
    static std::uint32_t GetLevelCountFor(std::uint32_t quality);

private:
    void SetupRings();
    void SetupSums();
    // The hop of frame `frame` of the staged block, its output at out[c] + outIndex.
    void ProcessHop(float* const* out, std::uint32_t frame, std::uint32_t outIndex);
    void PassThrough(float* const* out, std::uint32_t count, std::uint32_t outOffset);
    // The slots of a hop's frames s0 (the newest) to s3 in every ring (the rings advance together).
    struct HopSlots
    {
        std::uint32_t newest;
        std::uint32_t excitation;
        std::uint32_t smooth;
        std::uint32_t output;
    };
    HopSlots GetHopSlots() const;
    float SmoothedLevel(const HopSlots& slots);
    void MeasureBands(const HopSlots& slots);
    void MeasureExcitation(const HopSlots& slots);
    void MeasurePeriodicity(const HopSlots& slots);
    void MeasureBandRatios(const HopSlots& slots);
    void DetectAndRepair(const HopSlots& slots, float threshold);
    void DetectRows(const HopSlots& slots, float threshold);
    void CentreSums(const HopSlots& slots);
    void ApplyGains(const HopSlots& slots);
    float Threshold(float level) const;
    void AdvanceRings();
    void Probe(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) const
    {
        if (m_probe == nullptr)
            return;
        DSP::DecrackleProbe& to = m_owner != nullptr ? *m_probeBuffer : *m_probe;
        to.Stage(stage, channel, index, values, count);
    }
    // A stage whose values the fused path knows to be 1 in every bin without forming them.
    void ProbeOnes(std::string_view stage, std::uint32_t channel, std::uint32_t index);

    // Channel c's bins in a slot of a ring that keeps the channels' bins of a slot in one row.
    float* BinRow(const DSP::FrameRing<float>& ring, std::uint32_t slot, std::uint32_t channel) const;
    // The same for a ring of the channels' bands.
    float* BandRow(const DSP::FrameRing<float>& ring, std::uint32_t slot, std::uint32_t channel) const;

    bool m_residualOnly = false;
    float m_strength = 1.0f;
    float m_skew = 0.0f;

    // The pass-through levels' delay ring (fill = write position); the block being processed is
    // staged in the filter bank.
    DSP::DataTailCirc m_delayLine;
    // The complex spectra, a frame of one row per channel (one frame while the level passes through).
    DSP::FrameRing<float> m_spectra;
    // The newest frame's power spectrum, one row per channel; m_magnitude: the magnitudes of every slot.
    DSP::FrameRing<float> m_power;
    DSP::FrameRing<float> m_magnitude;
    // Per slot, one value per channel: the sum of the slot's magnitudes (Util::Sum), for the level.
    DSP::FrameRing<float> m_magnitudeSums;
    // m_magnitude, m_rootMagnitude, m_excitationSpread and m_periodicity: one row per slot, the
    // channels' bins one after another (the detection rows and their window sums cover every channel
    // in one loop, and read them in place); m_bandLevel likewise with the channels' bands;
    // m_bandExcitation: a row per channel.
    DSP::FrameRing<float> m_rootMagnitude;
    DSP::FrameRing<float> m_bandLevel;
    DSP::FrameRing<float> m_bandExcitation;
    DSP::FrameRing<float> m_excitationSpread;
    DSP::FrameRing<float> m_periodicity;
    // The slow gains: one row, the channels' bins one after another.
    DSP::FrameRing<float> m_gainState;

    std::uint32_t m_quality = kQualityHigh;
    Sizes m_sizes;
    std::uint32_t m_ringSlots = 0;
    // The frames s1, s2 and s3 (the frame repaired), as frames back from the newest s0.
    std::uint32_t m_excitationBack = 0; // E
    std::uint32_t m_smoothBack = 0;     // E + M
    std::uint32_t m_outputBack = 0;     // E + M + ⌊L/2⌋
    float m_windowSeconds = kInitialWindowSeconds;
    float m_gainSmoothing = 0.0f;

    DSP::OversampledFilterbank m_filterbank;
    RunningHanns<float>::Filter m_levelSmoother;
    // One lane per channel and bin (as the rows of m_excitationSpread): exact sums over K frames of
    // the detection quantity (scaled) and of the root magnitudes (unscaled, so that a row adds its two
    // windows exactly), newest frame s2, from which every row takes its neighbouring frames.
    WindowSums<float> m_spreadSums;
    WindowSums<double> m_rootSums;
    // One filter per channel and band (channel after channel), half-width M: the band mean, its
    // deviation and the excitation, each a Hann-weighted sum over 2M + 1 frames.
    DSP::RunningHannBank m_bandMeanSmoother;
    DSP::RunningHannBank m_bandDeviationSmoother;
    DSP::RunningHannBank m_excitationSmoother;
    // The centre windows of the rows: row j sums the detection quantity over ⌊W_j/2⌋ frames either
    // side of the centre, per channel and bin (laid out as the rows of m_excitationSpread), read
    // from the frame ring.
    DSP::CentredHannSums m_centreWindows;
    // 1 / the length of each row's centre window.
    std::array<float, kMaxRows> m_centreScale{};
    // Band values spread to their bins and smoothed across them (half-width: the band width).
    DSP::BandSpread m_bandSpreader;
    // Band means of the root magnitudes smoothed across bins (half-width: the band width).
    DSP::BandMeans m_bandMeans;
    // What HannSmooth makes of a soft mask of +0 (index 0) or 1 (index 1) in every bin, when it makes
    // one value of it.
    std::array<float, 2> m_uniformMask{};
    bool m_uniformMaskKnown = false;
    // The same for gains of 1 in every bin and the gains' smoothing.
    float m_uniformGain = 1.0f;
    bool m_uniformGainKnown = false;
    // Per channel, this hop: whether every row kept every bin (the minimum gains are 1).
    std::vector<std::uint8_t> m_channelKept;
    // What each row formed, for the probe (channels × rows).
    std::vector<std::uint8_t> m_rowKinds;

    // Per hop, row by row, in each the channels' bins one after another: the ratios, soft masks and
    // smoothed masks of the rows (ApplyGains smooths each channel's gains into the first lanes of
    // m_smoothed).
    std::vector<float> m_ratio;
    std::vector<float> m_softMask;
    std::vector<float> m_smoothed;
    // The minimum gains over the rows, the channels' bins one after another.
    std::vector<float> m_gainMin;
    // Per hop, the channels' bins one after another: the bin weights.
    std::vector<float> m_binWeight;
    // The band ratios spread to the bins, channel after channel.
    std::vector<float> m_bandRatio;
    // Per hop, channel after channel: band values, means, deviations and excitations, and the band
    // levels read ahead and at s1 (copied from the ring for the smoothers' one pass).
    std::vector<float> m_bandValues;
    std::vector<float> m_bandMean;
    std::vector<float> m_bandDeviation;
    std::vector<float> m_bandSpread;
    std::vector<float*> m_bandInputs;
    std::vector<float*> m_bandOutputs;

    DSP::Excitation m_excitation;
    SmPeriodicity m_periodicityTracker;
    DSP::DecrackleProbe* m_probe = nullptr;
    // Test path only: the calls kept for the engine to hand over, and a row of ones.
    std::unique_ptr<DSP::DecrackleProbeBuffer> m_probeBuffer;
    std::vector<float> m_probeOnes;
};
