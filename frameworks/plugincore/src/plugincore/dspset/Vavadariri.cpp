#include "plugincore/dspset/Vavadariri.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "plugincore/dsp/ElementHost.h"

namespace DSP {

Vavadariri::Vavadariri(ElementHost* host, float sampleRate, ChannelConfig configuration, bool qualityFlag,
                       bool elementFlag)
    : ElementDispatcher(host, kElementName, sampleRate, configuration, 0, 0, 1), m_elementFlag(elementFlag)
{
    m_engine = std::make_unique<MRDecrackle>(host->GetTaskQueue());
    m_engine->Init(GetChannelCount(), GetSampleRate(), host->GetMaxBlockSize());

    RegisterFloatParam(kStrengthIndex, kStrengthName, &kStrengthRange, kStrengthDefault, &m_strength,
                       &Vavadariri::OnStrengthChanged);
    RegisterFloatParam(kSkewIndex, kSkewName, &kSkewRange, kSkewDefault, &m_skew, &Vavadariri::OnSkewChanged);
    RegisterBoolParam(kResidualIndex, kResidualName, false, &m_residual, &Vavadariri::OnResidualChanged);
    RegisterEnumParam(kQualityIndex, kQualityName, &kQualityRange, qualityFlag ? kQualityLow : kQualityMedium,
                      kQualityNames, &m_quality, &Vavadariri::OnQualityChanged);
    EndRegistration();
}

Vavadariri::~Vavadariri()
{
    m_engine.reset();
}

std::uint32_t Vavadariri::GetDelayForQuality(unsigned int quality) const
{
    const float rate = GetSampleRate();
    return Decrackle::GetDelaySamples(rate, quality) + Decrackle::GetHopSize(rate, quality) - 1;
}

std::uint32_t Vavadariri::GetDelaySamples(std::uint32_t side) const
{
    return GetDelayForQuality(GetDispatchedUnsigned(static_cast<std::int32_t>(side), kQualityIndex));
}

std::uint32_t Vavadariri::GetMaxDelaySamples() const
{
    return GetDelayForQuality(kQualityHigh);
}

void Vavadariri::OnReset()
{
    m_engine->Reset();
}

void Vavadariri::ProcessAudio(std::uint32_t frames, float** inputs, float**)
{
    m_engine->Process(inputs, frames, inputs, 0, 0);
}

bool Vavadariri::ProcessSelection(SelectionJob& job)
{
    return ElementDispatcher::ProcessSelection(job);
}

void Vavadariri::OnStrengthChanged(float)
{
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetStrength(m_strength * Decrackle::kStrengthFactor);
}

void Vavadariri::OnSkewChanged(float)
{
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetSkew(m_skew * Decrackle::kSkewFactor);
}

void Vavadariri::OnResidualChanged(bool)
{
    for (const std::shared_ptr<Decrackle>& level : m_engine->GetLevels())
        level->SetResidualOnly(m_residual);
}

void Vavadariri::OnQualityChanged(unsigned int)
{
    m_engine->Configure(m_quality);
    m_engine->SetLevelSettings(m_residual, m_strength, m_skew);
    SetProcessingBlockSize(m_engine->GetHop());
    GetHost()->NotifyLatencyChanged(ElementHost::kProcessingSide);
}

} // namespace DSP
