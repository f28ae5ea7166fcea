#include "plugincore/dspset/TransformBase.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dspset/DSPSetBase.h"
#include "plugincore/dspset/ParamSetBase.h"
#include "plugincore/dspset/TransformOwner.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>

namespace DSP {

namespace {

constexpr float kMsPerSecond = 1000.0f;
// The delay lines hold one second more than the dry buffer.
constexpr float kDelayHeadroomSeconds = 1.0f;

// Ends the profiled block on every way out of ProcessBlock.
class ProfiledBlock
{
public:
    ProfiledBlock(BufferProfiler* profiler, std::uint32_t frames) : m_profiler(profiler)
    {
        if (m_profiler)
            m_profiler->BeginBuffer(frames, true);
    }
    ~ProfiledBlock() { BufferProfiler::FinishIfActive(m_profiler); }
    ProfiledBlock(const ProfiledBlock&) = delete;
    ProfiledBlock& operator=(const ProfiledBlock&) = delete;

private:
    BufferProfiler* m_profiler;
};

} // namespace

TransformBase::TransformBase(TransformOwner* owner) : m_owner(owner)
{
}

TransformBase::~TransformBase() = default;

void TransformBase::SetStreamFormat(float sampleRate, ChannelConfig configuration)
{
    ProfilerRegistry& registry = m_profilerRegistry ? *m_profilerRegistry : ProfilerRegistry::Instance();
    // The old profiler leaves the registry before the new one joins it.
    m_profiler.reset();
    m_profiler =
        std::make_unique<BufferProfiler>(kProfilerName, kProfilerGroup, sampleRate, checked_value<String>(), registry);
    if (ParamSetBase* params = GetParamSet())
        params->Clear();
    m_beforeInitialize();
    Initialize(sampleRate, configuration);
    m_afterInitialize();
}

void TransformBase::ProcessBlock(std::uint32_t frames, float** buffers)
{
    ProfiledBlock profiled(m_profiler.get(), frames);
    Process(frames, buffers);
    m_samplePosition += frames;
    m_blockOffset = 0;
}

std::uint32_t TransformBase::GetMaxSystemDelay()
{
    const DSPSetBase* set = GetDSPSet();
    if (!set)
        return 0;
    std::uint32_t total = 0;
    for (const auto& [name, element] : set->GetElements())
        total += element->GetLatencySamples();
    return total;
}

// The dry buffer holds the larger of the reported delay D and the set's maximum delay, and at least
// one host block. D above the maximum (a frozen delay) is a developer diagnostic only.
void TransformBase::UpdateLatencyCompensation(float sampleRate, ChannelConfig configuration)
{
    const std::uint32_t channels = GetChannelCount(configuration);
    m_appliedSystemDelay = m_owner->GetProcessingSystemDelaySamples();
    const std::uint32_t maximum = GetMaxSystemDelay();
    const std::uint32_t length = std::max(maximum, m_appliedSystemDelay);
    if (length == 0)
        ClearDryPath();
    else
        SizeDryPath(channels, std::max(length, m_owner->GetElementHost()->GetMaxBlockSize()), sampleRate);
    SizeSparePath(channels);
    m_exitFade = std::make_unique<BypassCrossfade>(channels, BypassCrossfade::LengthForRate(sampleRate));
    m_exitDry.assign(channels, nullptr);
    m_exitOutput.assign(channels, nullptr);
    m_leavingBypass = false;
}

void TransformBase::ClearDryPath()
{
    m_delayLines.clear();
    m_dryChannels.clear();
    m_dryBuffer = AlignedVector();
}

void TransformBase::SizeDryPath(std::uint32_t channels, std::uint32_t length, float sampleRate)
{
    m_dryBuffer.assign(std::size_t{channels} * length, 0.0f);
    m_dryChannels.resize(channels);
    m_delayLines.resize(channels);
    const float maxDelayMs = (static_cast<float>(length) / sampleRate + kDelayHeadroomSeconds) * kMsPerSecond;
    for (std::uint32_t i = 0; i < channels; ++i) {
        m_dryChannels[i] = m_dryBuffer.data() + std::size_t{i} * length;
        m_delayLines[i] = std::make_shared<DelayLine>(m_owner->GetSampleRate(), maxDelayMs);
        m_delayLines[i]->SetDelaySamples(m_appliedSystemDelay);
    }
}

void TransformBase::SizeSparePath(std::uint32_t channels)
{
    m_spareBuffer.assign(std::size_t{channels} * kSpareFrames, 0.0f);
    m_spareChannels.resize(channels);
    for (std::uint32_t i = 0; i < channels; ++i)
        m_spareChannels[i] = m_spareBuffer.data() + std::size_t{i} * kSpareFrames;
}

std::uint32_t TransformBase::GetDryLength() const
{
    return m_dryChannels.empty() ? 0 : static_cast<std::uint32_t>(m_dryBuffer.size() / m_dryChannels.size());
}

void TransformBase::ApplyReportedDelay()
{
    const std::uint32_t reported = m_owner->GetProcessingSystemDelaySamples();
    if (reported == m_appliedSystemDelay)
        return;
    m_appliedSystemDelay = reported;
    for (const std::shared_ptr<DelayLine>& line : m_delayLines) {
        line->SetDelaySamples(reported);
        line->Reset();
    }
}

// A block longer than the dry buffer goes through it in pieces, so the copy never runs past it.
void TransformBase::ProcessLatencyPath(std::uint32_t frames, float** buffers, bool bypass)
{
    ApplyReportedDelay();
    const std::uint32_t dryLength = GetDryLength();
    if (buffers && dryLength != 0) {
        for (std::uint32_t offset = 0; offset < frames; offset += dryLength)
            RunDryChunk(offset, std::min(dryLength, frames - offset), buffers, bypass);
    }
    if (bypass) {
        RunBypassSideElements(frames);
        m_bypassActive = true;
        m_leavingBypass = false;
        return;
    }
    if (m_bypassActive) {
        m_bypassActive = false;
        ResetElements();
        OnAfterReset();
        m_samplePosition = 0;
        StartBypassExit();
    }
}

// The elements' output is valid again once their processing-side delay has passed since the reset.
void TransformBase::StartBypassExit()
{
    const DSPSetBase* set = GetDSPSet();
    if (!set || !m_exitFade || m_dryChannels.empty())
        return;
    std::uint32_t delay = 0;
    for (const auto& [name, element] : set->GetElements())
        delay += element->GetCurrentLatencySamples(ElementHost::kProcessingSide);
    m_exitDryFrames = delay;
    m_exitFade->SetBypassed(true);
    m_exitFade->Settle();
    m_leavingBypass = true;
}

// The dry buffer holds this block's delayed input only when the block fits in it; a longer block ends
// the way back at once.
void TransformBase::MixBypassExit(std::uint32_t frames, float** buffers)
{
    if (!m_leavingBypass || !buffers)
        return;
    if (frames > GetDryLength()) {
        m_leavingBypass = false;
        return;
    }
    std::uint32_t done = 0;
    while (done < frames) {
        if (m_exitDryFrames == 0 && m_exitFade->IsBypassed())
            m_exitFade->SetBypassed(false);
        const std::uint32_t n = m_exitDryFrames > 0 ? std::min(m_exitDryFrames, frames - done) : frames - done;
        for (std::size_t i = 0; i < m_exitDry.size(); ++i) {
            m_exitDry[i] = m_dryChannels[i] + done;
            m_exitOutput[i] = buffers[i] + done;
        }
        m_exitFade->Process(n, m_exitDry.data(), m_exitOutput.data());
        m_exitDryFrames -= std::min(m_exitDryFrames, n);
        done += n;
        if (!m_exitFade->IsBypassed() && m_exitFade->GetState() == BypassCrossfade::kProcessed) {
            m_leavingBypass = false;
            return;
        }
    }
}

void TransformBase::RunDryChunk(std::uint32_t offset, std::uint32_t frames, float** buffers, bool bypass)
{
    for (std::size_t i = 0; i < m_delayLines.size(); ++i) {
        Util::CopyFloat(frames, buffers[i] + offset, m_dryChannels[i]);
        if (m_delayLines[i])
            m_delayLines[i]->Process(frames, m_dryChannels[i]);
    }
    if (!bypass)
        return;
    for (std::size_t i = 0; i < m_dryChannels.size(); ++i)
        Util::CopyFloat(frames, m_dryChannels[i], buffers[i] + offset);
}

void TransformBase::RunBypassSideElements(std::uint32_t frames)
{
    if (m_spareChannels.empty())
        return;
    const std::uint32_t n = std::min(frames, kSpareFrames);
    if (Element* first = GetFirstBypassSideElement())
        first->Process(n, m_spareChannels.data());
    if (Element* second = GetSecondBypassSideElement())
        second->Process(n, m_spareChannels.data());
}

void TransformBase::Reset()
{
    ResetElements();
    for (const std::shared_ptr<DelayLine>& line : m_delayLines)
        line->Reset();
    m_leavingBypass = false;
    OnAfterReset();
    m_samplePosition = 0;
}

void TransformBase::ResetElements()
{
    if (const DSPSetBase* set = GetDSPSet()) {
        for (const auto& [name, element] : set->GetElements())
            ResetElement(*element);
    }
}

void TransformBase::ResetElement(Element& element)
{
    if (!m_resetCallback) {
        element.Reset();
        return;
    }
    m_resetCallback(m_resetUserData, &element, true);
    if (m_forcedReset)
        element.ForceReset();
    else
        element.Reset();
    m_resetCallback(m_resetUserData, &element, false);
}

std::int64_t TransformBase::GetSamplePosition() const
{
    return static_cast<std::int64_t>(m_samplePosition + m_blockOffset);
}

void TransformBase::SetElementResetCallback(ElementResetCallback callback, std::uint64_t userData, bool forcedReset)
{
    m_resetCallback = callback;
    m_resetUserData = userData;
    m_forcedReset = forcedReset;
}

} // namespace DSP
