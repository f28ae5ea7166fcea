#include "plugincore/dspset/DSPSet.h"

#include "plugincore/dsp/Element.h"

#include <utility>

namespace DSP {

DSPSet::DSPSet(ElementHost* host, std::vector<ElementCreator> creators)
    : DSPSetImpl(host), m_creators(std::move(creators)), m_members(m_creators.size())
{
}

DSPSet::~DSPSet()
{
    while (!m_members.empty())
        m_members.pop_back();
    m_presetInterface.reset();
    m_presetMetadata.reset();
}

void DSPSet::Setup(float sampleRate, ChannelConfig configuration)
{
    for (std::size_t i = 0; i < m_creators.size(); ++i)
        CreateElement(m_creators[i].name, m_members[i], sampleRate, configuration, m_creators[i].create);

    auto metadata = std::make_unique<Preset::PresetMetadata>();
    metadata->InitFromDSPSet(*this);
    m_presetMetadata = std::move(metadata);
    m_presetInterface = std::make_unique<Preset::PresetDSPSetInterface>(this, m_presetMetadata.get(), true);
}

} // namespace DSP
