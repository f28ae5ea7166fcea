// Design mode of a frame: the gates, what starts and ends with design mode, the events it takes and the
// references it drops.

#include "DesignTestSupport.h"

#include "Canvas/UI/HostWindow.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/design/PixelZoom.h"

#include <algorithm>

using DesignTest::DesignFixture;
namespace Keys = DesignTest::Keys;

namespace {

// Counts what reaches it, so that a test sees which events the designer let through.
class CountingWindow : public UI::Window
{
public:
    using UI::Window::Window;
    bool OnLeftButtonDown(UI::Point, std::uint32_t) override
    {
        ++mouseDowns;
        return true;
    }
    bool OnKeyDown(std::uint32_t key, std::uint32_t, bool) override
    {
        keys.push_back(key);
        return true;
    }
    int mouseDowns = 0;
    std::vector<std::uint32_t> keys;
};

} // namespace

TEST_F(DesignFixture, TheGatesDecideWhetherTheToggleStartsDesignMode)
{
    struct Case
    {
        const char* what;
        std::optional<bool> enable;
        std::optional<bool> prevent;
        bool toggle;
        bool active;
    };
    const Case cases[] = {
        {"setting missing", std::nullopt, std::nullopt, true, false},
        {"enable false", false, std::nullopt, true, false},
        {"enabled, toggle off", true, std::nullopt, false, false},
        {"enabled, toggle on", true, std::nullopt, true, true},
        {"enabled but prevented", true, true, true, false},
        {"enabled, prevent false", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store().DeleteValue(String(UI::Design::kEnableSetting));
        Store().DeleteValue(String(UI::Design::kPreventSetting));
        if (c.enable)
            Store().SetBool(String(UI::Design::kEnableSetting), *c.enable);
        if (c.prevent)
            Store().SetBool(String(UI::Design::kPreventSetting), *c.prevent);
        canvas.RefreshDesignGates();
        canvas.SetRuntimeDesign(c.toggle);
        Tick();
        EXPECT_EQ(design.IsActive(), c.active);
    }
}

TEST_F(DesignFixture, GateChangesTakeEffectOnlyOnceTheGatesAreReadAndTheFrameTicks)
{
    // Ctrl+Shift+Alt+D flips the canvas toggle, but with the setting missing nothing starts.
    HoldKeys(true, true, true);
    host->Key(UI::Frame::kKeyDown, 'D', 'd', 0, false);
    ReleaseKeys();
    ASSERT_TRUE(canvas.IsRuntimeDesignOn());
    Tick();
    EXPECT_FALSE(design.IsActive());

    Store().SetBool(String(UI::Design::kEnableSetting), true);
    Tick();
    EXPECT_FALSE(design.IsActive()) << "the gates were not read again";
    canvas.RefreshDesignGates();
    EXPECT_FALSE(design.IsActive()) << "reading the gates waits for the next tick";
    Tick();
    EXPECT_TRUE(design.IsActive());

    Store().SetBool(String(UI::Design::kPreventSetting), true);
    canvas.RefreshDesignGates();
    Tick();
    EXPECT_FALSE(design.IsActive()) << "PreventRuntimeDesign ends design mode";
    Store().SetBool(String(UI::Design::kPreventSetting), false);
    canvas.RefreshDesignGates();
    Tick();
    EXPECT_TRUE(design.IsActive()) << "and lets it start again";
}

TEST_F(DesignFixture, DesignModeOpensItsHostWindowUnderTheFrameAndClosesItAtTheEnd)
{
    EnableDesign();
    ASSERT_TRUE(design.IsActive());
    UI::Native::HostWindow* designHost = design.GetDesignHostWindow();
    ASSERT_NE(designHost, nullptr);
    EXPECT_EQ(designHost->GetName().Bytes(), "Runtime Design Host Window");
    EXPECT_EQ(designHost->GetTitle().Bytes(), "Dynamic Layout");
    EXPECT_TRUE(designHost->GetPlacement().popup);
    EXPECT_TRUE(designHost->GetPlacement().toolWindow);
    EXPECT_TRUE(designHost->GetPlacement().topmost);
    EXPECT_TRUE(designHost->IsVisible());
    const UI::Rect placed = designHost->GetWindowRect();
    EXPECT_EQ(placed.left, frame.GetScreenPosition().x);
    EXPECT_EQ(placed.top, frame.GetScreenPosition().y + frame.GetHeight()) << "touches the frame's bottom-left corner";
    ASSERT_NE(designHost->GetHostFrame(), nullptr);
    EXPECT_TRUE(designHost->GetHostFrame()->IsDesignMode()) << "its own frame never enters design mode";
    ASSERT_NE(design.GetDesignAid(), nullptr);
    EXPECT_EQ(Aid().GetDesignFrame(), &frame);
    EXPECT_TRUE(Aid().IsDesignAidShown()) << "DesignAidVisible defaults to true";

    canvas.SetRuntimeDesign(false);
    Tick();
    EXPECT_FALSE(design.IsActive());
    EXPECT_EQ(design.GetDesignHostWindow(), nullptr);
    EXPECT_FALSE(Aid().IsDesignAidShown()) << "only the switches turned it off: the aid hides";
}

TEST_F(DesignFixture, ASuppressedFrameLeavesDesignModeAtOnce)
{
    EnableDesign();
    ASSERT_TRUE(design.IsActive());
    frame.SetDesignMode(true);
    EXPECT_FALSE(design.IsActive());
    Tick();
    EXPECT_FALSE(design.IsActive());
    frame.SetDesignMode(false);
    EXPECT_TRUE(design.IsActive());
}

TEST_F(DesignFixture, WhileActiveEveryEventIsTakenButAltF4AndAltSpace)
{
    auto* root = new CountingWindow(&frame, nullptr, String("Root"));
    root->SetRect(0, 0, 400, 300);
    frame.SetRootWindow(root);
    EnableDesign();

    host->Mouse(UI::Frame::kLeftDown, {50, 50});
    host->Mouse(UI::Frame::kLeftUp, {50, 50});
    EXPECT_EQ(root->mouseDowns, 0);
    EXPECT_TRUE(design.IsSelected(root)) << "the click selected instead";

    for (const std::uint32_t key : {std::uint32_t('Q'), Keys::kEnter, Keys::kF4, Keys::kSpace})
        Press(key);
    EXPECT_TRUE(root->keys.empty());

    Press(Keys::kF4, false, false, true);
    Press(Keys::kSpace, false, false, true);
    EXPECT_EQ(root->keys, (std::vector<std::uint32_t>{Keys::kF4, Keys::kSpace}));

    canvas.SetRuntimeDesign(false);
    Tick();
    host->Mouse(UI::Frame::kLeftDown, {50, 50});
    EXPECT_EQ(root->mouseDowns, 1) << "dormant, the designer takes nothing";
}

TEST_F(DesignFixture, EndingDesignModeEndsAPendingPlacementOnce)
{
    EnableDesign();
    int ended = 0;
    Aid().PlacementEnded().Connect([&ended] { ++ended; }, alive);
    design.BeginPlaceNewWindow(String("Window"), nullptr, String("New"));
    ASSERT_TRUE(design.IsPromptPending());
    canvas.SetRuntimeDesign(false);
    Tick();
    Tick();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(design.IsPromptPending());
}

TEST_F(DesignFixture, GuidesAndHistoryOutliveOnePeriodOfDesignMode)
{
    UI::Window* w = MakeWindow("W", {10, 49, 10, 29});
    EnableDesign();
    host->Mouse(UI::Frame::kMouseMove, {120, 200});
    host->Mouse(UI::Frame::kLeftDoubleClick, {120, 200});
    Drag({20, 20}, {40, 20});
    ASSERT_EQ(design.GetGuides(0), std::vector<std::int32_t>{120});
    ASSERT_TRUE(design.CanUndo());

    canvas.SetRuntimeDesign(false);
    Tick();
    canvas.SetRuntimeDesign(true);
    Tick();
    ASSERT_TRUE(design.IsActive());
    EXPECT_TRUE(design.GetSelection().empty()) << "the selection is reset at every switch";
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{120});
    design.Undo();
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 49, 10, 29));
}

TEST_F(DesignFixture, CaptureRectIsTheWholeFrameUntilOneIsSet)
{
    EXPECT_EQ(design.GetCaptureRect(), UI::Rect(0, 399, 0, 299));
    design.SetCaptureRect({5, 14, 5, 9});
    EXPECT_EQ(design.GetCaptureRect(), UI::Rect(5, 14, 5, 9));
}

TEST_F(DesignFixture, KeyHTogglesTheDesignAidAndItsSetting)
{
    EnableDesign();
    Press('H');
    EXPECT_EQ(Info(), "Design Aid hidden (press H to show)");
    EXPECT_FALSE(Aid().IsDesignAidShown());
    Press('H');
    EXPECT_EQ(Info(), "Design Aid shown");
    EXPECT_TRUE(Aid().IsDesignAidShown());
}

// Windows destroyed by other code leave every collection of the designer: selection, history, compare
// states and the no-select list never point at freed windows (the sanitizer build sees any use).
TEST_F(DesignFixture, DestroyedWindowsLeaveEveryReferenceOfTheDesigner)
{
    UI::Window* parent = MakeWindow("Parent", {0, 199, 0, 199});
    UI::Window* child = MakeWindow("Child", {10, 29, 10, 29}, parent);
    UI::Window* other = MakeWindow("Other", {250, 269, 10, 29});
    EnableDesign();
    int removed = 0;
    Aid().WindowRemoved().Connect([&removed](UI::Window*) { ++removed; }, alive);
    design.SetSelection({child});
    design.ToggleNoSelect();
    design.SetSelection({child, other});
    Drag({255, 15}, {265, 15});
    design.ToggleCompareSelection();
    ASSERT_TRUE(design.CanUndo());

    delete parent;
    EXPECT_EQ(removed, 2) << "the parent and its child, as the frame detached them";
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{other});
    EXPECT_TRUE(design.GetNoSelectWindows().empty());
    EXPECT_EQ(Aid().GetSelection(), std::vector<UI::Window*>{other});
    design.ToggleCompareSelection();
    design.Undo();
    design.Redo();
    design.Undo();
    EXPECT_EQ(other->GetRect(), UI::Rect(250, 269, 10, 29));
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{other});
}

// The frame's paint draws the designer's overlay over its windows only while design mode is on.
TEST_F(DesignFixture, TheFramePaintsTheOverlayOnlyInDesignMode)
{
    UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
        canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
    });
    frame.SetBackgroundColor(DesignTest::kBackground, true);
    frame.SetActive(true);
    auto* panel = new DesignTest::FilledWindow(&frame, nullptr, "Panel", {20, 379, 20, 279}, 0xFF304050u);
    auto* a = new DesignTest::FilledWindow(&frame, panel, "Level", {20, 119, 20, 59});
    auto* b = new DesignTest::FilledWindow(&frame, panel, "Strength", {20, 169, 90, 129});
    b->SetCreatedByFactory(true);
    const auto render = [this] {
        frame.RefreshAll();
        host->DispatchUpdate();
    };
    const auto pixel = [this](int x, int y) {
        return frame.GetDrawContext()->GetDIBSection()->GetPixel(x, y) | 0xFF000000u;
    };
    const std::uint32_t outline = 0xFFFFFF00u;
    const std::uint32_t createdOutline = 0xFF00FFFFu;

    EnableDesign();
    Click({60, 60});
    HoldKeys(false, true, false);
    Click({60, 120});
    ReleaseKeys();
    ASSERT_EQ(design.GetSelection(), (std::vector<UI::Window*>{a, b}));
    host->Mouse(UI::Frame::kMouseMove, {200, 200});
    host->Mouse(UI::Frame::kLeftDoubleClick, {200, 200});
    design.SetSelection({a, b});
    render();
    host->SaveScreenPNG(FilePath(DesignTest::PicturePath("design_mode_selection").string().c_str()));
    EXPECT_EQ(pixel(39, 80), outline) << "one pixel outside the selected window";
    EXPECT_EQ(pixel(39, 110), createdOutline) << "a factory-made window's frame is cyan";
    EXPECT_EQ(pixel(200, 10), createdOutline) << "the new guide, selected";

    canvas.SetRuntimeDesign(false);
    Tick();
    render();
    EXPECT_EQ(pixel(39, 80), 0xFF304050u) << "dormant: no overlay";
    EXPECT_EQ(pixel(200, 10), DesignTest::kBackground);
}

TEST_F(DesignFixture, ChangingALoupeGridSettingRepaintsTheDesignedFrame)
{
    frame.SetActive(true);
    EnableDesign();
    UI::PixelZoom* zoom = Aid().GetPixelZoom();
    ASSERT_NE(zoom, nullptr);
    ASSERT_GT(zoom->GetDesignGridCount(), 0u);
    const UI::Rect whole{0, 399, 0, 299};
    const auto repaintsWhole = [&](const auto& change) {
        frame.RefreshAll();
        host->DispatchUpdate();
        EXPECT_TRUE(frame.GetDirtyRects().empty());
        change();
        const std::vector<UI::Rect>& dirty = frame.GetDirtyRects();
        return std::find(dirty.begin(), dirty.end(), whole) != dirty.end();
    };
    EXPECT_TRUE(repaintsWhole(
        [&] { zoom->GetShowGridsOnWindowParam()->SetValue(!zoom->GetShowGridsOnWindowParam()->LoadValue()); }));
    EXPECT_TRUE(repaintsWhole(
        [&] { zoom->GetShowDesignGridParam(0)->SetValue(!zoom->GetShowDesignGridParam(0)->LoadValue()); }));
    EXPECT_TRUE(repaintsWhole(
        [&] { zoom->GetDesignGridSizeParam(0, 1)->SetValue(zoom->GetDesignGridSizeParam(0, 1)->LoadValue() + 1.0f); }));
    EXPECT_TRUE(repaintsWhole(
        [&] { zoom->GetDesignGridOpacityParam()->SetValue(zoom->GetDesignGridOpacityParam()->LoadValue() / 2.0f); }));
}

TEST_F(DesignFixture, AltFFreezesTheLoupeFromAFrameOutOfDesignMode)
{
    Press('F', false, false, true);
    EXPECT_EQ(design.GetDesignAid(), nullptr) << "a key never makes the Design Aid";
    EnableDesign();
    UI::PixelZoom* zoom = Aid().GetPixelZoom();
    ASSERT_TRUE(Aid().IsDesignAidShown());
    frame.SetDesignMode(true);
    ASSERT_FALSE(design.IsActive());
    EXPECT_TRUE(Press('F', false, false, true));
    EXPECT_TRUE(zoom->IsFrozen());
    EXPECT_FALSE(Press('F')) << "F without Alt goes on to the windows";
    EXPECT_TRUE(zoom->IsFrozen());
}
