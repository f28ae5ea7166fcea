#pragma once

// Preset::PresetMetadataBase / Preset::PresetMetadata: which parameters and elements take part in presets,
// and under which category. The element set makes a new store each time it builds its elements and fills
// it from them: every element names a category, every parameter kept in the state (info kind 0) is filed
// under its element's category, and an element with extra bytes files them under it too. The set owns the
// store. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <map>
#include <set>
#include <utility>

namespace DSP {
class DSPSetBase;
class Element;
} // namespace DSP

namespace Preset {

class PresetMetadataBase
{
public:
    PresetMetadataBase() = default;
    virtual ~PresetMetadataBase() = default;

    PresetMetadataBase(const PresetMetadataBase&) = delete;
    PresetMetadataBase& operator=(const PresetMetadataBase&) = delete;

    virtual const std::set<String>& GetCategories() const = 0;
    virtual checked_value<String> GetParamCategory(const String& elementName, const String& paramName) const = 0;
    virtual bool HasParamCategory(const String& elementName, const String& paramName) const = 0;
    // The category under which the element's extra bytes go into presets.
    virtual checked_value<String> GetElementCategory(const String& elementName) const = 0;
    virtual bool HasElementCategory(const String& elementName) const = 0;
};

class PresetMetadata : public PresetMetadataBase
{
public:
    PresetMetadata() = default;

    // Fills the store from the set's elements, in name order. Once per store, right after construction.
    void InitFromDSPSet(const DSP::DSPSetBase& set);

    const std::set<String>& GetCategories() const override;
    checked_value<String> GetParamCategory(const String& elementName, const String& paramName) const override;
    bool HasParamCategory(const String& elementName, const String& paramName) const override;
    checked_value<String> GetElementCategory(const String& elementName) const override;
    bool HasElementCategory(const String& elementName) const override;

    // Sets (present text) or clears (absent) the metadata text of one parameter or of an element's extra
    // bytes.
    void SetParamText(const String& elementName, const String& paramName, const checked_value<String>& text);
    void SetExtraBytesText(const String& elementName, const checked_value<String>& text);
    checked_value<String> GetParamText(const String& elementName, const String& paramName) const;
    checked_value<String> GetExtraBytesText(const String& elementName) const;

private:
    // Element name, then parameter name.
    using ParamKey = std::pair<String, String>;

    void AddElement(const DSP::Element* element, const String& name);
    void AddElementParams(const DSP::Element& element, const String& name, const String& category);

    std::set<String> m_categoryNames;
    std::set<String> m_overrideCategoryNames;
    std::map<ParamKey, checked_value<String>> m_paramCategories;
    std::map<String, checked_value<String>> m_elementCategories;
    std::map<ParamKey, String> m_paramTexts;
    std::map<String, String> m_extraBytesTexts;
};

} // namespace Preset
