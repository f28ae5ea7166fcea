#include "presets/PresetMetadata.h"

#include "presets/ModuleTable.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"

#include <variant>

namespace Preset {

namespace {

template <typename M, typename K>
checked_value<String> StoredOrAbsent(const M& map, const K& key)
{
    const auto found = map.find(key);
    return found == map.end() ? checked_value<String>() : found->second;
}

} // namespace

checked_value<String> PresetMetadataBase::GetParamCategory(const String& elementName, const String& paramName) const
{
    return StoredOrAbsent(m_paramCategories, ElementParamKey{elementName, paramName});
}

bool PresetMetadataBase::HasParamCategory(const String& elementName, const String& paramName) const
{
    return m_paramCategories.contains(ElementParamKey{elementName, paramName});
}

checked_value<String> PresetMetadataBase::GetElementCategory(const String& elementName) const
{
    return StoredOrAbsent(m_elementCategories, elementName);
}

bool PresetMetadataBase::HasElementCategory(const String& elementName) const
{
    return m_elementCategories.contains(elementName);
}

void PresetMetadataBase::SetParamCategory(const String& elementName, const String& paramName,
                                          const checked_value<String>& category)
{
    m_paramCategories[ElementParamKey{elementName, paramName}] = category;
}

void PresetMetadataBase::SetElementCategory(const String& elementName, const checked_value<String>& category)
{
    m_elementCategories[elementName] = category;
}

void PresetMetadata::InitFromElements(const ElementMap& elements)
{
    const ElementMap held = elements;
    for (const auto& [name, element] : held)
        AddElement(element.get(), name);
}

void PresetMetadata::AddElement(const DSP::Element* element, const String& name)
{
    if (!element)
        return;
    const String category = GetModuleCategory(name);
    m_categoryNames.insert(category);
    if (element->GetExtraBytesSize() != 0)
        m_elementCategories[name] = category;
    AddElementParams(*element, name, category);
}

void PresetMetadata::AddElementParams(const DSP::Element& element, const String& name, const String& category)
{
    for (const auto& [paramName, handle] : element.GetParamMap()) {
        const std::int32_t kind = std::visit([](const auto& param) { return param.GetInfo().kind; }, handle);
        if (kind == DSP::ElementParamInfo::kKindState)
            m_paramCategories[ElementParamKey{name, paramName}] = category;
    }
}

const std::set<String>& PresetMetadata::GetCategories() const
{
    return m_overrideCategoryNames.empty() ? m_categoryNames : m_overrideCategoryNames;
}

checked_value<String> PresetMetadata::GetParamCategory(const String& elementName, const String& paramName) const
{
    return StoredOrAbsent(m_paramCategories, ElementParamKey{elementName, paramName});
}

bool PresetMetadata::HasParamCategory(const String& elementName, const String& paramName) const
{
    return m_paramCategories.contains(ElementParamKey{elementName, paramName});
}

checked_value<String> PresetMetadata::GetElementCategory(const String& elementName) const
{
    return StoredOrAbsent(m_elementCategories, elementName);
}

bool PresetMetadata::HasElementCategory(const String& elementName) const
{
    return m_elementCategories.contains(elementName);
}

namespace {

template <typename Map, typename Key>
void SetOrClear(Map& texts, const Key& key, const checked_value<String>& text)
{
    if (text)
        texts[key] = text.Value();
    else
        texts.erase(key);
}

template <typename Map, typename Key>
checked_value<String> Lookup(const Map& texts, const Key& key)
{
    const auto found = texts.find(key);
    return found == texts.end() ? checked_value<String>() : checked_value<String>(found->second);
}

} // namespace

void PresetMetadata::SetParamText(const String& elementName, const String& paramName, const checked_value<String>& text)
{
    SetOrClear(m_paramTexts, ElementParamKey{elementName, paramName}, text);
}

void PresetMetadata::SetExtraBytesText(const String& elementName, const checked_value<String>& text)
{
    SetOrClear(m_extraBytesTexts, elementName, text);
}

checked_value<String> PresetMetadata::GetParamText(const String& elementName, const String& paramName) const
{
    return Lookup(m_paramTexts, ElementParamKey{elementName, paramName});
}

checked_value<String> PresetMetadata::GetExtraBytesText(const String& elementName) const
{
    return Lookup(m_extraBytesTexts, elementName);
}

} // namespace Preset
