#pragma once

// DSP::RegionProcessingTools: how the element framework reaches the band splitter and the filter bank
// of offline region processing. Both live in the engine, which sits above the framework, so the engine
// installs a factory of them once at start-up (DSP::EngineRegionTools::Install); until then, region
// processing that needs them fails. DSP::RegionBandSplitter and DSP::RegionFilterbank are the two
// faces the factory makes: each is made, set up and driven by one region on the caller's thread.

#include <cstdint>
#include <memory>

namespace DSP {

template <typename T>
class DataTailT;
using DataTail = DataTailT<float>;

// A splitter into adjacent bands whose sum is the input delayed by GetLatency.
class RegionBandSplitter
{
public:
    virtual ~RegionBandSplitter() = default;

    virtual void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock) = 0;
    // edges: bands - 1 band edges in Hz; length: the filter length (a power of two). False when the
    // splitter did not take the set-up (it then splits into fewer bands than asked for).
    virtual bool Setup(std::int32_t bands, std::int32_t length, const float* edges, float sampleRate, float sharpness,
                       float windowParameter, bool reset) = 0;
    // Band b of frames samples of every channel into bandTails[b]'s channels from offset on.
    virtual void ProcessBands(float* const* input, std::int32_t frames, DataTail* bandTails, std::int32_t offset) = 0;
    virtual std::int32_t GetLatency() const = 0;
};

// Short-time analysis into spectrum frames of FFT size + 2 floats (bins 0 ... N/2, real and
// imaginary interleaved) and overlap-add synthesis, delayed by GetDelay.
class RegionFilterbank
{
public:
    virtual ~RegionFilterbank() = default;

    virtual void Init(std::int32_t channels, std::int32_t sampleRate, std::uint32_t maxBlock) = 0;
    // False when the bank refused the sizes the duration gives.
    virtual bool SetupForDuration(float seconds, std::uint32_t oversampling, float windowParameter,
                                  std::int32_t windowLength) = 0;
    // count: a multiple of the hop.
    virtual void Analyze(const float* const* in, std::int32_t count, float* const* spectra) = 0;
    virtual void Synthesize(float* const* out, std::int32_t count, const float* const* spectra) = 0;
    virtual std::int32_t GetFFTSize() const = 0;
    virtual std::int32_t GetHop() const = 0;
    // Window length minus hop.
    virtual std::int32_t GetDelay() const = 0;
};

class RegionProcessingTools
{
public:
    virtual ~RegionProcessingTools() = default;

    virtual std::unique_ptr<RegionBandSplitter> MakeBandSplitter() const = 0;
    virtual std::unique_ptr<RegionFilterbank> MakeFilterbank() const = 0;

    // The process-wide factory; null uninstalls. The caller keeps it alive while it is installed.
    static void Install(const RegionProcessingTools* tools);
    // Null until one is installed.
    static const RegionProcessingTools* GetInstalled();
};

} // namespace DSP
