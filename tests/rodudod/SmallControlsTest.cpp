#include "RodudodTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/rodudod/MultiText.h"
#include "ui/rodudod/SmallButtons.h"

#include <gtest/gtest.h>

namespace {

using namespace UI::Rodudod;

struct SmallControlsTest : RodudodTest::HostFixture
{
    std::uint32_t Palette(const char* name) { return canvas.GetPaletteColor(String(name)).ValueOr(1); }
};

TEST_F(SmallControlsTest, TheMultiLineTextTakesItsStylesPaletteColourAndDimsWhenDisabled)
{
    auto* text = new UI::Rodudod::MultiText(&frame, nullptr, "Notice", "Two\nlines");
    EXPECT_EQ(text->GetRect(), (UI::Rect{0, 99, 0, 27}));
    EXPECT_EQ(text->GetAlpha(), 255u);
    EXPECT_EQ(text->GetColor(), Palette("LabelTextColor"));
    const Util::ValueHolder blue =
        canvas.GetPropertyTypeRegistry().FromText(String(Label::kStyleTypeName), String("Blue"));
    ASSERT_FALSE(blue.IsEmpty());
    text->SetPropertyValue(String(Label::kStyleProperty), blue);
    EXPECT_EQ(text->GetColor(), Palette("LabelBlueTextColor"));
    text->SetEnabled(false);
    EXPECT_EQ(text->GetAlpha(), UI::Rodudod::MultiText::kDisabledAlpha);
    text->SetEnabled(true);
    EXPECT_EQ(text->GetAlpha(), 255u);
}

TEST_F(SmallControlsTest, TheProgressFillRunsToHalfTheInnerWidthInNineRows)
{
    auto* bar = new ProgressBar(&frame, nullptr, "Progress");
    EXPECT_EQ(bar->GetHeight(), 13);
    bar->SetRect(10, 10, 104, 13);
    bar->SetColor(0xFF3060C0u);
    bar->SetProgress(0.5f);
    bar->SetProgressShown(true);
    const UI::DIBits& before = Render();
    const std::uint32_t light = 0xFF000000u | ((0x30 + 255) / 2) << 16 | ((0x60 + 255) / 2) << 8 | ((0xC0 + 255) / 2);
    EXPECT_EQ(before.GetPixel(10 + 20, 10 + 2) | 0xFF000000u, light) << "the top row is the light colour";
    EXPECT_EQ(At(10 + 51, 10 + 5), At(10 + 50, 10 + 5)) << "middle rows run to w + 1 = 51";
    EXPECT_NE(At(10 + 52, 10 + 5), At(10 + 51, 10 + 5));
    EXPECT_NE(At(10 + 2, 10 + 2), light) << "the first row starts at x = 3";
    EXPECT_EQ(At(10 + 3, 10 + 2), light);
    const std::uint32_t lastRow = At(10 + 20, 10 + 10);
    EXPECT_NE(lastRow, At(10 + 20, 10 + 11)) << "9 rows, y 2 to 10";
    SavePicture("rodudod-progress-bar");

    bar->SetProgress(0.02f);
    Render();
    EXPECT_NE(At(10 + 3, 10 + 2), light) << "w = 2 draws no fill";
}

TEST_F(SmallControlsTest, SmallButtonsChooseTheirFaceByStateAndDimTo119)
{
    Controller::BoolParamMemory param(false);
    auto* button = new SmallOnOffButton(&frame, nullptr, "Solo", "S", &param, 1);
    EXPECT_EQ(button->GetRect(), (UI::Rect{0, 24, 0, 24}));
    ASSERT_NE(button->GetCurrentFace(), nullptr);
    EXPECT_EQ(button->GetCurrentFace()->GetName(), String("png/PushButton_StretchableBits/Unpressed.png"));
    param.SetValue(true);
    EXPECT_EQ(button->GetCurrentFace(), nullptr) << "variant 1 has no on face";
    button->SetEnabled(false);
    EXPECT_EQ(button->GetAlpha(), SmallOnOffButton::kDisabledAlpha);

    Controller::BoolParamMemory other(false);
    auto* blue = new SmallOnOffButton(&frame, nullptr, "Mute", "M", &other, 0);
    blue->MoveTo(40, 10);
    host->Mouse(UI::Frame::kLeftDown, {50, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(blue->GetCurrentFace()->GetName(), String("png/PushButton_StretchableBits/Pressed.png"));
    host->Mouse(UI::Frame::kLeftUp, {50, 20}, 0);
    EXPECT_EQ(blue->GetCurrentFace()->GetName(), String("png/PushButton_StretchableBits/Blue_Unpressed.png"));

    auto* push = new SmallPushButton(&frame, nullptr, "Small", "Go");
    push->MoveTo(80, 10);
    EXPECT_EQ(push->GetCaptionFont(), UI::DEFAULTFONT_SMALLER);
    push->SetEnabled(false);
    EXPECT_EQ(push->GetAlpha(), SmallPushButton::kDisabledAlpha);
    push->SetEnabled(true);
    Render();
    SavePicture("rodudod-small-buttons");
}

TEST_F(SmallControlsTest, TheMeterBackgroundRendersOncePerSizeAndDrawsItsEdges)
{
    auto* meter = new XYMeterBackground(&frame, nullptr, "Meter");
    meter->SetRect(10, 10, 60, 50);
    const std::shared_ptr<UI::DIBits> first = meter->GetRendered();
    ASSERT_TRUE(first);
    meter->SetRect(20, 10, 60, 50);
    EXPECT_EQ(meter->GetRendered(), first) << "same size, same pixels";
    meter->SetRect(20, 10, 70, 50);
    EXPECT_NE(meter->GetRendered(), first);
    Render();
    EXPECT_EQ(At(40, 10), XYMeterBackground::kEdge);
    EXPECT_EQ(At(20, 40), XYMeterBackground::kEdge);
    EXPECT_NE(At(40, 40), XYMeterBackground::kEdge);
}

} // namespace
