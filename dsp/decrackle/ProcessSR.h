#pragma once

// DSP::ProcessSR: a single-resolution block processor of the de-crackle engine. Every resolution
// level is one, and so is the multi-resolution engine that drives them (DSP::ProcessMR). Process
// is called with multiples of GetHop frames, at most the maximum block of Init. A level that
// offers power spectra reports their transform size in GetSpectrumSize and hands every frame to
// its owner engine. Lives on the processing thread; not copyable.

#include <cstdint>

namespace DSP {

class ProcessMR;

class ProcessSR
{
public:
    // What the output is: processed, the input delayed by exactly GetDelay frames (zeros before the
    // first input after a reset), or zeros.
    enum class Output { kProcessed, kDelayedInput, kSilence };

    ProcessSR() = default;
    virtual ~ProcessSR() = default;

    ProcessSR(const ProcessSR&) = delete;
    ProcessSR& operator=(const ProcessSR&) = delete;

    // Stores the format.
    virtual void Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock)
    {
        m_channels = channels;
        m_sampleRate = sampleRate;
        m_maxBlock = maxBlock;
    }
    // Reads count frames of every channel from in[c] + inOffset and writes count frames to
    // out[c] + outOffset; in and out may be the same buffers.
    virtual void Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                         std::uint32_t outOffset) = 0;
    virtual void Reset() = 0;
    virtual void SetWindowSeconds(float seconds) = 0;
    // The block granularity of Process.
    virtual std::uint32_t GetHop() const = 0;
    // The processing delay in frames.
    virtual std::uint32_t GetDelay() const = 0;
    // The hop of the power-spectrum frames.
    virtual std::uint32_t GetSpectrumHop() const { return 0; }
    virtual std::uint32_t GetFFTSize() const { return 0; }
    // The transform size behind the power-spectrum frames; 0: no spectrum.
    virtual std::uint32_t GetSpectrumSize() const { return 0; }
    // Fixed between set-ups apart from the change of kDelayedInput and kSilence, which the settings
    // make between blocks.
    virtual Output GetOutput() const { return Output::kProcessed; }
    // Frames by which the spectrum ring is shortened.
    virtual std::uint32_t GetSpectrumOffset() const { return 0; }
    // Test hook: hands the processor's probe what it kept while it ran (a level of an engine may run
    // on a worker); the engine calls it on the processing thread once a chunk's levels are done.
    virtual void DeliverProbe() {}

    std::uint32_t GetChannels() const { return m_channels; }
    std::uint32_t GetMaxBlock() const { return m_maxBlock; }
    float GetSampleRate() const { return m_sampleRate; }
    // The engine that drives this processor as one of its levels; null otherwise.
    ProcessMR* GetOwner() const { return m_owner; }
    void SetOwner(ProcessMR* owner) { m_owner = owner; }

protected:
    std::uint32_t m_channels = 0;
    std::uint32_t m_maxBlock = 0;
    float m_sampleRate = 0.0f;
    ProcessMR* m_owner = nullptr;
};

} // namespace DSP
