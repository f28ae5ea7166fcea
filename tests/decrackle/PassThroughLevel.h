#pragma once

// Test levels for the multi-resolution engine: DecrackleTest::PassThroughLevel passes its input
// through, delayed and scaled, and (optionally) hands its owner power spectra the way a de-crackle
// level does: those of its input, or one fixed noise-like row per hop when the analysis is not to be
// measured; DecrackleTest::PassThroughEngine is an engine built of such levels, level l with the
// window base / 2^l. Used by the engine's tests and benchmark.

#include "dsp/decrackle/OversampledFilterbank.h"
#include "dsp/decrackle/ProcessMR.h"
#include "dsp/decrackle/ProcessSR.h"

#include "plugincore/dsp/DataTail.h"

#include "qvbase/util/KitVector.h"
#include "qvbase/util/TaskQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace DecrackleTest {

enum class Spectra {
    None,     // the level offers no spectrum
    Analysed, // power spectra of the level's input
    Fixed,    // one fixed row per hop, without analysis
};

class PassThroughLevel : public DSP::ProcessSR
{
public:
    // Transform size: from 8, doubled while window x 0.7 x rate exceeds it; hop: size / hopDivisor;
    // delay: size - hop + extraDelay.
    PassThroughLevel(std::uint32_t hopDivisor, Spectra spectra, std::uint32_t extraDelay, float gain)
        : m_hopDivisor(hopDivisor), m_spectra(spectra), m_extraDelay(extraDelay), m_gain(gain)
    {
    }

    void Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock) override
    {
        ProcessSR::Init(channels, sampleRate, maxBlock);
        Setup();
    }

    void SetWindowSeconds(float seconds) override
    {
        m_window = seconds;
        ++m_windowCalls;
        Setup();
    }

    void Reset() override
    {
        m_bank.Reset();
        m_line.Fill(0.0f);
        ++m_resets;
    }

    void Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                 std::uint32_t outOffset) override
    {
        m_lastCall = ++s_calls;
        m_lastThread = std::this_thread::get_id();
        for (std::uint32_t g = 0; g < count / m_hop; ++g)
            AnalyzeHop(in, inOffset + g * m_hop);
        const auto n = static_cast<std::int32_t>(count);
        m_line.Write(in, n, static_cast<std::int32_t>(inOffset));
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const float* delayed = m_line.GetChannel(static_cast<std::int32_t>(c));
            for (std::uint32_t i = 0; i < count; ++i)
                out[c][outOffset + i] = delayed[i] * m_gain;
        }
        m_line.Advance(n);
    }

    std::uint32_t GetHop() const override { return m_hop; }
    std::uint32_t GetDelay() const override { return m_delay; }
    std::uint32_t GetSpectrumHop() const override { return m_hop; }
    std::uint32_t GetFFTSize() const override { return m_fftSize; }
    std::uint32_t GetSpectrumSize() const override { return m_spectra != Spectra::None ? m_fftSize : 0; }

    float GetWindowSeconds() const { return m_window; }
    int GetWindowCalls() const { return m_windowCalls; }
    int GetResets() const { return m_resets; }
    // The number of the last Process call among all levels (in call order) and its thread.
    std::uint64_t GetLastCall() const { return m_lastCall; }
    std::thread::id GetLastThread() const { return m_lastThread; }

private:
    void Setup()
    {
        if (m_channels == 0 || m_window == 0.0f)
            return;
        m_fftSize = 8;
        while (m_window * 0.7f * m_sampleRate > static_cast<float>(m_fftSize))
            m_fftSize *= 2;
        m_hop = m_fftSize / m_hopDivisor;
        m_delay = m_fftSize - m_hop + m_extraDelay;
        const auto channels = static_cast<std::int32_t>(m_channels);
        m_bank.Init(channels, static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
        m_bank.Setup(static_cast<std::int32_t>(m_fftSize), static_cast<std::int32_t>(m_hop),
                     DSP::OversampledFilterbank::kHannWindow);
        m_spectrum.Configure(channels, 0, static_cast<std::int32_t>(m_fftSize + 2), 0, true);
        m_power.Configure(channels, 0, static_cast<std::int32_t>(m_fftSize / 2 + 1), 0, true);
        m_line.Configure(channels, 0, static_cast<std::int32_t>(m_maxBlock), static_cast<std::int32_t>(m_delay), true);
        std::mt19937 random(m_fftSize);
        std::exponential_distribution<float> power(1.0f);
        for (std::uint32_t c = 0; c < m_channels; ++c)
            for (std::int32_t k = 0; k < m_power.GetLength(); ++k)
                m_power.GetChannel(static_cast<std::int32_t>(c))[k] = power(random);
    }

    void AnalyzeHop(const float* const* in, std::uint32_t offset)
    {
        if (m_spectra == Spectra::None)
            return;
        if (m_spectra == Spectra::Fixed) {
            if (m_owner != nullptr)
                m_owner->StoreLevelPower(m_power.GetChannelPointers(), m_fftSize / 2 + 1);
            return;
        }
        m_bank.Analyze(in, static_cast<std::int32_t>(m_hop), m_spectrum.GetChannelPointers(),
                       static_cast<std::int32_t>(offset), 0);
        const std::uint32_t bins = m_fftSize / 2 + 1;
        for (std::uint32_t c = 0; c < m_channels; ++c)
            Util::PowerSpectrum(bins, m_spectrum.GetChannel(static_cast<std::int32_t>(c)),
                                m_power.GetChannel(static_cast<std::int32_t>(c)));
        if (m_owner != nullptr)
            m_owner->StoreLevelPower(m_power.GetChannelPointers(), bins);
    }

    std::uint32_t m_hopDivisor;
    Spectra m_spectra;
    std::uint32_t m_extraDelay;
    float m_gain;
    float m_window = 0.0f;
    std::uint32_t m_fftSize = 0;
    std::uint32_t m_hop = 0;
    std::uint32_t m_delay = 0;
    int m_windowCalls = 0;
    int m_resets = 0;
    inline static std::atomic<std::uint64_t> s_calls{0};
    std::uint64_t m_lastCall = 0;
    std::thread::id m_lastThread;
    DSP::OversampledFilterbank m_bank;
    DSP::DataTail m_spectrum;
    DSP::DataTail m_power;
    DSP::DataTail m_line;
};

// The level set of an engine: count levels from a base window; levels report spectra (band
// weighting) or not (onset cross-fade); level l is delayed by kDelayStep x l beyond its bank and
// scaled by gains[l] (1 when not given).
struct EngineShape
{
    const char* name;
    std::uint32_t levels;
    std::uint32_t hopDivisor;
    Spectra spectra;
    float baseWindowSeconds;
};

class PassThroughEngine : public DSP::ProcessMR
{
public:
    static constexpr std::uint32_t kDelayStep = 97;

    PassThroughEngine(const EngineShape& shape, Util::TaskQueue* queue, std::vector<float> gains = {}) : m_queue(queue)
    {
        std::vector<DSP::ProcessSR*> pointers;
        for (std::uint32_t l = 0; l < shape.levels; ++l) {
            const float gain = l < gains.size() ? gains[l] : 1.0f;
            m_levels.push_back(
                std::make_unique<PassThroughLevel>(shape.hopDivisor, shape.spectra, kDelayStep * l, gain));
            pointers.push_back(m_levels.back().get());
        }
        SetLevelBias(0.0f, -0.5f);
        SetLevels(pointers.data(), shape.levels);
        SetWindowSeconds(shape.baseWindowSeconds);
    }

    // The levels go first: the workers finish the last chunk with them before.
    ~PassThroughEngine() override { CompleteChunk(); }

    Util::TaskQueue* GetTaskQueue() override { return m_queue; }
    PassThroughLevel& Level(std::uint32_t level) { return *m_levels[level]; }

private:
    Util::TaskQueue* m_queue;
    std::vector<std::unique_ptr<PassThroughLevel>> m_levels;
};

} // namespace DecrackleTest
