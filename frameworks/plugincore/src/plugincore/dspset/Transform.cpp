#include "plugincore/dspset/Transform.h"

#include "plugincore/dspset/TransformOwner.h"

#include "qvbase/util/EmbeddedResources.h"

namespace DSP {

Transform::Transform(TransformOwner* owner)
    : TransformBase(owner),
      m_dspSet(std::make_unique<ProductDSPSet>(owner->GetElementHost())),
      m_paramSet(std::make_unique<ParamSetImpl>())
{
    SetStreamFormat(owner->GetSampleRate(), owner->GetChannelConfig());
}

Transform::~Transform()
{
    m_paramSet.reset();
    m_dspSet.reset();
}

void Transform::Initialize(float sampleRate, ChannelConfig configuration)
{
    m_dspSet->Setup(sampleRate, configuration);
    const Util::EmbeddedResources::FileData table =
        Util::EmbeddedResources::Instance().GetFile(kAutomatableParamListName);
    m_paramSet->Build(*m_dspSet, table.data, table.size);
    UpdateLatencyCompensation(sampleRate, configuration);
}

void Transform::Process(std::uint32_t frames, float** buffers)
{
    Global* global = m_dspSet->GetGlobal();
    if (global)
        global->Process(0, nullptr);
    const bool bypass = global && global->GetDispatchedBool(Element::kProcessingSide, Global::kBypassIndex);
    Vavadariri* decrackle = m_dspSet->GetDecrackle();
    if (decrackle)
        decrackle->SetOutputInUse(!bypass);
    ProcessLatencyPath(frames, buffers, bypass);
    if (bypass)
        return;
    if (decrackle)
        decrackle->Process(frames, buffers);
    MixBypassExit(frames, buffers);
}

} // namespace DSP
