#include "plugincore/dsp/MeterDelegatesCollection.h"

#include <utility>

namespace DSP::Meter {

MeterDelegatesCollection::MeterDelegatesCollection(Element::MeterTable meters) : m_meters(std::move(meters))
{
}

std::any MeterDelegatesCollection::ValueForKey(const String& key)
{
    return m_meters[key];
}

std::set<String> MeterDelegatesCollection::AllKeys() const
{
    std::set<String> keys;
    for (const auto& [name, value] : m_meters)
        keys.insert(keys.end(), name);
    return keys;
}

} // namespace DSP::Meter
