#pragma once

// What the preset manager does to bring presets in from elsewhere, apart from its windows: the message
// for a preset file that cannot be imported, and the one-time copy of the previous product generation's
// preset files into the preset folder. UI thread.

#include "presets/PresetError.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <vector>

class PluginDefinition;

namespace Util {
class ConfigFile;
}

namespace UI::Dialog {

inline constexpr const char* kImportFailedTitle = "Preset Import Failed";
inline constexpr const char* kUnreadableFileText = "The file %1 cannot be read.";
inline constexpr const char* kForeignPresetText =
    "The file \"%1\" is a preset for %2, and cannot be used in this plugin.";
inline constexpr const char* kInvalidPresetFileText = "The file %1 is not a valid preset file.";

inline constexpr const char* kImportedLegacySetting = "PresetImportedLegacy";
inline constexpr const char* kLegacyFoundTitle = "WX 1 Presets Found";
inline constexpr const char* kLegacyFoundText =
    "WX has located presets from a previous version.  Would you like to import them?";
inline constexpr std::uint32_t kLegacyCopyChunk = 4096;

// The text shown when reading the chosen file failed. foreignModule: the module name another plug-in
// wrote into the file, empty when the file is not another plug-in's.
String ImportFailureText(const ::Preset::PresetError& error, const FilePath& file, const String& foreignModule);

// Where the previous generation installed its presets: "Vendaro/WX/PluginPresets/" in the add-on software
// folder, then the last folder name of the definition's user preset folder.
FilePath LegacyPresetFolder(const PluginDefinition& definition);

// Copies source into destination, which must not exist yet, in chunks of at most 4096 bytes. Stops at
// the first failing read or write and then deletes the partial copy. False when nothing was copied.
bool CopyPresetFile(const FilePath& source, const FilePath& destination);

// The once-per-store offer: does nothing when "PresetImportedLegacy" is set, else sets it first, lists the
// legacy folder and, when it holds presets and ask answers yes, copies every file that the preset folder
// (presetFolder, asked for once the first file opened) does not hold yet. Answers the files copied.
std::vector<FilePath> OfferLegacyPresets(Util::ConfigFile& store, const FilePath& legacyFolder,
                                         const std::function<FilePath()>& presetFolder,
                                         const std::function<bool()>& ask);

} // namespace UI::Dialog
