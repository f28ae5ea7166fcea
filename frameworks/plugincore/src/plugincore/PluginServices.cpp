// The instance's small services for the editor, its dialogs and the undo history: the plug-in's folders
// and files, its help, its language and version texts, editor mouse events offered to the host, and the
// history delegate's view of the state.

#include "plugincore/Plugin.h"

#include "plugincore/PluginDefinition.h"

#include "plugincore/dspset/ParamSetImpl.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/Directory.h"
#include "qvbase/util/File.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/SpecialFolders.h"
#include "qvbase/util/Translator.h"

namespace {

constexpr const char* kFolderSeparator = "/";
constexpr const char* kProductPlaceholder = "%2";
constexpr const char* kLanguagePlaceholder = "%LANGUAGE";
constexpr const char* kVersionPattern = "v%1.%2";
constexpr const char* kHistoryFilePattern = "Qv%1";
constexpr const char* kHistoryFileExtension = ".hst";
constexpr const char* kSessionSeparator = "-";
constexpr std::int32_t kNoSessionInName = 0;

using Type = UI::MouseEventType;
namespace Flags = UI::MouseFlags;

bool IsOffered(Type type, std::uint32_t modifiers)
{
    switch (type) {
    case Type::LeftDown:
    case Type::LeftUp:
    case Type::RightDown:
    case Type::RightUp:
        return true;
    case Type::Move:
        return (modifiers & (Flags::kLeftButton | Flags::kRightButton)) != 0;
    default:
        return false;
    }
}

std::uint32_t EventClass(Type type)
{
    switch (type) {
    case Type::LeftUp:
    case Type::RightUp:
        return 2;
    case Type::Move:
        return 1;
    default:
        return 0;
    }
}

std::uint32_t EventValue(Type type, std::uint32_t modifiers)
{
    if (type == Type::Move)
        return (modifiers & Flags::kLeftButton) == 0 ? 1 : 0;
    return static_cast<std::int32_t>(type) > static_cast<std::int32_t>(Type::LeftUp) ? 1 : 0;
}

} // namespace

// --- Folders and files -------------------------------------------------------------------------------------

FilePath Plugin::GetApplicationDataFolder() const
{
    const PluginDefinition& definition = GetDefinition();
    // Joined, not filled in: a '%' in the user's folder must stay as it is.
    const FilePath folder = FilePath::AsDirectory(Util::GetAppDataFolder().ToNative() + definition.GetMakerName() +
                                                  kFolderSeparator + definition.GetShortName());
    if (!Util::Directory::Exists(folder))
        (void)Util::Directory::Create(folder, true);
    return folder;
}

FilePath Plugin::GetPresetFolder() const
{
    const FilePath fallback = GetApplicationDataFolder().AppendDirectory(kGlobalPresetsFolderName);
    const String fallbackText = fallback.ToNative();
    const String text = m_settings ? m_settings->GetString(kPresetFolderSetting, fallbackText) : fallbackText;
    const FilePath folder = FilePath::AsDirectory(text);
    if (folder.IsNull())
        return fallback;
    if (Util::Directory::Exists(folder) || Util::Directory::Create(folder, true))
        return FilePath::AsDirectory(folder.ToNative());
    return fallback;
}

void Plugin::SetPresetFolder(const String& folder)
{
    if (m_settings)
        (void)m_settings->SetString(kPresetFolderSetting, folder);
}

FilePath Plugin::GetHelpFilePath() const
{
    const PluginDefinition& definition = GetDefinition();
    const String wholePath = definition.GetInstallPath();
    if (!wholePath.IsEmpty())
        return FilePath(wholePath);
    String relative = definition.GetHelpFileName();
    if (relative.IsEmpty())
        return FilePath();
    relative = relative.ReplaceAll(kLanguagePlaceholder, GetLanguageCode());
    const String defaultInstall = Util::GetProgramFilesFolder().ToNativeString() + kFolderSeparator +
                                  definition.GetMakerName() + kFolderSeparator + definition.GetShortName();
    const String install = m_settings ? m_settings->GetString(kInstallPathValueName, defaultInstall) : defaultInstall;
    return FilePath::AsDirectory(install) + relative;
}

bool Plugin::OpenHelpFile(checked_value<std::int32_t> contextId, std::uint32_t count,
                          const Util::HelpContextEntry* entries)
{
    const FilePath path = GetHelpFilePath();
    if (!path.IsNull() && Util::File(path).Exists())
        return Util::OpenHelpFile(path, contextId, count, entries);
    if (const std::uint64_t window = GetEditorNativeWindow()) {
        // The product name goes in first, so that a '%' in the path is not taken for a placeholder.
        const String text = String(kHelpNotFoundText)
                                .ReplaceAll(kProductPlaceholder, GetDefinition().GetProductName())
                                .Arg(path.ToNativeString());
        UI::ShowMessageBox(window, kHelpNotFoundTitle, text, false,
                           static_cast<std::uint32_t>(UI::MessageBoxIcon::Error));
    }
    return false;
}

String Plugin::GetHistoryFilePath()
{
    const PluginDefinition& definition = GetDefinition();
    return (GetApplicationDataFolder() +
            MakeHistoryFileName(definition.GetShortName(), definition.GetSessionUUIDMode(), m_sessionId))
        .ToNativeString();
}

String Plugin::MakeHistoryFileName(const String& shortName, std::int32_t sessionMode, const Util::Uuid& session)
{
    String name = String(kHistoryFilePattern).Arg(shortName);
    if (sessionMode != kNoSessionInName)
        name += String(kSessionSeparator) + Util::Uuid::ToString(session);
    return name + kHistoryFileExtension;
}

// --- Language and version -----------------------------------------------------------------------------------

String Plugin::GetLanguageCode() const
{
    const String code =
        m_settings ? m_settings->GetString(kLanguageValueName, kDefaultLanguageCode) : String(kDefaultLanguageCode);
    return Language::GetLanguageIndex(code) == Language::kOtherLanguage ? String(kDefaultLanguageCode) : code;
}

String Plugin::GetVersionString(bool multiLine) const
{
    const PluginDefinition& definition = GetDefinition();
    return String(kVersionPattern).Arg(definition.GetVersionText()).Arg(definition.GetRevisionNumber()) +
           (multiLine ? "\n" : ".") + kPlatformName + "." + GetHostFormatName();
}

// --- Editor mouse events offered to the host -----------------------------------------------------------------

bool Plugin::OfferControlEventToHost(UI::MouseEventType type, std::uint32_t modifiers,
                                     std::span<const ParamControl> controls)
{
    if (!IsOffered(type, modifiers))
        return false;
    const DSP::ParamSetImpl* params = GetParamSet();
    if (!params)
        return false;
    HostControlEventBlock event{};
    for (const ParamControl& control : controls) {
        if (event.paramIndexCount == HostControlEventBlock::kMaxParamIndices)
            break;
        if (const checked_value<std::uint32_t> index = params->FindParamIndex(control.element, control.paramName))
            event.paramIndices[event.paramIndexCount++] = *index;
    }
    if (event.paramIndexCount == 0)
        return false;
    event.eventClass = EventClass(type);
    event.value4 = EventValue(type, modifiers);
    event.modifier10 = modifiers & Flags::kShift;
    event.modifier8 = modifiers & Flags::kControl;
    event.modifier40 = modifiers & Flags::kAlt;
    event.modifier20 = modifiers & Flags::kSystem;
    return SendControlEvent(event);
}

// --- The undo history's view of the instance -------------------------------------------------------------

std::uint32_t Plugin::GetStateChunkSize()
{
    return SaveStateChunk();
}

std::uint32_t Plugin::GetSnapshotSize()
{
    return GetSnapshotChunkSize();
}

std::uint32_t Plugin::GetStateVersion()
{
    return GetDefinition().GetStateVersion();
}

bool Plugin::GetStateChunk(std::uint32_t size, std::uint8_t* buffer)
{
    return WriteStateChunk(size, buffer);
}

bool Plugin::GetSnapshot(std::uint32_t size, std::uint8_t* buffer)
{
    return WriteSnapshotChunk(size, buffer);
}

std::uint32_t Plugin::GetChunkLength(std::span<const std::uint8_t> record)
{
    // History records are at most 1e9 bytes.
    std::vector<std::uint8_t> text;
    return InflateChunk(static_cast<std::uint32_t>(record.size()), record.data(), text);
}
