#pragma once

// DSP::DSPSet: the product's element set. It is made with the element creators the product supplies, one
// per element name, and every Setup builds each element anew through its creator (or changes the format of
// one that can change it in place), then makes a new preset metadata from the elements and a new preset
// interface over the set, releasing the previous ones. Persistent proxies and holders stay across Setups
// (see DSP::DSPSetImpl). Setup runs on the thread that builds or re-initialises the plug-in, with the
// plug-in's processing and UI locks held; everything else on the UI thread.

#include "plugincore/dspset/DSPSetImpl.h"
#include "presets/PresetDSPSetInterface.h"
#include "presets/PresetMetadata.h"

#include "qvbase/util/String.h"

#include <memory>
#include <vector>

namespace DSP {

class DSPSet : public DSPSetImpl
{
public:
    struct ElementCreator
    {
        String name;
        ElementFactory create;
    };

    // host: not owned; may be null. The elements are built in the order of creators.
    DSPSet(ElementHost* host, std::vector<ElementCreator> creators);
    // The elements in reverse creator order, the preset interface, the metadata, then the base.
    ~DSPSet() override;

    void Setup(float sampleRate, ChannelConfig configuration) override;

    // What the last Setup made; null before the first one.
    Preset::PresetMetadata* GetPresetMetadata() override { return m_presetMetadata.get(); }
    const Preset::PresetMetadata* GetPresetMetadata() const override { return m_presetMetadata.get(); }
    Preset::PresetDSPInterfaceBase* GetPresetInterface() override { return m_presetInterface.get(); }

private:
    std::unique_ptr<Preset::PresetMetadata> m_presetMetadata;
    std::unique_ptr<Preset::PresetDSPSetInterface> m_presetInterface;
    std::vector<ElementCreator> m_creators;
    // One per creator: the element the last Setup made or kept under its name.
    std::vector<std::shared_ptr<Element>> m_members;
};

} // namespace DSP
