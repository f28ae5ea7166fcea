#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/ToolTip.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/Splitter.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/properties/ControlKit.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/ScrollBar.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;

struct ScrollBarFixture : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;

    ScrollBarFixture() : RodudodTest::HostFixture()
    {
        // Handle middles of known size per look; the fancy arrows 8 x 10.
        Write("png/ScrollBar_Light_Handle_VertMiddle.png", 5, 4, kYellow);
        Write("png/ScrollBar_Handle_VertMiddle.png", 6, 4, kYellow);
        Write("png/ScrollBar_Fancy_Handle_VertMiddle.png", 7, 4, kYellow);
        Write("png/ScrollBar_Light_Handle_HorizMiddle.png", 4, 5, kYellow);
        for (const char* arrow : {"UpArrow", "DownArrow", "UpArrow_Clicked", "DownArrow_Clicked"})
            Write(std::string("png/ScrollBar_Fancy_") + arrow + ".png", 8, 10, kRed);
        Write("png/ScrollBar_Fancy_Handle_Top.png", 7, 3, kGreen);
        Write("png/ScrollBar_Fancy_Handle_Bottom.png", 7, 3, kGreen);
    }

    void Write(const std::string& name, int w, int h, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(w, h, colour));
    }

    ScrollBar* Make(int orientation, int look, int length = 100)
    {
        auto* bar = new ScrollBar(&frame, nullptr, "Bar", orientation, look);
        if (orientation == 1)
            bar->SetRect(10, 0, bar->GetWidth(), length);
        else
            bar->SetRect(10, 0, length, bar->GetHeight());
        return bar;
    }
};

TEST_F(ScrollBarFixture, GeometryFollowsTheLookAndTheHandleImages)
{
    const UI::Rect none = UI::ScrollBar::kNoPart;
    struct Case
    {
        int orientation, look, expectedLook, thickness;
        UI::Rect track, up, down;
    };
    const Case cases[] = {
        {1, 0, ScrollBar::kLight, 11, {3, 7, 0, 99}, none, none},
        {1, 1, ScrollBar::kPlain, 11, {3, 8, 0, 99}, none, none},
        {1, 2, ScrollBar::kFancy, 12, {3, 9, 12, 87}, {3, 10, 0, 9}, {3, 10, 90, 99}},
        {1, 7, ScrollBar::kLight, 11, {3, 7, 0, 99}, none, none},
        // Horizontal: the vertical geometry transposed, without arrows.
        {0, 0, ScrollBar::kLight, 11, {0, 99, 3, 7}, none, none},
        {5, 0, ScrollBar::kLight, 11, {0, 99, 3, 7}, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " look " << c.look);
        ScrollBar* bar = Make(c.orientation, c.look);
        EXPECT_EQ(bar->GetLook(), c.expectedLook);
        EXPECT_EQ(bar->IsVertical() ? bar->GetWidth() : bar->GetHeight(), c.thickness);
        EXPECT_EQ(bar->GetTrackRect(), c.track);
        EXPECT_EQ(bar->GetDecrementArrowRect(), c.up);
        EXPECT_EQ(bar->GetIncrementArrowRect(), c.down);
        EXPECT_EQ(bar->GetMinThumbLength(), 25);
        delete bar;
    }
}

TEST_F(ScrollBarFixture, ANewMiddleImageChangesTheTrackWidthAndFixedDimensionsCanBeReleased)
{
    Write("png/Wide.png", 9, 4, kYellow);
    ScrollBar* bar = Make(1, 0);
    EXPECT_TRUE(bar->SetStringProperty(ScrollBar::kMiddleImageProperty, "png/Wide.png"));
    EXPECT_EQ(bar->GetTrackRect(), (UI::Rect{3, 11, 0, 99}));

    bar->SetWidth(30);
    EXPECT_TRUE(bar->IsWidthLocked());
    EXPECT_TRUE(bar->SetPropertyValue(ScrollBar::kFixedDimensionsProperty, Util::ValueHolder::Of(false)));
    EXPECT_FALSE(bar->IsWidthLocked());
    EXPECT_FALSE(bar->IsHeightLocked());
    bar->SetRect(10, 0, 20, 100);
    EXPECT_EQ(bar->GetWidth(), 20) << "sized freely";
    EXPECT_TRUE(bar->SetPropertyValue(ScrollBar::kFixedDimensionsProperty, Util::ValueHolder::Of(true)));
    EXPECT_EQ(bar->GetWidth(), 11);
    EXPECT_EQ(bar->GetHeight(), 100);
}

TEST_F(ScrollBarFixture, ThumbIsARoundedBarAlongTheAxisOverTheOptionalTrackStrip)
{
    Write("png/ScrollBar_Light_Top.png", 5, 3, kRed);
    Write("png/ScrollBar_Light_VertMiddle.png", 5, 4, kGreen);
    Write("png/ScrollBar_Light_Bottom.png", 5, 3, kBlue);
    ScrollBar* vertical = Make(1, 0, 80);
    vertical->SetRangeAndPosition({0, 300}, 0, 100);
    ScrollBar* horizontal = Make(0, 0, 200);
    horizontal->MoveTo(30, 60);
    horizontal->SetRangeAndPosition({0, 100}, 100, 100);
    Render();
    const int length = vertical->GetCurrentThumbLength();
    ASSERT_GE(length, 25);
    EXPECT_EQ(At(10 + 5, 1 + length / 2), ScrollBar::kThumbColor);
    EXPECT_EQ(At(10 + 5, length + 3), kBlack) << "below the thumb; no track by default";

    // Horizontal: the thumb runs along x at the end of the track, 3 px in from the top and 1 from the bottom.
    const int hOffset = horizontal->GetThumbOffset();
    const int hLength = horizontal->GetCurrentThumbLength();
    EXPECT_GT(hOffset, 0);
    EXPECT_GT(hLength, 25);
    EXPECT_EQ(At(30 + hOffset + hLength / 2, 60 + 5), ScrollBar::kThumbColor);
    EXPECT_EQ(At(30 + hOffset + 3, 60 + 5), ScrollBar::kThumbColor);
    EXPECT_EQ(At(30 + hOffset + hLength / 2, 60 + 1), kBlack);
    EXPECT_EQ(At(30 + hOffset - 3, 60 + 5), kBlack);

    EXPECT_TRUE(vertical->SetPropertyValue(ScrollBar::kDrawTrackProperty, Util::ValueHolder::Of(true)));
    vertical->SetRangeAndPosition({0, 300}, 150, 100);
    Render();
    SavePicture("rodudod-scroll-bars");
    EXPECT_EQ(At(10 + 5, 1), kRed) << "first image at (4, 0)";
    EXPECT_EQ(At(10 + 4, 10), kGreen);
    EXPECT_EQ(At(10 + 3, 10), kBlack);
    EXPECT_EQ(At(10 + 5, 76), kGreen) << "the last middle tile is cut where the last image starts";
    EXPECT_EQ(At(10 + 5, 77), kBlue);
    EXPECT_EQ(At(10 + 5, 79), kBlue) << "the last image ends at the bar's end";
}

TEST_F(ScrollBarFixture, AnEmptyRangeStillDrawsTheTrackAndATooShortThumbGrowsToTheMinimum)
{
    Write("png/ScrollBar_Light_VertMiddle.png", 5, 4, kGreen);
    ScrollBar* bar = Make(1, 0, 80);
    bar->SetPropertyValue(ScrollBar::kDrawTrackProperty, Util::ValueHolder::Of(true));
    bar->SetRangeAndPosition({0, 100000}, 0, 10);
    EXPECT_EQ(bar->GetCurrentThumbLength(), 25);
    bar->SetRangeAndPosition({10, 0}, 0, 10);
    Render();
    EXPECT_EQ(At(10 + 5, 40), kGreen);
    if (bar->GetCurrentThumbLength() > 0) {
        EXPECT_EQ(At(10 + 5, bar->GetThumbOffset() + 2), ScrollBar::kThumbColor);
    }
}

TEST_F(ScrollBarFixture, FancyArrowsStayOpaqueWhileTheHandleFades)
{
    ScrollBar* bar = Make(1, 2, 80);
    bar->SetRangeAndPosition({0, 100}, 0, 100);
    bar->SetOpacity(128);
    Render();
    EXPECT_EQ(At(10 + 3, 0), kRed) << "up arrow at (3, 0), full alpha";
    EXPECT_EQ(At(10 + 10, 79), kRed) << "down arrow ends at the bottom";
    EXPECT_EQ(At(10 + 2, 0), kBlack);
    const std::uint32_t handle = At(10 + 5, 12 + 1);
    EXPECT_NE(handle, kGreen) << "the handle follows the window's opacity";
    EXPECT_GT(ControlsTest::Green(handle), 0u);
}

// --- Focus indicator ------------------------------------------------------------------------------------------

TEST_F(ScrollBarFixture, FocusIndicatorGrowsTheRectAndDrawsBracketCorners)
{
    canvas.GetPalette()->SetColor("FocusIndicatorColor", kGreen);
    auto* indicator = new FocusIndicator(&frame, nullptr);
    UI::Rect focus{20, 39, 20, 29};
    indicator->AdjustFocusRect(focus);
    EXPECT_EQ(focus, (UI::Rect{18, 41, 18, 31})) << "2 px on every side";
    indicator->SetRect(10, 10, 20, 10);
    indicator->Show();
    Render();
    SavePicture("rodudod-focus-indicator");
    using Points = std::vector<std::pair<int, int>>;
    for (auto [x, y] : Points{{10, 10}, {10, 19}, {10, 15}, {29, 15}, {15, 10}, {15, 19}, {24, 10}, {29, 19}})
        EXPECT_EQ(At(x, y), kGreen) << x << "," << y;
    for (auto [x, y] : Points{{16, 10}, {23, 10}, {20, 19}, {20, 15}})
        EXPECT_EQ(At(x, y), kBlack) << x << "," << y;

    indicator->SetStyle(1);
    Render();
    EXPECT_EQ(At(10, 10), kBlack) << "only style 0 draws";
}

TEST_F(ScrollBarFixture, FocusIndicatorWithoutPaletteColourIsWhiteAndANarrowOneCrossesItsTicks)
{
    auto* indicator = new FocusIndicator(&frame, nullptr);
    indicator->SetRect(10, 10, 4, 6);
    indicator->Show();
    Render();
    EXPECT_EQ(At(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(At(13, 12), 0xFFFFFFFFu);
    EXPECT_EQ(At(14, 10), kBlack) << "the ticks stay inside the indicator";
    EXPECT_EQ(At(9, 10), kBlack);
}

// --- Canvas set-up --------------------------------------------------------------------------------------------

struct InstalledCanvas : RodudodTest::ArchiveOpener
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;

    InstalledCanvas()
    {
        canvas.SetPalette(std::make_unique<UI::WXPalette>());
        InstallStyledControls(canvas);
        host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{200, 100});
    }
};

TEST(StyledCanvasSetUp, FramesAndScrollViewsGetTheStyledPartsWhileTheOtherSlotsKeepTheDefaults)
{
    InstalledCanvas installed;
    UI::Frame& frame = installed.host->GetFrame();
    EXPECT_NE(dynamic_cast<FocusIndicator*>(frame.GetFocusIndicator()), nullptr);

    auto* view = new UI::ScrollView(&frame, nullptr, "View", UI::ScrollView::ARRANGE_VERTICAL,
                                    UI::ScrollView::SCROLLBAR_AS_NEEDED, UI::ScrollView::SCROLLBAR_AS_NEEDED, nullptr,
                                    nullptr, checked_value<unsigned int>());
    auto* vertical = dynamic_cast<ScrollBar*>(view->UI::Window::FindChild(String("View Vertical ScrollBar")));
    auto* horizontal = dynamic_cast<ScrollBar*>(view->UI::Window::FindChild(String("View Horizontal ScrollBar")));
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(vertical->IsVertical());
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_EQ(vertical->GetLook(), ScrollBar::kLight);

    // The slots the set-up leaves alone create what the default kit creates.
    const UI::ControlKit& kit = installed.canvas.GetControlKit();
    const UI::ControlKit& defaults = UI::ControlKit::GetDefault();
    std::unique_ptr<UI::Window> tip(kit.CreateToolTip(&frame));
    std::unique_ptr<UI::Window> defaultTip(defaults.CreateToolTip(&frame));
    ASSERT_TRUE(tip && defaultTip);
    const UI::Window& tipWindow = *tip;
    const UI::Window& defaultTipWindow = *defaultTip;
    EXPECT_EQ(typeid(tipWindow), typeid(defaultTipWindow));
    std::unique_ptr<UI::Window> splitter(kit.CreateSplitter(&frame, nullptr, "S", 0, false));
    std::unique_ptr<UI::Window> defaultSplitter(defaults.CreateSplitter(&frame, nullptr, "S", 0, false));
    ASSERT_TRUE(splitter && defaultSplitter);
    const UI::Window& splitterWindow = *splitter;
    const UI::Window& defaultSplitterWindow = *defaultSplitter;
    EXPECT_EQ(typeid(splitterWindow), typeid(defaultSplitterWindow));
    EXPECT_EQ(kit.HasPushButtonCreator(), defaults.HasPushButtonCreator());
    EXPECT_EQ(kit.HasCheckBoxCreator(), defaults.HasCheckBoxCreator());
    EXPECT_EQ(kit.HasEditBoxCreator(), defaults.HasEditBoxCreator());
    EXPECT_EQ(kit.HasSliderGroupCreator(), defaults.HasSliderGroupCreator());
    EXPECT_EQ(kit.HasComboBoxCreator(), defaults.HasComboBoxCreator());
    delete view;

    // Every combo box keeps a pop-up from the canvas's kit: the styled one.
    UI::HeadlessPlatformSupport platform;
    auto* box = new UI::ComboBox(&frame, nullptr, "Quality", "", nullptr);
    EXPECT_NE(dynamic_cast<UI::Rodudod::ComboBoxPopup*>(box->GetPopup()), nullptr);
    delete box;
}

} // namespace
