#include "dsp/decrackle/EngineRegionTools.h"

#include "dsp/decrackle/Crossover.h"
#include "dsp/decrackle/OversampledFilterbank.h"

namespace DSP {

namespace {

class CrossoverBandSplitter : public RegionBandSplitter
{
public:
    void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock) override
    {
        m_crossover.Init(channels, sampleRate, maxBlock);
    }

    bool Setup(std::int32_t bands, std::int32_t length, const float* edges, float sampleRate, float sharpness,
               float windowParameter, bool reset) override
    {
        m_crossover.Setup(bands, length, edges, sampleRate, sharpness, windowParameter, reset);
        return m_crossover.GetBandCount() == bands;
    }

    void ProcessBands(float* const* input, std::int32_t frames, DataTail* bandTails, std::int32_t offset) override
    {
        m_crossover.ProcessBands(input, frames, bandTails, offset);
    }

    std::int32_t GetLatency() const override { return m_crossover.GetLatency(); }

private:
    Crossover m_crossover;
};

class EngineFilterbank : public RegionFilterbank
{
public:
    void Init(std::int32_t channels, std::int32_t sampleRate, std::uint32_t maxBlock) override
    {
        m_bank.Init(channels, sampleRate, maxBlock);
    }

    bool SetupForDuration(float seconds, std::uint32_t oversampling, float windowParameter,
                          std::int32_t windowLength) override
    {
        return m_bank.SetupForDuration(seconds, oversampling, windowParameter, windowLength);
    }

    void Analyze(const float* const* in, std::int32_t count, float* const* spectra) override
    {
        m_bank.Analyze(in, count, spectra, 0, 0);
    }

    void Synthesize(float* const* out, std::int32_t count, const float* const* spectra) override
    {
        m_bank.Synthesize(out, count, spectra, 0, 0);
    }

    std::int32_t GetFFTSize() const override { return m_bank.GetFFTSize(); }
    std::int32_t GetHop() const override { return m_bank.GetHop(); }
    std::int32_t GetDelay() const override { return static_cast<std::int32_t>(m_bank.GetDelay()); }

private:
    OversampledFilterbank m_bank;
};

} // namespace

std::unique_ptr<RegionBandSplitter> EngineRegionTools::MakeBandSplitter() const
{
    return std::make_unique<CrossoverBandSplitter>();
}

std::unique_ptr<RegionFilterbank> EngineRegionTools::MakeFilterbank() const
{
    return std::make_unique<EngineFilterbank>();
}

void EngineRegionTools::Install()
{
    static const EngineRegionTools tools;
    RegionProcessingTools::Install(&tools);
}

} // namespace DSP
