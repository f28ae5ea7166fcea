#pragma once

// Crossover: splits multichannel audio into N adjacent frequency bands whose sum is the input delayed
// by the latency L/2 - 1. Bands 0 to N - 2 are linear-phase FIR band filters of L taps, designed on a
// logarithmic frequency axis and run through a band convolver; the last band is the delayed input
// minus the other bands, so the split is exactly complementary. Set up, then driven by one thread;
// splitting takes no lock and allocates nothing while blocks fit the maximum block size.

#include "dsp/decrackle/Conv.h"
#include "dsp/decrackle/Fir.h"
#include "dsp/decrackle/PartConv.h"
#include "dsp/decrackle/PartConvNoLock.h"
#include "plugincore/dsp/AudioProcessor.h"
#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <memory>
#include <vector>

class Crossover : public DSP::AudioProcessor
{
public:
    // The band convolver.
    enum EngineKind : std::int32_t {
        kPartConvNoLockEngine = 0,
        kPartConvEngine = 1,
        kConvEngine = 2,
    };

    static constexpr std::int32_t kMaxFilterLength = 1000000;
    static constexpr std::int32_t kDesignerFFTSize = 1024;
    static constexpr float kMinEdge = 0.001f;            // Hz; lower edges are raised to it
    static constexpr float kBottomLogFrequency = -10.0f; // ln of the frequency of bin 0
    static constexpr float kEmptyLogFrequency = -20.0f;  // an edge of an empty band

    explicit Crossover(EngineKind kind = kPartConvNoLockEngine);
    ~Crossover() override;

    Crossover(const Crossover&) = delete;
    Crossover& operator=(const Crossover&) = delete;

    // Sizes the input copy and pointer scratch. After a set-up, a new channel count rebuilds the
    // band convolvers from the designed taps and a new maximum block keeps the delay history.
    void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock) override;
    // Every output channel gets N × frames samples, band b at b × frames. Output null splits in
    // place: the input channels must then hold N × frames samples.
    void Process(float* const* input, std::int32_t frames, float* const* output) override;
    void Reset() override;

    // Designs and installs the band filters: edges holds bands - 1 band edges in Hz; length is a power
    // of two from 2 to kMaxFilterLength (another length changes nothing). With reset clear, matching
    // convolvers keep their running state.
    void Setup(std::int32_t bands, std::int32_t length, const float* edges, float sampleRate, float sharpness,
               float windowParam, bool reset);
    // Band b into the channel buffers of bandTails[b] from sample offset on.
    void ProcessBands(float* const* input, std::int32_t frames, DSP::DataTail* bandTails, std::int32_t offset);

    // The design magnitudes of band u on bins 0 ... L/2: 1 between the band's log-frequency edges,
    // raised-cosine transitions of a width that grows as the sharpness falls below 1, 0 outside.
    // edges: bands - 1 edges already raised to kMinEdge.
    static void DesignMagnitudes(const float* edges, std::int32_t bands, std::int32_t u, std::int32_t length,
                                 float sampleRate, float softness, float* magnitudes);

    std::int32_t GetLatency() const { return m_latency; }
    std::int32_t GetBandCount() const { return m_bandCount; }
    EngineKind GetEngineKind() const { return m_engineKind; }
    // The L taps of band b < N - 1; empty otherwise.
    const std::vector<float>& GetBandFilter(std::int32_t band) const;
    std::shared_ptr<DSP::PartConvNoLock> GetPartConvNoLock(std::int32_t band) const;
    std::shared_ptr<PartConv> GetPartConv(std::int32_t band) const;

private:
    void ResizeBandTables();
    void ResizeScratch();
    void InstallBandFilters(float sampleRate, bool reset);
    void InstallPartConvNoLock(std::int32_t band, float sampleRate, bool reset);
    void InstallPartConv(std::int32_t band, float sampleRate, bool reset);
    void ResetBand(std::int32_t band);
    void ConfigureDelayedInput(bool force);
    std::int32_t PartitionOrder() const;
    // Bands 0 ... N - 2 from source into the band pointer scratch, then the last band.
    void Split(float* const* source, std::int32_t frames);

    EngineKind m_engineKind;
    std::vector<std::shared_ptr<DSP::PartConvNoLock>> m_noLockConvolvers;
    std::vector<std::shared_ptr<PartConv>> m_partConvolvers;
    DSP::Conv<float> m_conv;
    std::int32_t m_bandCount = 1;
    DSP::DataTail m_inputCopy;
    DSP::DataTail m_delayedInput;
    std::vector<float*> m_channelPointers; // N × channels
    std::vector<float**> m_bandPointers;   // N, into m_channelPointers
    std::vector<std::vector<float>> m_bandFilters;
    std::shared_ptr<Fir> m_designer;
    std::int32_t m_filterLength = 0; // 0 until a set-up of two bands or more
    std::int32_t m_latency = 0;
};
