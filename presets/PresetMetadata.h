#pragma once

// Preset::PresetMetadataBase / Preset::PresetMetadata: which parameters and elements take part in presets,
// and under which category. The element set makes a new store each time it builds its elements and fills
// it from them: every element has a category (the module table's for its name, else its own name), every
// parameter kept in the state (info kind 0) is filed under its element's category, and an element with
// extra bytes files them under it too. The set owns the store. UI thread.

#include "presets/PresetContents.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace DSP {
class Element;
}

namespace Preset {

// Element name to element, in name order: the element set's map.
using ElementMap = std::map<String, std::shared_ptr<DSP::Element>>;

class PresetMetadataBase
{
public:
    PresetMetadataBase() = default;
    virtual ~PresetMetadataBase() = default;

    PresetMetadataBase(const PresetMetadataBase&) = delete;
    PresetMetadataBase& operator=(const PresetMetadataBase&) = delete;

    // These answer from the tables below.
    virtual const std::set<String>& GetCategories() const { return m_categories; }
    virtual checked_value<String> GetParamCategory(const String& elementName, const String& paramName) const;
    virtual bool HasParamCategory(const String& elementName, const String& paramName) const;
    // The category under which the element's extra bytes go into presets.
    virtual checked_value<String> GetElementCategory(const String& elementName) const;
    virtual bool HasElementCategory(const String& elementName) const;

    // Insert or overwrite.
    void SetParamCategory(const String& elementName, const String& paramName, const checked_value<String>& category);
    void SetElementCategory(const String& elementName, const checked_value<String>& category);

private:
    std::set<String> m_categories;
    std::unordered_map<ElementParamKey, checked_value<String>, ElementParamKeyHash> m_paramCategories;
    std::unordered_map<String, checked_value<String>, NameHash> m_elementCategories;
};

class PresetMetadata : public PresetMetadataBase
{
public:
    PresetMetadata() = default;

    // Fills the store from the set's elements, in name order. Once per store, right after construction.
    template <typename Set>
    void InitFromDSPSet(const Set& set)
    {
        InitFromElements(set.GetElements());
    }
    void InitFromElements(const ElementMap& elements);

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
    void AddElement(const DSP::Element* element, const String& name);
    void AddElementParams(const DSP::Element& element, const String& name, const String& category);

    std::set<String> m_categoryNames;
    std::set<String> m_overrideCategoryNames;
    std::map<ElementParamKey, checked_value<String>> m_paramCategories;
    std::map<String, checked_value<String>> m_elementCategories;
    std::map<ElementParamKey, String> m_paramTexts;
    std::map<String, String> m_extraBytesTexts;
};

} // namespace Preset
