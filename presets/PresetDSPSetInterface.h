#pragma once

// Preset::PresetDSPInterfaceBase: the interface through which the preset code reaches the DSP elements and
// the preset metadata. Preset::PresetDSPSetInterface is the element set's: its elements are the set's.
// The set makes a new one with every new metadata and owns it. UI thread.

#include "plugincore/dspset/DSPSetBase.h"

namespace Preset {

class PresetMetadataBase;

class PresetDSPInterfaceBase
{
public:
    // metadata: not owned.
    PresetDSPInterfaceBase(PresetMetadataBase* metadata, bool fromDSPSet);
    virtual ~PresetDSPInterfaceBase() = default;

    PresetDSPInterfaceBase(const PresetDSPInterfaceBase&) = delete;
    PresetDSPInterfaceBase& operator=(const PresetDSPInterfaceBase&) = delete;

    // The elements by name, in name order.
    virtual const DSP::DSPSetBase::ElementMap& GetElements() const = 0;
    // The elements the default presets are collected from: all of them unless overridden.
    virtual const DSP::DSPSetBase::ElementMap& GetPresetElements() const { return GetElements(); }

    PresetMetadataBase* GetMetadata() const { return m_metadata; }
    bool IsFromDSPSet() const { return m_fromDSPSet; }

private:
    PresetMetadataBase* m_metadata;
    bool m_fromDSPSet;
};

class PresetDSPSetInterface : public PresetDSPInterfaceBase
{
public:
    // set: not owned; it owns the interface.
    PresetDSPSetInterface(const DSP::DSPSetBase* set, PresetMetadataBase* metadata, bool fromDSPSet);

    const DSP::DSPSetBase::ElementMap& GetElements() const override;

private:
    const DSP::DSPSetBase* m_set;
};

} // namespace Preset
