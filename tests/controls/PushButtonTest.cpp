#include "ControlsTestSupport.h"

#include "ui/controls/MultiText.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/SimpleControls.h"
#include "ui/draw/Font.h"
#include "ui/draw/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ControlsTest::Green;
using ControlsTest::Red;
using UI::Frame;
using UI::PushButton;

// A button whose undo entry carries a value.
class ValueButton : public PushButton
{
public:
    using PushButton::PushButton;
    String GetUndoValueText() const override { return String("3"); }
};

struct PushButtonTest : ControlsTest::HostFixture
{
    UI::Window root{&frame, nullptr, "Root"};
    std::vector<std::string> undo;

    PushButtonTest() { root.SetRect(0, 0, 240, 80); }

    void Click(UI::Point p)
    {
        host->Mouse(Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton);
        host->Mouse(Frame::kLeftUp, p);
    }
    // Whether any pixel inside the rectangle is brighter than the threshold in green.
    bool AnyBright(const UI::DIBits& screen, UI::Rect r, unsigned threshold = 0x80)
    {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (Green(screen.GetPixel(x, y)) > threshold)
                    return true;
        return false;
    }
};

TEST_F(PushButtonTest, PlainButtonIsABlackFaceWithAWhiteBorderAndCaption)
{
    PushButton button(&frame, &root, "Ok", String("Apply"));
    EXPECT_EQ(button.GetWidth(), 100);
    EXPECT_EQ(button.GetHeight(), 20);
    EXPECT_EQ(button.GetClassName(), String("PushButton"));
    button.MoveTo(10, 10);
    const UI::DIBits& screen = Render();
    SavePicture("PushButton");
    EXPECT_EQ(screen.GetPixel(10, 10) & 0xFFFFFFu, 0xFFFFFFu) << "white one-pixel border";
    EXPECT_EQ(screen.GetPixel(109, 29) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(screen.GetPixel(12, 12) & 0xFFFFFFu, 0u) << "black face";
    EXPECT_TRUE(AnyBright(screen, {40, 80, 13, 26})) << "a white caption in the middle";
}

TEST_F(PushButtonTest, PreRenderedCaptionFollowsItsFlagAndKeepsItsColourUntilDropped)
{
    PushButton button(&frame, &root, "Ok", String(""));
    button.MoveTo(10, 10);
    button.SetPropertyValue(PushButton::kPreRenderProperty, Util::ValueHolder::Of(true));
    Render();
    EXPECT_EQ(button.GetPreRenderedCaption(), nullptr) << "an empty caption renders nothing";

    button.SetCaption("Apply");
    const UI::DIBits& drawn = Render();
    ASSERT_NE(button.GetPreRenderedCaption(), nullptr);
    EXPECT_TRUE(AnyBright(drawn, {40, 80, 13, 26}));
    const std::shared_ptr<UI::Image> first = button.GetPreRenderedCaption();

    button.SetPropertyValue(PushButton::kCaptionColorProperty, Util::ValueHolder::Of(0xFFFF0000u));
    host->DispatchUpdate(); // a paint without the refresh that Render runs
    EXPECT_EQ(button.GetPreRenderedCaption(), first) << "a caption colour alone keeps the image";
    button.Refresh();
    EXPECT_EQ(button.GetPreRenderedCaption(), nullptr);

    button.SetPropertyValue(PushButton::kPreRenderProperty, Util::ValueHolder::Of(false));
    const UI::DIBits& plain = Render();
    bool red = false;
    for (int x = 40; x <= 80; ++x)
        for (int y = 13; y <= 26; ++y)
            red = red || (Red(plain.GetPixel(x, y)) > 0x80 && Green(plain.GetPixel(x, y)) < 0x40);
    EXPECT_TRUE(red) << "the text is drawn again at once, in the new colour";
}

TEST_F(PushButtonTest, LabelSetLaterSitsFourPixelsAboveTheButton)
{
    PushButton button(&frame, &root, "Gain");
    EXPECT_EQ(button.labelWindow, nullptr);
    button.MoveTo(20, 50);
    button.SetPropertyValue(PushButton::kLabelTextProperty, Util::ValueHolder::Of(String("Level")));
    ASSERT_NE(button.labelWindow, nullptr);
    EXPECT_EQ(button.labelWindow->GetName(), String("Gain Label Text"));
    EXPECT_EQ(button.labelWindow->GetParent(), &root);
    const UI::Rect label = button.labelWindow->GetRect();
    EXPECT_EQ(label.top, 50 - 3 - button.labelWindow->GetHeight());
    EXPECT_EQ(label.left, 21);

    button.SetPropertyValue(PushButton::kLabelTextProperty, Util::ValueHolder::Of(String("")));
    EXPECT_NE(button.labelWindow, nullptr) << "an empty text keeps the label window";
    button.SetEnabled(false);
    EXPECT_EQ(button.labelWindow->GetAlpha(), 150);
}

TEST_F(PushButtonTest, ReleaseRecordsUndoTextOnlyWithAPrefix)
{
    ValueButton button(&frame, &root, "Gain", String("Gain"));
    button.MoveTo(10, 10);
    Util::ConnectTrackedSlot(
        button.UndoText(), [this](String& text) { undo.push_back(text.Bytes()); }, button);
    Click({20, 20});
    EXPECT_TRUE(undo.empty());
    button.SetUndoPrefixAndUnits("Gain", " dB");
    Click({20, 20});
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: 3 dB"}));
}

TEST_F(PushButtonTest, CaptionFontOutsideTheTableIsIgnored)
{
    PushButton button(&frame, &root, "Ok", String("Apply"));
    button.SetCaptionFont(static_cast<UI::DefaultFont>(1000));
    EXPECT_EQ(button.GetCaptionFont(), static_cast<UI::DefaultFont>(0));
}

TEST_F(PushButtonTest, SimpleButtonLightensAndDropsItsShadowWhileHeld)
{
    UI::SimplePushButton button(&frame, &root, "Ok", String("Apply"));
    button.SetRect(10, 10, 80, 24);
    const std::uint32_t up = Render().GetPixel(30, 14);
    EXPECT_EQ(button.GetBorders().GetStyle(), UI::Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT);
    EXPECT_EQ(button.GetBorders().GetRect(), (UI::Rect{0, 79, 0, 23}));
    SavePicture("SimplePushButton");

    host->Mouse(Frame::kLeftDown, {20, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_TRUE(button.IsDrawnPressed());
    const std::uint32_t down = Render().GetPixel(30, 14);
    SavePicture("SimplePushButtonHeld");
    EXPECT_EQ(button.GetBorders().GetStyle(), UI::Borders::BORDER_ROUNDED_RECT);
    EXPECT_EQ(button.GetBorders().GetRect(), (UI::Rect{0, 77, 0, 21})) << "the frame stays, the shadow goes";
    // Grey 0x88 on black: 255 - 64 alpha released, 255 held.
    EXPECT_EQ(Green(up), (0x88u * 191u + 127u) / 255u);
    EXPECT_EQ(Green(down), 0x88u);

    host->Mouse(Frame::kLeftUp, {20, 20});
    EXPECT_EQ(Render().GetPixel(30, 14), up);
    EXPECT_GT(button.GetCaptionWidth(), 0);
}

} // namespace
