#include "plugincore/dspset/Global.h"

namespace DSP {

Global::Global(ElementHost* host, std::uint32_t sampleRate, ChannelConfig configuration)
    : ElementDispatcher(host, kElementName, static_cast<float>(sampleRate), configuration, 0, 0, 1)
{
    RegisterBoolParam(kBypassIndex, kBypassName, false, &m_bypass);
    SetKind(kBypassName, ElementParamInfo::kKindTransient);
    GetParamInfo(kBypassName).hostCategory = kBypassHostCategory;
    RegisterBoolParam(kMeterEnableIndex, kMeterEnableName, true, &m_meterEnable);
    SetKind(kMeterEnableName, ElementParamInfo::kKindPreference);
    RegisterBoolParam(kAnimationEnableIndex, kAnimationEnableName, true, &m_animationEnable);
    SetKind(kAnimationEnableName, ElementParamInfo::kKindPreference);
    RegisterBoolParam(kAnimatedFocusEnableIndex, kAnimatedFocusEnableName, true, &m_animatedFocusEnable);
    SetKind(kAnimatedFocusEnableName, ElementParamInfo::kKindPreference);
    RegisterEnumParam(kHistoryDepthIndexIndex, kHistoryDepthIndexName, &kHistoryDepthRange, kHistoryDepthDefault,
                      kHistoryDepthNames, &m_historyDepthIndex);
    SetKind(kHistoryDepthIndexName, ElementParamInfo::kKindPreference);
    RegisterFloatParam(kSelectionFeatheringIndex, kSelectionFeatheringName, &kSelectionFeatheringRange,
                       kSelectionFeatheringDefault, &m_selectionFeathering);
    SetKind(kSelectionFeatheringName, ElementParamInfo::kKindPreference);
    RegisterFloatParam(kDirtyFlagIndex, kDirtyFlagName, &kDirtyFlagRange, 0.0f, &m_dirtyFlag);
    SetKind(kDirtyFlagName, ElementParamInfo::kKindTransient);
    EndRegistration();
}

Global::~Global() = default;

void Global::SetKind(const char* name, std::int32_t kind)
{
    GetParamInfo(name).kind = kind;
}

} // namespace DSP
