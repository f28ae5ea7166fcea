// The preset manager popover on an open editor: its fixed rows and the presets of the folder, adding,
// renaming, removing, updating and commenting presets, browsing with Escape to go back, the folder
// change, the import of a preset file, and what it keeps in the settings store.
#include "restoration/ui/dialog/PresetDialog.h"

#include "EditorFixture.h"

#include "restoration/ui/dialog/PresetImport.h"

#include "presets/WxPresetFile.h"

#include "ui/controls/ButtonGroup.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/EditBox.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/PushButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DialogTesting::TempFolder;

namespace fs = std::filesystem;
using PresetDialog = UI::Dialog::Preset;

std::string Utf8(const String& text)
{
    return std::string(text.View());
}

class PresetManager : public DialogTesting::EditorFixture
{
protected:
    void TearDown() override
    {
        Destroy();
        EditorFixture::TearDown();
    }

    PresetDialog& Make()
    {
        Destroy();
        m_dialog = new PresetDialog(&frame, nullptr, *plugin, 2, String("ZEReraruvoz"), 2u, 5000u, 2);
        return *m_dialog;
    }
    void Destroy()
    {
        delete m_dialog;
        m_dialog = nullptr;
    }
    PresetDialog& Open()
    {
        if (!m_dialog)
            Make();
        m_dialog->Show();
        return *m_dialog;
    }

    fs::path PresetFolder() const { return DataFolder() / "Global Presets"; }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const String& text : m_dialog->GetList()->GetAllItemTexts())
            rows.push_back(Utf8(text));
        return rows;
    }
    std::string Comment() const { return Utf8(m_dialog->GetCommentEdit()->GetText()); }
    // Writes the current settings as a preset file of this plug-in.
    void SavePresetFile(const fs::path& path, const char* comment = nullptr, const char* modified = nullptr)
    {
        auto file = Preset::WxPresetFile::CreateForProduct(plugin->GetDSPSet(), plugin->GetSettings());
        file->GetContents() = Current();
        if (comment)
            file->MetadataValue(Preset::PresetFileBase::kCommentsKey) = String(comment);
        ASSERT_TRUE(file->SaveToFile(TempFolder::PathOf(path), file->GetContents(), false));
        if (modified) {
            file->MetadataValue(Preset::PresetFileBase::kLastModifiedKey) = String(modified);
            ASSERT_TRUE(file->Save(false));
        }
    }
    void Select(const char* row)
    {
        const checked_value<unsigned int> index = m_dialog->GetList()->FindItemByText(String(row));
        ASSERT_TRUE(index) << row;
        m_dialog->GetList()->ClickItem(*index);
    }
    struct Buttons
    {
        bool add, remove, update, comment;
        friend bool operator==(const Buttons&, const Buttons&) = default;
    };
    Buttons Enabled() const
    {
        return {m_dialog->GetAddButton()->IsEnabled(), m_dialog->GetRemoveButton()->IsEnabled(),
                m_dialog->GetUpdateButton()->IsEnabled(), m_dialog->GetCommentEdit()->IsEnabled()};
    }

    PresetDialog* m_dialog = nullptr;
};

TEST_F(PresetManager, ListsTwoFixedRowsThenThePresetsOfTheFolder)
{
    Make();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default"})) << "missing folder";
    EXPECT_TRUE(fs::is_directory(PresetFolder())) << "the folder is made when first needed";

    SavePresetFile(PresetFolder() / "Warm.xml");
    SavePresetFile(PresetFolder() / "Bright.xml");
    // Named like a fixed row, it would stand for that row.
    SavePresetFile(PresetFolder() / "default.xml");
    TempFolder::WriteFile(PresetFolder() / "notes.txt", "not a preset");
    Make();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "Bright", "Warm"}));
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(0u));
    EXPECT_EQ(m_dialog->GetName(), String("Dialog Preset"));
    EXPECT_EQ(m_dialog->GetWidth(), 298);
    EXPECT_EQ(m_dialog->GetHeight(), 222);
    EXPECT_FALSE(m_dialog->IsVisible());
}

TEST_F(PresetManager, FixedRowsCanNeitherBeRemovedUpdatedNorCommented)
{
    SavePresetFile(PresetFolder() / "Mine.xml", "my comment");
    Open();
    EXPECT_EQ(Enabled(), (Buttons{true, false, false, false})) << "Current settings";
    EXPECT_EQ(Comment(), "Settings before you opened the preset manager");
    Select("Default");
    EXPECT_EQ(Enabled(), (Buttons{true, false, false, false}));
    EXPECT_EQ(Comment(), "Factory settings");
    Select("Mine");
    EXPECT_EQ(Enabled(), (Buttons{true, true, true, true}));
    EXPECT_EQ(Comment(), "my comment");

    // Remove on a fixed row asks nothing and deletes nothing.
    Select("Default");
    m_dialog->RemovePreset();
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(PresetManager, AddingTwiceGivesNewPresetThenNewPreset1AndWritesBoth)
{
    Open();
    m_dialog->AddPreset();
    m_dialog->AddPreset();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "New Preset", "New Preset 1"}));
    EXPECT_TRUE(fs::exists(PresetFolder() / "New Preset.xml"));
    EXPECT_TRUE(fs::exists(PresetFolder() / "New Preset 1.xml"));
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(3u));

    // A name that differs only in letter case is taken as well.
    SavePresetFile(PresetFolder() / "new preset 2.xml");
    Make();
    Open();
    m_dialog->AddPreset();
    EXPECT_EQ(Rows().back(), "New Preset 3");
}

TEST_F(PresetManager, AddOpensTheRenameAndTheTypedNameBecomesTheFile)
{
    typedNames = {"Hiss Off"};
    Open();
    m_dialog->AddPreset();
    EXPECT_EQ(Rows().back(), "Hiss Off");
    EXPECT_TRUE(fs::exists(PresetFolder() / "Hiss Off.xml"));
    EXPECT_FALSE(fs::exists(PresetFolder() / "New Preset.xml"));
}

TEST_F(PresetManager, RenamesRefuseFileNameCharactersAndNeverTakeAnotherPresetsName)
{
    SavePresetFile(PresetFolder() / "Alpha.xml");
    SavePresetFile(PresetFolder() / "Beta.xml");
    Open();
    const auto renameBeta = [&](const char* typed) {
        typedNames = {typed};
        const unsigned int row = *m_dialog->GetList()->FindItemByText(String("Beta"));
        m_dialog->GetList()->EditItemText(row);
    };
    for (const char* refused : {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
        SCOPED_TRACE(refused);
        const std::size_t shown = boxes.GetShown().size();
        renameBeta(refused);
        EXPECT_EQ(Rows()[3], "Beta");
        EXPECT_TRUE(fs::exists(PresetFolder() / "Beta.xml"));
        ASSERT_EQ(boxes.GetShown().size(), shown + 1) << "the refusal is explained";
        EXPECT_EQ(Utf8(boxes.GetShown().back().title), "Rename Preset");
        EXPECT_EQ(Utf8(boxes.GetShown().back().text),
                  "The preset keeps its name: a preset name may not contain any of these characters:\n"
                  "/ \\ : * ? \" < > |");
    }

    renameBeta("ALPHA");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "Alpha", "ALPHA 1"}));
    EXPECT_TRUE(fs::exists(PresetFolder() / "Alpha.xml"));
    EXPECT_TRUE(fs::exists(PresetFolder() / "ALPHA 1.xml"));
    EXPECT_FALSE(fs::exists(PresetFolder() / "Beta.xml"));

    // A fixed row does not open the rename on a double click.
    typedNames = {"Renamed"};
    m_dialog->GetList()->itemDoubleClicked(1);
    EXPECT_EQ(Rows()[1], "Default");
}

TEST_F(PresetManager, ARenameNeverReplacesAFileTheListDoesNotShow)
{
    SavePresetFile(PresetFolder() / "Mine.xml", "mine");
    Open();
    // Written behind the popover's back, after the list was built.
    SavePresetFile(PresetFolder() / "Other.xml", "other");
    const std::string other = TempFolder::ReadFile(PresetFolder() / "Other.xml");
    typedNames = {"Other"};
    m_dialog->GetList()->EditItemText(2);
    EXPECT_EQ(Rows()[2], "Mine") << "the rename failed and the old name came back";
    EXPECT_EQ(TempFolder::ReadFile(PresetFolder() / "Other.xml"), other);
    EXPECT_TRUE(fs::exists(PresetFolder() / "Mine.xml"));
}

TEST_F(PresetManager, BrowsingAppliesAtOnceAndEscapePutsBackTheSettingsFromBefore)
{
    SavePresetFile(PresetFolder() / "Mine.xml");
    const std::string mine = TempFolder::ReadFile(PresetFolder() / "Mine.xml");
    MoveEveryParameter();
    const auto before = Values(Current());
    ASSERT_NE(before, Values(PresetInterface().GetDefaultPreset()));
    Open();
    ASSERT_EQ(m_dialog->GetState(), UI::Dialog::Base::kShown);

    Select("Default");
    EXPECT_EQ(Values(Current()), Values(PresetInterface().GetDefaultPreset()));
    Select("Mine");
    EXPECT_EQ(Values(Current()), Values(PresetInterface().GetDefaultPreset())) << "saved at the defaults";
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(Values(Current()), before);
    EXPECT_FALSE(m_dialog->IsVisible());
    // Going back commits nothing: the browsed preset is neither marked active nor stamped as used.
    EXPECT_EQ(Utf8(m_dialog->GetActivePresetName()), "Default");
    EXPECT_EQ(TempFolder::ReadFile(PresetFolder() / "Mine.xml"), mine);
}

TEST_F(PresetManager, ASavedPresetReloadsEveryParameter)
{
    MoveEveryParameter();
    const auto saved = Values(Current());
    Open();
    m_dialog->AddPreset();
    m_dialog->Hide(false);

    ApplyDefaults();
    ASSERT_NE(Values(Current()), saved);
    Make();
    Open();
    Select("New Preset");
    EXPECT_EQ(Values(Current()), saved);

    // Closing the popover keeps the choice and marks it as the active preset.
    m_dialog->Hide(true);
    EXPECT_EQ(Values(Current()), saved);
    EXPECT_EQ(Utf8(m_dialog->GetActivePresetName()), "New Preset");
}

TEST_F(PresetManager, UpdateWritesTheSettingsFromBeforeTheOpeningIntoThePreset)
{
    SavePresetFile(PresetFolder() / "Mine.xml");
    MoveEveryParameter();
    const auto moved = Values(Current());
    Open();
    Select("Mine");
    m_dialog->UpdatePreset();
    EXPECT_EQ(Values(Current()), moved);

    ApplyDefaults();
    Make();
    Open();
    Select("Mine");
    EXPECT_EQ(Values(Current()), moved);
}

TEST_F(PresetManager, RemoveAsksFirstAndDeletesOnlyOnYes)
{
    SavePresetFile(PresetFolder() / "A.xml");
    SavePresetFile(PresetFolder() / "B.xml");
    Open();
    Select("B");
    boxes.Script({UI::kMessageBoxNo});
    m_dialog->RemovePreset();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(Utf8(boxes.GetShown()[0].title), "Remove Preset");
    EXPECT_EQ(Utf8(boxes.GetShown()[0].text), "Are you sure you want to remove 'B'?");
    EXPECT_EQ(boxes.GetShown()[0].buttons, UI::MessageBoxButtons::YesNo);
    EXPECT_FALSE(boxes.GetShown()[0].secondIsDefault) << "Yes is the default";
    EXPECT_TRUE(fs::exists(PresetFolder() / "B.xml"));
    EXPECT_EQ(Rows().size(), 4u);

    // Removing the last row selects the new last row and applies it.
    boxes.Script({UI::kMessageBoxYes});
    m_dialog->RemovePreset();
    EXPECT_FALSE(fs::exists(PresetFolder() / "B.xml"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "A"}));
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(2u));
}

TEST_F(PresetManager, AnUnreadablePresetIsReportedAndRemovedOnlyAfterAsking)
{
    TempFolder::WriteFile(PresetFolder() / "Broken.xml", "<not a preset");
    Open();
    Select("Broken");
    EXPECT_EQ(Comment(), "Error: invalid preset, please select another.");
    EXPECT_EQ(Enabled(), (Buttons{true, true, false, false}));

    boxes.Script({UI::kMessageBoxNo});
    m_dialog->RemovePreset();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(Utf8(boxes.GetShown()[0].text), "Are you sure you want to remove 'Broken'?");
    EXPECT_TRUE(fs::exists(PresetFolder() / "Broken.xml"));

    boxes.Script({UI::kMessageBoxYes});
    m_dialog->RemovePreset();
    EXPECT_FALSE(fs::exists(PresetFolder() / "Broken.xml"));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(PresetManager, ReadOnlyPresetsKeepTheirFileAndComment)
{
    SavePresetFile(PresetFolder() / "Locked.xml", "factory");
    {
        auto file = Preset::WxPresetFile::CreateForProduct(plugin->GetDSPSet(), plugin->GetSettings());
        ASSERT_TRUE(file->Load(TempFolder::PathOf(PresetFolder() / "Locked.xml")));
        file->MetadataValue(Preset::PresetFileBase::kReadOnlyKey) = String("1");
        ASSERT_TRUE(file->Save(false));
    }
    const std::string bytes = TempFolder::ReadFile(PresetFolder() / "Locked.xml");
    Open();
    Select("Locked");
    EXPECT_EQ(Enabled(), (Buttons{true, false, false, false}));
    boxes.Script({UI::kMessageBoxYes});
    m_dialog->GetList()->deleteRequested();
    m_dialog->UpdatePreset();
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(TempFolder::ReadFile(PresetFolder() / "Locked.xml"), bytes);
}

TEST_F(PresetManager, ACommentIsSavedWithItsPreset)
{
    SavePresetFile(PresetFolder() / "Mine.xml");
    Open();
    Select("Mine");
    EXPECT_EQ(Comment(), "[Click here to enter a comment]");
    m_dialog->GetCommentEdit()->SetText(String("for 78s"));
    m_dialog->GetCommentEdit()->edited();
    Make();
    Open();
    Select("Mine");
    EXPECT_EQ(Comment(), "for 78s");
}

TEST_F(PresetManager, SortingByModifiedPutsPresetsWithoutATimeLastInNameOrder)
{
    SavePresetFile(PresetFolder() / "b.xml", nullptr, "100");
    SavePresetFile(PresetFolder() / "C.xml", nullptr, "300");
    SavePresetFile(PresetFolder() / "d.xml");
    SavePresetFile(PresetFolder() / "A.xml");
    TempFolder::WriteFile(PresetFolder() / "Broken.xml", "garbage");
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "A", "b", "Broken", "C", "d"}));
    m_dialog->GetSortGroup()->selectionChanged(PresetDialog::kSortByModified);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "C", "b", "A", "Broken", "d"}));
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(0u));
    m_dialog->GetSortGroup()->selectionChanged(PresetDialog::kSortByName);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "A", "b", "Broken", "C", "d"}));
}

TEST_F(PresetManager, TheFolderChangeListsTheNewFolderAndAppliesNothing)
{
    const fs::path other = files.Path() / "elsewhere";
    SavePresetFile(other / "Far.xml");
    MoveEveryParameter();
    const auto before = Values(Current());
    Open();
    fileDialogs->AddCancel();
    m_dialog->ChangeFolder();
    EXPECT_EQ(Rows().size(), 2u);

    fileDialogs->AddChoice({String::FromStd(other.string())});
    m_dialog->ChangeFolder();
    ASSERT_EQ(fileDialogs->GetRequests().size(), 2u);
    EXPECT_EQ(Utf8(fileDialogs->GetRequests()[1].title), "Choose a preset folder");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Current settings", "Default", "Far"}));
    EXPECT_EQ(Values(Current()), before);
    EXPECT_EQ(Utf8(Settings().GetString(String("PresetFolder"), String(""))), other.string());
    EXPECT_EQ(Utf8(plugin->GetPresetFolder().ToNative()), other.string() + "/");
}

TEST_F(PresetManager, AnImportedPresetIsAppliedAndCopiedUnderAFreeName)
{
    SavePresetFile(PresetFolder() / "Warm.xml");
    MoveEveryParameter();
    const auto imported = Values(Current());
    const fs::path source = files.Path() / "downloads" / "warm.xml";
    SavePresetFile(source, "shared by a friend");
    const std::string sourceBytes = TempFolder::ReadFile(source);
    ApplyDefaults();

    Open();
    fileDialogs->AddChoice({String::FromStd(source.string())});
    m_dialog->ImportPreset();
    const UI::Native::FileDialogRequest& request = fileDialogs->GetRequests().at(0);
    EXPECT_EQ(Utf8(request.title), "Import Preset");
    EXPECT_TRUE(request.folder.IsNull()) << "no folder before the first import";
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(Utf8(request.filters[0].description), "XML plug-in presets (*.xml)");
    EXPECT_EQ(Utf8(request.filters[0].patterns), "*.xml");

    EXPECT_EQ(Rows().back(), "warm 1");
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(3u));
    EXPECT_EQ(Values(Current()), imported);
    EXPECT_EQ(Comment(), "shared by a friend");
    EXPECT_TRUE(fs::exists(PresetFolder() / "warm 1.xml"));
    EXPECT_EQ(TempFolder::ReadFile(source), sourceBytes);

    // Later writes go to the copy, never to the chosen file.
    m_dialog->GetCommentEdit()->SetText(String("edited"));
    m_dialog->GetCommentEdit()->edited();
    EXPECT_EQ(TempFolder::ReadFile(source), sourceBytes);

    // The next dialog starts in the folder of this file, also in a new popover.
    Make();
    Open();
    fileDialogs->AddCancel();
    m_dialog->ImportPreset();
    EXPECT_EQ(Utf8(fileDialogs->GetRequests().at(1).folder.ToNative()), (files.Path() / "downloads").string() + "/");
}

TEST_F(PresetManager, FailedImportsAreShownAndAddNothing)
{
    const fs::path foreign = files.Path() / "foreign.xml";
    TempFolder::WriteFile(foreign,
                          "<?xml version=\"1.0\"?>\n<QXDenoise PresetVer=\"3\" PluginVer=\"6100\"></QXDenoise>\n");
    // This plug-in's root element, but a preset version it does not read.
    const fs::path garbage = files.Path() / "future.xml";
    TempFolder::WriteFile(garbage,
                          "<?xml version=\"1.0\"?>\n<ZEReraruvoz PresetVer=\"99\" PluginVer=\"6100\"></ZEReraruvoz>\n");
    const fs::path missing = files.Path() / "missing.xml";
    Open();
    struct Case
    {
        fs::path file;
        std::string text;
    };
    const Case cases[] = {
        {missing, "The file " + missing.string() + " cannot be read."},
        {garbage, "The file " + garbage.string() + " is not a valid preset file."},
        {foreign, "The file \"foreign.xml\" is a preset for QXDenoise, and cannot be used in this plugin."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        fileDialogs->AddChoice({String::FromStd(c.file.string())});
        m_dialog->ImportPreset();
        ASSERT_FALSE(boxes.GetShown().empty());
        EXPECT_EQ(Utf8(boxes.GetShown().back().title), "Preset Import Failed");
        EXPECT_EQ(Utf8(boxes.GetShown().back().text), c.text);
        EXPECT_EQ(Rows().size(), 2u);
    }
    EXPECT_EQ(boxes.GetShown().size(), 3u);
    EXPECT_EQ(Utf8(Settings().GetString(String("PluginPresets/LastFolder"), String(""))), files.Path().string() + "/");
}

TEST_F(PresetManager, SettingsAreKeptAcrossPopovers)
{
    SavePresetFile(PresetFolder() / "Mine.xml");
    Make();
    EXPECT_FALSE(m_dialog->GetShowOnStart());
    EXPECT_TRUE(Settings().GetBool(String(UI::Dialog::kImportedLegacySetting), false)) << "the offer is spent";
    m_dialog->GetShowOnStartBox()->Click();
    EXPECT_TRUE(Settings().GetBool(String("PresetShowAtStartup"), false));
    Open();
    Select("Mine");
    m_dialog->Hide(false);
    Destroy();
    EXPECT_EQ(Utf8(Settings().GetString(String("PresetLastActive"), String(""))), "Mine");
    EXPECT_EQ(Utf8(Settings().GetString(String("PresetLastSelected"), String(""))), "Mine");

    Make();
    EXPECT_TRUE(m_dialog->GetShowOnStart());
    EXPECT_TRUE(m_dialog->GetShowOnStartBox()->IsChecked());
    EXPECT_EQ(Utf8(m_dialog->GetActivePresetName()), "Mine");
    EXPECT_EQ(m_dialog->GetList()->selection, checked_value<unsigned int>(2u));
}

TEST_F(PresetManager, TheCommentShowsWholeForEveryEntry)
{
    const std::string longComment(200, 'w');
    SavePresetFile(PresetFolder() / "Long.xml", longComment.c_str());
    SavePresetFile(PresetFolder() / "Short.xml", "x");
    Make().MoveTo(70, 9);
    Open();
    UI::Rodudod::EditBox& edit = *m_dialog->GetCommentEdit();
    const UI::Text& caption = *edit.GetTextCaption();
    for (const char* row : {"Short", "Current settings", "Default", "Long", "Short", "Current settings"}) {
        SCOPED_TRACE(row);
        Select(row);
        const String shown = caption.GetText();
        EXPECT_GE(caption.GetWidth(), caption.GetTextWidth(shown)) << "the caption holds its whole text";
        EXPECT_LE(caption.GetRect().right, edit.GetWidth() - 1) << "and lies inside the field";
        if (Comment() == longComment) {
            EXPECT_NE(Utf8(shown), longComment) << "too long for the field: elided";
            EXPECT_EQ(Utf8(edit.GetToolTip()), longComment) << "and shown whole in the tip";
        } else {
            EXPECT_EQ(Utf8(shown), Comment()) << "whole";
        }
    }
    Select("Current settings");
    Render();
    SavePicture("preset-comment");
}

TEST_F(PresetManager, OpeningDrawsThePopoverOverTheEditorAndClosingTakesItAway)
{
    SavePresetFile(PresetFolder() / "Warm Vinyl.xml", "for worn records");
    SavePresetFile(PresetFolder() / "Shellac.xml");
    Make().MoveTo(70, 9);
    const UI::Rect area = m_dialog->GetAbsoluteRect();
    const std::vector<std::uint32_t> editor = Pixels(area);
    Open();
    Select("Warm Vinyl");
    EXPECT_GT(RepaintedPixels(area, editor), area.Width() * area.Height() / 2);
    SavePicture("preset-manager");
    m_dialog->Hide(true);
    EXPECT_EQ(RepaintedPixels(area, editor), 0);
}

} // namespace
