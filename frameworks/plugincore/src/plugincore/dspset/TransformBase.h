#pragma once

// DSP::TransformBase: the product-neutral part of the plug-in's processing root. It keeps the buffer
// profiler, the two initialise signals, the latency-compensated dry path used while bypassed (one
// delay line per channel, delaying a copy of every block by the delay the plug-in reports), the
// running sample position and the element reset. DSP::Transform adds the DSP set, the automatable
// parameter set and the product's processing order.
//
// Leaving bypass resets the elements but keeps the dry path running: until the elements' output is
// valid again (their processing-side delay after the reset) the delayed dry signal goes on, then a
// crossfade of DSP::BypassCrossfade's length leads to the processed signal. Entering bypass is
// seamless as the dry copy is brought up to date in every block. The many hooks below are the plug-in core's;
// the base leaves them empty or answering a constant.
//
// Threads: ProcessBlock, ProcessLatencyPath, Reset and the processing hooks run on the host's
// processing thread under the plug-in's processing lock and allocate nothing; SetStreamFormat runs
// at construction and on re-initialisation with both plug-in locks held; the other hooks on the
// thread of the plug-in operation that calls them.

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/BypassCrossfade.h"
#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dspset/DelayLine.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class DSPSetBase;
class Element;
class ParamSetBase;
class TransformOwner;

class TransformBase
{
public:
    // Called around each element's reset with before = true, then false.
    using ElementResetCallback = void (*)(std::uint64_t userData, Element* element, bool before);

    static constexpr const char* kProfilerName = "Plugin";
    static constexpr unsigned int kProfilerGroup = 0;
    // Frames per channel of the bypass side elements' buffer.
    static constexpr std::uint32_t kSpareFrames = 8192;

    // owner: not owned; outlives the transform.
    explicit TransformBase(TransformOwner* owner);
    virtual ~TransformBase();

    TransformBase(const TransformBase&) = delete;
    TransformBase& operator=(const TransformBase&) = delete;

    // --- Set-up ---
    // Run once by the plug-in after construction.
    virtual void OnCreated() {}
    virtual DSPSetBase* GetDSPSet() = 0;
    virtual ParamSetBase* GetParamSet() = 0;
    // Whether the plug-in counts the element's current delay in the delay it reports for context.
    virtual bool IncludesInLatency(std::int32_t context, const String& elementName) const = 0;
    // A new profiler for the format, the automatable set cleared, then Initialize between the
    // before-initialise and after-initialise signals.
    virtual void SetStreamFormat(float sampleRate, ChannelConfig configuration);
    virtual void Initialize(float, ChannelConfig) {}

    // --- Hooks of the plug-in's life cycle, state and transport ---
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnBeforeReinitialise() {}
    virtual void OnAfterReinitialise() {}
    virtual void OnAfterRestore() {}
    virtual void OnWriteStateChunk() {}
    // The host's state change seen from the processing context and from the other contexts.
    virtual void OnProcessingHostStateChanged(bool) {}
    virtual void OnHostStateChanged(bool) {}
    virtual void OnUITick() {}
    // Chunks older than the current format; false refuses.
    virtual bool ReadLegacyChunk(std::uint32_t /*size*/, const void* /*bytes*/, std::uint32_t /*version*/)
    {
        return false;
    }
    // A value pair handed over by the host; false refuses.
    virtual bool ReceiveData(std::uint32_t, std::uint64_t) { return false; }
    // False declines the message.
    virtual bool HandlePrivateMessage(std::int32_t /*context*/, std::uint32_t /*code*/, std::uint32_t /*size*/,
                                      const void* /*data*/)
    {
        return false;
    }
    // The host's four pass-through requests.
    virtual std::uint32_t HostRequestA(std::uint32_t& /*value*/) { return 0; }
    virtual void HostRequestB(float) {}
    virtual void HostRequestC() {}
    virtual bool HostRequestD(std::uint32_t, std::uint32_t, std::uint32_t, std::uint64_t, void*, bool& /*flag*/, void*)
    {
        return false;
    }

    // --- Processing ---
    // Around every process call; the record is the host's 128 bytes.
    virtual void PreProcess(std::uint32_t, const std::uint8_t* /*record*/) {}
    virtual void PostProcess() {}
    virtual void OnProcessingTick(std::uint32_t, std::uint64_t, std::uint64_t) {}
    // Every element reset (through the reset callback when one is set), every delay line silenced,
    // the after-reset hook, and the sample position back to 0.
    virtual void Reset();
    virtual void OnAfterReset() {}
    // The delay the plug-in reports while its latency bypass is on.
    virtual std::uint32_t GetBypassedLatency() const { return 0; }
    // Elements run on the spare buffers while bypassed; none here.
    virtual Element* GetFirstBypassSideElement() const { return nullptr; }
    virtual Element* GetSecondBypassSideElement() const { return nullptr; }
    virtual void Process(std::uint32_t, float**) {}

    // One host block of frames, in place: profiled, processed, then the position moves on.
    void ProcessBlock(std::uint32_t frames, float** buffers);
    // Sizes the dry path for the format and the reported delay (see the .cpp).
    void UpdateLatencyCompensation(float sampleRate, ChannelConfig configuration);
    // Brings the dry copy up to date; while bypassed it replaces the buffers, and the first block
    // after bypass resets the elements and starts the way back to the processed signal.
    void ProcessLatencyPath(std::uint32_t frames, float** buffers, bool bypass);
    // After the elements have processed the block: while bypass is being left, the dry signal over
    // the buffers, then the crossfade to the processed signal. Nothing otherwise.
    void MixBypassExit(std::uint32_t frames, float** buffers);
    // Bypass was left and the processed signal has not fully taken over yet.
    bool IsLeavingBypass() const { return m_leavingBypass; }
    // The sum of every element's largest delay.
    std::uint32_t GetMaxSystemDelay();

    // The element host's position: frames since the last reset plus the offset in the current block.
    std::int64_t GetSamplePosition() const;
    void SetBlockOffset(std::uint32_t offset) { m_blockOffset = offset; }
    std::uint32_t GetBlockOffset() const { return static_cast<std::uint32_t>(m_blockOffset); }

    // The plug-in's miscellaneous settings: the callback may be null; forcedReset picks
    // Element::ForceReset, but only together with a callback.
    void SetElementResetCallback(ElementResetCallback callback, std::uint64_t userData, bool forcedReset);

    Signal<>& GetBeforeInitializeSignal() { return m_beforeInitialize; }
    Signal<>& GetAfterInitializeSignal() { return m_afterInitialize; }
    // Null before the first format.
    const BufferProfiler* GetProfiler() const { return m_profiler.get(); }
    // The registry that profilers made from now on join; the process's one unless set (tests set theirs).
    void SetProfilerRegistry(ProfilerRegistry& registry) { m_profilerRegistry = &registry; }
    TransformOwner* GetOwner() const { return m_owner; }
    bool IsBypassActive() const { return m_bypassActive; }
    std::uint32_t GetAppliedSystemDelay() const { return m_appliedSystemDelay; }
    const std::vector<std::shared_ptr<DelayLine>>& GetDelayLines() const { return m_delayLines; }
    // Frames per channel of the dry buffer; 0 without a dry path.
    std::uint32_t GetDryLength() const;

private:
    void ClearDryPath();
    void SizeDryPath(std::uint32_t channels, std::uint32_t length, float sampleRate);
    void SizeSparePath(std::uint32_t channels);
    void ApplyReportedDelay();
    void RunDryChunk(std::uint32_t offset, std::uint32_t frames, float** buffers, bool bypass);
    void RunBypassSideElements(std::uint32_t frames);
    void ResetElement(Element& element);
    void ResetElements();
    void StartBypassExit();

    Signal<> m_beforeInitialize;
    Signal<> m_afterInitialize;
    ElementResetCallback m_resetCallback = nullptr;
    std::uint64_t m_resetUserData = 0;
    bool m_forcedReset = false;
    std::vector<std::shared_ptr<DelayLine>> m_delayLines;
    std::vector<float*> m_dryChannels;
    AlignedVector m_dryBuffer;
    std::vector<float*> m_spareChannels;
    AlignedVector m_spareBuffer;
    bool m_bypassActive = false;
    // Leaving bypass: dry frames still to pass before the crossfade, and the crossfade with the
    // channel pointers it mixes through.
    bool m_leavingBypass = false;
    std::uint32_t m_exitDryFrames = 0;
    std::unique_ptr<BypassCrossfade> m_exitFade;
    std::vector<const float*> m_exitDry;
    std::vector<float*> m_exitOutput;
    std::uint32_t m_appliedSystemDelay = 0;
    ProfilerRegistry* m_profilerRegistry = nullptr;
    std::unique_ptr<BufferProfiler> m_profiler;
    TransformOwner* m_owner;
    std::uint64_t m_samplePosition = 0;
    std::uint64_t m_blockOffset = 0;
};

} // namespace DSP
