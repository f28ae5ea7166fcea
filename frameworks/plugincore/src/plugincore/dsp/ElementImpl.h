#pragma once

// DSP::ElementImpl: the framework's processing element. Around the derived element's algorithm it
// takes the host's processing lock for every block, runs the commands the UI posted, feeds the
// algorithm through a block adapter per index (fixed blocks, or the host's block cut to the largest
// chunk), gathers side-chain buses, keeps a delayed dry copy of its input and crossfades to it while
// the element is inactive, and answers the queries of the set, the transform and the plug-in core.
// A derived element overrides the hooks (ProcessAudio, GetDelaySamples, OnReset, IsActive, ...).
//
// Threads: see DSP::Element. Processing allocates nothing: the dry buffer comes from the host's
// scratch memory (reserved when the crossfade is enabled), pointer arrays are prepared in set-up,
// and the host's pool allocator offset is restored after the commands and every algorithm call.

#include "plugincore/dsp/DSPCommand.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {

template <typename T>
class MultichannelBufferView;
class Region;

class ElementImpl : public Element, public DSPCommandMailbox
{
public:
    // A padded sample range {first, last}, both inclusive.
    using SampleRange = std::pair<std::uint64_t, std::uint64_t>;
    static constexpr std::int32_t kSelectionOptionValue = 32;
    static constexpr bool kSelectionOptionFlag = true;
    // Seconds of padding around a selection, besides the element's latency.
    static constexpr float kSelectionPaddingSeconds = 2.0f;

    ElementImpl(ElementHost* host, const String& name, float sampleRate, ChannelConfig configuration,
                std::uint32_t extraInputs = 0, std::uint32_t extraOutputs = 0, std::uint32_t indexCount = 1);
    // Unregisters and deletes every queued command, then frees the state.
    ~ElementImpl() override;

    // --- DSP::Element ---
    String GetName() const override;
    bool GetOptionFlag() const override { return true; }
    bool GetConstructionFlag() const override { return true; }
    void ServiceCommandQueues() override;
    std::uint32_t GetSubElementCount() const override;
    ElementImpl* GetSubElement(std::uint32_t index) override;
    const ElementImpl* GetSubElement(std::uint32_t index) const override;
    bool CanChangeFormat() const override { return false; }
    void SetFormat(float sampleRate, ChannelConfig configuration) override;
    float GetSampleRate() const override;
    ChannelConfig GetChannelConfig() const override;
    std::uint32_t GetChannelCount() const override;
    std::uint32_t GetCurrentLatencySamples(std::uint32_t side) const override { return GetDelaySamples(side); }
    std::uint32_t GetLatencySamples() const override { return GetMaxDelaySamples(); }
    bool NeedsFullBlocks() const override { return ComputeNeedsFullBlocks(); }
    void SetTag(std::int32_t tag) override;
    std::int32_t GetTag() const override;
    std::uint32_t GetIndexCount() const override;
    std::int32_t GetParamVersion() const override { return 0; }
    void UpgradeParams(const ElementParamData&) override {}
    void BeginUpdate() override;
    void EndUpdate() override;
    bool PrepareExtraBytes() override { return false; }
    std::int32_t GetExtraBytesSize() const override { return 0; }
    void WritePreparedExtraBytes(ByteSpan) override {}
    std::int32_t PrepareExtraBytesAndGetSize() override;
    void WriteExtraBytes(ByteSpan) override {}
    void ReadExtraBytes(ConstByteSpan) override {}
    String GetPrimaryText() const override { return String(); }
    String GetSecondaryText() const override { return String(); }
    void Reset() override;
    void Process(std::uint32_t frames, float** channels) override { ProcessIndexed(0, frames, channels); }
    void ProcessIndexed(std::uint32_t index, std::uint32_t frames, float** channels) override;
    bool RunSelection(SelectionJob& job) override;
    void Trigger(std::int32_t code) override { OnTrigger(code); }
    bool IsActive(std::uint32_t) const override { return true; }
    MeterTable GetMeters() const override { return GetMeterTable(); }
    NamedValueTable& GetNamedValues() override { return GetNamedValueTable(); }
    void SetBypassCrossfadeEnabled(bool enabled) override;
    void ObserveProcessedBlock(std::uint32_t, float**) override {}
    void ObserveDryBlock(std::uint32_t, float**) override {}
    void ForceReset() override;

    // --- DSP::DSPCommandMailbox ---
    void PostCommand(std::unique_ptr<DSPCommand> command) override;

    // --- Added by ElementImpl ---
    // Bytes of host scratch memory one block needs (the largest need of the sub-elements included).
    virtual std::uint32_t GetScratchMemorySize() const;
    // Under the processing lock: resets every block adapter and clears the block marks.
    virtual void Flush();
    virtual std::vector<SampleRange> GetSelectionRanges(const std::shared_ptr<Region>& selection, std::uint64_t length);
    // Region processing's side data for the coming chunk; by default the view is let go at once.
    virtual void AcceptSideView(MultichannelBufferView<float>& view);
    // The parameters that differ from their defaults (UI side), by type; enums as their value text.
    virtual void CollectChangedParams(std::map<String, float>& floats, std::map<String, bool>& bools,
                                      std::map<String, String>& enums);
    // The most frames handed to the algorithm in one call in pass-through mode.
    virtual std::uint32_t GetMaxChunkFrames() const;
    virtual std::uint32_t GetDelaySamples(std::uint32_t) const { return 0; }
    virtual std::uint32_t GetMaxDelaySamples() const { return 0; }
    virtual void OnReset() {}
    // The algorithm: frames of every input channel (and output channel with separate outputs).
    virtual void ProcessAudio(std::uint32_t, float**, float**) {}
    // Index 0 runs ProcessAudio in place; other indices do nothing.
    virtual void ProcessBlock(std::uint32_t index, std::uint32_t frames, float** buffers);
    // Once per host call with audio and processing enabled, before its blocks run: the frames the
    // host brought, so that an algorithm may spread work left from its last block over the calls.
    virtual void OnHostFrames(std::uint32_t, std::uint32_t) {}
    virtual void OnFormatChanged() {}
    // Channel pointers of the extra buses, channel-count per bus in bus order; null for none.
    virtual float** GetExtraInputBuffers() { return nullptr; }
    virtual float** GetExtraOutputBuffers() { return nullptr; }
    virtual void OnUnusedHook() {}
    // False keeps processed samples from being copied back to the host buffers.
    virtual bool ShouldDeliverOutput() const { return true; }
    virtual bool ResetBetweenRegions() const { return true; }
    virtual void OnFlush() {}
    // False skips the algorithm (and leaves the is-reset flag alone).
    virtual bool IsProcessingEnabled() const { return true; }
    // True: ProcessIndexed leaves the pending commands to someone else.
    virtual bool RunsCommandsElsewhere() const { return false; }
    virtual void OnParametersChanged(bool) {}
    virtual void OnCommandQueuesServiced() {}
    virtual void OnCommandsProcessed() {}
    virtual void OnTrigger(std::int32_t) {}
    virtual void OnBeginUpdate() {}
    virtual void OnEndUpdate() {}
    virtual bool ComputeNeedsFullBlocks() const { return false; }
    virtual void GetSelectionOptions(std::int32_t& value, bool& flag);
    virtual bool ProcessSelection(SelectionJob& job);
    virtual SampleRange GetRegionRange(const std::shared_ptr<Region>& region, std::uint64_t length);
    virtual bool ProcessRegion(SelectionJob& job, const std::shared_ptr<Region>& region,
                               std::pair<float, float> progressRange, const String& label);
    // Current processing-side latency plus two seconds of the sample rate, truncated.
    virtual std::uint64_t GetSelectionPadding() const;
    virtual std::uint32_t GetExtraScratchSize() const { return 0; }

    ElementHost* GetHost() const;
    const std::vector<ElementImpl*>& GetSubElements() const;
    // Processing side: the sub-elements' commands, then this element's, then OnCommandsProcessed.
    void ProcessPendingCommands();
    // Under the processing lock: the fixed block size of every adapter (0 = pass-through).
    void SetProcessingBlockSize(std::uint32_t frames);

protected:
    ElementState& GetState() { return *m_state; }
    const ElementState& GetState() const { return *m_state; }

private:
    class DryScratch;

    void RunBlockCommands();
    float** GatherPointers(std::vector<float*>& gathered, float** channels, float** extra, std::uint32_t extraBuses);
    void RunDryPath(std::uint32_t index, std::uint32_t frames, float** channels, float** dry);
    void RunChunks(ElementBlockAdapter& adapter, std::uint32_t index, std::uint32_t frames, bool hasOutputs,
                   bool enabled);
    void RunAlgorithm(std::uint32_t index, std::uint32_t frames, bool enabled);
    void AdvanceChunkPointers(std::uint32_t frames, bool hasOutputs);
    void MixCrossfade(std::uint32_t frames, float** channels, float** dry);
    void ResetAdapters();
    void ReplaceAdapters();

    std::unique_ptr<ElementState> m_state;
};

} // namespace DSP
