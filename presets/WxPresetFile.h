#pragma once

// Preset::WxPresetFile: the product's preset file object. It writes the product's versions into every
// preset, decides which versions and root names it reads, turns a failed load of a file of another format
// version into a plain message, picks the importer of older presets from its preset-file type and flags
// files that belong to another module of the family. UI thread.

#include "presets/PresetDSPSource.h"
#include "presets/PresetFile.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace Util {
class ConfigFile;
}

namespace Preset {

class WxPresetFile : public PresetFileBase
{
public:
    // The product's own preset files.
    static constexpr const char* kProductFileType = "ZEReraruvoz";
    static constexpr std::uint32_t kProductPluginVersion = 6100;
    static constexpr std::uint32_t kProductPresetVersion = 3;
    static constexpr std::uint32_t kProductLegacyPresetVersion = 2;
    // The lowest "PluginVer" of an older preset that the product still reads.
    static constexpr std::uint32_t kProductLegacyPluginVersion = 5000;
    static constexpr std::uint32_t kPluginBuild = 2340;

    static constexpr const char* kNewerVersionText = "Preset was created in a newer, incompatible version";
    static constexpr const char* kEarlierVersionText = "Preset was created in an earlier, incompatible version";

    // dspSet (the plug-in's element set) may be null; dspSet and config are not owned.
    WxPresetFile(const String& fileType, PresetDSPSource* dspSet, Util::ConfigFile* config, std::uint32_t pluginVersion,
                 std::uint32_t presetVersion, checked_value<std::uint32_t> legacyPresetVersion,
                 checked_value<std::uint32_t> legacyPluginVersion);

    // The object the product's preset dialog makes.
    static std::shared_ptr<WxPresetFile> CreateForProduct(PresetDSPSource* dspSet, Util::ConfigFile* config);

    // Set once a file of another root name failed to read in the current format; never cleared.
    bool IsForeignFileType() const { return m_foreignFileType; }

    PresetDSPInterfaceBase* GetDSPInterface() const override;
    PresetMetadata* GetPresetMetadata() const override;
    PresetResult Load(const FilePath& path) override;
    void RefreshContents() override;
    String GetPresetFileType() const override;
    std::uint32_t GetPluginVersion() const override;
    std::uint32_t GetPluginBuild() const override;
    std::uint32_t GetPresetVersion() const override;
    String GetLegacyName(int number) const override;
    bool IsCategoryRequired(const String& categoryName) const override;
    bool GetElementNames(const String& elementName) const override;
    bool IsCurrentFormat(const tinyxml2::XMLElement& root) override;
    bool IsPresetVersionSupported(checked_value<std::uint32_t> version) const override;
    bool IsPluginVersionSupported(checked_value<std::uint32_t> version) const override;
    bool IsPresetFileType(const String& name) const override;
    String GetLegacyFileType() const override;
    bool IsLegacyPresetVersionSupported(std::uint32_t version) const override;
    int GetLegacyPluginMajorVersion() const override;
    bool IsLegacyPluginVersionSupported(std::uint32_t version) const override;
    Util::ConfigFile* GetConfig() const override;
    void CreateLegacyHandler() override;

    // A failed load of a file from another "PresetVer" becomes a plain message; everything else passes.
    PresetResult CheckVersion(PresetResult result) const;

private:
    String m_fileType;
    PresetDSPSource* m_dspSet;
    Util::ConfigFile* m_config;
    std::uint32_t m_pluginVersion;
    std::uint32_t m_presetVersion;
    checked_value<std::uint32_t> m_legacyPresetVersion;
    checked_value<std::uint32_t> m_legacyPluginVersion;
    bool m_foreignFileType = false;
};

} // namespace Preset
