#include "plugincore/dspset/Vavadariri.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "plugincore/dspset/DecrackleEngineBuilder.h"
#include "plugincore/dspset/EngineSwitchFill.h"

#include "plugincore/dsp/BypassCrossfade.h"

#include "plugincore/dsp/ElementHost.h"

#include "qvbase/util/FreedMemory.h"

#include <mutex>

namespace DSP {

Vavadariri::Vavadariri(ElementHost* host, float sampleRate, ChannelConfig configuration, bool qualityFlag,
                       bool elementFlag)
    : ElementDispatcher(host, kElementName, sampleRate, configuration, 0, 0, 1), m_elementFlag(elementFlag)
{
    const DecrackleEngineBuilder::Format format{host->GetTaskQueue(), GetChannelCount(), GetSampleRate(),
                                                host->GetMaxBlockSize()};
    m_engine = std::make_unique<MRDecrackle>(format.taskQueue);
    m_engine->Init(format.channels, format.sampleRate, format.maxBlock);
    m_runningQuality.store(m_engine->GetConfiguredQuality().value_or(kQualityLow));
    m_builder = std::make_unique<DecrackleEngineBuilder>(format);
    m_fill = std::make_unique<EngineSwitchFill>(format.channels, GetDelayForQuality(kQualityHigh), format.maxBlock,
                                                BypassCrossfade::LengthForRate(format.sampleRate));

    RegisterFloatParam(kStrengthIndex, kStrengthName, &kStrengthRange, kStrengthDefault, &m_strength,
                       &Vavadariri::OnStrengthChanged);
    RegisterFloatParam(kSkewIndex, kSkewName, &kSkewRange, kSkewDefault, &m_skew, &Vavadariri::OnSkewChanged);
    RegisterBoolParam(kResidualIndex, kResidualName, false, &m_residual, &Vavadariri::OnResidualChanged);
    RegisterEnumParam(kQualityIndex, kQualityName, &kQualityRange, qualityFlag ? kQualityLow : kQualityMedium,
                      kQualityNames, &m_quality, &Vavadariri::OnQualityChanged);
    EndRegistration();
    m_constructed = true;
}

Vavadariri::~Vavadariri()
{
    m_builder.reset();
    m_unretired.reset();
    m_incoming.reset();
    m_engine.reset();
    Util::ReturnFreedMemory();
}

std::uint32_t Vavadariri::GetDelayForQuality(unsigned int quality) const
{
    const float rate = GetSampleRate();
    return Decrackle::GetDelaySamples(rate, quality) + Decrackle::GetHopSize(rate, quality) - 1;
}

std::uint32_t Vavadariri::GetDelaySamples(std::uint32_t side) const
{
    if (side == ElementHost::kProcessingSide)
        return GetDelayForQuality(GetRunningQuality());
    return GetDelayForQuality(GetDispatchedUnsigned(static_cast<std::int32_t>(side), kQualityIndex));
}

std::uint32_t Vavadariri::GetMaxDelaySamples() const
{
    return GetDelayForQuality(kQualityHigh);
}

void Vavadariri::ProcessIndexed(std::uint32_t index, std::uint32_t frames, float** channels)
{
    struct InProcessCall
    {
        bool& flag;
        bool saved;
        ~InProcessCall() { flag = saved; }
    } scope{m_inProcessCall, m_inProcessCall};
    m_inProcessCall = true;
    const bool audio = index == 0 && frames != 0 && channels != nullptr;
    std::lock_guard lock(*GetHost()->GetProcessingLock());
    m_fill->Record(audio ? frames : 0, channels);
    ElementDispatcher::ProcessIndexed(index, frames, channels);
    if (audio)
        m_fill->Mix(frames, channels);
}

// The engine starts again without history: a fill under way has nothing left to cover.
void Vavadariri::OnReset()
{
    m_engine->Reset();
    m_fill->Clear();
}

void Vavadariri::OnCommandsProcessed()
{
    SwapInReadyEngine();
}

void Vavadariri::ProcessAudio(std::uint32_t frames, float** inputs, float**)
{
    m_engine->Process(inputs, frames, inputs, 0, 0);
}

void Vavadariri::OnHostFrames(std::uint32_t index, std::uint32_t frames)
{
    if (index == 0)
        m_engine->Advance(frames);
}

bool Vavadariri::ProcessSelection(SelectionJob& job)
{
    if (m_quality != GetRunningQuality())
        CompleteQualityChange();
    return ElementDispatcher::ProcessSelection(job);
}

void Vavadariri::OnStrengthChanged(float)
{
    m_engine->CompleteChunk();
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetStrength(m_strength * Decrackle::kStrengthFactor);
}

void Vavadariri::OnSkewChanged(float)
{
    m_engine->CompleteChunk();
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetSkew(m_skew * Decrackle::kSkewFactor);
}

void Vavadariri::OnResidualChanged(bool)
{
    m_engine->CompleteChunk();
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetResidualOnly(m_residual);
}

void Vavadariri::OnQualityChanged(unsigned int)
{
    if (MayBuildHere()) {
        CompleteQualityChange();
        return;
    }
    m_builder->Request(m_quality, GetRunningQuality());
}

bool Vavadariri::MayBuildHere() const
{
    if (!m_constructed)
        return true;
    if (m_inProcessCall)
        return false;
    const ElementHost* host = GetHost();
    return !host || !host->IsProcessingRunning();
}

// On the calling thread, in place: the engine running gets the new quality's levels and is set up again.
void Vavadariri::CompleteQualityChange()
{
    const unsigned int quality = m_quality;
    m_builder->Request(quality, quality);
    m_builder->DropReady();
    m_incoming.reset();
    m_fill->Clear();
    m_engine->Configure(quality);
    m_runningQuality.store(quality);
    StartRunning(*m_engine);
}

void Vavadariri::SwapInReadyEngine()
{
    if (m_unretired && !m_builder->Retire(m_unretired))
        return;
    const unsigned int quality = m_quality;
    if (m_incoming && m_incoming->GetConfiguredQuality() != quality) {
        // The quality moved on while the fill was coming in: back to the engine running.
        RetireEngine(m_incoming);
        m_fill->Uncover(0);
        m_builder->Request(quality, GetRunningQuality());
        return;
    }
    if (quality == GetRunningQuality())
        return;
    if (!m_incoming) {
        // A fill still under way lines up with the engine running; one of another delay waits for it.
        if (m_outputInUse && m_fill->IsActive() && m_fill->GetDelay() != GetDelayForQuality(quality))
            return;
        std::unique_ptr<MRDecrackle> ready = m_builder->TakeReady();
        if (!ready)
            return;
        if (ready->GetConfiguredQuality() != quality) {
            RetireEngine(ready);
            m_builder->Request(quality, GetRunningQuality());
            return;
        }
        m_incoming = std::move(ready);
        if (m_outputInUse) {
            m_fill->Cover(GetDelayForQuality(quality), m_residual, GetDelayForQuality(GetRunningQuality()));
            return;
        }
    }
    if (m_outputInUse && m_fill->IsActive() && !m_fill->IsCovered())
        return;
    // The workers may still be on the running engine's last chunk; the builder frees it elsewhere.
    m_engine->CompleteChunk();
    std::swap(m_engine, m_incoming);
    RetireEngine(m_incoming);
    m_runningQuality.store(quality);
    m_builder->Request(quality, quality);
    StartRunning(*m_engine);
    // The new engine is silent for its latency: the fill lasts that long, then fades into it.
    if (m_outputInUse)
        m_fill->Uncover(GetDelayForQuality(quality));
    else
        m_fill->Clear();
}

void Vavadariri::RetireEngine(std::unique_ptr<MRDecrackle>& engine)
{
    if (engine && !m_builder->Retire(engine))
        m_unretired = std::move(engine);
}

void Vavadariri::StartRunning(MRDecrackle& engine)
{
    engine.SetLevelSettings(m_residual, m_strength, m_skew);
    SetProcessingBlockSize(engine.GetHop());
    GetHost()->NotifyLatencyChanged(ElementHost::kProcessingSide);
}

} // namespace DSP
