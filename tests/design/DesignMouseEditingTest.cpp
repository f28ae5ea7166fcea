// Selection and mouse editing: hit testing, handles, dragging with snapping, rounding and clamping, the
// marquee, guides and placing a new window.

#include "DesignTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/PushButton.h"

using DesignTest::DesignFixture;

namespace {

// What the window maker would place: a window that comes 80 x 20.
class PlacedWindow : public UI::Window
{
public:
    PlacedWindow(UI::Frame* frame, UI::Window* parent, const String& name) : UI::Window(frame, parent, name)
    {
        SetRect(0, 0, 80, 20);
    }
};

struct MouseEditing : DesignFixture
{
    void SetUp() override { EnableDesign(); }
};

} // namespace

TEST_F(MouseEditing, ClicksSelectTheDeepestWindowButControlsAsAWholeAndNothingInANoSelectWindow)
{
    UI::Window* panel = MakeWindow("Panel", {0, 199, 0, 199});
    UI::Window* inner = MakeWindow("Inner", {10, 99, 10, 99}, panel);
    auto* button = new UI::PushButton(&frame, panel, String("Button"));
    button->SetRect(120, 10, 60, 20);
    UI::Window* label = MakeWindow("Button Label", {0, 29, 0, 9}, button);

    Click({20, 20});
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{inner});
    Click({125, 15});
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{button}) << "not its label " << label->GetName().Bytes();
    Click({150, 150});
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{panel});

    design.SelectWindow(inner);
    design.ToggleNoSelect();
    EXPECT_EQ(Info(), "Toggled no-select state for selected windows");
    Click({20, 20});
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{panel}) << "the click falls through to the parent";
    design.ClearNoSelect();
    EXPECT_EQ(Info(), "Cleared no-select state for all windows");
    EXPECT_EQ(design.HitTestTop({20, 20}), inner);

    Click({350, 250});
    EXPECT_TRUE(design.GetSelection().empty()) << "a press on nothing deselects";
}

TEST_F(MouseEditing, HandlesSitInTheFivePixelZonesOfASelectedWindow)
{
    UI::Window* w = MakeWindow("W", {100, 199, 100, 149});
    design.SelectWindow(w);
    struct Case
    {
        UI::Point point;
        std::int32_t handle;
    };
    const Case cases[] = {
        {{100, 100}, 1}, {{104, 104}, 1}, {{100, 149}, 3}, {{199, 149}, 5}, {{199, 100}, 7}, {{100, 120}, 2},
        {{199, 120}, 6}, {{150, 100}, 8}, {{150, 149}, 4}, {{150, 120}, 0}, {{105, 120}, 0},
    };
    for (const Case& c : cases) {
        const UI::Design::HandleHit hit = design.HitTestHandles(c.point);
        EXPECT_TRUE(hit.found) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.handle, c.handle) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(design.HitTestHandles({99, 120}).found);

    w->SetWidth(100);
    EXPECT_EQ(design.HitTestHandles({100, 120}).handle, 0) << "a fixed width has no side handles";
    EXPECT_EQ(design.HitTestHandles({100, 100}).handle, 1) << "its corners still work";
    w->SetHeight(50);
    EXPECT_EQ(design.HitTestHandles({100, 100}).handle, 0) << "both fixed: no corners either";
}

TEST_F(MouseEditing, ShiftResizeRoundsTheSizeToTens)
{
    struct Case
    {
        std::int32_t by;
        std::int32_t width;
    };
    for (const Case c : {Case{13, 110}, Case{4, 100}, Case{-1, 90}, Case{0, 100}}) {
        UI::Window* w = MakeWindow("W", {10, 104, 10, 59});
        design.SelectWindow(w);
        host->Mouse(UI::Frame::kLeftDown, {104, 30});
        HoldKeys(false, true, false);
        host->Mouse(UI::Frame::kMouseMove, {104 + c.by, 30});
        ReleaseKeys();
        host->Mouse(UI::Frame::kLeftUp, {104 + c.by, 30});
        EXPECT_EQ(w->GetWidth(), c.width) << "95 dragged by " << c.by;
        EXPECT_EQ(w->GetHeight(), 50) << "the height was a multiple of ten already";
        delete w;
    }
}

TEST_F(MouseEditing, ShiftMoveLocksToTheDominantAxis)
{
    UI::Window* w = MakeWindow("W", {10, 49, 10, 49});
    host->Mouse(UI::Frame::kLeftDown, {30, 30});
    HoldKeys(false, true, false);
    host->Mouse(UI::Frame::kMouseMove, {45, 34});
    EXPECT_EQ(w->GetRect(), UI::Rect(25, 64, 10, 49));
    host->Mouse(UI::Frame::kMouseMove, {34, 40});
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 49, 20, 59)) << "measured from the press, never accumulated";
    host->Mouse(UI::Frame::kMouseMove, {40, 40});
    EXPECT_EQ(w->GetRect(), UI::Rect(20, 59, 10, 49)) << "equal: the vertical part is dropped";
    ReleaseKeys();
    host->Mouse(UI::Frame::kLeftUp, {40, 40});
}

TEST_F(MouseEditing, DraggedWindowsStayInsideTheirParentUnlessAltIsHeld)
{
    UI::Window* parent = MakeWindow("Parent", {10, 209, 10, 109});
    UI::Window* w = MakeWindow("W", {20, 59, 20, 39}, parent);
    Drag({40, 40}, {340, 40});
    EXPECT_EQ(w->GetRect(), UI::Rect(160, 199, 20, 39)) << "right edge on the parent's last column";
    Drag({180, 40}, {150, -80});
    EXPECT_EQ(w->GetRect().top, 0) << "and inside its top";

    ASSERT_EQ(w->GetRect(), UI::Rect(130, 169, 0, 19));
    host->Mouse(UI::Frame::kLeftDown, {160, 20});
    HoldKeys(false, false, true);
    host->Mouse(UI::Frame::kMouseMove, {260, 20});
    ReleaseKeys();
    host->Mouse(UI::Frame::kLeftUp, {260, 20});
    EXPECT_EQ(w->GetRect().left, 230) << "with Alt it may leave the parent";

    design.ApplyWindowRect(w, {50, 0}, {20, 19}, 2);
    EXPECT_EQ(w->GetRect(), UI::Rect(20, 20, 0, 19)) << "a left edge past the right one pins to it";
    design.ApplyWindowRect(w, {-30, -30}, {10, 10}, 0);
    EXPECT_EQ(w->GetRect(), UI::Rect(0, 40, 0, 40));
}

TEST_F(MouseEditing, MovedWindowsSnapToGuidesWithinFivePixels)
{
    host->Mouse(UI::Frame::kMouseMove, {100, 250});
    host->Mouse(UI::Frame::kLeftDoubleClick, {100, 250});
    ASSERT_EQ(design.GetGuides(0), std::vector<std::int32_t>{100});
    struct Case
    {
        std::int32_t dx;
        std::int32_t left;
    };
    for (const Case c : {Case{85, 100}, Case{95, 100}, Case{84, 94}, Case{96, 106}}) {
        UI::Window* w = MakeWindow("W", {10, 49, 10, 29});
        Drag({20, 20}, {20 + c.dx, 20});
        EXPECT_EQ(w->GetRect().left, c.left) << "moved by " << c.dx;
        delete w;
    }
    Aid().ToggleSnapToGuides();
    UI::Window* w = MakeWindow("W", {10, 49, 10, 29});
    Drag({20, 20}, {20 + 88, 20});
    EXPECT_EQ(w->GetRect().left, 98) << "snapping off";
}

TEST_F(MouseEditing, ControlClickDragsOneWindowAndDeselectsWhenItDidNotMove)
{
    UI::Window* a = MakeWindow("A", {10, 49, 10, 29});
    UI::Window* b = MakeWindow("B", {100, 139, 10, 29});
    Click({20, 20});
    HoldKeys(true, false, false);
    Drag({110, 20}, {120, 30});
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{a, b}));
    EXPECT_EQ(a->GetRect(), UI::Rect(10, 49, 10, 29)) << "only the Ctrl-pressed window moves";
    EXPECT_EQ(b->GetRect(), UI::Rect(110, 149, 20, 39));
    Click({120, 30});
    ReleaseKeys();
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{a});

    HoldKeys(false, true, false);
    Click({120, 30});
    ReleaseKeys();
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{a, b})) << "Shift adds";
}

TEST_F(MouseEditing, TheMarqueeSelectsTheSiblingsItTouches)
{
    UI::Window* panel = MakeWindow("Panel", {0, 299, 0, 199});
    UI::Window* a = MakeWindow("A", {10, 49, 10, 29}, panel);
    UI::Window* b = MakeWindow("B", {60, 99, 10, 29}, panel);
    UI::Window* c = MakeWindow("C", {200, 239, 100, 119}, panel);
    design.SelectWindow(c);
    HoldKeys(false, false, true);
    host->Mouse(UI::Frame::kLeftDown, {5, 5});
    host->Mouse(UI::Frame::kMouseMove, {70, 40});
    EXPECT_TRUE(design.IsMarqueeActive());
    EXPECT_EQ(design.GetMarqueeRect(), UI::Rect(5, 70, 5, 40));
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{a, b}));
    HoldKeys(false, true, true);
    host->Mouse(UI::Frame::kMouseMove, {300, 150});
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{a, b})) << "Shift leaves the selection as it was";
    ReleaseKeys();
    host->Mouse(UI::Frame::kLeftUp, {300, 150});
    EXPECT_FALSE(design.IsMarqueeActive());
}

TEST_F(MouseEditing, DoubleClicksMakeGuidesThatPressesSelectAndDrag)
{
    host->Mouse(UI::Frame::kMouseMove, {50, 60});
    host->Mouse(UI::Frame::kLeftDoubleClick, {50, 60});
    HoldKeys(false, false, true);
    host->Mouse(UI::Frame::kLeftDoubleClick, {50, 60});
    ReleaseKeys();
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{50});
    EXPECT_EQ(design.GetGuides(1), std::vector<std::int32_t>{60});
    EXPECT_EQ(design.GetSelectedGuides(1), std::set<std::uint32_t>{0}) << "the new guide is selected";
    EXPECT_TRUE(design.GetSelectedGuides(0).empty()) << "without Shift the others are deselected";

    UI::Window* w = MakeWindow("W", {200, 239, 200, 219});
    design.SelectWindow(w);
    host->Mouse(UI::Frame::kLeftDown, {54, 150});
    EXPECT_EQ(design.GetSelectedGuides(0), std::set<std::uint32_t>{0}) << "within 4 pixels";
    EXPECT_TRUE(design.GetSelection().empty()) << "and the windows deselected";
    host->Mouse(UI::Frame::kMouseMove, {900, 150});
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{399}) << "held inside the frame";
    host->Mouse(UI::Frame::kLeftUp, {900, 150});
    host->Mouse(UI::Frame::kMouseMove, {10, 150});
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{399}) << "released: it no longer follows";

    design.SelectWindow(w);
    host->Mouse(UI::Frame::kLeftDown, {398, 150});
    ASSERT_TRUE(design.GetSelection().empty());
    design.SelectWindow(w);
    host->Mouse(UI::Frame::kMouseMove, {203, 150});
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{200}) << "snapped to the selected window's left edge";
    host->Mouse(UI::Frame::kLeftUp, {203, 150});

    design.DeleteSelectedGuides();
    EXPECT_EQ(design.GetGuides(0), std::vector<std::int32_t>{});
    EXPECT_EQ(design.GetGuides(1), std::vector<std::int32_t>{60});
}

TEST_F(MouseEditing, PlacingANewWindowKeepsItsSizeInsideItsParent)
{
    canvas.GetWindowFactory().Register<PlacedWindow>(String("PlacedWindow"));
    UI::Window* parent = MakeWindow("Parent", {10, 409, 10, 309});
    int ended = 0;
    Aid().PlacementEnded().Connect([&ended] { ++ended; }, alive);
    design.BeginPlaceNewWindow(String("PlacedWindow"), parent, String("Fresh"));
    ASSERT_EQ(design.GetPromptKind(), UI::Design::kPromptPlaceWindow);
    host->Mouse(UI::Frame::kLeftDown, {100, 50});
    ASSERT_EQ(design.GetSelection().size(), 1u);
    UI::Window* placed = design.GetSelection().front();
    EXPECT_EQ(placed->GetName().Bytes(), "Fresh");
    EXPECT_EQ(placed->GetParent(), parent);
    EXPECT_EQ(placed->GetRect(), UI::Rect(90, 169, 40, 59));
    EXPECT_TRUE(placed->IsCreatedByFactory());
    EXPECT_FALSE(design.IsPromptPending());
    EXPECT_EQ(ended, 1);

    UI::Canvas elsewhere;
    UI::HeadlessHostWindow otherHost(elsewhere, UI::Size{100, 100});
    UI::Window foreign(&otherHost.GetFrame(), nullptr, String("Foreign"));
    design.BeginPlaceNewWindow(String("PlacedWindow"), &foreign, String("Never"));
    EXPECT_FALSE(design.IsPromptPending()) << "a parent of another frame is refused";

    design.BeginPlaceNewWindow(String("PlacedWindow"), nullptr, String("Cancelled"));
    host->Mouse(UI::Frame::kRightDown, {100, 50});
    EXPECT_FALSE(design.IsPromptPending());
    EXPECT_EQ(ended, 2) << "a right click cancels";
}

TEST_F(MouseEditing, DragStepsAreIgnoredWhenTheSelectionChangedUnderTheDrag)
{
    UI::Window* a = MakeWindow("A", {10, 49, 10, 29});
    UI::Window* b = MakeWindow("B", {100, 139, 10, 29});
    host->Mouse(UI::Frame::kLeftDown, {20, 20});
    design.AddToSelection(b);
    host->Mouse(UI::Frame::kMouseMove, {60, 60});
    host->Mouse(UI::Frame::kLeftUp, {60, 60});
    EXPECT_EQ(a->GetRect(), UI::Rect(10, 49, 10, 29));
    EXPECT_EQ(b->GetRect(), UI::Rect(100, 139, 10, 29));
}
