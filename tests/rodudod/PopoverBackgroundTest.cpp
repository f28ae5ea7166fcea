#include "RodudodTestSupport.h"

#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/PopoverBackground.h"

#include <gtest/gtest.h>

namespace {

using UI::Rodudod::PopoverBackground;
using Arrow = PopoverBackground::ArrowStyle;

struct PressCounter : UI::Window
{
    using Window::Window;
    bool OnLeftButtonDown(UI::Point, std::uint32_t) override { return ++presses, true; }
    bool OnMouseWheel(UI::Point, std::int32_t, std::uint32_t) override { return ++wheels, true; }
    int presses = 0;
    int wheels = 0;
};

struct PopoverBackgroundTest : RodudodTest::HostFixture
{
    PopoverBackground* Make(Arrow arrow, int offset, int w, int h)
    {
        auto* panel = new PopoverBackground(&frame, nullptr, "Popover Background", arrow, offset);
        panel->SetRect(0, 0, w, h);
        return panel;
    }
};

TEST_F(PopoverBackgroundTest, TheArrowsEdgeIsReservedAndTheArrowDrawnAtItsOffset)
{
    struct Case
    {
        Arrow arrow;
        int offset;
        UI::Rect main;
    };
    const Case cases[] = {
        {Arrow::Right, 5, {0, 359, 0, 238}},    {Arrow::Left, 5, {13, 372, 0, 238}},
        {Arrow::Bottom, 137, {0, 372, 0, 226}}, {Arrow::BottomRight, 258, {0, 372, 0, 226}},
        {Arrow::None, 0, {0, 372, 0, 238}},
    };
    for (const Case& c : cases) {
        PopoverBackground* panel = Make(c.arrow, c.offset, 373, 239);
        EXPECT_EQ(panel->GetMainBackground()->GetRect(), c.main) << static_cast<int>(c.arrow);
        EXPECT_EQ(panel->GetMainBackground()->GetName(), String("Popover Background Main Background"));
        EXPECT_EQ(static_cast<bool>(panel->GetArrowImage()), c.arrow != Arrow::None);
        delete panel;
    }

    // Small enough for the test host's 240 x 80 screen.
    PopoverBackground* right = Make(Arrow::Right, 5, 220, 70);
    ASSERT_TRUE(right->GetArrowImage());
    const int aw = right->GetArrowImage()->GetWidth();
    const UI::DIBits& screen = Render();
    SavePicture("rodudod-popover-right");
    // The arrow's own pixels land at (220 - aw, 5): find one that is opaque and compare.
    const UI::DIBits& arrow = *right->GetArrowImage();
    bool compared = false;
    for (int y = 0; y < arrow.GetHeight() && !compared; ++y) {
        for (int x = 0; x < arrow.GetWidth() && !compared; ++x) {
            if ((arrow.GetPixel(x, y) >> 24) == 0xFF) {
                EXPECT_EQ(screen.GetPixel(220 - aw + x, 5 + y) & 0xFFFFFFu, arrow.GetPixel(x, y) & 0xFFFFFFu);
                compared = true;
            }
        }
    }
    EXPECT_TRUE(compared) << "the arrow has opaque pixels";
}

TEST_F(PopoverBackgroundTest, ChangingTheArrowLeavesTheMainBackgroundUntilTheNextLayout)
{
    PopoverBackground* panel = Make(Arrow::Right, 5, 373, 239);
    panel->SetPropertyValue(String(PopoverBackground::kArrowProperty), Util::ValueHolder::Of(Arrow::None));
    EXPECT_FALSE(panel->GetArrowImage());
    EXPECT_EQ(panel->GetMainBackground()->GetRect().Width(), 360);
    panel->SetPropertyValue(String(PopoverBackground::kArrowOffsetProperty), Util::ValueHolder::Of(std::int32_t{9}));
    EXPECT_EQ(panel->GetArrowOffset(), 9);
    EXPECT_EQ(panel->GetMainBackground()->GetRect().Width(), 373) << "the offset re-runs the layout";
}

TEST_F(PopoverBackgroundTest, EveryMouseEventStopsAtThePanel)
{
    auto* behind = new PressCounter(&frame, nullptr, "Behind");
    behind->SetRect(0, 0, 200, 80);
    Make(Arrow::None, 0, 200, 80);
    host->Mouse(UI::Frame::kLeftDown, {50, 40}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {50, 40}, 0);
    host->Mouse(UI::Frame::kMouseWheel, {50, 40}, 0, -120);
    EXPECT_EQ(behind->presses, 0);
    EXPECT_EQ(behind->wheels, 0);
}

} // namespace
