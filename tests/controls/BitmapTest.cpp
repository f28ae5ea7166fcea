#include "controls/ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "ui/controls/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Flags = std::uint32_t;
constexpr Flags kLeft = UI::ModifierFlags::kLeftButton;

// A window under the bitmap that counts the presses that reach it.
struct Beneath : UI::Window
{
    using Window::Window;
    int presses = 0;
    bool OnLeftButtonDown(UI::Point, std::uint32_t) override
    {
        ++presses;
        return true;
    }
    bool OnLeftDoubleClick(UI::Point, std::uint32_t) override
    {
        ++presses;
        return true;
    }
};

struct BitmapTest : ControlsTest::HostFixture
{
    DrawTest::OverrideFolder folder;
    Trackable tracker;
    UI::Window root{&frame, nullptr, "Root"};

    BitmapTest()
    {
        root.SetRect(0, 0, 240, 80);
        folder.WritePNG("UI/png/logo.png", *UI::DIBits::CreateSized(40, 20, 0xFFFF0000u));
        folder.WritePNG("UI/png/small.png", *UI::DIBits::CreateSized(10, 6, 0xFF00FF00u));
        // A red disc of radius 8 on a transparent square.
        auto disc = UI::DIBits::CreateSized(20, 20, 0x00000000u);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if ((x - 10) * (x - 10) + (y - 10) * (y - 10) <= 64)
                    disc->Row(y)[x] = 0xFFFF0000u;
        folder.WritePNG("UI/png/disc.png", *disc);
    }

    std::uint32_t ScreenAt(int x, int y) { return Render().GetPixel(x, y) & 0xFFFFFFu; }
};

TEST_F(BitmapTest, TheImageSizesTheWindowAndIsDrawnCentred)
{
    UI::Bitmap bitmap(&frame, &root, "Logo", "UI/png/logo.png", {20, 10}, 3);
    EXPECT_EQ(bitmap.GetRect(), (UI::Rect{20, 59, 10, 29}));
    EXPECT_EQ(bitmap.GetLayoutRole(), static_cast<UI::LayoutRole>(3));
    EXPECT_FALSE(bitmap.IsEnabled());

    bitmap.MoveTo(0, 0);
    bitmap.SetSize(101, 51);
    EXPECT_EQ(ScreenAt(30, 15), 0xFF0000u) << "(101 / 2 - 40 / 2, 51 / 2 - 20 / 2)";
    EXPECT_EQ(ScreenAt(69, 34), 0xFF0000u);
    EXPECT_EQ(ScreenAt(29, 15), 0u);
    EXPECT_EQ(ScreenAt(30, 14), 0u);
    EXPECT_EQ(ScreenAt(70, 34), 0u);

    bitmap.SetImage("UI/png/small.png");
    EXPECT_EQ(bitmap.GetRect(), (UI::Rect{0, 9, 0, 5})) << "auto-size keeps the position";
    EXPECT_EQ(*bitmap.GetStringProperty(UI::Bitmap::kImageProperty), String("")) << "the property is untouched";
    bitmap.autoSize = false;
    bitmap.SetImage("UI/png/logo.png");
    EXPECT_EQ(bitmap.GetWidth(), 10);

    bitmap.SetStringProperty(UI::Bitmap::kImageProperty, "UI/png/small.png");
    EXPECT_EQ(bitmap.GetWidth(), 10) << "the property does not size the window";
    EXPECT_EQ(bitmap.GetImage()->GetSize(), (UI::Size{10, 6}));
}

TEST_F(BitmapTest, WithoutADrawableImageNothingIsDrawn)
{
    UI::Bitmap empty(&frame, &root, "Empty", 4);
    EXPECT_EQ(empty.GetRect().TopLeft(), (UI::Point{0, 0}));
    EXPECT_EQ(empty.GetLayoutRole(), UI::LayoutRole::Unplaced);
    empty.SetSize(50, 50);
    EXPECT_EQ(ScreenAt(25, 25), 0u);
    empty.SetImage("UI/png/missing.png");
    EXPECT_EQ(empty.GetImage(), nullptr);
    empty.SetColorOverlay(0xFF0000FFu);
    EXPECT_EQ(ScreenAt(25, 25), 0u);
}

TEST_F(BitmapTest, TheOverlayRecoloursOnlyWhileItIsSwitchedOnAndTheColourIsSet)
{
    UI::Bitmap bitmap(&frame, &root, "Disc", "UI/png/disc.png", {10, 10}, 3);
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);

    bitmap.SetPropertyValue(UI::Bitmap::kColorOverlayProperty, Util::ValueHolder::Of<std::uint32_t>(0xFF0000FFu));
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u) << "\"Use Color Overlay\" is off";
    bitmap.SetPropertyValue(UI::Bitmap::kUseColorOverlayProperty, Util::ValueHolder::Of(true));
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u) << "switching it on alone changes nothing";
    bitmap.SetPropertyValue(UI::Bitmap::kColorOverlayProperty, Util::ValueHolder::Of<std::uint32_t>(0xFF00FF00u));
    EXPECT_EQ(ScreenAt(20, 20), 0x00FF00u);
    EXPECT_EQ(ScreenAt(11, 11), 0u) << "transparent pixels keep their alpha";
    UI::Bitmap plain(&frame, &root, "Plain", "UI/png/disc.png", {40, 10}, 3);
    EXPECT_EQ(ScreenAt(50, 20), 0xFF0000u) << "another bitmap of the same image keeps its colour";
    SavePicture("bitmap_overlay");

    bitmap.SetPropertyValue(UI::Bitmap::kUseColorOverlayProperty, Util::ValueHolder::Of(false));
    EXPECT_EQ(ScreenAt(20, 20), 0x00FF00u) << "an earlier recolouring stays";
    bitmap.SetColorOverlay(0x800000FFu);
    EXPECT_EQ(ScreenAt(20, 20), 0x0000FFu) << "the overlay's alpha does not scale the pixels";
}

TEST_F(BitmapTest, ClicksPassThroughUntilEnabledAndAreThenBlocked)
{
    Beneath beneath(&frame, &root, "Beneath");
    beneath.SetRect(0, 0, 100, 60);
    UI::Bitmap bitmap(&frame, &beneath, "Logo", "UI/png/logo.png", {10, 10}, 3);
    int clicks = 0, doubles = 0, rights = 0;
    Util::ConnectTrackedSlot(
        bitmap.clicked, [&] { ++clicks; }, tracker);
    Util::ConnectTrackedSlot(
        bitmap.doubleClicked, [&] { ++doubles; }, tracker);
    Util::ConnectTrackedSlot(
        bitmap.rightClicked, [&] { ++rights; }, tracker);

    host->Mouse(UI::Frame::kLeftDown, {20, 20}, kLeft);
    host->Mouse(UI::Frame::kLeftUp, {20, 20}, 0);
    EXPECT_EQ(beneath.presses, 1) << "a fresh bitmap lets the click through";
    EXPECT_EQ(clicks, 0);

    bitmap.SetEnabled(true);
    host->Mouse(UI::Frame::kLeftDoubleClick, {20, 20}, kLeft);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(beneath.presses, 1) << "handled by the bitmap";
    host->Mouse(UI::Frame::kRightDown, {20, 20}, UI::ModifierFlags::kRightButton);
    EXPECT_EQ(rights, 1);
    EXPECT_FALSE(bitmap.OnLeftButtonUp({20, 20}, 0)) << "releases are not handled";

    bitmap.blockMouseClicks = false;
    host->Mouse(UI::Frame::kLeftDown, {20, 20}, kLeft);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(beneath.presses, 2) << "not blocked: the event goes on to the parent";
}

} // namespace
