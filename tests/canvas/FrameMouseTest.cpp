#include "CanvasTestSupport.h"

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;
using UI::Frame;
using Log = std::vector<std::string>;

struct FrameMouseTest : HostFixture
{
};

TEST_F(FrameMouseTest, PressBubblesFromTheDeepestWindowAndIsUnhandledAtTheTop)
{
    ProbeWindow* top = Make(nullptr, "top", {0, 99, 0, 99});
    ProbeWindow* mid = Make(top, "mid", {10, 59, 10, 59});
    ProbeWindow* deep = Make(mid, "deep", {5, 24, 5, 24});
    EXPECT_FALSE(host->Mouse(Frame::kLeftDown, {20, 20}));
    EXPECT_EQ(log, (Log{"deep.down", "mid.down", "top.down"}));
    EXPECT_EQ(deep->points.back(), (UI::Point{5, 5}));
    EXPECT_EQ(mid->points.back(), (UI::Point{10, 10}));

    log.clear();
    mid->handlesMouse = true;
    EXPECT_TRUE(host->Mouse(Frame::kLeftDown, {20, 20}));
    EXPECT_EQ(log, (Log{"deep.down", "mid.down"}));
}

TEST_F(FrameMouseTest, HiddenAndDisabledWindowsAndTheOutsideTakeNoClicks)
{
    ProbeWindow* below = Make(nullptr, "below", {0, 99, 0, 99});
    ProbeWindow* above = Make(nullptr, "above", {0, 99, 0, 99});
    above->SetEnabled(false);
    host->Mouse(Frame::kLeftDown, {5, 5});
    EXPECT_EQ(log, (Log{"below.down"}));
    log.clear();
    below->SetRect(0, 0, 300, 300);
    log.clear();
    host->Mouse(Frame::kLeftDown, {250, 50});
    EXPECT_TRUE(log.empty()) << "a point outside the frame reaches nobody";
}

TEST_F(FrameMouseTest, CaptureGetsEventsOutsideItselfInItsOwnCoordinates)
{
    ProbeWindow* a = Make(nullptr, "a", {50, 59, 50, 59});
    Make(nullptr, "b", {0, 19, 0, 19});
    frame.SetCapture(a);
    EXPECT_TRUE(host->HasNativeCapture());
    host->Mouse(Frame::kMouseMove, {5, 5});
    host->Mouse(Frame::kLeftUp, {5, 5});
    EXPECT_EQ(log, (Log{"a.move", "a.up"}));
    EXPECT_EQ(a->points.front(), (UI::Point{-45, -45}));
    frame.ReleaseCapture();
    EXPECT_FALSE(host->HasNativeCapture());
}

TEST_F(FrameMouseTest, CaptureHandOverSendsAButtonUpToThePreviousHolder)
{
    ProbeWindow* a = Make(nullptr, "a", {0, 9, 0, 9});
    ProbeWindow* b = Make(nullptr, "b", {20, 29, 0, 9});
    frame.SetCapture(a);
    frame.SetCapture(b);
    EXPECT_EQ(log, (Log{"a.up"}));
    EXPECT_EQ(a->points.back(), (UI::Point{0, 0}));
    EXPECT_EQ(frame.GetCaptureWindow(), b);
}

TEST_F(FrameMouseTest, MovesReachOnlyWindowsWithAButtonHoverOrCapture)
{
    ProbeWindow* plain = Make(nullptr, "plain", {0, 49, 0, 49});
    host->Mouse(Frame::kMouseMove, {5, 5});
    EXPECT_TRUE(log.empty());
    host->Mouse(Frame::kMouseMove, {5, 5}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(log, (Log{"plain.move"}));
    log.clear();
    plain->SetTracksHover(true);
    host->Mouse(Frame::kMouseMove, {6, 5});
    EXPECT_EQ(log, (Log{"plain.enter", "plain.move"}));
}

TEST_F(FrameMouseTest, HoverLeavesComeBeforeEnters)
{
    ProbeWindow* left = Make(nullptr, "left", {0, 49, 0, 49});
    ProbeWindow* right = Make(nullptr, "right", {50, 99, 0, 49});
    ProbeWindow* overlap = Make(right, "overlap", {0, 9, 0, 9});
    for (ProbeWindow* w : {left, right, overlap})
        w->SetTracksHover(true);
    host->Mouse(Frame::kMouseMove, {10, 10});
    log.clear();
    host->Mouse(Frame::kMouseMove, {55, 5});
    std::erase_if(log, [](const std::string& e) { return e.ends_with(".move"); });
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "left.leave");
    EXPECT_TRUE((log[1] == "overlap.enter" && log[2] == "right.enter") ||
                (log[1] == "right.enter" && log[2] == "overlap.enter"));
    EXPECT_EQ(frame.GetHoverSet().size(), 2u) << "overlapping hover windows are both hovered";
    log.clear();
    host->MouseLeave();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(frame.GetHoverSet().empty());
}

TEST_F(FrameMouseTest, DoubleClickOnAWindowThatOnlyTakesPressesCountsTwice)
{
    Make(nullptr, "w", {0, 49, 0, 49});
    host->Mouse(Frame::kLeftDown, {1, 1});
    host->Mouse(Frame::kLeftDoubleClick, {1, 1});
    EXPECT_EQ(log, (Log{"w.down", "w.down"}));
}

TEST_F(FrameMouseTest, CursorComesFromTheDeepestWindowWithOne)
{
    ProbeWindow* outer = Make(nullptr, "outer", {0, 99, 0, 99});
    ProbeWindow* inner = Make(outer, "inner", {10, 19, 10, 19});
    outer->SetCursor(UI::Cursor(UI::CursorShape::Hand, 0), false);
    EXPECT_TRUE(host->Mouse(Frame::kMouseMove, {50, 50})) << "setting a window's cursor counts as handling";
    EXPECT_EQ(host->GetShownCursor().GetShape(), UI::CursorShape::Hand);
    inner->SetCursor(UI::Cursor(UI::CursorShape::IBeam, 0), false);
    host->Mouse(Frame::kMouseMove, {12, 12});
    EXPECT_EQ(host->GetShownCursor().GetShape(), UI::CursorShape::IBeam);
    EXPECT_EQ(frame.FindCursorWindowAt({12, 12}), inner);
    EXPECT_FALSE(host->Mouse(Frame::kCursorRefresh, {150, 50})) << "no window: the arrow, unhandled";
    EXPECT_TRUE(host->GetShownCursor().IsArrow());
}

TEST_F(FrameMouseTest, DragMovesBetweenTargetsWithLeaveEnterOver)
{
    struct DragWindow : ProbeWindow
    {
        using ProbeWindow::ProbeWindow;
        std::int32_t OnDragEnter(UI::Point, const UI::Native::DragInfo&) override
        {
            Log("dragenter");
            return 1;
        }
        std::int32_t OnDragOver(UI::Point, const UI::Native::DragInfo&) override
        {
            Log("dragover");
            return 2;
        }
        void OnDragLeave() override { Log("dragleave"); }
    };
    auto* a = new DragWindow(&frame, nullptr, "a", &log);
    a->SetRect(0, 0, 50, 50);
    auto* b = new DragWindow(&frame, nullptr, "b", &log);
    b->SetRect(50, 0, 50, 50);
    a->SetAcceptedDragTypes({"FilePaths"});
    b->SetAcceptedDragTypes({"FilePaths", "String"});
    EXPECT_EQ(host->GetAcceptedDragTypes(), (std::set<String>{"FilePaths", "String"}));

    CanvasTest::OfferedTypes info;
    info.types = {"FilePaths"};
    std::int32_t effect = 0;
    EXPECT_TRUE(frame.OnDragEnter({5, 5}, info, effect));
    EXPECT_EQ(effect, 1);
    log.clear();
    EXPECT_TRUE(frame.OnDragOver({60, 5}, info, effect));
    EXPECT_EQ(log, (Log{"a.dragleave", "b.dragenter", "b.dragover"}));
    EXPECT_EQ(effect, 2);

    info.types = {"Image"};
    EXPECT_FALSE(frame.OnDragEnter({60, 5}, info, effect)) << "no common type, no target";
    UI::HeadlessHostWindow otherHost(canvas, {50, 50});
    auto* holder = new ProbeWindow(&frame, nullptr, "holder", &log);
    auto* inner = new ProbeWindow(&frame, holder, "inner", &log);
    inner->SetAcceptedDragTypes({"Image"});
    holder->SetParent(nullptr, &otherHost.GetFrame());
    EXPECT_EQ(frame.GetPublishedDragTypes(), (std::set<String>{"FilePaths", "String"}))
        << "a subtree moved to another frame takes its drag types along";
    EXPECT_EQ(otherHost.GetAcceptedDragTypes(), std::set<String>{"Image"});
    delete holder;

    delete b;
    EXPECT_EQ(frame.GetDragTarget(), nullptr) << "a destroyed drag target is forgotten";
    EXPECT_FALSE(frame.OnDragLeave());
    EXPECT_EQ(host->GetAcceptedDragTypes(), std::set<String>{"FilePaths"});
}

TEST_F(FrameMouseTest, DestroyingTheCaptureAndFocusWindowClearsBothSilently)
{
    ProbeWindow* p = Make(nullptr, "p", {0, 99, 0, 99});
    ProbeWindow* w = Make(p, "w", {0, 9, 0, 9});
    w->SetTracksHover(true);
    host->Mouse(Frame::kMouseMove, {1, 1});
    frame.SetCapture(w);
    w->TakeFocus();
    log.clear();
    delete p;
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_EQ(frame.GetFocusWindow(), nullptr);
    EXPECT_TRUE(frame.GetHoverSet().empty());
    EXPECT_TRUE(log.empty()) << "no blur, no leave, no button-up";
    EXPECT_FALSE(host->Mouse(Frame::kLeftDown, {1, 1}));
}

TEST_F(FrameMouseTest, FocusIndicatorStaysTopmostAndNeverTakesTheMouse)
{
    UI::Canvas kitCanvas;
    UI::ControlKit::FocusIndicatorCreator creator = [](UI::Frame* f, UI::Window* parent) -> UI::Window* {
        return new UI::FocusIndicator(f, parent, "indicator");
    };
    kitCanvas.GetControlKit().SetFocusIndicatorCreator(creator);
    UI::HeadlessHostWindow kitHost(kitCanvas, {100, 100});
    UI::Frame& f = kitHost.GetFrame();
    ASSERT_NE(f.GetFocusIndicator(), nullptr);
    auto* w = new ProbeWindow(&f, nullptr, "w", &log);
    w->SetRect(0, 0, 100, 100);
    EXPECT_EQ(f.GetTopLevelWindows().back(), f.GetFocusIndicator());
    f.GetFocusIndicator()->Show();
    f.GetFocusIndicator()->SetRect(0, 0, 100, 100);
    log.clear();
    kitHost.Mouse(Frame::kLeftDown, {5, 5});
    EXPECT_EQ(log, (Log{"w.down"}));
}

} // namespace
