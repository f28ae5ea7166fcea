#include "CanvasTestSupport.h"
#include "support/GoldenImage.h"

#include "ui/draw/PNG.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using CanvasTest::ProbeWindow;
using UI::Rect;

constexpr std::uint32_t kBackground = 0xFF202020u;

// A 160 x 100 frame showing a small window tree: nesting, clipping by the parent, a translucent child,
// a hidden child, an overlapping top-level window, and a fully transparent window with a child.
struct FramePaintTest : ::testing::Test
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host{canvas, {160, 100}};
    UI::Frame& frame = host.GetFrame();

    ProbeWindow* Make(UI::Window* parent, const char* name, Rect r, std::uint32_t colour)
    {
        auto* w = new ProbeWindow(&frame, parent, name);
        w->SetRect(r.left, r.top, r.Width(), r.Height());
        w->SetColor(colour);
        return w;
    }

    void BuildTree()
    {
        frame.SetBackgroundColor(kBackground, true);
        ProbeWindow* panel = Make(nullptr, "panel", {10, 109, 10, 69}, 0xFFC03030u);
        Make(panel, "translucent", {10, 49, 10, 39}, 0xFF3050F0u)->SetAlpha(128);
        Make(panel, "clipped", {80, 129, 40, 89}, 0xFFF0F0F0u);
        Make(panel, "hidden", {0, 9, 0, 9}, 0xFF00FF00u)->Hide();
        Make(nullptr, "front", {100, 154, 62, 94}, 0xFF30C060u);
        ProbeWindow* ghost = Make(nullptr, "ghost", {120, 149, 5, 34}, 0xFFFFFF00u);
        Make(ghost, "ghostChild", {5, 14, 5, 14}, 0xFFFF00FFu);
        ghost->SetAlpha(0);
    }
};

TEST_F(FramePaintTest, PaintsTheExactPixelsOfAWindowTree)
{
    BuildTree();
    ASSERT_TRUE(host.DispatchUpdate());
    const UI::DIBits& screen = host.GetScreen();
    ASSERT_EQ(screen.GetWidth(), 160);
    ASSERT_EQ(screen.GetHeight(), 100);

    EXPECT_EQ(screen.GetPixel(0, 0), kBackground);
    EXPECT_EQ(screen.GetPixel(15, 15), 0xFFC03030u) << "panel";
    EXPECT_EQ(screen.GetPixel(95, 55), 0xFFF0F0F0u) << "the clipped child inside its parent";
    EXPECT_EQ(screen.GetPixel(115, 55), kBackground) << "the clipped child does not spill out of its parent";
    EXPECT_EQ(screen.GetPixel(105, 65), 0xFF30C060u) << "the later top-level window is on top";
    EXPECT_EQ(screen.GetPixel(130, 15), kBackground) << "alpha 0 skips the window and its child";
    EXPECT_EQ(screen.GetPixel(10, 10), 0xFFC03030u) << "the hidden child is not drawn";
    const std::uint32_t blend = screen.GetPixel(30, 30);
    EXPECT_NE(blend, 0xFFC03030u);
    EXPECT_NE(blend, 0xFF3050F0u) << "the translucent child blends";

    TestSupport::ExpectScreenMatchesGolden(host, TestSupport::GoldenPath("canvas", "window_tree"));
}

TEST_F(FramePaintTest, RepaintsOnlyTheDirtyRectanglesAndPresentsThem)
{
    BuildTree();
    host.DispatchUpdate();
    UI::Window* panel = frame.FindTopLevelWindow("panel");
    panel->SetColor(0xFF000080u);
    ASSERT_EQ(frame.GetDirtyRects(), std::vector<Rect>{Rect(10, 109, 10, 69)});
    // A pixel outside the dirty area changed behind the frame's back must survive the repaint.
    host.GetSurface().GetDIBSection()->Row(95)[5] = 0xFF123456u;
    host.DispatchUpdate();
    EXPECT_EQ(host.GetPresented().back(), std::vector<Rect>{Rect(10, 109, 10, 69)});
    EXPECT_EQ(host.GetScreen().GetPixel(15, 15), 0xFF000080u);
    EXPECT_EQ(host.GetSurface().GetDIBSection()->GetPixel(5, 95), 0xFF123456u);
    EXPECT_EQ(host.GetScreen().GetPixel(105, 65), 0xFF30C060u) << "the overlapping window is drawn again on top";
}

TEST_F(FramePaintTest, PaintRectPaintsAtOnceAndKeepsTheList)
{
    BuildTree();
    frame.PaintRect({0, 9, 0, 9});
    EXPECT_EQ(host.GetPresented().back(), (std::vector<Rect>{Rect(0, 159, 0, 99), Rect(0, 9, 0, 9)}));
    EXPECT_EQ(frame.GetDirtyRects().size(), 2u) << "a direct paint leaves the list for the next pending paint";
    frame.PaintRect({500, 600, 0, 9});
    EXPECT_EQ(frame.GetDirtyRects().size(), 2u) << "a rectangle outside the frame is ignored";
}

TEST_F(FramePaintTest, NothingIsPaintedWhileInactive)
{
    BuildTree();
    frame.SetActive(false);
    host.DispatchUpdate();
    EXPECT_TRUE(host.GetPresented().empty());
    EXPECT_FALSE(frame.GetDirtyRects().empty()) << "the list is kept for later";
}

TEST_F(FramePaintTest, WindowsInvalidatingWhileDrawnGetAnotherUpdate)
{
    struct Restless : ProbeWindow
    {
        using ProbeWindow::ProbeWindow;
        int draws = 0;
        void Draw(UI::DrawContext& context) override
        {
            if (++draws == 1)
                Invalidate();
            ProbeWindow::Draw(context);
        }
    };
    auto* w = new Restless(&frame, nullptr, "restless");
    w->SetRect(0, 0, 10, 10);
    host.DispatchUpdate();
    EXPECT_EQ(frame.GetDirtyRects(), std::vector<Rect>{Rect(0, 9, 0, 9)});
    EXPECT_TRUE(host.IsUpdatePending());
    host.DispatchUpdate();
    EXPECT_EQ(w->draws, 2);
    EXPECT_FALSE(host.IsUpdatePending());
}

TEST_F(FramePaintTest, ChildrenDrawInTheirOwnCoordinatesAndTheContextIsRestored)
{
    struct OriginProbe : ProbeWindow
    {
        using ProbeWindow::ProbeWindow;
        UI::Point origin;
        Rect clip;
        void Draw(UI::DrawContext& context) override
        {
            origin = context.GetTranslation();
            clip = context.GetClipRect();
            ProbeWindow::Draw(context);
        }
    };
    ProbeWindow* parent = Make(nullptr, "parent", {20, 59, 30, 49}, 0xFF101010u);
    auto* child = new OriginProbe(&frame, parent, "child");
    child->SetRect(30, 5, 40, 40);
    host.DispatchUpdate();
    EXPECT_EQ(child->origin, (UI::Point{50, 35}));
    EXPECT_EQ(child->clip, Rect(50, 59, 35, 49)) << "cut to the parent";
    EXPECT_EQ(host.GetSurface().GetTranslation(), (UI::Point{0, 0}));
    EXPECT_TRUE(canvas.GetDrawnWindows().empty());
}

TEST_F(FramePaintTest, AScaleChangeRefreshesChildrenBeforeParentsTopmostFirst)
{
    std::vector<std::string> log;
    auto* a = new ProbeWindow(&frame, nullptr, "a", &log);
    new ProbeWindow(&frame, a, "a1", &log);
    new ProbeWindow(&frame, a, "a2", &log);
    new ProbeWindow(&frame, nullptr, "b", &log);
    host.DispatchUpdate();
    log.clear();
    host.SetScaleFactor(2.0f);
    frame.InvalidateRect({0, 0, 0, 0}, true);
    host.DispatchUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a2.resize", "a1.resize", "a.resize", "b.resize"}));
    EXPECT_EQ(host.GetSurface().GetScale(), 2.0f);
    EXPECT_EQ(host.GetSurface().GetDIBSection()->GetWidth(), 320);
}

} // namespace
