#pragma once

// DSP::Vavadariri: the element "Decrackle". It owns the de-crackle engine and exposes its four user
// parameters: strength, amplitude skew, residual output and quality. Their change callbacks run on
// the processing side (and once at the end of construction) and write the settings into every level
// of the engine; a quality change rebuilds the levels first, re-applies the settings to the new ones,
// sets the element's processing block to the engine's hop and tells the host that the latency
// changed. The element's audio is processed in place, a whole engine hop at a time.
// Built by the element set on the thread that sets up the plug-in; see DSP::ElementDispatcher for
// the threads of its parameters.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dspset/RestorationElement.h"

#include <cstdint>
#include <memory>

class MRDecrackle;

namespace DSP {

class Vavadariri : public ElementDispatcher, public RestorationElement
{
public:
    static constexpr const char* kElementName = "Decrackle";

    enum ParamIndex : std::uint32_t
    {
        kStrengthIndex = 0,
        kSkewIndex = 1,
        kResidualIndex = 2,
        kQualityIndex = 3,
    };

    static constexpr const char* kStrengthName = "Vavadariri Strength";
    static constexpr const char* kSkewName = "Vavadariri Skew";
    static constexpr const char* kResidualName = "Vavadariri Residual";
    static constexpr const char* kQualityName = "Vavadariri Quality";

    static constexpr value_range<float> kStrengthRange{1.0f, 10.0f};
    static constexpr float kStrengthDefault = 5.0f;
    static constexpr value_range<float> kSkewRange{-10.0f, 10.0f};
    static constexpr float kSkewDefault = 0.0f;
    static constexpr const char* const kQualityNames[] = {"Low", "Medium", "High"};
    static constexpr value_range<unsigned int> kQualityRange{0, 2};
    static constexpr unsigned int kQualityLow = 0;
    static constexpr unsigned int kQualityMedium = 1;
    static constexpr unsigned int kQualityHigh = 2;
    static constexpr std::int32_t kParamVersion = 3;

    // qualityFlag: the default quality is "Low" when set, else "Medium". elementFlag: answered by
    // GetConstructionFlag.
    Vavadariri(ElementHost* host, float sampleRate, ChannelConfig configuration, bool qualityFlag, bool elementFlag);
    // The engine goes first, then the dispatcher.
    ~Vavadariri() override;

    // The delay of quality q at the element's sample rate: the level delay plus one hop less a sample.
    std::uint32_t GetDelayForQuality(unsigned int quality) const;
    // Never null.
    MRDecrackle& GetEngine() const { return *m_engine; }

    // --- DSP::Element / DSP::ElementImpl ---
    bool GetConstructionFlag() const override { return m_elementFlag; }
    std::int32_t GetParamVersion() const override { return kParamVersion; }
    // The delay of the quality the side holds.
    std::uint32_t GetDelaySamples(std::uint32_t side) const override;
    // The delay of "High", the largest.
    std::uint32_t GetMaxDelaySamples() const override;
    void OnReset() override;
    // In place on the inputs; the outputs are the same buffers.
    void ProcessAudio(std::uint32_t frames, float** inputs, float** outputs) override;
    bool ProcessSelection(SelectionJob& job) override;

    // --- DSP::RestorationElement ---
    bool IsRestoration() const override { return true; }
    bool NeedsLearning() const override { return false; }
    bool RunsUnlearned() const override { return !NeedsLearning(); }
    checked_value<std::int64_t> GetLearnedLength() const override { return {}; }
    checked_value<std::int32_t> GetLearnedChannel() const override { return {}; }

private:
    void OnStrengthChanged(float);
    void OnSkewChanged(float);
    void OnResidualChanged(bool);
    void OnQualityChanged(unsigned int);

    std::unique_ptr<MRDecrackle> m_engine;
    bool m_elementFlag;
    float m_strength = kStrengthDefault;
    float m_skew = kSkewDefault;
    bool m_residual = false;
    unsigned int m_quality = kQualityLow;
};

} // namespace DSP
