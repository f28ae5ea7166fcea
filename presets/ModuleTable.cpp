#include "presets/ModuleTable.h"

namespace Preset {

namespace {

constexpr std::uint32_t kFamilyMinPluginVersion = 5000;

struct RowText
{
    const char* moduleName;
    const char* presetFileType;
    const char* category;
    bool hasMinVersion;
};

// In row order; the index of a row is its position.
constexpr std::array<RowText, ModuleTable::kRowCount> kRowTexts = {{
    {"Declick", "ZEDelikavoz", "Declicker", true},
    {"Decrackle", "ZEReraruvoz", "Declicker", true},
    {"Interpolate", "ZEIntelopavoz", "Declicker", true},
    {"DenoiserZL", "ZEVoxadenuvoz", "DenoiserZL", true},
    {"DenoiserSpectral", "ZESpectradenuvoz", "Denoiser", true},
    {"Declipper", "ZEKlipavoz", "Declipper", true},
    {"ChannelOps_Azimuth", "ZEChannelOpsAzimuvoz", "ChannelOps", true},
    {"ChannelOps_Mix", "ZEChannelOpsMixavoz", "ChannelOps", true},
    {"ChannelOps_Phase", "ZEChannelOpsPhasovoz", "ChannelOps", true},
    {"ChannelOps_Center", "ZEChannelOpsCentravoz", "ChannelOps", true},
    {"WXGain", "ZEGainavoz", "WXGain", true},
    {"Fade", "ZEFadavoz", "WXGain", true},
    {"Normalize", "ZENormalizavoz", "WXGain", true},
    {"Deconstruct", "ZEDeconstructavoz", "Deconstruct", false},
    {"Dehum", "ZEHumaravoz", "Dehum", false},
    {"Debuzz", "ZEBuzaravoz", "Debuzz", false},
    {"Dehiss", "ZEHisaravoz", "Dehiss", false},
    {"Dereverb", "ZEReveruvoz", "Dereverb", false},
    {"Dewind", "ZEVindaravoz", "Dewind", false},
    {"Deplosive", "ZEPlosavoz", "Deplosive", false},
    {"Desibilant", "ZESibilavoz", "Desibilant", false},
    {"Demouth", "ZEMoutaravoz", "Demouth", false},
    {"Debreath", "ZEBretaravoz", "Debreath", false},
    {"Debleed", "ZEBledaravoz", "Debleed", false},
    {"Dewow", "ZEVovaravoz", "Dewow", false},
    {"Dropout", "ZEDropaluvoz", "Dropout", false},
    {"SpectralRepair", "ZESpektaravoz", "SpectralRepair", false},
    {"DialogueIsolate", "ZEDialoravoz", "DialogueIsolate", false},
    {"AmbienceMatch", "ZEAmbiaravoz", "AmbienceMatch", false},
    {"Equalizer", "ZEEkvalavoz", "Equalizer", false},
    {"Leveler", "ZELevaravoz", "Leveler", false},
    {"Limiter", "ZELimaravoz", "Limiter", false},
    {"Loudness", "ZELudnaravoz", "Loudness", false},
    {"Resampler", "ZEResamavoz", "Resampler", false},
    {"Dither", "ZEDitaravoz", "Dither", false},
    {"Ditherless", "ZENoditavoz", "Dither", false},
}};

ModuleTable::Rows BuildRows()
{
    ModuleTable::Rows rows;
    for (int i = 0; i < ModuleTable::kRowCount; ++i) {
        const RowText& text = kRowTexts[static_cast<std::size_t>(i)];
        ModuleDescriptor& row = rows[static_cast<std::size_t>(i)];
        row.index = i;
        row.moduleName = text.moduleName;
        row.presetFileType = text.presetFileType;
        row.category = text.category;
        if (text.hasMinVersion)
            row.minPluginVersion = kFamilyMinPluginVersion;
    }
    return rows;
}

} // namespace

const ModuleTable::Rows& ModuleTable::GetRows()
{
    static const Rows rows = BuildRows();
    return rows;
}

const ModuleDescriptor& ModuleTable::GetRow(int index)
{
    if (index < 0 || index >= kRowCount)
        index = 0;
    return GetRows()[static_cast<std::size_t>(index)];
}

checked_value<int> FindModuleByPresetFileType(const String& presetFileType)
{
    for (const ModuleDescriptor& row : ModuleTable::GetRows()) {
        if (row.presetFileType == presetFileType)
            return row.index;
    }
    return {};
}

String GetModuleName(int index)
{
    return ModuleTable::GetRow(index).moduleName;
}

String GetModuleCategory(const String& moduleName)
{
    for (const ModuleDescriptor& row : ModuleTable::GetRows()) {
        if (row.moduleName == moduleName)
            return row.category;
    }
    return moduleName;
}

} // namespace Preset
