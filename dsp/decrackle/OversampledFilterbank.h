#pragma once

// DSP::OversampledFilterbank: short-time Fourier analysis and overlap-add synthesis of multichannel
// audio. Analyze turns every hop of input into one spectrum frame per channel; Synthesize turns
// frames back into audio. The windows are scaled so that analysis followed by synthesis of the same
// frames gives the input delayed by GetDelay() = window length - hop.
//
// A spectrum frame is N + 2 floats: the N/2 + 1 complex values of bins 0 ... N/2, real and imaginary
// parts interleaved; frames of one channel follow each other N + 2 floats apart.
//
// Set up with Init and Setup (or SetupForDuration); Analyze and Synthesize then allocate nothing.
// Used by one thread at a time; copies own their plan and buffers.

#include "dsp/decrackle/RealFFT.h"
#include "dsp/decrackle/SlidingRows.h"

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <vector>

namespace DSP {

class OversampledFilterbank
{
public:
    // Window parameters of Setup; parameters >= 0 choose the Kaiser-Bessel-derived window with that
    // alpha. Other negative values choose the Hann window.
    static constexpr float kHannWindow = -1.0f;
    static constexpr float kBlackmanWindow = -2.0f;
    // Window length of Setup: the FFT size.
    static constexpr std::int32_t kFullWindow = -1;

    OversampledFilterbank() = default;
    OversampledFilterbank(const OversampledFilterbank&) = default;
    OversampledFilterbank& operator=(const OversampledFilterbank&) = default;
    OversampledFilterbank(OversampledFilterbank&&) noexcept = default;
    OversampledFilterbank& operator=(OversampledFilterbank&&) noexcept = default;
    virtual ~OversampledFilterbank() = default;

    // Stores the format; after a Setup rebuilds the bin edges and buffers. Then Reset.
    virtual void Init(std::int32_t channels, std::int32_t sampleRate, std::uint32_t maxBlock);
    // Clears the analysis history and the synthesis carry.
    virtual void Reset();

    // fftSize a power of two from 2 to 2^24, 1 <= hop <= window length <= fftSize (kFullWindow: the
    // FFT size). Other sizes are refused: false, and the bank keeps its previous set-up.
    bool Setup(std::int32_t fftSize, std::int32_t hop, float windowParameter, std::int32_t windowLength = kFullWindow);
    // FFT size: the smallest power of two from 8 up not below sampleRate x seconds x 0.7; hop: the
    // FFT size / oversampling. Needs the sample rate of Init.
    bool SetupForDuration(float seconds, std::uint32_t oversampling, float windowParameter,
                          std::int32_t windowLength = kFullWindow);

    // Analyze through the kit's packed real transform, as Synthesize always does: fewer
    // instructions, and spectra that may differ from the plain plan's by a float rounding. Off by
    // default, for banks whose spectra feed values that must keep every bit. Kept by Setup.
    void SetPackedAnalysis(bool packed) { m_packedAnalysis = packed; }
    bool GetPackedAnalysis() const { return m_packedAnalysis; }

    // Consumes count frames (a multiple of the hop) of every channel from in[c] + inOffset and
    // writes count / hop spectrum frames to spectra[c] + spectrumOffset.
    void Analyze(const float* const* in, std::int32_t count, float* const* spectra, std::int32_t inOffset,
                 std::int32_t spectrumOffset);
    // Consumes the frames as Analyze does without transforming them: the history moves on, so that a
    // later Analyze answers what it would have answered after Analyze calls.
    void SkipAnalysis(const float* const* in, std::int32_t count, std::int32_t inOffset);
    // Room after the history for a block of the maximum size of Init, which staged analysis needs:
    // made by the next Setup. Off by default; kept by Setup.
    void SetStagedAnalysis(bool staged) { m_stagedAnalysis = staged; }

    // Analysis of a block frame by frame, as Analyze gives it, reading the block in place. StageInput
    // copies count frames (a multiple of the hop, at most the maximum block of Init) of every channel
    // from in[c] + inOffset in after the history (false, nothing staged, for other counts or without
    // the room); AnalyzeStaged writes the spectrum of the frame that ends (frameIndex + 1) hops into
    // the block to spectra[c] + spectrumOffset; ReleaseStaged(count) consumes the block. Until then
    // GetStagedRows() answers every channel's history followed by the block (from GetHistoryLength()
    // on).
    bool StageInput(const float* const* in, std::int32_t count, std::int32_t inOffset);
    void AnalyzeStaged(std::int32_t frameIndex, float* const* spectra, std::int32_t spectrumOffset);
    void ReleaseStaged(std::int32_t count);
    const float* const* GetStagedRows() const { return m_analysisHistory.GetRows(); }
    // Overwrites count samples (a multiple of the hop) of every channel at out[c] + outOffset with the
    // overlap-add of count / hop spectrum frames read from spectra[c] + spectrumOffset.
    void Synthesize(float* const* out, std::int32_t count, const float* const* spectra, std::int32_t outOffset,
                    std::int32_t spectrumOffset);

    // The Kaiser-Bessel-derived window of an even length with parameter alpha, unscaled: w[i]² +
    // w[i + length/2]² = 1. An odd length gets 1 at its centre.
    static void BuildKBDWindow(float* window, std::int32_t length, double alpha);

    std::int32_t GetChannels() const { return m_channels; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }
    std::uint32_t GetMaxBlock() const { return m_maxBlock; }
    std::int32_t GetFFTSize() const { return m_fftSize; }
    std::int32_t GetHop() const { return m_hop; }
    std::int32_t GetWindowLength() const { return m_windowLength; }
    std::int32_t GetHistoryLength() const { return m_historyLength; }
    std::uint32_t GetDelay() const { return m_delay; }
    // N/2 + 1 bins; a spectrum frame holds twice as many floats.
    std::int32_t GetBinCount() const { return m_fftSize / 2 + 1; }
    std::int32_t GetFrameFloats() const { return m_fftSize + 2; }

    // Frequency edges in Hz of every bin; empty until both Init and Setup have run.
    const std::vector<float>& GetLowerEdges() const { return m_lowerEdges; }
    const std::vector<float>& GetUpperEdges() const { return m_upperEdges; }
    const AlignedVector& GetAnalysisWindow() const { return m_analysisWindow; }
    const AlignedVector& GetSynthesisWindow() const { return m_synthesisWindow; }

private:
    bool IsSetUp() const { return m_fftSize != 0; }
    void BuildBinFrequencies();
    void BuildWindows(float windowParameter);
    void ScaleWindows();
    void AnalyzeFrame(const float* history, const float* in, std::int32_t frameIndex, float* spectrum);
    void TransformFrame(float* spectrum);
    bool HasStagingRoom(std::int32_t count) const;
    void KeepHistory(const float* const* in, std::int32_t inOffset, std::int32_t count);
    void EmitCarry(float* const* out, std::int32_t outOffset, std::int32_t count);
    void AddFrame(float* out, float* tail, std::int32_t available);
    bool SynthesizePair(float* const* out, std::int32_t count, const float* const* spectra, std::int32_t c);
    bool SynthesizeHop(float* const* out, const float* const* spectra, std::int32_t outOffset,
                       std::int32_t spectrumOffset);

    std::vector<float> m_lowerEdges;
    std::vector<float> m_upperEdges;
    std::uint32_t m_maxBlock = 0;
    std::int32_t m_channels = 0;
    std::int32_t m_sampleRate = 0;
    std::uint32_t m_delay = 0;
    std::int32_t m_fftSize = 0;
    std::int32_t m_windowLength = 0;
    std::int32_t m_hop = 0;
    std::int32_t m_historyLength = 0;
    bool m_packedAnalysis = false;
    bool m_stagedAnalysis = false;
    RealFFT m_fft;       // the plain plan, for Analyze
    RealFFT m_packedFFT; // the packed one, for Synthesize (and Analyze if asked)
    AlignedVector m_frame;
    AlignedVector m_pairFrame; // two channels' frames, interleaved
    AlignedVector m_analysisWindow;
    AlignedVector m_synthesisWindow;
    // The synthesis window times 1/N, for frames from the unscaled inverse: a power of two, so every
    // product rounds as the scaled frame times the window does.
    AlignedVector m_synthesisKernel;
    AlignedVector m_zeros; // a hop of them
    // The history of every channel, and room after it for a staged block.
    SlidingRows m_analysisHistory;
    // The carry of every channel, and a hop of room after it for the next frame's end.
    SlidingRows m_synthesisTail;
};

} // namespace DSP
