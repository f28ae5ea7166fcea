// The property editor over the designer: selection texts and the window chooser, rows shared by every
// edited window (mixed values, enumerations, colours, key paths, values without a converter), writes and
// the guards against stale edits, and the layout controls (key, save mode, browse, save, parent, modes).

#include "DesignTestSupport.h"

#include "Canvas/UI/HostWindow.h"
#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/PropertyEditor.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ScriptedFileDialogPresenter.h"
#include "ui/native/menus/PopupMenu.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Controller {
class BoolParam;
class FloatParam;
} // namespace Controller

namespace {

using UI::PropertyEditor;

enum class Mode {
    Off,
    Soft,
    Hard,
};

constexpr const char* kMixed = "[\xE2\x80\xA6]";
constexpr std::uint8_t kBackspace = 8, kEnd = 35;

// A key-value object with fixed entries, for the key-path menu.
struct KeyValues : Controller::KeyValueCoding
{
    std::map<String, std::any> values;
    std::any ValueForKey(const String& key) override
    {
        const auto found = values.find(key);
        return found == values.end() ? std::any() : found->second;
    }
    std::set<String> AllKeys() const override
    {
        std::set<String> keys;
        for (const auto& entry : values)
            keys.insert(entry.first);
        return keys;
    }
};

struct PropertyEditorTest : DesignTest::DesignFixture
{
    UI::Window* panel = nullptr;
    UI::Window* knob = nullptr;
    UI::Window* meter = nullptr;
    UI::Window* footer = nullptr;
    std::unique_ptr<UI::HeadlessHostWindow> toolHost;
    PropertyEditor* editor = nullptr;
    std::shared_ptr<UI::Native::ScriptedFileDialogPresenter> dialogs =
        std::make_shared<UI::Native::ScriptedFileDialogPresenter>();
    TempFolder overrideFolder;

    PropertyEditorTest()
    {
        canvas.GetPropertyTypeRegistry().RegisterEnum<Mode>("Test Mode", {"Off", "Soft", "Hard"});
        panel = MakeWindow("Panel", {10, 209, 10, 109});
        knob = MakeWindow("Knob", {5, 24, 5, 24}, panel);
        meter = MakeWindow("Meter", {30, 59, 5, 24}, panel);
        footer = MakeWindow("Footer", {10, 209, 120, 139});
        for (UI::Window* window : {panel, knob, meter, footer}) {
            window->AddIntProperty("Gain", "Int", 3);
            window->AddProperty<Mode>("Mode", "Test Mode", Mode::Soft);
        }
        DesignTest::UseNamedFonts(canvas);
        UI::Native::SetFileDialogPresenter(dialogs);
        EnableDesign();
        // Made after design mode is on, as the Design Aid makes it: the designed frame stays the fixture's.
        toolHost = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{420, 400});
        editor = new PropertyEditor(&toolHost->GetFrame(), Aid());
        toolHost->GetFrame().GetRootWindow()->SetRect(0, 0, 420, 400);
    }
    ~PropertyEditorTest() override
    {
        UI::Native::SetFileDialogPresenter(nullptr);
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
    }

    void UseOverrideFolder()
    {
        std::filesystem::create_directories(overrideFolder.Path() / "UI" / "Layout");
        canvas.GetStringParam()->SetValue(String(overrideFolder.Path().string().c_str()));
    }
    std::filesystem::path LayoutFile(const std::string& key)
    {
        return overrideFolder.Path() / "UI" / "Layout" / (key + ".layout");
    }

    // The listed row of a property; -1 when it has none.
    int RowOf(const char* name)
    {
        const std::vector<String>& names = editor->GetRowNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == String(name))
                return static_cast<int>(i);
        return -1;
    }
    std::string ValueOf(const char* name)
    {
        const int row = RowOf(name);
        return row < 0 ? std::string("<no row>") : editor->GetRow(row).valueEdit->GetText().Bytes();
    }
    std::string ParentCaption()
    {
        return editor->GetParentButton()
            ->GetStringProperty(UI::PushButton::kCaptionTextProperty)
            .ValueOr(String(""))
            .Bytes();
    }
    std::int32_t Gain(const UI::Window* window) { return *window->GetPropertyValue<std::int32_t>("Gain"); }

    // Types into a field through its in-line editor, as the developer does.
    void Type(UI::Edit* edit, const std::string& text)
    {
        using Input = UI::Native::InlineEditInput;
        std::vector<Input> inputs;
        const auto key = [&inputs](Input::Kind kind, std::uint8_t code) {
            Input in;
            in.kind = kind;
            in.key = code;
            inputs.push_back(in);
        };
        key(Input::Kind::KeyDown, kEnd);
        for (unsigned i = 0; i < edit->GetText().Length(); ++i)
            key(Input::Kind::KeyDown, kBackspace);
        for (const char c : text)
            key(Input::Kind::Character, static_cast<std::uint8_t>(c));
        key(Input::Kind::KeyDown, DesignTest::Keys::kEnter);
        textEntry.ScriptEdit(std::move(inputs));
        edit->BeginInlineEdit();
    }
    void TypeRow(const char* name, const std::string& text) { Type(editor->GetRow(RowOf(name)).valueEdit, text); }
};

TEST_F(PropertyEditorTest, SelectionTextsAndTheWindowChooser)
{
    EXPECT_EQ(editor->GetSelectedWindowText()->GetText().Bytes(), "No windows selected");
    EXPECT_FALSE(editor->GetNoPropertiesText()->IsVisible());
    EXPECT_TRUE(editor->GetRowNames().empty());
    EXPECT_FALSE(editor->GetSaveButton()->IsEnabled());

    design.SetSelection({knob});
    EXPECT_EQ(editor->GetSelectedWindowText()->GetText().Bytes(), "Knob  (Type: UI::Window)");
    EXPECT_TRUE(editor->GetSelectedWindowText()->IsVisible());
    EXPECT_FALSE(editor->GetSelectionComboBox()->IsVisible());
    EXPECT_FALSE(editor->GetNoPropertiesText()->IsVisible());
    EXPECT_TRUE(editor->GetScrollView()->IsVisible());

    meter->AddStringProperty("Only Meter", "String", "m");
    design.SetSelection({knob, meter, footer});
    UI::ComboBox* chooser = editor->GetSelectionComboBox();
    EXPECT_TRUE(chooser->IsVisible());
    EXPECT_FALSE(editor->GetSelectedWindowText()->IsVisible());
    ASSERT_EQ(chooser->GetItemCount(), 4u);
    EXPECT_EQ(chooser->GetItemText(0).Bytes(), "All selected windows (3)");
    EXPECT_EQ(chooser->GetItemText(1).Bytes(), "Knob");
    EXPECT_EQ(chooser->GetItemText(2).Bytes(), "Meter");
    EXPECT_EQ(chooser->GetItemText(3).Bytes(), "Footer");
    EXPECT_EQ(editor->GetEditedWindows(), (std::vector<UI::Window*>{knob, meter, footer}));
    EXPECT_EQ(RowOf("Only Meter"), -1) << "a property the others lack gets no row";
    EXPECT_EQ(ParentCaption(), "Multiple parents");
    EXPECT_FALSE(editor->GetLayoutKeyEdit()->IsEnabled());

    chooser->OnPopupItemChosen(2);
    EXPECT_EQ(editor->GetEditedWindows(), (std::vector<UI::Window*>{meter}));
    EXPECT_GE(RowOf("Only Meter"), 0);
    EXPECT_EQ(ValueOf("Only Meter"), "m");
    EXPECT_EQ(ParentCaption(), "Select Parent: Panel");
    EXPECT_TRUE(editor->GetLayoutKeyEdit()->IsEnabled());

    editor->OnSelectParent();
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{panel}));
    EXPECT_EQ(ParentCaption(), "Select Parent: none");
}

TEST_F(PropertyEditorTest, MixedValuesShowTheMarkerAndCommittingItWritesNothing)
{
    knob->SetIntProperty("Gain", 5);
    meter->SetIntProperty("Gain", 7);
    knob->SetColor(0xFF00AA44u);
    design.SetSelection({knob}); // the swatch shows the knob's colour first
    meter->SetPropertyValue("Mode", Util::ValueHolder::Of(Mode::Hard));
    design.SetSelection({knob, meter});
    EXPECT_EQ(ValueOf("Gain"), kMixed);
    EXPECT_EQ(ValueOf("Color"), kMixed);
    EXPECT_FALSE(editor->IsRowWindowShown(editor->GetRow(RowOf("Color")).swatch)) << "no stale colour";
    const UI::ComboBox* modeList = editor->GetRow(RowOf("Mode")).valueList;
    EXPECT_TRUE(editor->IsRowWindowShown(modeList));
    EXPECT_FALSE(editor->IsRowWindowShown(editor->GetRow(RowOf("Mode")).valueEdit));
    EXPECT_FALSE(modeList->GetSelectedIndex());
    EXPECT_EQ(modeList->GetCaption().Bytes(), kMixed);

    ScriptEntry(""); // the edit opens on "[…]" and is accepted unchanged
    editor->GetRow(RowOf("Gain")).valueEdit->BeginInlineEdit();
    EXPECT_EQ(Gain(knob), 5);
    EXPECT_EQ(Gain(meter), 7);

    int announced = 0;
    Aid().PropertyChanged().Connect([&announced] { ++announced; }, alive);
    TypeRow("Gain", "9");
    EXPECT_EQ(Gain(knob), 9);
    EXPECT_EQ(Gain(meter), 9);
    EXPECT_EQ(announced, 2) << "once per edited window";
    EXPECT_EQ(ValueOf("Gain"), "9");

    editor->GetRow(RowOf("Mode")).valueList->OnPopupItemChosen(0);
    EXPECT_EQ(*knob->GetPropertyValue<Mode>("Mode"), Mode::Off);
    EXPECT_EQ(*meter->GetPropertyValue<Mode>("Mode"), Mode::Off);
    EXPECT_EQ(modeList->GetSelectedText().Bytes(), "Off");
}

TEST_F(PropertyEditorTest, RejectedAndStaleWritesLeaveTheWindowsAlone)
{
    knob->AddIntProperty("Opaque", "No Such Type", 4);
    meter->AddIntProperty("Opaque", "No Such Type", 4);
    meter->AddStringProperty("Gain Text", "String", "x");
    knob->AddIntProperty("Gain Text", "Int", 1); // same name, other type: no row
    design.SetSelection({knob, meter});
    EXPECT_EQ(ValueOf("Opaque"), "--");
    EXPECT_EQ(editor->GetRow(RowOf("Opaque")).label->GetText().Bytes(), "Opaque (No Such Type)");
    EXPECT_EQ(RowOf("Gain Text"), -1);
    editor->SetRowValue(RowOf("Opaque"), String("8"));
    EXPECT_EQ(*knob->GetPropertyValue<std::int32_t>("Opaque"), 4);

    editor->SetRowValue(RowOf("Gain"), String("loud"));
    EXPECT_EQ(Gain(knob), 3);
    EXPECT_EQ(ValueOf("Gain"), "3") << "the stored value shows again";

    // An edit that began for one selection is not applied after the selection changed under it.
    const int row = RowOf("Gain");
    editor->RememberEditedWindows();
    design.SetSelection({footer, meter});
    editor->GetRow(row).valueEdit->SetText("6");
    editor->SetRowValue(row, {});
    EXPECT_EQ(Gain(footer), 3);
    EXPECT_EQ(Gain(meter), 3);
    EXPECT_EQ(ValueOf("Gain"), "3");

    editor->SetRowValue(editor->GetRowNames().size(), String("1")); // a stale row number
    design.SetSelection({});
    editor->SetRowValue(0, String("1"));
    EXPECT_EQ(Gain(meter), 3);
}

TEST_F(PropertyEditorTest, ColourRowsEditThroughThePickerAndCancelRestores)
{
    ASSERT_NE(editor->GetColorPicker(), nullptr);
    knob->SetColor(0xFF00FF00u);
    design.SetSelection({knob});
    const int row = RowOf("Color");
    ASSERT_GE(row, 0);
    const UI::PushButton* swatch = editor->GetRow(row).swatch;
    EXPECT_EQ(ValueOf("Color"), "00FF00");
    EXPECT_TRUE(editor->IsRowWindowShown(swatch));
    EXPECT_EQ(*swatch->GetPropertyValue<std::uint32_t>(UI::PushButton::kFillColorProperty), 0xFF00FF00u);

    editor->OnColorSwatchClicked(row);
    EXPECT_TRUE(editor->GetColorPickerHost()->IsVisible());
    EXPECT_EQ(editor->GetColorPicker()->GetColor() | 0xFF000000u, 0xFF00FF00u);
    editor->GetColorPicker()->ApplyColor(0xFFFF0000u, true);
    EXPECT_EQ(knob->GetColor(), 0xFFFF0000u) << "each change is written at once";
    EXPECT_EQ(ValueOf("Color"), "FF0000");
    editor->GetColorPicker()->cancelled();
    EXPECT_EQ(knob->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(ValueOf("Color"), "00FF00");

    // Closing the picker keeps the last colour and ends the edit.
    editor->OnColorSwatchClicked(RowOf("Color"));
    editor->GetColorPicker()->ApplyColor(0xFF0000FFu, true);
    editor->OnColorPickerAccepted();
    editor->GetColorPicker()->ApplyColor(0xFF123456u, true);
    EXPECT_EQ(knob->GetColor(), 0xFF0000FFu);
}

TEST_F(PropertyEditorTest, KeyPathMenuOffersOnlyTheRequiredTypeAndJoinsTheChosenPath)
{
    KeyValues inner;
    inner.values["Cutoff"] = static_cast<Controller::FloatParam*>(nullptr);
    inner.values["Bypass"] = static_cast<Controller::BoolParam*>(nullptr);
    KeyValues empty;
    canvas.SetKeyValueChild("Filter", static_cast<Controller::KeyValueCoding*>(&inner));
    canvas.SetKeyValueChild("Nothing", static_cast<Controller::KeyValueCoding*>(&empty));
    canvas.SetKeyValueChild("Strength", static_cast<Controller::FloatParam*>(nullptr));
    canvas.SetKeyValueChild("Power", static_cast<Controller::BoolParam*>(nullptr));
    knob->SetRequiredValueType("Enable/Disable Controller", "Controller::FloatParam*");
    design.SetSelection({knob});
    const int row = RowOf("Enable/Disable Controller");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(editor->IsRowWindowShown(editor->GetRow(row).keyPathButton));

    const std::shared_ptr<UI::Native::PopupMenu> menu = editor->BuildKeyPathMenu(&canvas, row, String(""));
    ASSERT_TRUE(menu);
    std::vector<std::string> labels;
    for (const UI::Native::MenuItem& item : menu->GetItems())
        labels.push_back(item.text.Bytes());
    EXPECT_EQ(labels, (std::vector<std::string>{"Filter", "Strength"}));
    const std::shared_ptr<UI::Native::PopupMenu> sub = menu->GetItems()[0].subMenu;
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->GetItems().size(), 1u);
    EXPECT_EQ(sub->GetItems()[0].text.Bytes(), "Cutoff");

    (*sub->GetItems()[0].chosen)();
    EXPECT_EQ(*knob->GetStringProperty("Enable/Disable Controller"), String("Filter.Cutoff"));
    EXPECT_EQ(editor->BuildKeyPathMenu(nullptr, row, String("")), nullptr);
}

TEST_F(PropertyEditorTest, TypedLayoutKeySetsTheSaveModeAndStaysInTheLayoutFolder)
{
    UseOverrideFolder();
    design.SetSelection({knob});
    EXPECT_FALSE(editor->GetLoadButton()->IsEnabled());
    EXPECT_FALSE(editor->GetSaveButton()->IsEnabled());
    EXPECT_EQ(editor->GetSaveButton()->GetToolTip().Bytes(), "Set Layout Key to save layout file");

    Type(editor->GetLayoutKeyEdit(), "Knob");
    EXPECT_EQ(knob->GetLayoutKey().Bytes(), "Knob");
    EXPECT_EQ(knob->GetLayoutRole(), UI::LayoutRole::OwnFile);
    EXPECT_TRUE(editor->GetLoadButton()->IsEnabled());
    EXPECT_TRUE(editor->GetSaveButton()->IsEnabled());
    EXPECT_EQ(editor->GetSaveButton()->GetToolTip().Bytes(), "Save Layout File");
    EXPECT_EQ(editor->GetDynamicLayoutText()->GetText().Bytes(), "Dynamic layout: Save children separately");

    Type(editor->GetLayoutKeyEdit(), "");
    EXPECT_TRUE(knob->GetLayoutKey().IsEmpty());
    EXPECT_EQ(knob->GetLayoutRole(), UI::LayoutRole::Placed);
    EXPECT_FALSE(editor->GetLoadButton()->IsEnabled());

    // A key that climbs out of the layout folder, or is absolute, is kept but never written.
    for (const char* key : {"../../Escaped", "/tmp/Escaped"}) {
        Type(editor->GetLayoutKeyEdit(), key);
        editor->OnSaveLayout();
    }
    EXPECT_FALSE(std::filesystem::exists(overrideFolder.Path() / "Escaped.layout"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/Escaped.layout"));
    EXPECT_FALSE(std::filesystem::exists(overrideFolder.Path().parent_path() / "Escaped.layout"));

    // A key typed for one selection is dropped when the selection changed before the commit.
    editor->RememberEditedWindows();
    design.SetSelection({meter});
    editor->GetLayoutKeyEdit()->SetText("Late");
    editor->ApplyLayoutKey();
    EXPECT_TRUE(meter->GetLayoutKey().IsEmpty());
}

TEST_F(PropertyEditorTest, BrowsedLayoutFileGivesTheKeyBelowTheLayoutFolder)
{
    UseOverrideFolder();
    design.SetSelection({panel});
    const std::string folder = FilePath::Normalize(String(overrideFolder.Path().string().c_str())).Bytes();
    struct Case
    {
        const char* chosen;
        const char* key;
    };
    const Case cases[] = {
        {"UI/Layout/Panels/Main.layout", "Panels/Main"},
        {"ui/layout/Upper.LAYOUT", "Upper"},
        {"Elsewhere/Other.layout", "Elsewhere/Other"},
    };
    for (const Case& c : cases) {
        dialogs->AddChoice({String((folder + c.chosen).c_str())});
        editor->OnBrowseLayoutFile();
        EXPECT_EQ(panel->GetLayoutKey().Bytes(), c.key) << c.chosen;
        EXPECT_EQ(panel->GetLayoutRole(), UI::LayoutRole::OwnFile);
    }
    const UI::Native::FileDialogRequest& request = dialogs->GetRequests().front();
    EXPECT_EQ(request.title.Bytes(), "Select a layout file");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description.Bytes(), "Layout Files");
    EXPECT_EQ(request.filters[0].patterns.Bytes(), "*.layout");
    EXPECT_EQ(request.folder.Normalized().Bytes(), folder);

    dialogs->AddCancel();
    editor->OnBrowseLayoutFile();
    EXPECT_EQ(panel->GetLayoutKey().Bytes(), "Elsewhere/Other");
}

TEST_F(PropertyEditorTest, BrowsedImageGivesItsPathBelowTheOverrideFolder)
{
    UseOverrideFolder();
    knob->AddStringProperty("Picture", "Image", "");
    design.SetSelection({knob});
    const int row = RowOf("Picture");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(editor->IsRowWindowShown(editor->GetRow(row).imageButton));
    const std::string folder = FilePath::Normalize(String(overrideFolder.Path().string().c_str())).Bytes();
    dialogs->AddChoice({String((folder + "png/knob.png").c_str())});
    editor->OnBrowseImage(row);
    EXPECT_EQ(*knob->GetStringProperty("Picture"), String("png/knob.png"));
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    EXPECT_EQ(dialogs->GetRequests()[0].title.Bytes(), "Select an image file");
    EXPECT_EQ(dialogs->GetRequests()[0].filters.at(0).patterns.Bytes(), "*.png");
    dialogs->AddCancel();
    editor->OnBrowseImage(row);
    EXPECT_EQ(*knob->GetStringProperty("Picture"), String("png/knob.png"));
}

TEST_F(PropertyEditorTest, SaveLayoutSavesTheNearestAncestorWithAKey)
{
    design.SetSelection({knob});
    EXPECT_EQ(editor->GetSaveButton()->GetToolTip().Bytes(),
              "Set Resource Override Folder to specify where to save layout files");
    UseOverrideFolder();
    UI::Window* needle = MakeWindow("Needle", {1, 4, 1, 4}, meter);
    panel->SetLayoutKey("Panel");
    meter->SetLayoutKey("Meter");
    needle->SetLayoutKey("Needle");
    design.SetSelection({needle});
    int layoutChanges = 0;
    Aid().LayoutChanged().Connect([&layoutChanges] { ++layoutChanges; }, alive);
    editor->OnSaveLayout();
    EXPECT_TRUE(std::filesystem::exists(LayoutFile("Meter")));
    EXPECT_FALSE(std::filesystem::exists(LayoutFile("Panel"))) << "the nearest keyed ancestor only";
    EXPECT_EQ(layoutChanges, 1);

    design.SetSelection({footer});
    editor->OnSaveLayout(); // no key anywhere: nothing
    EXPECT_EQ(layoutChanges, 1);
    footer->SetLayoutKey("Footer");
    editor->OnSaveLayout();
    EXPECT_TRUE(std::filesystem::exists(LayoutFile("Footer")));

    design.SetSelection({knob, meter});
    editor->OnSaveLayout(); // several edited windows: nothing
    EXPECT_EQ(layoutChanges, 2);
}

TEST_F(PropertyEditorTest, LoadLayoutDropsDynamicChildrenAndReloadsTheFile)
{
    UseOverrideFolder();
    UI::Window* fixed = MakeWindow("Fixed", {0, 9, 0, 9}, footer);
    footer->SetLayoutKey("Footer");
    ASSERT_TRUE(footer->SaveLayout(false));
    fixed->SetRect(50, 2, 10, 10);
    MakeWindow("Extra", {20, 29, 0, 9}, footer, true);
    design.SetSelection({footer});
    int layoutChanges = 0;
    Aid().LayoutChanged().Connect([&layoutChanges] { ++layoutChanges; }, alive);

    editor->OnLoadLayout();
    EXPECT_EQ(footer->FindChild(String("Extra")), nullptr) << "a dynamically made child goes";
    EXPECT_EQ(fixed->GetRect().left, 0) << "geometry back from the file";
    EXPECT_EQ(layoutChanges, 1);

    design.SetSelection({footer, panel});
    editor->OnLoadLayout();
    EXPECT_EQ(layoutChanges, 1) << "several edited windows: nothing";
}

TEST_F(PropertyEditorTest, SaveModesAndTheReparentButton)
{
    knob->SetLayoutRole(UI::LayoutRole::Unplaced);
    meter->SetCreatedByFactory(true);
    meter->SetLayoutRole(UI::LayoutRole::PlacedRoot);
    design.SetSelection({knob, meter});
    EXPECT_EQ(editor->GetDynamicLayoutText()->GetText().Bytes(), "Multiple dynamic layouts");
    EXPECT_TRUE(editor->GetReparentButton()->IsVisible());
    EXPECT_FALSE(editor->GetReparentButton()->IsEnabled());

    design.SetSelection({meter});
    EXPECT_EQ(editor->GetDynamicLayoutText()->GetText().Bytes(),
              "Dynamic layout: Save with root geometry : Created From Layout");
    EXPECT_EQ(editor->GetDynamicLayoutText()->GetToolTip().Bytes(),
              "This window serializes its own geometry and the geometry of all its children to a layout file.");
    EXPECT_TRUE(editor->GetReparentButton()->IsEnabled());
    EXPECT_EQ(editor->GetReparentButton()->GetToolTip().Bytes(), "Reparent the chosen windows");

    design.SetSelection({knob});
    EXPECT_EQ(editor->GetDynamicLayoutText()->GetText().Bytes(), "Dynamic layout: No save");
    EXPECT_EQ(PropertyEditor::GetSaveModeText(5).name, std::string());
}

TEST_F(PropertyEditorTest, WideningTheEditorWidensTheValueColumnToTheWidestValue)
{
    knob->AddStringProperty("Caption", "String", "A fairly long caption text that needs room to show");
    design.SetSelection({knob});
    const UI::SimpleEdit* value = editor->GetRow(RowOf("Caption")).valueEdit;
    toolHost->GetFrame().GetRootWindow()->SetRect(0, 0, 250, 400);
    const std::int32_t narrow = value->GetWidth();
    toolHost->GetFrame().GetRootWindow()->SetRect(0, 0, 1200, 400);
    const std::int32_t wide = value->GetWidth();
    toolHost->GetFrame().GetRootWindow()->SetRect(0, 0, 1600, 400);
    const UI::Font* font = canvas.GetFont(std::nullopt, false);
    ASSERT_NE(font, nullptr);
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(value->GetWidth(), wide) << "no wider than the widest value";
    EXPECT_EQ(wide, font->GetStringWidth(value->GetText(), toolHost->GetFrame().GetScaleFactor()) + 5);
    EXPECT_EQ(editor->GetScrollView()->GetWidth(), 1580);
}

TEST_F(PropertyEditorTest, TheDesignAidBuildsTheEditorInItsHostWindow)
{
    Aid().ShowPropertyEditor();
    PropertyEditor* built = nullptr;
    for (UI::Frame* each : canvas.GetFrames())
        if (auto* found = dynamic_cast<PropertyEditor*>(each->GetRootWindow()); found && found != editor)
            built = found;
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->GetFrame()->GetHostWindow()->IsVisible());
    design.SetSelection({meter});
    EXPECT_EQ(built->GetSelectedWindowText()->GetText().Bytes(), "Meter  (Type: UI::Window)");
    Aid().ShowPropertyEditor(); // shown again: the same tool
    int editors = 0;
    for (UI::Frame* each : canvas.GetFrames())
        editors += dynamic_cast<PropertyEditor*>(each->GetRootWindow()) != nullptr;
    EXPECT_EQ(editors, 2);
}

TEST_F(PropertyEditorTest, RendersTheSelection)
{
    knob->SetColor(0xFF00AA44u);
    design.SetSelection({knob, meter});
    toolHost->GetFrame().InvalidateRect({0, 419, 0, 399}, true);
    toolHost->DispatchUpdate();
    toolHost->SaveScreenPNG(DesignTest::PicturePath("property-editor").string().c_str());
    EXPECT_EQ(toolHost->GetFrame().GetDrawContext()->GetDIBSection()->GetPixel(2, 390) | 0xFF000000u,
              PropertyEditor::kBackgroundColor);
}

} // namespace
