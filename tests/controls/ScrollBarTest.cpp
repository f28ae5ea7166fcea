#include "ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "ui/controls/ScrollBar.h"
#include "ui/controls/SimpleScrollBar.h"
#include "ui/properties/Palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ControlsTest::Green;

// A vertical bar with 10-pixel arrows at both ends and the track between them; the bar is 12 wide and
// its track 201 pixels long unless a test resizes it.
class ArrowBar : public UI::ScrollBar
{
public:
    static constexpr int kArrow = 10;

    ArrowBar(UI::Frame* frame, UI::Window* parent) : ScrollBar(frame, parent, "Bar", 1) {}

    UI::Rect GetDecrementArrowRect() const override { return {0, GetWidth() - 1, 0, kArrow - 1}; }
    UI::Rect GetIncrementArrowRect() const override
    {
        return {0, GetWidth() - 1, GetHeight() - kArrow, GetHeight() - 1};
    }
    UI::Rect GetTrackRect() const override { return {0, GetWidth() - 1, kArrow, GetHeight() - 1 - kArrow}; }
    int GetMinThumbLength() const override { return minThumb; }
    int GetThumbLength() const override
    {
        ++thumbComputations;
        return ScrollBar::GetThumbLength();
    }

    int minThumb = 12;
    mutable int thumbComputations = 0;
};

struct ScrollBarTest : ControlsTest::HostFixture
{
    static constexpr int kLeft = 20, kTop = 5;
    static constexpr int kTrackTop = kTop + ArrowBar::kArrow;

    Trackable tracker;
    UI::Window root{&frame, nullptr, "Root"};
    ArrowBar* bar = new ArrowBar(&frame, &root);
    std::vector<int> positions;
    std::vector<bool> limits;

    ScrollBarTest() : HostFixture({240, 260})
    {
        root.SetRect(0, 0, 240, 260);
        bar->SetRect(kLeft, kTop, 12, 201 + 2 * ArrowBar::kArrow);
        Util::ConnectTrackedSlot(
            bar->positionChanged, [this](int p) { positions.push_back(p); }, tracker);
        Util::ConnectTrackedSlot(
            bar->arrowAtLimit, [this](bool end) { limits.push_back(end); }, tracker);
    }

    // Presses and releases at a point of the track, in track coordinates.
    bool Press(int trackY) { return host->Mouse(UI::Frame::kLeftDown, {kLeft + 5, kTrackTop + trackY}, 1); }
    bool MoveTo(int trackY) { return host->Mouse(UI::Frame::kMouseMove, {kLeft + 5, kTrackTop + trackY}, 1); }
    bool Release(int trackY) { return host->Mouse(UI::Frame::kLeftUp, {kLeft + 5, kTrackTop + trackY}, 0); }
};

TEST_F(ScrollBarTest, ThumbLengthAndOffsetFollowRangePageAndTrack)
{
    struct Case
    {
        const char* what;
        UI::ScrollBar::Range range;
        int position;
        int page;
        int minThumb;
        int length;
        int offset;
    };
    const Case cases[] = {
        {"page 100 over 0..100 on 201 pixels", {0, 100}, 0, 100, 12, 100, 0},
        {"at the end the thumb ends with the track", {0, 100}, 100, 100, 12, 100, 101},
        {"page 0 fills the track", {0, 100}, 50, 0, 12, 201, 0},
        {"a negative page fills the track", {0, 100}, 50, -5, 12, 201, 0},
        {"the minimum wins over a tiny thumb", {0, 10000}, 10000, 10, 12, 12, 189},
        {"even a minimum longer than the track", {0, 10000}, 10000, 10, 300, 300, 0},
        {"a range smaller than the page", {0, 0}, 0, 100, 12, 199, 0},
        {"a range well inside the page", {5, 15}, 15, 100, 12, 181, 20},
        {"an empty range has no thumb", {10, 0}, 5, 100, 12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->minThumb = c.minThumb;
        bar->SetRangeAndPosition({0, 1}, 0, 1);
        bar->SetRangeAndPosition(c.range, c.position, c.page);
        EXPECT_EQ(bar->GetCurrentThumbLength(), c.length);
        EXPECT_EQ(bar->GetThumbOffset(), c.offset);
    }
    EXPECT_EQ(bar->GetTrackLength(), 201);
}

TEST_F(ScrollBarTest, NewRangesClampThePositionAndRepeatedValuesChangeNothing)
{
    bar->SetRangeAndPosition({0, 1000}, 400, 100);
    EXPECT_EQ(bar->GetPosition(), 400);
    bar->SetRangeAndPosition({0, 300}, 400, 100);
    EXPECT_EQ(bar->GetPosition(), 300) << "clamped into the new range";
    bar->SetRangeAndPosition({50, 300}, -7, 100);
    EXPECT_EQ(bar->GetPosition(), 50);
    EXPECT_TRUE(positions.empty()) << "setting from code tells no listener";

    const int computed = bar->thumbComputations;
    bar->SetRangeAndPosition({50, 300}, 50, 100);
    EXPECT_EQ(bar->thumbComputations, computed) << "the values it holds: nothing recomputed";

    bar->SetRangeAndPosition({20, 10}, 15, 100);
    EXPECT_FALSE(bar->HasRange());
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_EQ(bar->GetCurrentThumbLength(), 0);
    const int emptyComputed = bar->thumbComputations;
    bar->SetRangeAndPosition({7, 3}, 0, 100);
    EXPECT_EQ(bar->thumbComputations, emptyComputed) << "two empty ranges are equal";

    bar->SetPosition(5);
    bar->StepBy(5);
    EXPECT_EQ(bar->GetPosition(), 0) << "an empty range does not move";
    EXPECT_TRUE(positions.empty());
}

TEST_F(ScrollBarTest, WheelStepsFortyUnitsANotchScaledByShiftAndCtrl)
{
    struct Case
    {
        int start;
        int delta;
        std::uint32_t flags;
        int expected;
    };
    const Case cases[] = {
        {0, -240, UI::ModifierFlags::kShift, 800},
        {0, -240, UI::ModifierFlags::kCtrl, 27},
        {0, -240, UI::ModifierFlags::kShift | UI::ModifierFlags::kCtrl, 267},
        {0, -120, 0, 40},
        {1000, 120, 0, 960},
        {20, 120, 0, 0},
        {9990, -120, 0, 10000},
        {0, -60, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta << " flags " << c.flags);
        bar->SetRangeAndPosition({0, 10000}, c.start, 100);
        positions.clear();
        EXPECT_TRUE(bar->OnMouseWheel({}, c.delta, c.flags));
        EXPECT_EQ(bar->GetPosition(), c.expected);
        EXPECT_EQ(positions, (std::vector<int>{c.expected}));
    }
    positions.clear();
    bar->SetRangeAndPosition({0, 10000}, 0, 100);
    EXPECT_TRUE(bar->OnMouseWheel({}, 120, 0));
    EXPECT_TRUE(positions.empty()) << "nothing to move towards the minimum";
    bar->SetRangeAndPosition({0, 10000}, 0, 100);
    EXPECT_TRUE(bar->OnMouseWheel({}, -120 * 100000, UI::ModifierFlags::kShift));
    EXPECT_EQ(bar->GetPosition(), 10000) << "a huge delta is held at the end";

    bar->SetRangeAndPosition({1, 0}, 0, 100);
    positions.clear();
    EXPECT_TRUE(bar->OnMouseWheel({}, -120, 0));
    EXPECT_TRUE(positions.empty());
}

TEST_F(ScrollBarTest, HeldTrackPressPagesAtOnceThenAfter300And400MsUntilTheThumbReachesThePointer)
{
    // Page 100 over 0..1000: an 18-pixel thumb on 183 free pixels.
    bar->SetRangeAndPosition({0, 1000}, 0, 100);
    ASSERT_EQ(bar->GetCurrentThumbLength(), 18);
    EXPECT_TRUE(Press(60));
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_TRACK);
    EXPECT_EQ(frame.GetCaptureWindow(), bar);
    EXPECT_EQ(positions, (std::vector<int>{100})) << "one page at once";

    host->Advance(200);
    host->Advance(99);
    EXPECT_EQ(positions.size(), 1u) << "the delay itself takes no step";
    host->Advance(1);
    EXPECT_EQ(positions, (std::vector<int>{100, 200})) << "300 ms after the press";
    host->Advance(100);
    EXPECT_EQ(positions, (std::vector<int>{100, 200, 300})) << "then every 100 ms";
    EXPECT_EQ(bar->GetThumbOffset(), 55) << "the thumb lies under the pointer now";
    host->Advance(100);
    host->Advance(100);
    EXPECT_EQ(positions.size(), 3u) << "paging stops under the pointer";

    Release(60);
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_NONE);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_TRUE(frame.GetTimers().empty()) << "the release stops the repeat";

    // Above the thumb pages back.
    positions.clear();
    Press(10);
    Release(10);
    EXPECT_EQ(positions, (std::vector<int>{200}));
}

TEST_F(ScrollBarTest, HeldArrowsStepATenthOfThePageAndReportTheirLimitOnce)
{
    const UI::Point up{kLeft + 3, kTop + 2};
    const UI::Point down{kLeft + 3, kTop + 201 + ArrowBar::kArrow + 5};
    bar->SetRangeAndPosition({0, 1000}, 500, 100);
    host->Mouse(UI::Frame::kLeftDown, down, 1);
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_INCREMENT_ARROW);
    host->Advance(200);
    host->Advance(100);
    host->Advance(100);
    EXPECT_EQ(positions, (std::vector<int>{510, 520, 530}));
    // Off the arrow the repeat waits.
    host->Mouse(UI::Frame::kMouseMove, {kLeft + 3, kTrackTop + 100}, 1);
    host->Advance(100);
    EXPECT_EQ(positions.size(), 3u);
    host->Mouse(UI::Frame::kLeftUp, down);

    // Page 9: the arrows step by 0; at the minimum the decrement arrow reports its limit once.
    bar->SetRangeAndPosition({0, 1000}, 0, 9);
    positions.clear();
    host->Mouse(UI::Frame::kLeftDown, up, 1);
    EXPECT_EQ(limits, (std::vector<bool>{false}));
    host->Advance(300);
    host->Advance(100);
    host->Advance(100);
    EXPECT_EQ(limits.size(), 1u) << "not again while held";
    host->Mouse(UI::Frame::kLeftUp, up);
    host->Mouse(UI::Frame::kLeftDown, down, 1);
    host->Mouse(UI::Frame::kLeftUp, down);
    EXPECT_TRUE(positions.empty()) << "a step of 0 moves nothing";

    bar->SetRangeAndPosition({0, 1000}, 1000, 100);
    host->Mouse(UI::Frame::kLeftDown, down, 1);
    host->Mouse(UI::Frame::kLeftUp, down);
    EXPECT_EQ(limits, (std::vector<bool>{false, true}));

    // An empty range reports both arrows without taking the mouse.
    bar->SetRangeAndPosition({1, 0}, 0, 100);
    host->Mouse(UI::Frame::kLeftDown, up, 1);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_TRUE(frame.GetTimers().empty());
    host->Mouse(UI::Frame::kLeftUp, up);
    host->Mouse(UI::Frame::kLeftDown, down, 1);
    host->Mouse(UI::Frame::kLeftUp, down);
    EXPECT_EQ(limits, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ScrollBarTest, DraggingTheThumbMapsThePointerAndStopsAtTheEnds)
{
    // Page 100 over 0..100: a 100-pixel thumb with 101 free pixels.
    bar->SetRangeAndPosition({0, 100}, 0, 100);
    EXPECT_TRUE(Press(30));
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_THUMB);
    EXPECT_TRUE(bar->IsThumbGrabbed());
    EXPECT_TRUE(frame.GetTimers().empty()) << "a thumb press does not repeat";
    MoveTo(30 + 20);
    EXPECT_EQ(bar->GetPosition(), 20) << "round(20 x 100 / 101)";
    EXPECT_EQ(bar->GetThumbOffset(), 20);
    MoveTo(30 + 150);
    EXPECT_EQ(bar->GetPosition(), 100) << "beyond the end";
    MoveTo(-14);
    EXPECT_EQ(bar->GetPosition(), 0) << "beyond the start";
    EXPECT_EQ(positions, (std::vector<int>{20, 100, 0}));
    Release(-14);
    EXPECT_FALSE(bar->IsThumbGrabbed());
    MoveTo(90);
    EXPECT_EQ(bar->GetPosition(), 0) << "released: moves do nothing";

    // Page 0: the thumb fills the track and cannot move.
    bar->SetRangeAndPosition({0, 100}, 0, 0);
    Press(100);
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_THUMB);
    MoveTo(200);
    EXPECT_EQ(bar->GetPosition(), 0);
    Release(200);

    // A single position: the press still takes the mouse and the release ends it.
    bar->SetRangeAndPosition({4, 4}, 4, 100);
    Press(199);
    EXPECT_EQ(frame.GetCaptureWindow(), bar);
    host->Advance(200);
    host->Advance(100);
    MoveTo(10);
    EXPECT_EQ(bar->GetPosition(), 4);
    Release(10);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_NONE);
    EXPECT_TRUE(frame.GetTimers().empty());
}

TEST_F(ScrollBarTest, AZeroLengthThumbTakesHoldOnThePixelBeforeItsOffset)
{
    bar->minThumb = 0;
    bar->SetRangeAndPosition({0, 1000000}, 500000, 1);
    ASSERT_EQ(bar->GetCurrentThumbLength(), 0);
    ASSERT_EQ(bar->GetThumbOffset(), 101);
    for (const int y : {100, 101}) {
        Press(y);
        EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_THUMB) << y;
        Release(y);
    }
    Press(102);
    EXPECT_EQ(bar->GetPressMode(), UI::ScrollBar::PRESS_TRACK);
    Release(102);
    EXPECT_EQ(bar->GetPosition(), 500001);
}

TEST_F(ScrollBarTest, AZeroSizeTrackKeepsTheThumbAtItsStart)
{
    bar->SetRect(kLeft, kTop, 12, 2 * ArrowBar::kArrow);
    bar->SetRangeAndPosition({0, 100}, 100, 10);
    EXPECT_EQ(bar->GetTrackLength(), 0);
    EXPECT_EQ(bar->GetCurrentThumbLength(), 12) << "the minimum length";
    EXPECT_EQ(bar->GetThumbOffset(), 0);
    bar->SetRect(kLeft, kTop, 12, 5);
    EXPECT_EQ(bar->GetTrackLength(), 0) << "an inverted track has no length";
    EXPECT_EQ(bar->GetThumbOffset(), 0);
    bar->SetRangeAndPosition({0, 100}, 100, 0);
    EXPECT_EQ(bar->GetCurrentThumbLength(), 0);
}

// --- The flat plain-look bar ----------------------------------------------------------------------------

struct SimpleScrollBarTest : ControlsTest::HostFixture
{
    UI::Window root{&frame, nullptr, "Root"};
    SimpleScrollBarTest() : HostFixture({240, 220}) { root.SetRect(0, 0, 240, 220); }
};

TEST_F(SimpleScrollBarTest, FlatBarsAreTwelveThickWithAnInsetTrackAndNoArrows)
{
    auto* vertical = new UI::SimpleScrollBar(&frame, &root, "V", 1, UI::SimpleScrollBar::SIMPLE_SCROLLBAR_FLAT);
    EXPECT_EQ(vertical->GetWidth(), 12);
    vertical->SetRect(10, 10, 12, 200);
    EXPECT_EQ(vertical->GetTrackRect(), (UI::Rect{3, 8, 2, 197}));
    EXPECT_TRUE(vertical->GetDecrementArrowRect().IsEmpty());
    EXPECT_TRUE(vertical->GetIncrementArrowRect().IsEmpty());
    EXPECT_EQ(vertical->GetMinThumbLength(), 12);
    vertical->SetRangeAndPosition({0, 100}, 0, 100);
    EXPECT_EQ(vertical->GetCurrentThumbLength(), 98) << "round(196 x 100 / 201)";

    auto* horizontal = new UI::SimpleScrollBar(&frame, &root, "H", 0, UI::SimpleScrollBar::SIMPLE_SCROLLBAR_FLAT);
    EXPECT_EQ(horizontal->GetHeight(), 12);
    horizontal->SetRect(30, 10, 150, 12);
    EXPECT_EQ(horizontal->GetTrackRect(), (UI::Rect{2, 147, 3, 8}));

    const UI::Window plain(&frame, nullptr, "Plain");
    const UI::SimpleScrollBar other(&frame, nullptr, "O", 1, 7);
    EXPECT_EQ(other.GetRect(), plain.GetRect()) << "other styles size nothing";
}

TEST_F(SimpleScrollBarTest, FlatBarDrawsTheThumbOnlyOverANonEmptyRange)
{
    canvas.SetPalette(std::make_unique<UI::Palette>());
    auto* bar = new UI::SimpleScrollBar(&frame, &root, "V", 1, UI::SimpleScrollBar::SIMPLE_SCROLLBAR_FLAT);
    bar->SetRect(10, 10, 12, 200);
    bar->SetRangeAndPosition({0, 100}, 100, 100);
    // The thumb ends at the track's end: {3, 8, 100, 197}.
    ASSERT_EQ(bar->GetThumbOffset(), 98);
    const UI::DIBits& screen = Render();
    SavePicture("SimpleScrollBar");
    EXPECT_EQ(screen.GetPixel(10 + 5, 10 + 50) & 0xFFFFFFu, 0xD5D5D5u) << "track above the thumb";
    EXPECT_EQ(screen.GetPixel(10 + 5, 10 + 150) & 0xFFFFFFu, 0x7F7F7Fu) << "thumb";
    EXPECT_EQ(screen.GetPixel(10 + 1, 10 + 150) & 0xFFFFFFu, 0u) << "outside the track";

    bar->SetRangeAndPosition({1, 0}, 0, 100);
    EXPECT_EQ(Render().GetPixel(10 + 5, 10 + 150) & 0xFFFFFFu, 0xD5D5D5u) << "an empty range draws the track only";

    canvas.SetPaletteColor("SliderColor", 0xFF204060u);
    canvas.SetPaletteColor("SliderHandleColor", 0xFF60A0E0u);
    bar->SetRangeAndPosition({0, 100}, 0, 100);
    const UI::DIBits& styled = Render();
    EXPECT_EQ(styled.GetPixel(10 + 5, 10 + 50) & 0xFFFFFFu, 0x60A0E0u) << "the palette's thumb colour";
    EXPECT_EQ(styled.GetPixel(10 + 5, 10 + 150) & 0xFFFFFFu, 0x204060u) << "the palette's track colour";
    bar->SetOpacity(128);
    const unsigned dimmed = Green(Render().GetPixel(10 + 5, 10 + 50));
    EXPECT_GT(dimmed, 0u);
    EXPECT_LT(dimmed, 0xA0u) << "drawn at the bar's opacity";
}

TEST_F(SimpleScrollBarTest, ImageStyleWithoutImagesHasNoArrowsAndKeepsItsSize)
{
    auto* bar = new UI::SimpleScrollBar(&frame, &root, "V", 1, UI::SimpleScrollBar::SIMPLE_SCROLLBAR_IMAGES);
    bar->SetRect(10, 10, 16, 100);
    EXPECT_TRUE(bar->GetDecrementArrowRect().IsEmpty());
    EXPECT_TRUE(bar->GetIncrementArrowRect().IsEmpty());
    EXPECT_EQ(bar->GetTrackRect(), (UI::Rect{0, 15, 4, 95})) << "4 pixels from each missing arrow";
    EXPECT_EQ(bar->GetMinThumbLength(), 0);
    bar->SetRangeAndPosition({0, 100}, 0, 100);
    Render();
}

TEST_F(SimpleScrollBarTest, ImageStyleDrawsArrowsCapsAndTilesFromTheArchiveNames)
{
    const DrawTest::OverrideFolder folder;
    const auto write = [&](const char* name, int width, int height, std::uint32_t colour) {
        const std::string path = std::string("UI/png/ScrollBar_") + name + ".png";
        folder.WritePNG(path, *UI::DIBits::CreateSized(width, height, colour));
    };
    write("ArrowUp", 14, 10, 0xFFFF0000u);
    write("ArrowDown", 14, 10, 0xFF0000FFu);
    write("TrackTop", 14, 4, 0xFF00FF00u);
    write("TrackBottom", 14, 4, 0xFF00FF00u);
    write("TrackVFill", 14, 1, 0xFF008000u);
    write("ThumbTop", 10, 3, 0xFFFFFF00u);
    write("ThumbBottom", 10, 3, 0xFFFFFF00u);
    write("ThumbVFill", 10, 1, 0xFFFFFFFFu);

    auto* bar = new UI::SimpleScrollBar(&frame, &root, "V", 1, UI::SimpleScrollBar::SIMPLE_SCROLLBAR_IMAGES);
    EXPECT_EQ(bar->GetWidth(), 14) << "as wide as the up arrow";
    bar->SetRect(10, 10, 14, 150);
    EXPECT_EQ(bar->GetDecrementArrowRect(), (UI::Rect{0, 13, 0, 9}));
    EXPECT_EQ(bar->GetIncrementArrowRect(), (UI::Rect{0, 13, 140, 149}));
    EXPECT_EQ(bar->GetTrackRect(), (UI::Rect{0, 13, 14, 135})) << "4 pixels from each arrow";
    EXPECT_EQ(bar->GetMinThumbLength(), 6) << "the two thumb caps";
    bar->SetRangeAndPosition({0, 100}, 0, 100);
    ASSERT_EQ(bar->GetCurrentThumbLength(), 61) << "round(122 x 100 / 201)";

    const UI::DIBits& screen = Render();
    SavePicture("SimpleScrollBarImages");
    const auto at = [&](int x, int y) { return screen.GetPixel(10 + x, 10 + y) & 0xFFFFFFu; };
    EXPECT_EQ(at(5, 2), 0xFF0000u) << "up arrow";
    EXPECT_EQ(at(5, 145), 0x0000FFu) << "down arrow";
    EXPECT_EQ(at(0, 11), 0x00FF00u) << "the track's start cap 3 pixels before the track";
    EXPECT_EQ(at(0, 10), 0u);
    EXPECT_EQ(at(0, 100), 0x008000u) << "track tile";
    EXPECT_EQ(at(0, 138), 0x00FF00u) << "the end cap ends 3 pixels after the track";
    EXPECT_EQ(at(0, 139), 0u);
    EXPECT_EQ(at(2, 14), 0xFFFF00u) << "the thumb's start cap, inset 2 across";
    EXPECT_EQ(at(5, 40), 0xFFFFFFu) << "thumb tile";
    EXPECT_EQ(at(5, 74), 0xFFFF00u) << "the end cap ends with the thumb";
    EXPECT_EQ(at(5, 75), 0x008000u);

    std::vector<int> positions;
    Trackable tracker;
    Util::ConnectTrackedSlot(
        bar->positionChanged, [&](int p) { positions.push_back(p); }, tracker);
    host->Mouse(UI::Frame::kLeftDown, {10 + 5, 10 + 145}, 1);
    host->Mouse(UI::Frame::kLeftUp, {10 + 5, 10 + 145});
    EXPECT_EQ(positions, (std::vector<int>{10})) << "the down arrow steps a tenth of the page";
}

} // namespace
