#include "ControlsTestSupport.h"

#include "ui/controls/SimpleSplitter.h"
#include "ui/controls/Splitter.h"
#include "ui/properties/ControlKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SplitterTest : ControlsTest::HostFixture
{
    Trackable tracker;
    UI::Window root{&frame, nullptr, "Root"};
    std::vector<std::string> log;

    SplitterTest() { root.SetRect(0, 0, 240, 80); }

    UI::Splitter* Make(int orientation, bool live, UI::Rect rect)
    {
        auto* splitter = new UI::Splitter(&frame, &root, "Splitter", orientation, live);
        splitter->SetRect(rect.left, rect.top, rect.Width(), rect.Height());
        Util::ConnectTrackedSlot(
            splitter->moved,
            [this, splitter](UI::Splitter* sender, int edge) {
                log.push_back((sender == splitter ? "moved " : "moved by another ") + std::to_string(edge));
            },
            tracker);
        Util::ConnectTrackedSlot(
            splitter->changed, [this] { log.push_back("changed"); }, tracker);
        return splitter;
    }
};

TEST_F(SplitterTest, OrientationGivesThicknessAndCursor)
{
    const UI::Window plain(&frame, nullptr, "Plain");
    auto* rows = new UI::Splitter(&frame, &root, "Rows", 1, true);
    EXPECT_EQ(rows->GetHeight(), 3);
    EXPECT_EQ(rows->GetCursor().GetShape(), UI::CursorShape::ArrowNS);
    auto* columns = new UI::Splitter(&frame, &root, "Columns", 0, true);
    EXPECT_EQ(columns->GetWidth(), 3);
    EXPECT_EQ(columns->GetCursor().GetShape(), UI::CursorShape::ArrowWE);
    EXPECT_EQ(rows->GetWidth(), plain.GetWidth()) << "the other dimension is kept";
    EXPECT_EQ(columns->GetHeight(), plain.GetHeight());
    EXPECT_TRUE(rows->HasOwnCursor());

    rows->SetRect(10, 30, 100, 3);
    host->Mouse(UI::Frame::kMouseMove, {50, 31});
    EXPECT_EQ(host->GetShownCursor().GetShape(), UI::CursorShape::ArrowNS) << "shown over the splitter";
}

TEST_F(SplitterTest, ANonLiveSplitterProposesOnceAtRelease)
{
    UI::Splitter* splitter = Make(1, false, {0, 99, 30, 32});
    host->Mouse(UI::Frame::kLeftDown, {40, 31}, 1);
    EXPECT_TRUE(splitter->IsDragging());
    EXPECT_EQ(frame.GetCaptureWindow(), splitter);
    host->Mouse(UI::Frame::kMouseMove, {40, 40}, 1);
    host->Mouse(UI::Frame::kMouseMove, {40, 50}, 1);
    EXPECT_TRUE(log.empty());
    host->Mouse(UI::Frame::kLeftUp, {40, 45});
    EXPECT_EQ(log, (std::vector<std::string>{"moved 44", "changed"})) << "top 30 + 15 - press 1";
    EXPECT_FALSE(splitter->IsDragging());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_EQ(splitter->GetRect().top, 30) << "the splitter never moves itself";
}

TEST_F(SplitterTest, ALiveSplitterProposesOnEveryMoveAndFollowsAnOwnerThatMovesIt)
{
    UI::Splitter* splitter = Make(0, true, {50, 52, 0, 79});
    Util::ConnectTrackedSlot(
        splitter->moved, [](UI::Splitter* s, int edge) { s->MoveTo(edge, s->GetRect().top); }, tracker);
    host->Mouse(UI::Frame::kLeftDown, {51, 10}, 1);
    host->Mouse(UI::Frame::kMouseMove, {60, 10}, 1);
    host->Mouse(UI::Frame::kMouseMove, {70, 12}, 1);
    EXPECT_EQ(splitter->GetRect().left, 69) << "the press point stays under the pointer";
    host->Mouse(UI::Frame::kLeftUp, {70, 12});
    EXPECT_EQ(log, (std::vector<std::string>{"moved 59", "changed", "moved 69", "changed"}))
        << "nothing more at release";
}

TEST_F(SplitterTest, WithoutItsCaptureTheSplitterIgnoresMovesAndReleases)
{
    UI::Splitter* splitter = Make(1, false, {0, 99, 30, 32});
    UI::Window other(&frame, nullptr, "Other");
    frame.SetCapture(&other);
    EXPECT_TRUE(splitter->OnLeftButtonUp({5, 1}, 0));
    EXPECT_FALSE(splitter->OnMouseMove({5, 1}, 1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frame.GetCaptureWindow(), &other);
    frame.ReleaseCapture();
    EXPECT_FALSE(splitter->IsDragging());
}

TEST_F(SplitterTest, PlainAndSimpleSplittersFillThemselves)
{
    auto* plain = new UI::Splitter(&frame, &root, "Plain", 1, false);
    plain->SetRect(10, 10, 100, 3);
    const UI::ControlKit& kit = canvas.GetControlKit();
    ASSERT_TRUE(kit.HasSplitterCreator());
    UI::Window* made = kit.CreateSplitter(&frame, &root, "Simple", 0, true);
    auto* simple = dynamic_cast<UI::SimpleSplitter*>(made);
    ASSERT_NE(simple, nullptr) << "the default kit makes the plain look";
    EXPECT_TRUE(simple->IsLive());
    EXPECT_EQ(simple->GetOrientation(), 0);
    EXPECT_EQ(simple->GetName(), String("Simple"));
    simple->SetRect(150, 5, 3, 60);

    const UI::DIBits& screen = Render();
    SavePicture("Splitters");
    EXPECT_EQ(screen.GetPixel(50, 11) & 0xFFFFFFu, 0xFFFFFFu) << "the plain splitter is white";
    EXPECT_EQ(screen.GetPixel(151, 30) & 0xFFFFFFu, 0xA0A0A0u) << "the simple one grey";
    EXPECT_EQ(screen.GetPixel(50, 13) & 0xFFFFFFu, 0u);

    plain->SetOpacity(128);
    EXPECT_NEAR(static_cast<int>(ControlsTest::Green(Render().GetPixel(50, 11))), 128, 2);
}

} // namespace
