#include "presets/WxPresetFile.h"

#include "presets/LegacyPresetHandlers.h"
#include "presets/ModuleTable.h"
#include "presets/PresetDSPSetInterface.h"

#include "qvbase/util/ConfigFile.h"

#include <tinyxml2.h>

#include <array>

namespace Preset {

namespace {

constexpr std::uint32_t kVersionsPerMajor = 1000;
// Files of these major versions are read by any later plug-in; all others only by the same major version.
constexpr std::uint32_t kFirstOpenMajor = 3;
constexpr std::uint32_t kLastOpenMajor = 5;

constexpr std::array<const char*, 8> kElementsWithoutPresetNames = {
    "Gain",     "Global", "InputLevel", "OutputLevel", "DenoiserOption", "DenoiserZLOption", "SpectralRepairStreamer",
    "Histogram"};

constexpr std::array<const char*, 4> kCombinedDeclickNames = {"Global", "InputGain", "OutputGain", "Declick"};
constexpr std::array<const char*, 4> kDeclipperNames = {"Histogram", "InputGain", "OutputGain", "Declipper"};
constexpr const char* kUnknownName = "Unknown";

const String& FileTypeOfRow(int row)
{
    return ModuleTable::GetRow(row).presetFileType;
}

bool Contains(const String& text, const String& part)
{
    return text.Find(part.CStr() ? part.CStr() : "", 0, false).IsPresent();
}

bool ContainsAny(const String& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (Contains(text, part))
            return true;
    }
    return false;
}

AcceptedRoots CombinedRoots()
{
    return {ModuleTable::kCombinedChannelOpsRoot, ModuleTable::kCombinedGainRoot, ModuleTable::kCombinedDeclickRoot};
}

std::unique_ptr<LegacyPresetFileHandlerBase> MakeLegacyHandler(PresetFileBase& file, const String& fileType)
{
    if (Contains(fileType, "ChannelOps"))
        return std::make_unique<LegacyPreset_ChannelOpsHandler>(file, CombinedRoots());
    if (Contains(fileType, FileTypeOfRow(ModuleTable::kDeclickRow)) ||
        Contains(fileType, WxPresetFile::kProductFileType) ||
        Contains(fileType, FileTypeOfRow(ModuleTable::kInterpolateRow)))
        return std::make_unique<LegacyPreset_DeclickerHandler>(file, CombinedRoots());
    if (fileType.EndsWith(FileTypeOfRow(ModuleTable::kSpectralDenoiserRow), false))
        return std::make_unique<LegacyPreset_DenoiserHandler>(file, CombinedRoots());
    if (ContainsAny(fileType, {"Gain", "Fade", "Normalize"}))
        return std::make_unique<LegacyPreset_WXGainHandler>(file, CombinedRoots());
    if (ContainsAny(fileType, {"Deconstruct", "AdditiveDecomposition"}))
        return std::make_unique<LegacyPreset_DeconstructHandler>(file, CombinedRoots());
    if (fileType == FileTypeOfRow(ModuleTable::kVoiceDenoiserRow))
        return std::make_unique<LegacyPreset_VoiceDenoiserHandler>(file, CombinedRoots());
    return std::make_unique<LegacyPresetFileHandlerBase>(file);
}

template <std::size_t N>
String NameAt(const std::array<const char*, N>& names, int number)
{
    if (number < 0 || static_cast<std::size_t>(number) >= N)
        return kUnknownName;
    return names[static_cast<std::size_t>(number)];
}

} // namespace

WxPresetFile::WxPresetFile(const String& fileType, PresetDSPSource* dspSet, Util::ConfigFile* config,
                           std::uint32_t pluginVersion, std::uint32_t presetVersion,
                           checked_value<std::uint32_t> legacyPresetVersion,
                           checked_value<std::uint32_t> legacyPluginVersion)
    : m_fileType(fileType),
      m_dspSet(dspSet),
      m_config(config),
      m_pluginVersion(pluginVersion),
      m_presetVersion(presetVersion),
      m_legacyPresetVersion(legacyPresetVersion),
      m_legacyPluginVersion(legacyPluginVersion)
{
    ReadVerbosePresetFlag();
}

std::shared_ptr<WxPresetFile> WxPresetFile::CreateForProduct(PresetDSPSource* dspSet, Util::ConfigFile* config)
{
    return std::make_shared<WxPresetFile>(kProductFileType, dspSet, config, kProductPluginVersion,
                                          kProductPresetVersion, kProductLegacyPresetVersion,
                                          kProductLegacyPluginVersion);
}

PresetDSPInterfaceBase* WxPresetFile::GetDSPInterface() const
{
    return m_dspSet ? m_dspSet->GetPresetInterface() : nullptr;
}

PresetMetadata* WxPresetFile::GetPresetMetadata() const
{
    return m_dspSet ? m_dspSet->GetPresetMetadata() : nullptr;
}

PresetResult WxPresetFile::Load(const FilePath& path)
{
    return CheckVersion(PresetFileBase::Load(path));
}

void WxPresetFile::RefreshContents()
{
    const checked_value<int> row = FindModuleByPresetFileType(m_fileType);
    PresetDSPInterfaceBase* dsp = GetDSPInterface();
    if (!row || !dsp)
        return;
    const ModuleDescriptor& module = ModuleTable::GetRow(*row);
    GetContents() = dsp->GetDefaultPresetFor(module.category, module.moduleName);
}

String WxPresetFile::GetPresetFileType() const
{
    return m_fileType;
}

std::uint32_t WxPresetFile::GetPluginVersion() const
{
    return m_pluginVersion;
}

std::uint32_t WxPresetFile::GetPluginBuild() const
{
    return kPluginBuild;
}

std::uint32_t WxPresetFile::GetPresetVersion() const
{
    return m_presetVersion;
}

String WxPresetFile::GetLegacyName(int number) const
{
    if (m_fileType == ModuleTable::kCombinedDeclickRoot)
        return NameAt(kCombinedDeclickNames, number);
    if (m_fileType == FileTypeOfRow(ModuleTable::kDeclipperRow))
        return NameAt(kDeclipperNames, number);
    return String("");
}

bool WxPresetFile::IsCategoryRequired(const String& categoryName) const
{
    return categoryName == m_fileType;
}

bool WxPresetFile::GetElementNames(const String& elementName) const
{
    for (const char* name : kElementsWithoutPresetNames) {
        if (elementName == name)
            return false;
    }
    return true;
}

bool WxPresetFile::IsCurrentFormat(const tinyxml2::XMLElement& root)
{
    const bool current = PresetFileBase::IsCurrentFormat(root);
    if (!current && !IsPresetFileType(String(root.Name())))
        m_foreignFileType = true;
    return current;
}

bool WxPresetFile::IsPresetVersionSupported(checked_value<std::uint32_t> version) const
{
    return version && *version == m_presetVersion;
}

bool WxPresetFile::IsPluginVersionSupported(checked_value<std::uint32_t> version) const
{
    if (!version || *version < kVersionsPerMajor)
        return false;
    const std::uint32_t major = *version / kVersionsPerMajor;
    const std::uint32_t own = m_pluginVersion / kVersionsPerMajor;
    if (major >= kFirstOpenMajor && major <= kLastOpenMajor)
        return own >= major;
    return own == major;
}

bool WxPresetFile::IsPresetFileType(const String& name) const
{
    return name == m_fileType;
}

String WxPresetFile::GetLegacyFileType() const
{
    return m_legacyPresetVersion ? m_fileType : String("");
}

bool WxPresetFile::IsLegacyPresetVersionSupported(std::uint32_t version) const
{
    return m_legacyPresetVersion && *m_legacyPresetVersion == version;
}

int WxPresetFile::GetLegacyPluginMajorVersion() const
{
    return static_cast<int>(m_legacyPluginVersion.Value());
}

bool WxPresetFile::IsLegacyPluginVersionSupported(std::uint32_t version) const
{
    const ModuleDescriptor& voiceDenoiser = ModuleTable::GetRow(ModuleTable::kVoiceDenoiserRow);
    if (m_fileType == voiceDenoiser.presetFileType)
        return version >= voiceDenoiser.minPluginVersion.Value();
    // The older plug-in version is the lowest version whose presets are still read.
    return m_legacyPluginVersion && version >= *m_legacyPluginVersion;
}

Util::ConfigFile* WxPresetFile::GetConfig() const
{
    return m_config;
}

void WxPresetFile::CreateLegacyHandler()
{
    SetLegacyHandler(MakeLegacyHandler(*this, m_fileType));
}

PresetResult WxPresetFile::CheckVersion(PresetResult result) const
{
    if (result || !result.GetError().Holds<ParseError>())
        return result;
    const checked_value<std::uint32_t> read = GetReadPresetVersion();
    if (!read || *read == m_presetVersion)
        return result;
    return PresetError(ParseError(*read > m_presetVersion ? kNewerVersionText : kEarlierVersionText));
}

} // namespace Preset
