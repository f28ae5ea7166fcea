#include "plugincore/dspset/PresetDSPSetInterface.h"

namespace Preset {

PresetDSPInterfaceBase::PresetDSPInterfaceBase(PresetMetadataBase* metadata, bool fromDSPSet)
    : m_metadata(metadata), m_fromDSPSet(fromDSPSet)
{
}

PresetDSPSetInterface::PresetDSPSetInterface(const DSP::DSPSetBase* set, PresetMetadataBase* metadata,
                                             bool fromDSPSet)
    : PresetDSPInterfaceBase(metadata, fromDSPSet), m_set(set)
{
}

const DSP::DSPSetBase::ElementMap& PresetDSPSetInterface::GetElements() const
{
    return m_set->GetElements();
}

} // namespace Preset
