#include "restoration/ui/dialog/PresetDialog.h"

#include "restoration/ui/dialog/PresetImport.h"
#include "restoration/ui/dialog/PresetNames.h"

#include "presets/PresetDSPSetInterface.h"
#include "presets/WxPresetFile.h"

#include "plugincore/Plugin.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "Canvas/UI/TestAutomation.h"
#include "ui/controls/ButtonGroup.h"
#include "ui/controls/Text.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/EditBox.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PopoverBackground.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/RadioButton.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/Directory.h"
#include "qvbase/util/File.h"
#include "qvbase/util/MessageBox.h"

#include <algorithm>
#include <tuple>

namespace UI::Dialog {

namespace {

using PresetFile = ::Preset::WxPresetFile;
using ::Preset::PresetFileBase;

constexpr const char* kBackgroundName = "Presets Popover Background";
constexpr const char* kSortLabelColor = "LabelTextColor";
constexpr std::uint32_t kQuestionIcon = 3;
constexpr std::uint32_t kNoIcon = 0;
constexpr std::uint32_t kWarningIcon = 2;
constexpr int kReadMode = 1;
constexpr DefaultFont kActiveRowFont = static_cast<DefaultFont>(9);
constexpr DefaultFont kRowFont = static_cast<DefaultFont>(0);

struct ButtonTexts
{
    const char* name;
    const char* caption;
    const char* toolTip;
};

constexpr ButtonTexts kAdd{"Add Button", "Add", "Add a preset with the current settings"};
constexpr ButtonTexts kRemove{"Remove Button", "Remove", "Remove the selected preset"};
constexpr ButtonTexts kUpdate{"Update Button", "Update", "Update the selected preset to match the current settings"};
constexpr ButtonTexts kFolder{"Change Folder Button", "Folder", "Change the folder where presets are stored"};
constexpr ButtonTexts kImport{"Import App Presets Button", "Import", "Import presets from a different directory"};

constexpr std::int32_t kButtonWidth = 65;
constexpr std::int32_t kButtonHeight = 20;
constexpr std::int32_t kButtonPitch = 25;

String Lowered(const String& text)
{
    std::string bytes(text.View());
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return String::FromStd(bytes);
}

checked_value<String> CommentOf(PresetFile& preset)
{
    const auto& metadata = preset.GetMetadata();
    const auto found = metadata.find(String(PresetFileBase::kCommentsKey));
    if (found == metadata.end())
        return {};
    return found->second;
}

bool IsReadOnly(PresetFile& preset)
{
    const auto& metadata = preset.GetMetadata();
    const auto found = metadata.find(String(PresetFileBase::kReadOnlyKey));
    return found != metadata.end() && found->second == "1";
}

FilePath FileInFolder(const FilePath& folder, const String& name)
{
    return folder + (name + PresetFileBase::kDefaultExtension);
}

// Writes a preset that has no file yet under its name; never replaces a file that is already there.
::Preset::PresetResult SaveAsNewFile(PresetFile& preset, const FilePath& folder)
{
    if (Util::File(FileInFolder(folder, preset.GetName())).Exists())
        return Util::Failure<::Preset::PresetError>{
            Util::File::Error(Util::File::Error::WriteError, "", FileInFolder(folder, preset.GetName()), EEXIST)};
    return preset.SavePresetNamed(folder, true);
}

} // namespace

// --- Construction --------------------------------------------------------------------------------------------

Preset::Preset(Frame* frame, Window* parent, Plugin& plugin, std::int32_t helpTopic, const String& moduleName,
               checked_value<std::uint32_t> firstFileOption, checked_value<std::uint32_t> secondFileOption,
               std::int32_t arrowPosition)
    : Base(frame, parent, String(kName), String(kCaption), kSlideFromBelow, false, false),
      m_plugin(plugin),
      m_helpTopic(helpTopic),
      m_firstFileOption(firstFileOption),
      m_secondFileOption(secondFileOption),
      m_moduleName(moduleName)
{
    SetAnimateCaption(false);
    UseOwnBackground();
    m_metadataTemplate = MakeMetadataTemplate();
    CreateWindows(arrowPosition);
    ConnectSignals();

    RefreshList({});
    m_commentCache = CommentOf(*m_currentSettings);
    ShowComment();

    const Util::ConfigFile* settings = m_plugin.GetSettings();
    SetActivePresetName(settings ? settings->GetString(String(kLastActiveSetting), String(kDefaultName))
                                 : String(kDefaultName));
    const String lastSelected = settings ? settings->GetString(String(kLastSelectedSetting), String("")) : String("");
    if (!lastSelected.IsEmpty())
        if (const checked_value<unsigned int> row = m_list->FindItemByText(lastSelected))
            m_list->SetSelection(*row, false);

    m_removeButton->SetEnabled(false);
    m_updateButton->SetEnabled(false);
    m_commentEdit->SetEnabled(false);
    m_constructing = false;
    m_showOnStart = m_showOnStartBox->IsChecked();
    SetSize(kWidth, kHeight);

    ImportLegacyPresets();
}

Preset::~Preset()
{
    const checked_value<unsigned int> row = m_list->selection;
    if (IsVisible() && row && *row != 0)
        if (const PresetObject preset = GetSelectedPreset())
            m_activePresetName = preset->GetName();
    Util::ConfigFile* settings = m_plugin.GetSettings();
    if (!settings)
        return;
    (void)settings->SetString(String(kLastActiveSetting), m_activePresetName);
    if (row)
        (void)settings->SetString(String(kLastSelectedSetting), m_list->GetItemText(*row));
}

void Preset::CreateWindows(std::int32_t arrowPosition)
{
    using Arrow = Rodudod::PopoverBackground::ArrowStyle;
    const auto [arrow, offset] = arrowPosition == 0   ? std::tuple{Arrow::Bottom, 137}
                                 : arrowPosition == 1 ? std::tuple{Arrow::Bottom, 258}
                                 : arrowPosition == 2 ? std::tuple{Arrow::Right, 5}
                                                      : std::tuple{Arrow::Bottom, 0};
    m_background = new Rodudod::PopoverBackground(GetFrame(), this, String(kBackgroundName), arrow, offset);
    m_background->SendToBack();

    auto makeButton = [this](const ButtonTexts& texts) {
        auto* button = new Rodudod::PushButton(GetFrame(), this, String(texts.name), String(texts.caption),
                                               Rodudod::PushButton::Style::Popover, 0);
        button->SetToolTip(String(texts.toolTip));
        return button;
    };
    m_addButton = makeButton(kAdd);
    m_removeButton = makeButton(kRemove);
    m_updateButton = makeButton(kUpdate);
    m_folderButton = makeButton(kFolder);
    m_importButton = makeButton(kImport);

    m_showOnStartBox = new Rodudod::OptionCheckBox(GetFrame(), this, String("Show At Startup CheckBox"),
                                                   String("Show on start"), nullptr);
    m_showOnStartBox->SetToolTip(String("Show the preset manager when the plugin is launched"));
    if (const Util::ConfigFile* settings = m_plugin.GetSettings())
        m_showOnStartBox->SetChecked(settings->GetBool(String(kShowAtStartupSetting), false));

    m_helpButton = new Rodudod::MouseOverButton(GetFrame(), this, String("Help Button"),
                                                Rodudod::MouseOverButton::Style::HelpSolid);
    m_helpButton->SetToolTip(String("Help"));
    m_helpButton->SetParent(m_background, GetFrame());

    m_sortLabel = new Text(GetFrame(), this, String("Sort By Label"), String("Sort:"), {},
                           static_cast<int>(LayoutRole::Container), {}, {}, String(kSortLabelColor), true);
    if (const checked_value<std::uint32_t> colour = GetPaletteColor(String(kSortLabelColor)))
        m_sortLabel->SetColor(*colour);

    m_sortGroup = new ButtonGroup(GetFrame(), this, String("Sort Group"), true);
    m_nameSortButton = new Rodudod::RadioButton(GetFrame(), this, String("Alpha Sort Radio Button"), String("name"),
                                                nullptr, kSortByName, Rodudod::RadioButton::kRingStyle);
    m_nameSortButton->SetToolTip(String("Sort presets by name"));
    m_modifiedSortButton =
        new Rodudod::RadioButton(GetFrame(), this, String("Last Modified Sort Radio Button"), String("modified"),
                                 nullptr, kSortByModified, Rodudod::RadioButton::kRingStyle);
    m_modifiedSortButton->SetToolTip(String("Sort presets by when they were last modified"));
    m_sortGroup->AddButton(m_nameSortButton, kSortByName);
    m_sortGroup->AddButton(m_modifiedSortButton, kSortByModified);
    m_sortGroup->SetSelectedId(kSortByName);

    m_list = new Rodudod::ListBox(GetFrame(), this, String("Preset List Box"), 0);
    m_list->SetCellHeight(kRowHeight);
    m_list->SetRenameOptions(RefusedPresetNameCharacters());

    // The small face fits the fixed entries' comments; a longer comment ends in an ellipsis and shows
    // whole in the tool tip.
    m_commentEdit = new Rodudod::EditBox(GetFrame(), this, String("Comment Edit"), String(""), false,
                                         Rodudod::EditBox::kIndented, 0, DEFAULTFONT_SMALL);
    m_commentEdit->alignment = 0;
    m_commentEdit->elideCaption = true;
}

void Preset::ConnectSignals()
{
    Util::ConnectTrackedSlot(
        m_addButton->clicked, [this] { AddPreset(); }, *this);
    Util::ConnectTrackedSlot(
        m_removeButton->clicked, [this] { RemovePreset(); }, *this);
    Util::ConnectTrackedSlot(
        m_updateButton->clicked, [this] { UpdatePreset(); }, *this);
    Util::ConnectTrackedSlot(
        m_folderButton->clicked, [this] { ChangeFolder(); }, *this);
    Util::ConnectTrackedSlot(
        m_importButton->clicked, [this] { ImportPreset(); }, *this);
    Util::ConnectTrackedSlot(
        m_helpButton->clicked, [this] { HelpRequested()(static_cast<unsigned int>(m_helpTopic)); }, *this);
    Util::ConnectTrackedSlot(
        m_showOnStartBox->toggled,
        [this] {
            if (Util::ConfigFile* settings = m_plugin.GetSettings())
                (void)settings->SetBool(String(kShowAtStartupSetting), m_showOnStartBox->IsChecked());
        },
        *this);
    Util::ConnectTrackedSlot(
        m_sortGroup->selectionChanged, [this](unsigned int id) { SortList(id); }, *this);
    Util::ConnectTrackedSlot(
        m_list->selectionChanged, [this](const checked_value<unsigned int>&) { OnRowSelected(); }, *this);
    Util::ConnectTrackedSlot(
        m_list->itemDoubleClicked, [this](unsigned int row) { OnRowDoubleClicked(row); }, *this);
    Util::ConnectTrackedSlot(
        m_list->itemRenamed, [this](unsigned int row, const String& oldText) { OnItemRenamed(row, oldText); }, *this);
    Util::ConnectTrackedSlot(
        m_list->renameRefused, [this](const String&) { OnRenameRefused(); }, *this);
    Util::ConnectTrackedSlot(
        m_list->deleteRequested, [this] { RemovePreset(); }, *this);
    Util::ConnectTrackedSlot(
        m_commentEdit->edited, [this] { OnCommentEdited(); }, *this);
}

std::map<String, bool> Preset::MakeMetadataTemplate() const
{
    std::map<String, bool> categories;
    DSP::DSPSet* dspSet = m_plugin.GetDSPSet();
    if (const ::Preset::PresetMetadata* metadata = dspSet ? dspSet->GetPresetMetadata() : nullptr)
        for (const String& category : metadata->GetCategories())
            categories[category] = true;
    return categories;
}

// --- Preset objects ------------------------------------------------------------------------------------------

Preset::PresetObject Preset::NewPresetObject() const
{
    const PluginDefinition& definition = m_plugin.GetDefinition();
    return std::make_shared<PresetFile>(m_moduleName, m_plugin.GetDSPSet(), m_plugin.GetSettings(),
                                        static_cast<std::uint32_t>(definition.GetBuildNumber()),
                                        definition.GetStateVersion(), m_firstFileOption, m_secondFileOption);
}

Preset::PresetObject Preset::MakeFixedEntry(const char* name, const char* comment)
{
    PresetObject preset = NewPresetObject();
    preset->SetName(String(name));
    preset->SetFileless(true);
    preset->MetadataValue(PresetFileBase::kCommentsKey) = String(comment);
    return preset;
}

bool Preset::IsBuiltIn(const PresetFile& preset) const
{
    return preset.IsFileless();
}

Preset::PresetObject Preset::ReadPresetByName(const String& name)
{
    PresetObject preset = NewPresetObject();
    if (!preset->Load(FileInFolder(GetPresetFolder(), name)))
        return nullptr;
    m_entries[preset->GetName()] = preset;
    return preset;
}

Preset::PresetObject Preset::FindPreset(const String& name)
{
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second : ReadPresetByName(name);
}

checked_value<unsigned int> Preset::SelectedRow() const
{
    return m_list->selection;
}

Preset::PresetObject Preset::GetSelectedPreset()
{
    const checked_value<unsigned int> row = SelectedRow();
    return row ? FindPreset(m_list->GetItemText(*row)) : nullptr;
}

FilePath Preset::GetPresetFolder()
{
    if (m_presetFolderCache.IsNull())
        m_presetFolderCache = m_plugin.GetPresetFolder();
    return m_presetFolderCache;
}

// --- The list ------------------------------------------------------------------------------------------------

void Preset::RefreshList(const std::optional<std::vector<String>>& names)
{
    m_list->Clear();
    if (!names)
        m_entries.clear();
    if (!m_currentSettings)
        m_currentSettings = MakeFixedEntry(kCurrentSettingsName, kCurrentSettingsComment);
    const PresetObject defaults = MakeFixedEntry(kDefaultName, kDefaultComment);
    for (const PresetObject& fixed : {m_currentSettings, defaults}) {
        m_list->AddItem(fixed->GetName());
        m_entries[fixed->GetName()] = fixed;
    }
    if (names) {
        for (const String& name : *names)
            m_list->AddItem(name);
        return;
    }
    const auto files = ::Preset::FindPresetFiles(GetPresetFolder());
    if (files) {
        for (const FilePath& file : files.Value()) {
            const String name = file.GetBaseName();
            // A file named like a fixed row would stand for that row; it is left out.
            if (SamePresetName(name, String(kCurrentSettingsName)) || SamePresetName(name, String(kDefaultName)))
                continue;
            m_list->AddItem(name);
        }
    }
    if (m_list->GetItemCount() > 0)
        m_list->SetSelection(0, true);
}

String Preset::MakeUniqueName(const String& base) const
{
    return MakeUniquePresetName(base, m_list->GetAllItemTexts());
}

void Preset::ShowComment()
{
    m_commentEdit->SetText(m_commentCache ? *m_commentCache : String(kCommentPrompt));
}

void Preset::LoadPreset(const PresetObject& preset, bool useTemplate, bool apply)
{
    m_addButton->SetEnabled(true);
    if (!preset) {
        m_removeButton->SetEnabled(true);
        m_updateButton->SetEnabled(false);
        m_commentEdit->SetEnabled(false);
        m_commentEdit->SetText(String(kInvalidPresetText));
        return;
    }
    const bool editable = !IsBuiltIn(*preset) && !IsReadOnly(*preset);
    m_removeButton->SetEnabled(editable);
    m_updateButton->SetEnabled(editable);
    m_commentEdit->SetEnabled(editable);

    const std::map<String, bool> categories = useTemplate ? m_metadataTemplate : preset->GetContents().categories;
    const checked_value<String> comment = CommentOf(*preset);
    m_commentCache = comment && !comment->IsEmpty() ? comment : checked_value<String>();
    ShowComment();
    if (m_constructing || !apply)
        return;
    ApplyCompleted(*preset, categories);
    TestAutomation::LogEvent(String(kPresetLoadedEvent), preset->GetName(), 0);
}

// Applies the preset, with what it lacks taken from the settings before the popover was opened.
void Preset::ApplyCompleted(PresetFile& preset, const std::map<String, bool>& categories)
{
    ::Preset::PresetContents reference = m_currentSettings->GetContents();
    reference.categories = categories;
    if (::Preset::PresetDSPInterfaceBase* dsp = preset.GetDSPInterface())
        dsp->ApplyPreset(preset.CompletePreset(reference, kReadMode));
}

void Preset::OnRowSelected()
{
    LoadPreset(GetSelectedPreset(), false, true);
}

void Preset::SetActivePresetName(const String& name)
{
    if (name == m_activePresetName)
        return;
    if (const checked_value<unsigned int> old = m_list->FindItemByText(m_activePresetName)) {
        m_list->SetItemFont(*old, kRowFont);
        m_list->SetItemHighlighted(*old, false);
    }
    if (const checked_value<unsigned int> row = m_list->FindItemByText(name)) {
        m_list->SetItemFont(*row, kActiveRowFont);
        m_list->SetItemHighlighted(*row, true);
    }
    m_activePresetName = name;
}

void Preset::MarkLastUsed(PresetFile& preset)
{
    if (IsBuiltIn(preset))
        return;
    preset.SetLastUsedNow();
    (void)preset.Save(false);
}

void Preset::CommitSelection(bool revert)
{
    if (SelectedRow().ValueOr(0) == 0)
        return;
    if (revert) {
        LoadPreset(m_currentSettings, true, true);
        return;
    }
    const PresetObject preset = GetSelectedPreset();
    if (!preset)
        return;
    SetActivePresetName(preset->GetName());
    MarkLastUsed(*preset);
    m_currentSettings->GetContents().categories = m_metadataTemplate;
}

void Preset::ApplySelectedPreset()
{
    if (m_constructing)
        return;
    if (const PresetObject preset = GetSelectedPreset())
        ApplyCompleted(*preset, m_metadataTemplate);
}

// --- Operations ----------------------------------------------------------------------------------------------

void Preset::AddPreset()
{
    PresetObject preset = NewPresetObject();
    preset->SetName(MakeUniqueName(String("")));
    if (::Preset::PresetDSPInterfaceBase* dsp = preset->GetDSPInterface())
        preset->GetContents() = dsp->GetCurrentPreset();
    preset->GetContents().categories = m_metadataTemplate;
    m_commentCache.Reset();

    m_entries[preset->GetName()] = preset;
    m_list->AddItem(preset->GetName());
    m_list->SetSelection(m_list->GetItemCount() - 1, true);
    LoadPreset(preset, true, false);

    const FilePath folder = GetPresetFolder();
    (void)Util::Directory::Create(folder, true);
    (void)SaveAsNewFile(*preset, folder);
    m_list->EditItemText(m_list->selection);
}

void Preset::RemoveRow(unsigned int row)
{
    m_entries.erase(m_list->GetItemText(row));
    m_list->RemoveItem(row);
    if (m_list->GetItemCount() == 0)
        return;
    m_list->SetSelection(std::min(row, m_list->GetItemCount() - 1), true);
    LoadPreset(GetSelectedPreset(), true, true);
}

void Preset::RemovePreset()
{
    const checked_value<unsigned int> row = SelectedRow();
    if (!row || *row < 2)
        return;
    const String text = m_list->GetItemText(*row);
    const PresetObject preset = GetSelectedPreset();
    if (preset && (IsBuiltIn(*preset) || IsReadOnly(*preset)))
        return;
    const bool yes = AskYesNo(GetFrame()->GetNativeHandle(), String(kRemoveTitle), String(kRemoveQuestion).Arg(text),
                              false, false, kNoIcon);
    GetFrame()->SetFocus(nullptr);
    if (!yes)
        return;
    const bool removed = preset ? static_cast<bool>(preset->RemovePresetFile())
                                : static_cast<bool>(Util::File(FileInFolder(GetPresetFolder(), text)).Remove());
    if (removed)
        RemoveRow(*row);
}

void Preset::UpdatePreset()
{
    const PresetObject preset = GetSelectedPreset();
    if (!preset || IsBuiltIn(*preset) || IsReadOnly(*preset))
        return;
    const std::map<String, bool> kept = preset->GetContents().categories;
    preset->GetContents().categories = m_metadataTemplate;
    preset->GetContents() = m_currentSettings->CompletePreset(preset->GetContents(), kReadMode);
    preset->GetContents().categories = kept;
    if (m_commentCache)
        preset->MetadataValue(PresetFileBase::kCommentsKey) = *m_commentCache;
    if (preset->Save(true))
        ApplySelectedPreset();
}

void Preset::OnRowDoubleClicked(unsigned int row)
{
    const PresetObject preset = FindPreset(m_list->GetItemText(row));
    if (preset && !IsReadOnly(*preset) && !IsBuiltIn(*preset))
        m_list->EditItemText(row);
}

void Preset::OnRenameRefused()
{
    std::string characters;
    for (const char c : RefusedPresetNameCharacters()) {
        if (!characters.empty())
            characters += ' ';
        characters += c;
    }
    ShowMessageBox(GetFrame()->GetNativeHandle(), String(kRenameRefusedTitle),
                   String(kRenameRefusedText).Arg(String::FromStd(characters)), false, kWarningIcon);
}

void Preset::OnItemRenamed(unsigned int row, const String& oldText)
{
    const PresetObject preset = FindPreset(oldText);
    if (!preset || IsBuiltIn(*preset)) {
        m_list->SetItemText(row, oldText);
        return;
    }
    String newText = m_list->GetItemText(row);
    const std::vector<String> texts = m_list->GetAllItemTexts();
    const auto sameName = [&](const String& text) { return SamePresetName(text, newText); };
    if (std::count_if(texts.begin(), texts.end(), sameName) > 1) {
        std::vector<String> others = texts;
        others.erase(others.begin() + row);
        newText = MakeUniquePresetName(newText, others);
        m_list->SetItemText(row, newText);
    }
    const auto moveEntry = [&] {
        m_entries.erase(oldText);
        m_entries[newText] = preset;
    };
    if (preset->HasFile()) {
        if (newText == oldText)
            return;
        // A rename never replaces another file; only the letter case of the preset's own may change.
        const FilePath target = FileInFolder(preset->GetPath().GetParentDirectory(), newText);
        const bool blocked = !SamePresetName(newText, oldText) && Util::File(target).Exists();
        if (!blocked && preset->RenamePreset(newText))
            moveEntry();
        else
            m_list->SetItemText(row, oldText);
        return;
    }
    preset->SetName(newText);
    if (SaveAsNewFile(*preset, GetPresetFolder())) {
        moveEntry();
    } else {
        preset->SetName(oldText);
        m_list->SetItemText(row, oldText);
    }
    LoadPreset(preset, false, false);
}

void Preset::OnCommentEdited()
{
    const PresetObject preset = GetSelectedPreset();
    if (!preset || IsBuiltIn(*preset) || IsReadOnly(*preset))
        return;
    const String text = m_commentEdit->GetText();
    const checked_value<String> comment = CommentOf(*preset);
    if (m_commentCache && comment && *comment == text)
        return;
    m_commentCache = text;
    preset->MetadataValue(PresetFileBase::kCommentsKey) = text;
    (void)preset->Save(false);
    m_list->TakeFocus();
}

void Preset::SortList(unsigned int sortId)
{
    const checked_value<unsigned int> row = SelectedRow();
    if (!row)
        return;
    const String remembered = m_list->GetItemText(*row);
    if (!GetSelectedPreset())
        return;
    std::vector<String> names = m_list->GetAllItemTexts();
    names.erase(names.begin(), names.begin() + std::min<std::size_t>(2, names.size()));

    struct Key
    {
        std::uint64_t modified;
        String lowered;
        String name;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (const String& name : names) {
        std::uint64_t modified = 0;
        if (sortId == kSortByModified)
            if (const PresetObject preset = FindPreset(name))
                modified = preset->GetLastModified();
        keys.push_back({modified, Lowered(name), name});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.lowered.View() < b.lowered.View();
    });
    names.clear();
    for (const Key& key : keys)
        names.push_back(key.name);

    RefreshList(names);
    m_list->SelectItemByText(remembered, true);
    // The rows were made anew: mark the active one again.
    const String active = m_activePresetName;
    m_activePresetName = String();
    SetActivePresetName(active);
}

void Preset::ChangeFolder()
{
    const FilePath chosen =
        UI::Native::BrowseForFolder(GetPresetFolder(), String(kFolderTitle), GetFrame()->GetNativeHandle());
    if (chosen.IsNull())
        return;
    m_presetFolderCache = FilePath::AsDirectory(chosen.ToNative());
    m_plugin.SetPresetFolder(chosen.ToNativeString());
    RefreshList({});
    // The rows are the new folder's: the buttons and the comment follow the row now selected.
    LoadPreset(GetSelectedPreset(), false, false);
}

void Preset::ImportPreset()
{
    Util::ConfigFile* settings = m_plugin.GetSettings();
    const String lastFolder = settings ? settings->GetString(String(kLastImportFolderSetting), String("")) : String("");
    const FilePath chosen =
        UI::Native::OpenFileDialogEx(lastFolder.IsEmpty() ? FilePath() : FilePath::AsDirectory(lastFolder), String(""),
                                     String(kImportFilterDescription), String(kImportFilterPattern), 0,
                                     String(kImportTitle), GetFrame()->GetNativeHandle(), nullptr, nullptr);
    if (chosen.IsNull())
        return;
    if (settings)
        (void)settings->SetString(String(kLastImportFolderSetting), chosen.GetParentDirectory().ToNative());

    const PresetObject read = NewPresetObject();
    const ::Preset::PresetResult result = read->Load(chosen);
    if (!result) {
        const String foreign = read->IsForeignFileType() ? read->GetReadFileType() : String("");
        const Canvas* canvas = GetCanvas();
        ShowMessageBox(canvas ? canvas->GetDialogParentWindow() : 0, String(kImportFailedTitle),
                       ImportFailureText(result.GetError(), chosen, foreign), false, kNoIcon);
        return;
    }
    // The preset lives on in the preset folder only: nothing written later may reach the chosen file.
    PresetObject preset = NewPresetObject();
    preset->GetContents() = read->GetContents();
    preset->GetMetadata() = read->GetMetadata();
    preset->SetName(MakeUniqueName(read->GetName()));

    m_entries[preset->GetName()] = preset;
    m_list->AddItem(preset->GetName());
    m_list->SetSelection(m_list->GetItemCount() - 1, true);
    m_list->ScrollToItem({});
    LoadPreset(preset, true, true);
    (void)SaveAsNewFile(*preset, GetPresetFolder());
}

void Preset::ImportLegacyPresets()
{
    Util::ConfigFile* settings = m_plugin.GetSettings();
    if (!settings)
        return;
    const std::uint64_t owner = GetFrame()->GetNativeHandle();
    (void)OfferLegacyPresets(
        *settings, LegacyPresetFolder(m_plugin.GetDefinition()), [this] { return GetPresetFolder(); },
        [owner] {
            return AskYesNo(owner, String(kLegacyFoundTitle), String(kLegacyFoundText), false, false, kQuestionIcon);
        });
}

// --- Base ----------------------------------------------------------------------------------------------------

void Preset::OnShown()
{
    if (::Preset::PresetDSPInterfaceBase* dsp = m_currentSettings->GetDSPInterface())
        m_currentSettings->GetContents() = dsp->GetCurrentPreset();
    m_currentSettings->GetContents().categories = m_metadataTemplate;
    m_list->SetSelection(0, false);
    LoadPreset(GetSelectedPreset(), false, false);
    if (const checked_value<unsigned int> sortId = m_sortGroup->GetSelectedId())
        SortList(*sortId);
}

void Preset::Cancel()
{
    if (SelectedRow().ValueOr(0) != 0) {
        LoadPreset(m_currentSettings, true, true);
        // Back on "Current settings", so that closing commits nothing of what was only browsed.
        m_list->SetSelection(0, false);
    }
    Hide(true);
}

void Preset::Accept()
{
    if (SelectedRow().ValueOr(0) != 0)
        CommitSelection(!GetSelectedPreset());
    Hide(true);
}

void Preset::OnHidden()
{
    CommitSelection(false);
}

void Preset::GetTabOrder(std::vector<Window*>& order)
{
    // Import goes before Folder, its neighbour in the button column, so that the keyboard reaches it too.
    order.insert(order.end(), {m_list, m_addButton, m_removeButton, m_updateButton, m_showOnStartBox, m_commentEdit,
                               m_importButton, m_folderButton, m_helpButton, m_nameSortButton, m_modifiedSortButton});
}

void Preset::FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeIn(tag, m_background, duration, after);
}

void Preset::FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeOut(tag, m_background, duration, after);
}

void Preset::OnResize()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_background->SetRect(0, 0, w, h);
    m_helpButton->SetRect(w - 44, 5, 20, 20);
    const std::int32_t buttonLeft = w - 84;
    Rodudod::PushButton* const column[] = {m_addButton, m_removeButton, m_updateButton, m_importButton, m_folderButton};
    for (int i = 0; i < 5; ++i)
        column[i]->SetRect(buttonLeft, 30 + i * kButtonPitch, kButtonWidth, kButtonHeight);
    m_sortLabel->MoveTo(60, 7);
    std::int32_t x = m_sortLabel->GetRect().right + 10;
    for (Rodudod::RadioButton* button : {m_nameSortButton, m_modifiedSortButton}) {
        button->MoveTo(x, 8);
        x = button->GetRect().right + 7;
    }
    m_list->SetRect(5, 30, w - 91, h - 97);
    m_commentEdit->SetRect(5, m_list->GetRect().bottom + 5, w - 24, m_commentEdit->GetHeight());
    m_showOnStartBox->MoveTo(6, m_commentEdit->GetRect().bottom + 7);
    Base::OnResize();
    if (Text* caption = GetCaptionText())
        caption->MoveTo(10, 7);
}

} // namespace UI::Dialog
