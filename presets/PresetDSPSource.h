#pragma once

// Preset::PresetDSPSource: what a preset file object reaches the DSP through, the preset interface and
// the metadata of the element set. The element set (DSP::DSPSetBase) is one; the presets know only this
// side of it. UI thread.

namespace Preset {

class PresetDSPInterfaceBase;
class PresetMetadata;

class PresetDSPSource
{
public:
    PresetDSPSource() = default;
    virtual ~PresetDSPSource() = default;

    PresetDSPSource(const PresetDSPSource&) = delete;
    PresetDSPSource& operator=(const PresetDSPSource&) = delete;

    // Null here; the product's set answers what its last Setup made (not owned by the caller).
    virtual PresetMetadata* GetPresetMetadata() { return nullptr; }
    virtual const PresetMetadata* GetPresetMetadata() const { return nullptr; }
    virtual PresetDSPInterfaceBase* GetPresetInterface() { return nullptr; }
    PresetDSPInterfaceBase* GetPresetDSPInterface() { return GetPresetInterface(); }
};

} // namespace Preset
