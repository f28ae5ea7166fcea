#pragma once

// Reference::Engine: the multi-resolution de-crackle engine written plainly: its levels (windows
// halving from the base window), one power ring per level, a delay line per level output, one
// common-size filter bank per level, the weighting and mix of every bin group in double precision,
// and synthesis with filter bank 0. Band-weighting mode with hard weighting and level bias (0, -0.5).
// Test-only.

#include "decrackle/reference/Level.h"

#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/OversampledFilterbank.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Reference {

class Engine
{
public:
    static constexpr float kBiasA = 0.0f;
    static constexpr float kBiasB = -0.5f;

    Engine(std::uint32_t quality, std::uint32_t channels, float sampleRate, std::uint32_t maxBlock);
    // The levels hand their power rows to this object.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Element values: strength 1 ... 10, skew -10 ... 10, residual flag; written into every level.
    void SetParameters(float strengthValue, float skewValue, bool residualOnly);
    // Also handed to every level.
    void SetProbe(DSP::DecrackleProbe* probe);
    // count: a multiple of GetHop(), at most the maximum block; in and out may be the same buffers.
    // Other counts leave out untouched.
    void Process(const float* const* in, std::uint32_t count, float* const* out);
    void Reset();

    std::uint32_t GetHop() const { return m_hop0; }
    std::uint32_t GetDelay() const;

    // Set-up values, for checks.
    std::uint32_t GetLevelCount() const { return static_cast<std::uint32_t>(m_levels.size()); }
    const Level& GetLevel(std::uint32_t k) const { return *m_levels[k]; }
    Level& GetLevel(std::uint32_t k) { return *m_levels[k]; }
    std::uint32_t GetFFTSize() const { return m_fftSize; }
    std::uint32_t GetSpectrumHop() const { return m_hop; }
    std::uint32_t GetBins() const { return m_bins; }
    std::uint32_t GetSmoothBase() const { return m_smoothBase; }
    std::uint32_t GetGroupWidth() const { return m_groupWidth; }
    std::uint32_t GetGroupStep() const { return m_groupStep; }
    std::uint32_t GetGroupCount() const { return m_groupCount; }
    std::int64_t GetShift() const { return m_shift; }
    float GetWindowParameter() const { return m_windowParameter; }
    std::uint32_t GetRingBins(std::uint32_t k) const { return m_rings[k].bins; }
    std::uint32_t GetRingFrames(std::uint32_t k) const { return m_rings[k].frames; }
    std::int64_t GetRingOffset(std::uint32_t k) const { return m_ringOffset[k]; }
    std::uint32_t GetHalfLength(std::uint32_t k) const { return m_halfLength[k]; }
    float GetLevelBias(std::uint32_t group, std::uint32_t level) const;

private:
    // ringFrames frames of ringBins power values per channel, written as a circular tail.
    struct PowerRing
    {
        std::uint32_t bins = 0;
        std::uint32_t frames = 0;
        std::int64_t fill = 0; // in values, as the tail's fill position
        std::vector<std::vector<float>> data;
    };

    void Setup();
    void BuildLevelBias();
    void StoreLevelPower(const float* const* rows, std::uint32_t binCount);
    void ProcessChunk(const float* const* in, std::int64_t chunkStart, float* const* out);
    void MixChannel(std::uint32_t c, std::int64_t subChunk);
    void UpdateLevel(std::uint32_t c, std::uint32_t l, std::int64_t subChunk);
    void Report(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values) const;

    std::uint32_t m_channels;
    float m_sampleRate;
    std::uint32_t m_maxBlock;
    float m_baseWindow;
    DSP::DecrackleProbe* m_probe = nullptr;
    std::vector<std::unique_ptr<Level>> m_levels;

    std::uint32_t m_hop0 = 0;
    std::uint32_t m_fftSize = 0;
    std::uint32_t m_hop = 0;
    std::uint32_t m_bins = 0;
    std::int64_t m_wide = 0;
    float m_windowParameter = 0.0f;
    std::uint32_t m_smoothBase = 0;
    std::uint32_t m_groupWidth = 0;
    std::uint32_t m_groupStep = 0;
    std::uint32_t m_groupCount = 0;
    std::int64_t m_shift = 0;
    std::vector<PowerRing> m_rings;
    std::vector<std::int64_t> m_ringOffset;
    std::vector<std::uint32_t> m_halfLength;
    std::vector<float> m_levelBias; // [group * levels + level]

    // Per level: the delay line of its output (history samples kept, then one chunk).
    std::vector<std::int64_t> m_history;
    std::vector<std::vector<std::vector<float>>> m_levelOut;
    std::vector<DSP::OversampledFilterbank> m_filterBanks;
    // [level][channel]: 2 x bins floats
    std::vector<std::vector<std::vector<float>>> m_levelSpectra;
    std::vector<std::vector<float>> m_mixSpectrum;
    std::vector<double> m_mixSum;
    // [channel * levels + level][group]
    std::vector<std::vector<DoubleHann>> m_hannMag;
    std::vector<std::vector<DoubleHann>> m_hannPow;
    std::vector<std::vector<double>> m_smoothMag;
    std::vector<std::vector<double>> m_smoothPow;
    // [channel][level][group]
    std::vector<std::vector<std::vector<double>>> m_rawWeights;
    // [level][group], of the channel being mixed
    std::vector<std::vector<double>> m_levelWeights;

    std::vector<const float*> m_inPointers;
    std::vector<float*> m_outPointers;
    std::vector<const float*> m_readPointers;
    std::vector<float*> m_spectrumPointers;
    std::vector<const float*> m_mixPointers;
};

} // namespace Reference
