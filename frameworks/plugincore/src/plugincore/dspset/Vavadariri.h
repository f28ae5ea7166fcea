#pragma once

// DSP::Vavadariri: the element "Decrackle". It owns the de-crackle engine and exposes its four user
// parameters: strength, amplitude skew, residual output and quality. Their change callbacks run on
// the processing side (and once at the end of construction) and write the settings into every level
// of the engine. The element's audio is processed in place, a whole engine hop at a time; every host
// call first hands its frames to the engine, which runs that share of the work its last hop left.
//
// A quality change never builds on the processing thread. Made inside a process call, or while the
// host processes, it asks the engine builder for an engine of the new quality and the current engine
// keeps running. Once the build is ready the element's output fades into the fill (DSP::EngineSwitchFill:
// the input delayed by the new latency, or silence for the crackle-only output), as soon as the fill
// has the input it is to replay and no earlier fill of another delay is under way; at the next block
// boundary (once the element's commands have run) the new engine takes over under the fill with the
// current settings, the element's processing block follows its hop, the host is told that the latency
// changed and the old engine goes back to the builder to be freed; when the new latency has passed the
// fill fades into the new engine's output. While the transform does not use the element's output
// (bypassed) the new engine takes over at once. Made while the host does not process (construction, a host or UI write
// with processing stopped, offline processing), it reconfigures the engine at once, so the first block already runs it.
// The processing-side latency is that of the engine running; the parameter value, the state and the UI-side latency
// follow the quality set at once. Built by the element set on the thread that sets up the plug-in; see
// DSP::ElementDispatcher for the threads of its parameters.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dspset/RestorationElement.h"

#include <atomic>
#include <cstdint>
#include <memory>

class MRDecrackle;

namespace DSP {

class DecrackleEngineBuilder;
class EngineSwitchFill;

class Vavadariri : public ElementDispatcher, public RestorationElement
{
public:
    static constexpr const char* kElementName = "Decrackle";

    enum ParamIndex : std::uint32_t {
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
    // The engine running; never null.
    MRDecrackle& GetEngine() const { return *m_engine; }
    // The quality of the engine running.
    unsigned int GetRunningQuality() const { return m_runningQuality.load(); }
    DecrackleEngineBuilder& GetEngineBuilder() const { return *m_builder; }
    const EngineSwitchFill& GetSwitchFill() const { return *m_fill; }
    // Set by the transform before the element's commands run in a block: false while the element's
    // output is not heard (bypassed), so that a hand-over needs no fill. Processing side.
    void SetOutputInUse(bool inUse) { m_outputInUse = inUse; }

    // --- DSP::Element / DSP::ElementImpl ---
    bool GetConstructionFlag() const override { return m_elementFlag; }
    std::int32_t GetParamVersion() const override { return kParamVersion; }
    // Side 0: the delay of the engine running; any other side: that of the quality the side holds.
    std::uint32_t GetDelaySamples(std::uint32_t side) const override;
    // The delay of "High", the largest.
    std::uint32_t GetMaxDelaySamples() const override;
    void ProcessIndexed(std::uint32_t index, std::uint32_t frames, float** channels) override;
    void OnReset() override;
    // A ready engine of the quality set takes over here, at the block boundary.
    void OnCommandsProcessed() override;
    // In place on the inputs; the outputs are the same buffers.
    void ProcessAudio(std::uint32_t frames, float** inputs, float** outputs) override;
    // The engine's work left from its last chunk takes this call's share.
    void OnHostFrames(std::uint32_t index, std::uint32_t frames) override;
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
    // False inside a process call or while the host processes: a quality change is then built away.
    bool MayBuildHere() const;
    // Runs the quality set now, building on the calling thread; not on the processing thread.
    void CompleteQualityChange();
    // Processing side: takes the ready engine when it has the quality set, has the fill cover the
    // output and runs the engine once covered; never frees an engine.
    void SwapInReadyEngine();
    // To the builder to free, or kept for a later block when its slots are full.
    void RetireEngine(std::unique_ptr<MRDecrackle>& engine);
    // The settings into the engine's levels, its hop into the processing block, the new latency to the host.
    void StartRunning(MRDecrackle& engine);

    std::unique_ptr<MRDecrackle> m_engine;
    std::unique_ptr<DecrackleEngineBuilder> m_builder;
    // An engine replaced while the builder's slots were full; retired at a later block.
    std::unique_ptr<MRDecrackle> m_unretired;
    // The ready engine taken over once the fill covers the output.
    std::unique_ptr<MRDecrackle> m_incoming;
    std::unique_ptr<EngineSwitchFill> m_fill;
    bool m_outputInUse = true;
    std::atomic<unsigned int> m_runningQuality{kQualityLow};
    bool m_inProcessCall = false;
    bool m_constructed = false;
    bool m_elementFlag;
    float m_strength = kStrengthDefault;
    float m_skew = kSkewDefault;
    bool m_residual = false;
    unsigned int m_quality = kQualityLow;
};

} // namespace DSP
