#include "plugincore/dsp/MeterSet.h"

#include "plugincore/dsp/Element.h"

namespace DSP::Meter {

std::any MeterSet::ValueForKey(const String& key)
{
    const auto found = m_collections.find(key);
    if (found == m_collections.end())
        return {};
    return std::any(static_cast<Controller::KeyValueCoding*>(found->second.get()));
}

std::set<String> MeterSet::AllKeys() const
{
    std::set<String> keys;
    for (const auto& [name, collection] : m_collections)
        keys.insert(keys.end(), name);
    return keys;
}

void MeterSet::AddElement(const Element& element)
{
    m_collections[element.GetName()] = std::make_shared<MeterDelegatesCollection>(element.GetMeters());
}

} // namespace DSP::Meter
