#include "restoration/ui/dialog/PresetImport.h"

#include "presets/PresetFile.h"

#include "plugincore/PluginDefinition.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/Directory.h"
#include "qvbase/util/File.h"
#include "qvbase/util/SpecialFolders.h"

#include <algorithm>
#include <array>
#include <optional>

namespace UI::Dialog {

namespace {

constexpr const char* kLegacyPresetsFolder = "Vendaro/WX/PluginPresets";
constexpr std::size_t kFileErrorIndex = 2;

using Flags = Util::File::OpenFlags;

// Copies what is left of source into destination; false at the first failing read or write.
bool CopyChunks(Util::File& source, Util::File& destination)
{
    std::array<std::uint8_t, kLegacyCopyChunk> chunk{};
    for (;;) {
        const checked_value<std::uint64_t> left = source.BytesRemaining();
        if (!left.IsPresent())
            return false;
        if (*left == 0)
            return true;
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(*left, kLegacyCopyChunk));
        if (!source.ReadBuffer(chunk.data(), count) || !destination.Write(chunk.data(), count))
            return false;
    }
}

} // namespace

String ImportFailureText(const ::Preset::PresetError& error, const FilePath& file, const String& foreignModule)
{
    if (error.Index() == kFileErrorIndex)
        return String(kUnreadableFileText).Arg(file.ToNativeString());
    if (!foreignModule.IsEmpty())
        return String(kForeignPresetText).Arg(file.GetFileName()).Arg(foreignModule);
    return String(kInvalidPresetFileText).Arg(file.ToNativeString());
}

FilePath LegacyPresetFolder(const PluginDefinition& definition)
{
    const FilePath userFolder = FilePath::AsDirectory(definition.GetDefaultPresetFolder());
    const String lastName = FilePath::GetFileName(userFolder.ToString());
    return Util::GetProgramFilesFolder().AppendDirectory(kLegacyPresetsFolder).AppendDirectory(lastName);
}

bool CopyPresetFile(const FilePath& source, const FilePath& destination)
{
    Util::File from(source);
    if (!from.Open(Flags::Read))
        return false;
    Util::File to(destination);
    if (!to.Open(Flags::Write | Flags::Exclusive))
        return false;
    const bool copied = CopyChunks(from, to);
    const bool closed = static_cast<bool>(to.Close());
    if (copied && closed)
        return true;
    (void)to.Remove();
    return false;
}

std::vector<FilePath> OfferLegacyPresets(Util::ConfigFile& store, const FilePath& legacyFolder,
                                         const std::function<FilePath()>& presetFolder,
                                         const std::function<bool()>& ask)
{
    std::vector<FilePath> copied;
    if (store.GetBool(String(kImportedLegacySetting), false))
        return copied;
    (void)store.SetBool(String(kImportedLegacySetting), true);
    const auto files = Preset::FindPresetFiles(legacyFolder);
    if (!files || files.Value().empty() || !ask())
        return copied;
    std::optional<FilePath> folder;
    for (const FilePath& source : files.Value()) {
        if (!Util::File(source).IsReadable())
            continue;
        if (!folder) {
            folder = presetFolder();
            if (!Util::Directory::Create(*folder, true)) {
                folder.reset();
                continue;
            }
        }
        const FilePath destination = *folder + source.GetFileName();
        if (Util::File(destination).Exists())
            continue;
        if (CopyPresetFile(source, destination))
            copied.push_back(destination);
    }
    return copied;
}

} // namespace UI::Dialog
