#include "plugincore/dspset/ProductDSPSet.h"

#include "dsp/decrackle/EngineRegionTools.h"

#include <cstdint>
#include <vector>

namespace DSP {

namespace {

// Elements live in a host: without one the set builds none.
std::vector<DSPSet::ElementCreator> ProductCreators()
{
    return {
        {Global::kElementName,
         [](ElementHost* host, float sampleRate, ChannelConfig configuration) -> std::shared_ptr<Element> {
             if (!host)
                 return nullptr;
             return std::make_shared<Global>(host, static_cast<std::uint32_t>(sampleRate), configuration);
         }},
        {Vavadariri::kElementName,
         [](ElementHost* host, float sampleRate, ChannelConfig configuration) -> std::shared_ptr<Element> {
             if (!host)
                 return nullptr;
             return std::make_shared<Vavadariri>(host, sampleRate, configuration, ProductDSPSet::kQualityFlag,
                                                 ProductDSPSet::kElementFlag);
         }},
    };
}

} // namespace

ProductDSPSet::ProductDSPSet(ElementHost* host) : DSPSet(host, ProductCreators())
{
    // The elements' offline band and spectral modes use the engine's crossover and filter bank.
    EngineRegionTools::Install();
}

ProductDSPSet::~ProductDSPSet()
{
    m_decrackle.reset();
    m_global.reset();
}

void ProductDSPSet::Setup(float sampleRate, ChannelConfig configuration)
{
    DSPSet::Setup(sampleRate, configuration);
    m_global = std::dynamic_pointer_cast<Global>(GetElement(Global::kElementName));
    m_decrackle = std::dynamic_pointer_cast<Vavadariri>(GetElement(Vavadariri::kElementName));
}

} // namespace DSP
