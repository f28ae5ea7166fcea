#pragma once

// UI::Dialog::Preset: the preset manager popover. Its list holds "Current settings" (the settings when
// the popover was opened) and "Default", then the preset files of the user's preset folder. Picking a
// row applies that preset at once; Escape puts back the settings from before the popover opened. The
// buttons add, remove and update presets, change the preset folder and import a preset file; the list
// renames in place, the edit below it holds the selected preset's comment. Preset files are read when
// first needed and kept for the popover's life. UI thread; built once per editor, hidden.

#include "restoration/ui/dialog/DialogBase.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Plugin;

namespace Preset {
class WxPresetFile;
}

namespace UI {
class ButtonGroup;
class Text;
namespace Rodudod {
class EditBox;
class ListBox;
class MouseOverButton;
class OptionCheckBox;
class PopoverBackground;
class PushButton;
class RadioButton;
} // namespace Rodudod
} // namespace UI

namespace UI::Dialog {

class Preset : public Base
{
public:
    using PresetObject = std::shared_ptr<::Preset::WxPresetFile>;

    static constexpr const char* kName = "Preset";
    static constexpr const char* kCaption = "Presets";
    static constexpr std::int32_t kWidth = 298;
    static constexpr std::int32_t kHeight = 222;
    static constexpr int kRowHeight = 16;

    static constexpr const char* kCurrentSettingsName = "Current settings";
    static constexpr const char* kDefaultName = "Default";
    static constexpr const char* kCurrentSettingsComment = "Settings before you opened the preset manager";
    static constexpr const char* kDefaultComment = "Factory settings";
    static constexpr const char* kInvalidPresetText = "Error: invalid preset, please select another.";
    static constexpr const char* kCommentPrompt = "[Click here to enter a comment]";
    static constexpr const char* kRemoveTitle = "Remove Preset";
    static constexpr const char* kRenameRefusedTitle = "Rename Preset";
    static constexpr const char* kRenameRefusedText =
        "The preset keeps its name: a preset name may not contain any of these characters:\n%1";
    static constexpr const char* kRemoveQuestion = "Are you sure you want to remove '%1'?";
    static constexpr const char* kFolderTitle = "Choose a preset folder";
    static constexpr const char* kImportTitle = "Import Preset";
    static constexpr const char* kImportFilterDescription = "XML plug-in presets (*.xml)";
    static constexpr const char* kImportFilterPattern = "*.xml";
    static constexpr const char* kPresetLoadedEvent = "PresetLoaded";

    static constexpr const char* kShowAtStartupSetting = "PresetShowAtStartup";
    static constexpr const char* kLastActiveSetting = "PresetLastActive";
    static constexpr const char* kLastSelectedSetting = "PresetLastSelected";
    static constexpr const char* kLastImportFolderSetting = "PluginPresets/LastFolder";

    // The sort group's ids.
    static constexpr unsigned int kSortByName = 0;
    static constexpr unsigned int kSortByModified = 1;

    // Arrow positions: 0 and 1 an arrow at the bottom, 2 on the right.
    Preset(Frame* frame, Window* parent, Plugin& plugin, std::int32_t helpTopic, const String& moduleName,
           checked_value<std::uint32_t> firstFileOption, checked_value<std::uint32_t> secondFileOption,
           std::int32_t arrowPosition);
    ~Preset() override;

    // The show-on-start box's state when the popover was built.
    bool GetShowOnStart() const { return m_showOnStart; }

    // --- Operations (button handlers) ---------------------------------------------------------------
    void AddPreset();
    void RemovePreset();
    void UpdatePreset();
    void ChangeFolder();
    void ImportPreset();

    // The preset folder in directory form; asked of the plug-in once, then kept.
    FilePath GetPresetFolder();
    // The selected row's preset, read from its file when first needed; null when none can be had.
    PresetObject GetSelectedPreset();
    const String& GetActivePresetName() const { return m_activePresetName; }

    // --- Windows, for the main window and tests -----------------------------------------------------
    Rodudod::ListBox* GetList() const { return m_list; }
    Rodudod::EditBox* GetCommentEdit() const { return m_commentEdit; }
    Rodudod::OptionCheckBox* GetShowOnStartBox() const { return m_showOnStartBox; }
    ButtonGroup* GetSortGroup() const { return m_sortGroup; }
    Rodudod::PushButton* GetAddButton() const { return m_addButton; }
    Rodudod::PushButton* GetRemoveButton() const { return m_removeButton; }
    Rodudod::PushButton* GetUpdateButton() const { return m_updateButton; }
    Rodudod::PushButton* GetFolderButton() const { return m_folderButton; }
    Rodudod::PushButton* GetImportButton() const { return m_importButton; }
    Rodudod::MouseOverButton* GetHelpButton() const { return m_helpButton; }

    // --- Base ---------------------------------------------------------------------------------------
    void Accept() override;
    void Cancel() override;
    void OnResize() override;

protected:
    void GetTabOrder(std::vector<Window*>& order) override;
    void OnShown() override;
    void OnHidden() override;
    void FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;
    void FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;

private:
    void CreateWindows(std::int32_t arrowPosition);
    void ConnectSignals();

    PresetObject NewPresetObject() const;
    PresetObject MakeFixedEntry(const char* name, const char* comment);
    PresetObject ReadPresetByName(const String& name);
    // The object of a row text: from the entries, else read from its file.
    PresetObject FindPreset(const String& name);
    bool IsBuiltIn(const ::Preset::WxPresetFile& preset) const;
    checked_value<unsigned int> SelectedRow() const;
    std::map<String, bool> MakeMetadataTemplate() const;

    // Without names: every preset of the preset folder, the entries emptied first.
    void RefreshList(const std::optional<std::vector<String>>& names);
    String MakeUniqueName(const String& base) const;
    void LoadPreset(const PresetObject& preset, bool useTemplate, bool apply);
    void ApplyCompleted(::Preset::WxPresetFile& preset, const std::map<String, bool>& categories);
    void ShowComment();
    void SetActivePresetName(const String& name);
    void MarkLastUsed(::Preset::WxPresetFile& preset);
    void CommitSelection(bool revert);
    void ApplySelectedPreset();
    // Removes the row and its entry, then selects and applies its neighbour.
    void RemoveRow(unsigned int row);
    void SortList(unsigned int sortId);
    void ImportLegacyPresets();

    void OnRowSelected();
    void OnRowDoubleClicked(unsigned int row);
    void OnItemRenamed(unsigned int row, const String& oldText);
    // Says why an in-line rename was refused.
    void OnRenameRefused();
    void OnCommentEdited();

    Plugin& m_plugin;
    std::int32_t m_helpTopic;
    checked_value<std::uint32_t> m_firstFileOption;
    checked_value<std::uint32_t> m_secondFileOption;
    bool m_showOnStart = false;

    Rodudod::PopoverBackground* m_background = nullptr;
    Rodudod::PushButton* m_addButton = nullptr;
    Rodudod::PushButton* m_removeButton = nullptr;
    Rodudod::PushButton* m_updateButton = nullptr;
    Rodudod::PushButton* m_folderButton = nullptr;
    Rodudod::PushButton* m_importButton = nullptr;
    Rodudod::MouseOverButton* m_helpButton = nullptr;
    Rodudod::OptionCheckBox* m_showOnStartBox = nullptr;
    Rodudod::EditBox* m_commentEdit = nullptr;
    ButtonGroup* m_sortGroup = nullptr;
    Rodudod::RadioButton* m_nameSortButton = nullptr;
    Rodudod::RadioButton* m_modifiedSortButton = nullptr;
    Text* m_sortLabel = nullptr;
    Rodudod::ListBox* m_list = nullptr;

    String m_moduleName;
    std::map<String, PresetObject> m_entries;
    PresetObject m_currentSettings;
    String m_activePresetName;
    bool m_constructing = true;
    checked_value<String> m_commentCache;
    FilePath m_presetFolderCache;
    std::map<String, bool> m_metadataTemplate;
};

} // namespace UI::Dialog
