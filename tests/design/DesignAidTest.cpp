// The Design Aid: its window and controls, the status line for selections and guides, typed geometry,
// hiding windows, the save buttons, the guide image and its opacity, closing and the loupe key.

#include "ui/design/DesignAid.h"

#include "design/DesignTestSupport.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/PixelZoom.h"
#include "ui/draw/Image.h"
#include "ui/draw/PNG.h"
#include "ui/native/headless/HeadlessHostWindow.h"

#include "plugincore/controller/StringParamConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using UI::Rect;

struct DesignAidTest : DesignTest::DesignFixture
{
    DesignAidTest() { DesignTest::UseNamedFonts(canvas); }

    UI::DesignAid& TheAid() { return *canvas.GetDesignAid(); }
    UI::HeadlessHostWindow& AidHost()
    {
        return dynamic_cast<UI::HeadlessHostWindow&>(*canvas.GetDesignAidHostWindow());
    }
    template <typename T = UI::Window>
    T& Child(const char* name)
    {
        T* child = dynamic_cast<T*>(TheAid().FindChild(String(name)));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }
    // A top-level window of the aid's frame beside the aid.
    UI::PixelZoom& Loupe() { return *TheAid().GetPixelZoom(); }
    std::string Text(const char* name) { return Child<UI::Text>(name).GetText().Bytes(); }
    std::string EditText(const char* name) { return Child<UI::Edit>(name).GetText().Bytes(); }
    // The text in the edit, then the commit signal, as after the user typed it.
    void Commit(const char* name, const char* text)
    {
        auto& edit = Child<UI::Edit>(name);
        edit.SetText(String(text));
        edit.edited();
    }
    void SetResourcePath(const char* path) { canvas.GetStringParam()->SetValue(String(path)); }
};

// As wide as the loupe's controls need (narrower, they overlap and are cut off), and no narrower.
TEST_F(DesignAidTest, OpensAsA440By550ToolWindowAt200200WithItsControls)
{
    EnableDesign();
    ASSERT_TRUE(design.IsActive());
    UI::HeadlessHostWindow& host = AidHost();
    EXPECT_TRUE(host.IsVisible()) << "shown when design mode starts with DesignAidVisible on";
    EXPECT_EQ(host.GetTitle(), "Design Aid");
    EXPECT_EQ(host.GetClientScreenOrigin(), (UI::Point{200, 200}));
    EXPECT_EQ(TheAid().GetWidth(), 440);
    EXPECT_EQ(TheAid().GetHeight(), 550);
    EXPECT_EQ(host.GetMinClientWidth(), 440);
    EXPECT_EQ(TheAid().GetFrame()->GetRootWindow(), &TheAid());
    EXPECT_TRUE(TheAid().GetFrame()->IsDesignMode()) << "the designer never works on the Design Aid";

    const struct
    {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"Edit Properties Button", "Show/hide property editor (E)"},
        {"Save Layout Button", "Save All layout files (shift+S)"},
        {"Save Current Layout Button", "Save current layout file (Alt+shift+S)"},
        {"Toggle Visibility Button", "Show/hide design aid (H)"},
        {"More Options Button", "More options..."},
        {"Resource Path Browse Button", "..."},
        {"GuideImage Path Clear Button", "Clear"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(
            Child<UI::PushButton>(b.name).GetStringProperty(UI::PushButton::kCaptionTextProperty).ValueOr(String()),
            b.caption)
            << b.name;
    for (const char* name : {"Edit Properties Button", "Save Layout Button", "More Options Button"})
        EXPECT_EQ(Child(name).GetWidth(), 190) << name;
    for (const char* name : {"Geometry Edit X", "Geometry Edit Y", "Geometry Edit Width", "Geometry Edit Height"})
        EXPECT_EQ(Child(name).GetWidth(), 48) << name;
    EXPECT_EQ(Text("Window Ptr label"), "&");
    EXPECT_EQ(Text("Resource Path Label"), "Resource Override Path");
    EXPECT_EQ(Child("Snap To Guides CheckBox").GetWidth(), 14);
    EXPECT_EQ(Loupe().GetRect().top, 0);

    TheAid().GetFrame()->RefreshAll();
    host.DispatchUpdate();
    host.SaveScreenPNG(FilePath(DesignTest::PicturePath("design_aid").string().c_str()));
}

TEST_F(DesignAidTest, StatusWithoutALiveFrameAndWithNothingSelected)
{
    UI::DesignAid& aid = TheAid();
    EXPECT_EQ(aid.GetDesignFrame(), nullptr);
    EXPECT_EQ(Text("Window Name Text"), "No live design frame is active");
    EXPECT_EQ(aid.GetInfoText(), "");
    for (const char* name :
         {"Snap To Guides CheckBox", "Force Design Enabled CheckBox", "Hide Window CheckBox", "Edit Properties Button",
          "More Options Button", "Geometry Edit X", "Geometry Edit Height"})
        EXPECT_FALSE(Child(name).IsEnabled()) << name;

    EnableDesign();
    EXPECT_EQ(aid.GetDesignFrame(), &frame);
    EXPECT_EQ(Text("Window Name Text"), "No selection");
    EXPECT_TRUE(Child("Snap To Guides CheckBox").IsEnabled());
    EXPECT_TRUE(Child("More Options Button").IsEnabled());
    EXPECT_FALSE(Child("Hide Window CheckBox").IsEnabled());
    EXPECT_FALSE(Child("Geometry Edit X").IsEnabled());
}

TEST_F(DesignAidTest, OneWindowShowsItsNameAddressAndGeometryAFixedWidthLocksTheWidthEdit)
{
    EnableDesign();
    UI::Window* knob = MakeWindow("Gain Knob", {30, 69, 20, 44});
    knob->SetWidth(40);
    design.SetSelection({knob});
    EXPECT_EQ(Text("Window Name Text"), "Gain Knob");
    char address[32];
    std::snprintf(address, sizeof address, "0x%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(knob)));
    EXPECT_EQ(EditText("Window ptr Edit"), address);
    EXPECT_EQ(EditText("Geometry Edit X"), "30");
    EXPECT_EQ(EditText("Geometry Edit Y"), "20");
    EXPECT_EQ(EditText("Geometry Edit Width"), "40");
    EXPECT_EQ(EditText("Geometry Edit Height"), "25");
    EXPECT_FALSE(Child("Geometry Edit Width").IsEnabled()) << "code gave it its width";
    EXPECT_TRUE(Child("Geometry Edit Height").IsEnabled());

    Commit("Window ptr Edit", "0x1234");
    EXPECT_EQ(EditText("Window ptr Edit"), address) << "the pointer cannot be edited";

    Commit("Geometry Edit Height", "30");
    EXPECT_EQ(knob->GetRect(), (Rect{30, 69, 20, 49}));
    design.Undo();
    EXPECT_EQ(knob->GetRect(), (Rect{30, 69, 20, 44})) << "typed geometry is undoable";
}

TEST_F(DesignAidTest, TypedXMovesSeveralWindowsTogetherMixedWidthsShowAPlaceholder)
{
    EnableDesign();
    UI::Window* a = MakeWindow("A", {50, 89, 10, 29});
    UI::Window* b = MakeWindow("B", {70, 129, 40, 59});
    design.SetSelection({a, b});
    EXPECT_EQ(Text("Window Name Text"), "2 windows selected");
    EXPECT_EQ(EditText("Window ptr Edit"), "");
    EXPECT_EQ(EditText("Geometry Edit X"), "50");
    EXPECT_EQ(EditText("Geometry Edit Y"), "10");
    EXPECT_EQ(EditText("Geometry Edit Width"), "[...]");
    EXPECT_EQ(EditText("Geometry Edit Height"), "20");

    Commit("Geometry Edit X", "100");
    EXPECT_EQ(a->GetRect(), (Rect{100, 139, 10, 29}));
    EXPECT_EQ(b->GetRect(), (Rect{120, 179, 40, 59})) << "widths and distance kept";
    EXPECT_EQ(EditText("Geometry Edit X"), "100");

    Commit("Geometry Edit Y", "not a number");
    EXPECT_EQ(a->GetRect().top, 10) << "a coordinate that is not a whole number stays";
}

TEST_F(DesignAidTest, SelectedGuidesAreCountedByKindAndTypedPositionsMoveThem)
{
    EnableDesign();
    const auto addGuide = [this](UI::Point at, bool horizontal, bool keep) {
        host->Mouse(UI::Frame::kMouseMove, at);
        HoldKeys(false, keep, horizontal);
        host->Mouse(UI::Frame::kLeftDoubleClick, at);
        ReleaseKeys();
    };
    addGuide({40, 10}, false, false);
    addGuide({10, 60}, true, true);
    addGuide({10, 80}, true, true);
    EXPECT_EQ(Text("Window Name Text"), "3 guides selected");
    EXPECT_EQ(EditText("Geometry Edit X"), "40");
    EXPECT_EQ(EditText("Geometry Edit Y"), "60") << "the smallest selected position";

    addGuide({10, 90}, true, false);
    EXPECT_EQ(Text("Window Name Text"), "One horizontal guide selected");
    EXPECT_FALSE(Child("Geometry Edit X").IsEnabled());
    EXPECT_EQ(EditText("Geometry Edit Y"), "90");

    addGuide({100, 10}, false, false);
    addGuide({130, 10}, false, true);
    EXPECT_EQ(Text("Window Name Text"), "2 vertical guides selected");
    Commit("Geometry Edit X", "60");
    EXPECT_EQ(design.GetSelectedGuidePositions(0), (std::vector<std::int32_t>{60, 90})) << "moved together";
}

TEST_F(DesignAidTest, HideWindowHidesTheSelectionAndMarksItForTheLayout)
{
    EnableDesign();
    UI::Window* a = MakeWindow("A", {10, 29, 10, 29});
    UI::Window* b = MakeWindow("B", {40, 59, 10, 29});
    design.SetSelection({a, b});
    auto& hide = Child<UI::CheckBox>("Hide Window CheckBox");
    EXPECT_TRUE(hide.IsEnabled());
    hide.SetChecked(true);
    hide.toggled();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(a->IsLayoutHidden());
    EXPECT_TRUE(b->IsLayoutHidden());

    b->Show();
    design.SetSelection({a, b});
    EXPECT_FALSE(hide.IsChecked()) << "a mix of hidden and visible windows";
    EXPECT_FALSE(a->IsVisible()) << "showing the state changes no window";
    design.SetSelection({a});
    EXPECT_TRUE(hide.IsChecked());
    hide.SetChecked(false);
    hide.toggled();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(a->IsLayoutHidden());
}

TEST_F(DesignAidTest, SaveButtonsFollowTheResourceOverrideFolder)
{
    SetResourcePath("");
    EnableDesign();
    auto& saveAll = Child("Save Layout Button");
    auto& saveCurrent = Child("Save Current Layout Button");
    EXPECT_FALSE(saveAll.IsEnabled());
    EXPECT_TRUE(saveCurrent.IsEnabled());
    EXPECT_EQ(saveAll.GetToolTip(), "Set Resource Override Folder to specify where to save layout files");
    EXPECT_EQ(saveCurrent.GetToolTip(), "Set Resource Override Folder to specify where to save layout files");

    SetResourcePath("/tmp/override");
    EXPECT_EQ(EditText("Resource Path Edit"), "/tmp/override") << "the edit follows the setting";
    EXPECT_TRUE(saveAll.IsEnabled());
    EXPECT_EQ(saveAll.GetToolTip(), "Save all the layout files to Override Folder");
    EXPECT_EQ(saveCurrent.GetToolTip(), "Save current window's layout file to Override Folder");

    Commit("Resource Path Edit", "/tmp/typed");
    EXPECT_EQ(canvas.GetStringParam()->LoadValue(), "/tmp/typed") << "and the setting follows the edit";
    Child<UI::Button>("Resource Path Clear Button").clicked();
    EXPECT_EQ(canvas.GetStringParam()->LoadValue(), "");
    EXPECT_FALSE(saveAll.IsEnabled());
}

TEST_F(DesignAidTest, GuideImageFromAFileAndTheOpacitySlider)
{
    TestSupport::ScriptedMessageBoxes boxes;
    boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter, TestSupport::ScriptedMessageBoxes::kEnter});
    EnableDesign();
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "design_aid_missing_guide.png";
    std::filesystem::remove(missing);
    auto& path = Child<UI::Edit>("GuideImage Path Edit");
    path.SetText(String(missing.c_str()));
    EXPECT_EQ(design.GetGuideImage(), nullptr);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, "File Not Found");
    EXPECT_EQ(boxes.GetShown()[0].text, ("The image " + missing.string() + " does not exist.").c_str());
    path.edited();
    EXPECT_EQ(boxes.GetShown().size(), 2u) << "committing the same path again retries";

    const std::filesystem::path png = std::filesystem::temp_directory_path() / "design_aid_guide.png";
    auto bits = UI::DIBits::CreateSized(30, 20, 0xFFFF0000u);
    ASSERT_TRUE(UI::WritePNGFile(*bits, bits->GetPixelBounds(), FilePath(png.c_str())));
    path.SetText(String(png.c_str()));
    ASSERT_NE(design.GetGuideImage(), nullptr) << "a changed text loads the image";
    EXPECT_EQ(design.GetGuideImage()->GetSize(), (UI::Size{30, 20}));
    Child<UI::Button>("GuideImage Path Clear Button").clicked();
    EXPECT_EQ(design.GetGuideImage(), nullptr);
    std::filesystem::remove(png);

    const struct
    {
        float percent;
        int alpha;
    } opacities[] = {{50, 128}, {20, 51}, {100, 255}, {0, 0}};
    for (const auto& o : opacities) {
        TheAid().OnGuideImageOpacityChanged(o.percent);
        EXPECT_EQ(design.GetGuideImageOpacity(), o.alpha) << o.percent;
    }
}

TEST_F(DesignAidTest, TheCloseBoxOnlyHidesAndUnticksTheForceBox)
{
    EnableDesign();
    UI::DesignAid& aid = TheAid();
    aid.ToggleForceDesign();
    ASSERT_TRUE(aid.IsForceDesignOn());
    AidHost().RequestClose();
    AidHost().DispatchClose();
    EXPECT_FALSE(AidHost().IsVisible());
    EXPECT_NE(AidHost().GetNativeWindow(), 0u) << "the native window stays";
    EXPECT_FALSE(aid.IsForceDesignOn());
    EXPECT_TRUE(Store().GetBool(String(UI::Design::kDesignAidVisibleSetting), true)) << "the designer's setting stays";
    aid.ShowDesignAid();
    EXPECT_TRUE(AidHost().IsVisible());
}

TEST_F(DesignAidTest, AltFFreezesTheLoupeOnlyWhileTheAidIsShown)
{
    EnableDesign();
    UI::DesignAid& aid = TheAid();
    HoldKeys(false, false, true);
    EXPECT_TRUE(aid.HandleFreezeLoupeKey(UI::Frame::kKeyDown, 'F'));
    EXPECT_TRUE(aid.GetPixelZoom()->IsFrozen());
    EXPECT_FALSE(aid.HandleFreezeLoupeKey(UI::Frame::kKeyUp, 'F'));
    EXPECT_FALSE(aid.HandleFreezeLoupeKey(UI::Frame::kKeyDown, 'G'));
    aid.HideDesignAid();
    EXPECT_FALSE(aid.HandleFreezeLoupeKey(UI::Frame::kKeyDown, 'F'));
    EXPECT_TRUE(aid.GetPixelZoom()->IsFrozen());
    ReleaseKeys();
    EXPECT_FALSE(aid.HandleFreezeLoupeKey(UI::Frame::kKeyDown, 'F')) << "without Alt";
}

TEST_F(DesignAidTest, AltFThatNoDesignerTakesReachesTheShownAidThroughAnyFrame)
{
    UI::DesignAid& aid = TheAid();
    ASSERT_FALSE(design.IsActive());
    aid.ShowDesignAid();
    EXPECT_TRUE(Press('F', false, false, true)) << "taken by the aid";
    EXPECT_TRUE(aid.GetPixelZoom()->IsFrozen());
    aid.HideDesignAid();
    EXPECT_FALSE(Press('F', false, false, true)) << "an ordinary key for the frame's windows";
    EXPECT_TRUE(aid.GetPixelZoom()->IsFrozen());
}

TEST_F(DesignAidTest, ResizingChangesOnlyTheLoupe)
{
    EnableDesign();
    UI::DesignAid& aid = TheAid();
    const char* below[] = {"Window Name Text",   "Geometry Edit X",           "Hide Window CheckBox",
                           "Resource Path Edit", "GuideImage Opacity Slider", "More Options Button",
                           "ObjectInfoText"};
    std::vector<Rect> before;
    for (const char* name : below)
        before.push_back(Child(name).GetRect());
    const int loupe = Loupe().GetHeight();
    EXPECT_GT(loupe, 100);

    aid.SetRect(0, 0, 300, 650);
    EXPECT_EQ(Loupe().GetHeight(), loupe + 100);
    EXPECT_EQ(Loupe().GetWidth(), 300);
    for (std::size_t i = 0; i < std::size(below); ++i)
        EXPECT_EQ(Child(below[i]).GetRect(), before[i].Offset({0, 100})) << below[i];
}

} // namespace
