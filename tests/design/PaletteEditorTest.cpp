// The palette editor over a small canvas palette: listing and filtering, selection with identical colours,
// the live edits and their resets, the chooser's cancel, save/load/reset-all through a settings store, the
// screen-colour picks, the code export's modifier gate and the layout.

#include "DesignTestSupport.h"

#include "Canvas/UI/HostWindow.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "qvbase/util/Clipboard.h"
#include "ui/controls/Box.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/PaletteEditor.h"
#include "ui/properties/Palette.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::PaletteEditor;

// A screen whose pixels the test paints; everything else reads black.
class PaintedScreen : public UI::HeadlessPlatformSupport
{
public:
    std::map<std::pair<int, int>, std::uint32_t> pixels;

    std::uint32_t ReadScreenPixel(UI::Point at) const override
    {
        const auto found = pixels.find({at.x, at.y});
        return (found == pixels.end() ? 0u : found->second) | 0xFF000000u;
    }
};

struct PaletteEditorTest : ::testing::Test
{
    DesignTest::PrivateSettings settings;
    PaintedScreen platform;
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{410, 400});
    UI::Frame& frame = host->GetFrame();
    PaletteEditor* editor = nullptr;

    PaletteEditorTest()
    {
        auto palette = std::make_unique<UI::Palette>();
        palette->SetColor("AccentColor", 0x80FF0000u);
        palette->SetColor("BorderColor", 0x80FF0000u);
        palette->SetColor("OpaqueRed", 0xFFFF0000u);
        palette->SetColor("TextColor", 0xFF112233u);
        palette->SetColor("Shared", 0xFF445566u);
        palette->SetAlpha("FadeAlpha", 100);
        palette->SetAlpha("Shared", 9); // same name as a colour: the colour keeps the row
        palette->SetBool("ShowGrid", true);
        palette->SetInt("Offset", -3);
        canvas.SetPalette(std::move(palette));
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
        canvas.SetActiveFrame(&frame);
        editor = new PaletteEditor(&frame, nullptr, canvas.GetConfigFile().get());
        frame.SetRootWindow(editor);
        editor->SetRect(0, 0, 410, 400);
    }

    UI::ListBox& List() { return *editor->GetColorList(); }
    unsigned Row(const char* name) { return *List().FindItemByText(name); }
    void Click(const char* name, std::uint32_t flags = 0)
    {
        const UI::Rect r = List().GetItem(Row(name))->GetRect();
        const UI::Point centre{r.left + r.Width() / 2, r.top + r.Height() / 2};
        List().OnLeftButtonDown(centre, flags | UI::ModifierFlags::kLeftButton);
        List().OnLeftButtonUp(centre, flags);
    }
    std::vector<std::string> Marked()
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < List().GetItemCount(); ++i)
            if (List().IsItemSelected(i))
                names.push_back(List().GetItemText(i).Bytes());
        return names;
    }
    std::uint32_t CanvasColor(const char* name) { return *canvas.GetPaletteColor(name); }
    const PaletteEditor::Entry& EntryNamed(const char* name)
    {
        for (const PaletteEditor::Entry& entry : editor->GetEntries())
            if (entry.name == String(name))
                return entry;
        throw std::runtime_error(name);
    }
    void Search(const char* text)
    {
        editor->GetSearchEdit()->SetText(text);
        editor->GetSearchEdit()->edited();
    }
};

TEST_F(PaletteEditorTest, EntriesAreSortedByNameAndAShadowedNameKeepsItsColour)
{
    std::vector<std::string> names;
    for (const PaletteEditor::Entry& entry : editor->GetEntries())
        names.push_back(entry.name.Bytes());
    EXPECT_EQ(names, (std::vector<std::string>{"AccentColor", "BorderColor", "FadeAlpha", "Offset", "OpaqueRed",
                                               "Shared", "ShowGrid", "TextColor"}));
    EXPECT_EQ(EntryNamed("Shared").kind, PaletteEditor::KIND_COLOR);
    EXPECT_EQ(List().GetItemCount(), 8u);
    EXPECT_NE(List().GetItem(Row("FadeAlpha"))->GetScrubText(), nullptr);
    EXPECT_NE(List().GetItem(Row("ShowGrid"))->GetCheckBox(), nullptr);
    EXPECT_FALSE(editor->GetChooserHostWindow()->IsVisible()) << "the chooser waits hidden";
}

TEST_F(PaletteEditorTest, TheSearchIgnoresCaseAndAnEmptyResultActsOnNothing)
{
    Search("COLOR");
    EXPECT_EQ(List().GetAllItemTexts(), (std::vector<String>{"AccentColor", "BorderColor", "TextColor"}));
    Search("color");
    EXPECT_EQ(List().GetItemCount(), 3u);
    Search("nothing like it");
    EXPECT_EQ(List().GetItemCount(), 0u);
    editor->GetSetButton()->clicked();
    editor->GetResetItemButton()->clicked();
    EXPECT_FALSE(editor->GetChooserHostWindow()->IsVisible());
    EXPECT_EQ(CanvasColor("AccentColor"), 0x80FF0000u);
    Search("");
    EXPECT_EQ(List().GetItemCount(), 8u);
}

TEST_F(PaletteEditorTest, IdenticalColoursAreSelectedTogetherAndCounted)
{
    Click("AccentColor");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"AccentColor", "BorderColor"})) << "not the opaque red";
    EXPECT_EQ(editor->GetStatusText()->GetText(), String("2 colors selected"));
    EXPECT_TRUE(editor->GetSetButton()->IsEnabled());

    editor->GetSimilarCheckBox()->SetChecked(false);
    Click("TextColor");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"TextColor"}));
    EXPECT_EQ(editor->GetStatusText()->GetText(), String(""));

    Click("Offset");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"Offset"}));
    EXPECT_FALSE(editor->GetSetButton()->IsEnabled()) << "no colour among the selection";
    EXPECT_FALSE(editor->GetGrabButton()->IsEnabled());
    EXPECT_TRUE(editor->GetResetItemButton()->IsEnabled());
}

TEST_F(PaletteEditorTest, EditsReachThePaletteAtOnceAndTheWindowsOnTheNextTick)
{
    EntryNamed("Offset").numberParam->SetValue(-7.5f);
    EXPECT_EQ(*canvas.GetPaletteInt("Offset"), -8) << "rounded half away from zero";
    EntryNamed("FadeAlpha").numberParam->SetValue(200.4f);
    EXPECT_EQ(*canvas.GetPaletteAlpha("FadeAlpha"), 200);
    EntryNamed("ShowGrid").switchParam->SetValue(false);
    EXPECT_FALSE(*canvas.GetPaletteBool("ShowGrid"));
    EXPECT_TRUE(editor->IsPaletteChanged());
    editor->OnApplyTimer();
    EXPECT_FALSE(editor->IsPaletteChanged());

    Click("Offset");
    editor->GetResetItemButton()->clicked();
    EXPECT_EQ(*canvas.GetPaletteInt("Offset"), -3) << "back to the value at start";
    EXPECT_EQ(*canvas.GetPaletteAlpha("FadeAlpha"), 200) << "not selected";
    editor->GetResetAllButton()->clicked();
    EXPECT_EQ(*canvas.GetPaletteAlpha("FadeAlpha"), 100);
    EXPECT_TRUE(*canvas.GetPaletteBool("ShowGrid"));
}

TEST_F(PaletteEditorTest, TheChooserSetsTheSelectionAndItsCancelRestoresIt)
{
    Click("AccentColor");
    editor->GetSetButton()->clicked();
    UI::ColorPicker* chooser = editor->GetColorChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(editor->GetChooserHostWindow()->IsVisible());
    EXPECT_EQ(chooser->GetColor(), 0x80FF0000u);
    EXPECT_EQ(CanvasColor("BorderColor"), 0x80FF0000u) << "showing a colour changes nothing";

    chooser->ApplyColor(0xFF00FF00u, true);
    EXPECT_EQ(CanvasColor("AccentColor"), 0xFF00FF00u);
    EXPECT_EQ(CanvasColor("BorderColor"), 0xFF00FF00u);
    EXPECT_EQ(CanvasColor("OpaqueRed"), 0xFFFF0000u);
    chooser->cancelled();
    EXPECT_EQ(CanvasColor("AccentColor"), 0x80FF0000u);
    EXPECT_EQ(CanvasColor("BorderColor"), 0x80FF0000u);

    chooser->ApplyColor(0xFF0000FFu, true);
    chooser->accepted();
    chooser->cancelled(); // nothing remembered any more
    EXPECT_EQ(CanvasColor("AccentColor"), 0xFF0000FFu);
}

TEST_F(PaletteEditorTest, SaveLoadAndResetAllGoThroughTheStore)
{
    Util::ConfigFile& store = *canvas.GetConfigFile();
    EntryNamed("Offset").numberParam->SetValue(12.0f);
    editor->GetSaveButton()->clicked();
    EXPECT_TRUE(store.GetBool("Palette/CustomPaletteEnable", false));
    EXPECT_EQ(store.GetString("Palette/Color.AccentColor", ""), String("#FF0000.80"));
    EXPECT_EQ(store.GetInt("Palette/Int.Offset", 0), 12);

    EntryNamed("Offset").numberParam->SetValue(1.0f);
    editor->GetLoadButton()->clicked();
    EXPECT_EQ(*canvas.GetPaletteInt("Offset"), 12);

    editor->GetResetAllButton()->clicked();
    EXPECT_FALSE(store.GetBool("Palette/CustomPaletteEnable", true));
    std::vector<String> left;
    store.GetValueNames(left, "Palette");
    EXPECT_EQ(left, (std::vector<String>{"CustomPaletteEnable"}));
    EXPECT_EQ(*canvas.GetPaletteInt("Offset"), -3);
}

TEST_F(PaletteEditorTest, AFindPickSelectsByColourWhateverTheAlphaAndFallsBackOnTheRightNeighbour)
{
    platform.SetCursorScreenPos({50, 60});
    platform.pixels[{51, 60}] = 0xFF0000; // only the right neighbour is a palette colour
    editor->GetSimilarCheckBox()->SetChecked(false);
    Click("TextColor");
    const std::string status = editor->GetStatusText()->GetText().Bytes();
    editor->GetFindButton()->OnLeftButtonDown({5, 5}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(editor->GetPickMode(), PaletteEditor::PICK_FIND);
    EXPECT_TRUE(editor->GetFindButton()->IsOn());
    EXPECT_EQ(frame.GetCaptureWindow(), editor);
    editor->OnMouseMove({0, 0}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(Marked(), (std::vector<std::string>{"AccentColor", "BorderColor", "OpaqueRed"}));
    EXPECT_EQ(editor->GetEyedropperText()->GetText(), String("0xFF0000"));
    EXPECT_TRUE(editor->GetEyedropperSwatch()->IsVisible());
    EXPECT_EQ(editor->GetStatusText()->GetText().Bytes(), status) << "marks set without the selection signal";

    platform.pixels.clear();
    editor->OnMouseMove({0, 0}, UI::ModifierFlags::kLeftButton);
    EXPECT_TRUE(Marked().empty()) << "nothing in the 3 x 3 block";

    editor->OnLeftButtonUp({0, 0}, 0);
    EXPECT_EQ(editor->GetPickMode(), PaletteEditor::PICK_NONE);
    EXPECT_FALSE(editor->GetFindButton()->IsOn());
    EXPECT_FALSE(editor->GetEyedropperSwatch()->IsVisible());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
}

TEST_F(PaletteEditorTest, AGrabPickPaintsTheSelectionOpaqueAndAnAltPressStartsNothing)
{
    Click("AccentColor");
    platform.SetCursorScreenPos({5, 5});
    platform.pixels[{5, 5}] = 0x336699;
    platform.SetKeyStates({.alt = true});
    host->SetModifierKeys(false, false, true);
    editor->GetGrabButton()->OnLeftButtonDown({5, 5}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(editor->GetPickMode(), PaletteEditor::PICK_NONE) << "Alt makes it an Alt-click";
    platform.SetKeyStates({});
    host->SetModifierKeys(false, false, false);

    editor->GetGrabButton()->OnLeftButtonDown({5, 5}, UI::ModifierFlags::kLeftButton);
    ASSERT_EQ(editor->GetPickMode(), PaletteEditor::PICK_GRAB);
    editor->GetFindButton()->OnLeftButtonDown({5, 5}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(editor->GetPickMode(), PaletteEditor::PICK_GRAB) << "one pick at a time";
    editor->OnMouseMove({0, 0}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(CanvasColor("AccentColor"), 0xFF336699u);
    EXPECT_EQ(CanvasColor("BorderColor"), 0xFF336699u);
    EXPECT_EQ(CanvasColor("OpaqueRed"), 0xFFFF0000u);
    EXPECT_TRUE(editor->IsPaletteChanged());
    editor->OnLeftButtonUp({0, 0}, 0);
}

TEST_F(PaletteEditorTest, TheCodeExportNeedsCtrlShiftAndAltAndDoesNotSave)
{
    const auto owner = static_cast<Util::Clipboard::Owner>(frame.GetNativeHandle());
    Util::SetClipboardText(owner, "before");
    platform.SetKeyStates({.control = true, .shift = true});
    editor->GetSaveButton()->secondaryClicked();
    EXPECT_EQ(Util::Clipboard::GetText(owner, 1 << 20), String("before"));
    platform.SetKeyStates({.control = true, .shift = true, .alt = true});
    editor->GetSaveButton()->secondaryClicked();
    const std::string text = Util::Clipboard::GetText(owner, 1 << 20).Bytes();
    EXPECT_NE(text.find("\tSetColor( \"AccentColor\", MakePixel(0xFF,0x00,0x00,128) );\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tSetInt( \"Offset\", -3 );\r\n"), std::string::npos);
    EXPECT_FALSE(canvas.GetConfigFile()->GetBool("Palette/CustomPaletteEnable", false));
    platform.SetKeyStates({});
}

TEST_F(PaletteEditorTest, TheLayoutFollowsTheSize)
{
    editor->SetRect(0, 0, 410, 400);
    EXPECT_EQ(List().GetRect(), (UI::Rect{10, 399, 10, 289}));
    EXPECT_EQ(editor->GetLoadButton()->GetRect().left, 330);
    EXPECT_EQ(editor->GetLoadButton()->GetRect().top, 375);
    EXPECT_EQ(editor->GetSaveButton()->GetRect().left, 255);
    EXPECT_EQ(editor->GetResetAllButton()->GetRect().left, 180);
    const UI::Rect set = editor->GetSetButton()->GetRect();
    EXPECT_EQ(editor->GetResetItemButton()->GetRect().left, set.right + 6); // right edges are inclusive
    EXPECT_EQ(editor->GetEyedropperSwatch()->GetWidth(), 70);
    EXPECT_EQ(editor->GetEyedropperSwatch()->GetHeight(), 25);
    Click("AccentColor");
    frame.InvalidateRect({0, 409, 0, 399}, true);
    host->DispatchUpdate();
    host->SaveScreenPNG(DesignTest::PicturePath("palette-editor").string().c_str());
}

TEST(PaletteEditorHost, TheCanvasMakesItInItsHostWindow)
{
    DesignTest::PrivateSettings settings;
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow main(canvas, UI::Size{300, 200});
    canvas.SetActiveFrame(&main.GetFrame());
    PaletteEditor::Install(); // as the design tools' installer does
    canvas.ShowPaletteEditor();
    UI::Native::HostWindow* host = canvas.GetPaletteEditorHostWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetName(), String("PaletteEditor Host Window"));
    auto* editor = dynamic_cast<PaletteEditor*>(host->GetHostFrame()->GetRootWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), String("PaletteEditor"));
    canvas.ShowPaletteEditor();
    EXPECT_EQ(canvas.GetPaletteEditorHostWindow(), host) << "the open one is shown again";
}

TEST(PaletteEditorHost, ItSavesWhereTheProductLoadsFrom)
{
    DesignTest::PrivateSettings settings;
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    canvas.SetPalette(std::make_unique<UI::WXPalette>());
    UI::HeadlessHostWindow main(canvas, UI::Size{300, 200});
    canvas.SetActiveFrame(&main.GetFrame());
    canvas.SetPaletteStoreKeyPath("SOFTWARE/Vendaro/Test Product");
    canvas.ShowPaletteEditor();
    auto* editor = dynamic_cast<PaletteEditor*>(canvas.GetPaletteEditorHostWindow()->GetHostFrame()->GetRootWindow());
    ASSERT_NE(editor, nullptr);
    editor->GetSaveButton()->clicked();
    Util::ConfigFile product("SOFTWARE/Vendaro/Test Product");
    EXPECT_TRUE(product.GetBool("Palette/CustomPaletteEnable", false));
    EXPECT_FALSE(canvas.GetConfigFile()->GetBool("Palette/CustomPaletteEnable", false)) << "not the maker's store";
    UI::WXPalette loaded;
    loaded.SetColor("LabelTextColor", 0);
    UI::Palette::LoadCustomPalette(loaded, product);
    EXPECT_EQ(loaded.GetColor("LabelTextColor"), canvas.GetPaletteColor("LabelTextColor"));
}

} // namespace
