#pragma once

// Preset::PresetDSPInterfaceBase: the bridge between preset contents and the live DSP elements. It
// collects contents from the elements (at their registration defaults or with the values the editor
// shows), merges one contents into another and applies contents back to the elements, filing every
// entry under the category the metadata gives it. Preset::PresetDSPSetInterface is the element set's:
// its elements are the set's. The set makes a new one with every new metadata and owns it. UI thread.

#include "presets/PresetContents.h"
#include "presets/PresetMetadata.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <functional>

namespace Preset {

class PresetDSPInterfaceBase
{
public:
    // Merge modes: values only, values filtered by and extra bytes taken from the source's categories,
    // values filtered by and extra bytes kept to the destination's categories.
    static constexpr int kMergeValues = 0;
    static constexpr int kMergeSourceCategories = 1;
    static constexpr int kMergeDestinationCategories = 2;

    // metadata: not owned.
    PresetDSPInterfaceBase(PresetMetadataBase* metadata, bool fromDSPSet);
    virtual ~PresetDSPInterfaceBase() = default;

    PresetDSPInterfaceBase(const PresetDSPInterfaceBase&) = delete;
    PresetDSPInterfaceBase& operator=(const PresetDSPInterfaceBase&) = delete;

    // The elements by name, in name order.
    virtual const ElementMap& GetElements() const = 0;
    // The elements the default presets are collected from: all of them unless overridden.
    virtual const ElementMap& GetPresetElements() const { return GetElements(); }
    // Called first by ApplyPreset.
    virtual void OnApplyPreset(const PresetContents&) {}

    // Every preset parameter at its registration default, the default extra bytes, every category enabled.
    PresetContents GetDefaultPreset();
    // The same for the one element of that name; only the given category enabled.
    PresetContents GetDefaultPresetFor(const String& category, const String& elementName);
    // The values the editor shows (of the named element only when a name is given); when a category is
    // given, every other category is disabled.
    PresetContents GetCurrentPreset(const checked_value<String>& category = {},
                                    const checked_value<String>& elementName = {});
    // Writes the values from the UI side (the dispatcher clamps them) and the enabled extra bytes, every
    // element inside its update bracket.
    void ApplyPreset(const PresetContents& contents);
    // Copies values (and, by mode, extra bytes) of source into the entries destination already has.
    static void MergePreset(const PresetContents& source, PresetContents& destination, int mode);

    // element when not null, else the element of that name, else null.
    DSP::Element* FindElement(const String& name, DSP::Element* element) const;
    // The element's default extra bytes (prepared first); empty when it has none.
    static std::vector<std::uint8_t> GetDefaultExtraBytes(DSP::Element& element);
    // Fills the empty contents with an entry of value 0 for every preset parameter and zeroed extra bytes.
    void CollectPreset(PresetContents& contents, const PresetSelector& selector) const;

    PresetMetadataBase* GetMetadata() const { return m_metadata; }
    bool IsFromDSPSet() const { return m_fromDSPSet; }

private:
    PresetContents CollectDefaults(const PresetSelector& selector);

    PresetMetadataBase* m_metadata;
    bool m_fromDSPSet;
};

class PresetDSPSetInterface : public PresetDSPInterfaceBase
{
public:
    // set: anything that answers its element map; not owned, it owns the interface.
    template <typename Set>
    PresetDSPSetInterface(const Set* set, PresetMetadataBase* metadata, bool fromDSPSet)
        : PresetDSPInterfaceBase(metadata, fromDSPSet),
          m_elements([set]() -> const ElementMap& { return set->GetElements(); })
    {
    }

    const ElementMap& GetElements() const override { return m_elements(); }

private:
    std::function<const ElementMap&()> m_elements;
};

} // namespace Preset
