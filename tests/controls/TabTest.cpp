#include "controls/ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "ui/controls/Tab.h"
#include "ui/controls/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using UI::Tab;

constexpr std::uint32_t kActiveFace = 0xFF3060C0u;
constexpr std::uint32_t kInactiveFace = 0xFF404040u;
constexpr std::uint32_t kEdge = 0xFFC0C0C0u;

struct TabTest : ControlsTest::HostFixture
{
    DrawTest::OverrideFolder folder;
    Trackable tracker;
    UI::Window root{&frame, nullptr, "Root"};

    TabTest()
    {
        root.SetRect(0, 0, 240, 80);
        WriteTabImage("UI/png/tab_active.png", kActiveFace);
        WriteTabImage("UI/png/tab_inactive.png", kInactiveFace);
    }

    // A 20 x 20 nine-part image: a 4-pixel edge around a face.
    void WriteTabImage(const std::string& name, std::uint32_t face)
    {
        auto bits = UI::DIBits::CreateSized(20, 20, kEdge);
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x)
                bits->Row(y)[x] = face;
        folder.WritePNG(name, *bits);
    }

    std::unique_ptr<Tab> MakeTab(const char* caption, int x, bool withImages = true)
    {
        auto tab = std::make_unique<Tab>(&frame, &root, String("Tab %1").Arg(caption), String(caption));
        tab->SetRect(x, 10, 70, 26);
        if (withImages) {
            for (const char* margin : {Tab::kImageMarginLeftProperty, Tab::kImageMarginRightProperty,
                                       Tab::kImageMarginTopProperty, Tab::kImageMarginBottomProperty})
                tab->SetPropertyValue(margin, Util::ValueHolder::Of<std::uint32_t>(4));
            tab->SetStringProperty(Tab::kImageActiveProperty, "UI/png/tab_active.png");
            tab->SetStringProperty(Tab::kImageInactiveProperty, "UI/png/tab_inactive.png");
        }
        tab->SetIntProperty(Tab::kCaptionXOffsetProperty, 10);
        tab->SetIntProperty(Tab::kCaptionYOffsetProperty, 2);
        return tab;
    }

    std::uint32_t ScreenAt(int x, int y) { return Render().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(TabTest, TheCaptionLivesInATextChildWhoseColourFollowsTheState)
{
    Tab tab(&frame, &root, "Tab", "General");
    UI::Text* caption = tab.GetCaptionText();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetName(), String("Tab Text"));
    EXPECT_EQ(caption->GetParent(), &tab);
    EXPECT_EQ(caption->GetText(), String("General"));
    EXPECT_EQ(caption->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(tab.GetLayoutRole(), UI::LayoutRole::Placed);

    struct Step
    {
        bool active;
        bool enabled;
        std::uint32_t colour;
    };
    const Step steps[] = {
        {false, true, Tab::kInactiveCaptionColor}, {true, true, Tab::kActiveCaptionColor},
        {true, false, Tab::kInactiveCaptionColor}, {true, true, Tab::kActiveCaptionColor},
        {false, true, Tab::kInactiveCaptionColor},
    };
    for (const Step& s : steps) {
        tab.SetActive(s.active);
        tab.SetEnabled(s.enabled);
        EXPECT_EQ(tab.IsActive(), s.active);
        EXPECT_EQ(caption->GetColor(), s.colour) << "active " << s.active << ", enabled " << s.enabled;
        EXPECT_EQ(caption->GetAlpha(), 255);
    }

    tab.SetStringProperty(Tab::kCaptionProperty, "Audio");
    EXPECT_EQ(caption->GetText(), String("Audio"));
}

TEST_F(TabTest, CaptionOffsetsPlaceTheCaptionsEdgesWhateverItsWidth)
{
    Tab tab(&frame, &root, "Tab", "A rather long caption");
    tab.SetRect(0, 0, 60, 20);
    UI::Text* caption = tab.GetCaptionText();
    tab.SetIntProperty(Tab::kCaptionXOffsetProperty, 12);
    EXPECT_EQ(caption->GetRect().left, 12);
    EXPECT_EQ(caption->GetRect().top, 0) << "the other coordinate stays";
    const int width = caption->GetWidth();
    tab.SetIntProperty(Tab::kCaptionYOffsetProperty, 3);
    EXPECT_EQ(caption->GetRect().TopLeft(), (UI::Point{12, 3}));
    EXPECT_EQ(caption->GetWidth(), width);

    tab.SetPropertyValue(Tab::kCaptionFontProperty, Util::ValueHolder::Of<std::uint32_t>(UI::DEFAULTFONT_LARGE));
    ASSERT_TRUE(caption->GetFont());
    EXPECT_EQ(*caption->GetFont(), UI::DEFAULTFONT_LARGE);
}

TEST_F(TabTest, PressesAndTheKeypadEnterEmitClicked)
{
    auto tab = MakeTab("General", 10);
    int clicks = 0;
    Util::ConnectTrackedSlot(
        tab->clicked, [&] { ++clicks; }, tracker);
    host->Mouse(UI::Frame::kLeftDown, {20, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tab->OnLeftButtonUp({10, 10}, 0)) << "the release is not handled";
    host->Mouse(UI::Frame::kLeftUp, {20, 20}, 0);
    EXPECT_EQ(clicks, 1);

    tab->Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(tab->OnKeyDown(Tab::kKeypadEnter, 0, false));
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(tab->OnKeyDown(13, 0, false)) << "the main Enter key";
    EXPECT_EQ(clicks, 3);
}

// Active, inactive and disabled active tabs side by side.
TEST_F(TabTest, TheStateChoosesTheImageStretchedOverTheTab)
{
    auto active = MakeTab("Active", 10);
    auto inactive = MakeTab("Inactive", 85);
    auto disabled = MakeTab("Disabled", 160);
    active->SetActive(true);
    disabled->SetActive(true);
    disabled->SetEnabled(false);
    disabled->SetOpacity(135);
    ASSERT_TRUE(active->GetActiveImage() && active->GetInactiveImage());
    EXPECT_EQ(active->GetActiveImage()->GetRenderedSize(), (UI::Size{70, 26}));

    Render();
    SavePicture("tabs");
    // Faces (tab pixels 4..65 x 4..21) below the caption, edges at the corners.
    EXPECT_EQ(ScreenAt(70, 31), kActiveFace);
    EXPECT_EQ(ScreenAt(145, 31), kInactiveFace);
    EXPECT_EQ(ScreenAt(10, 10), kEdge);
    EXPECT_EQ(ScreenAt(79, 35), kEdge);
    const std::uint32_t dimmed = ScreenAt(225, 31);
    EXPECT_LT(ControlsTest::Blue(dimmed), ControlsTest::Blue(kActiveFace)) << "dimmed by its opacity";
    EXPECT_GT(ControlsTest::Blue(dimmed), ControlsTest::Red(dimmed)) << "still the active image";

    // The caption: white on the active tab, grey on the others.
    auto brightest = [&](int left) {
        unsigned best = 0;
        const UI::DIBits& screen = Render();
        for (int y = 12; y < 30; ++y)
            for (int x = left + 10; x < left + 60; ++x)
                best = std::max(best, ControlsTest::Green(screen.GetPixel(x, y)));
        return best;
    };
    EXPECT_GT(brightest(10), 0xE0u);
    EXPECT_LE(brightest(85), 0xC0u) << "grey caption (and the face) only";
}

TEST_F(TabTest, OnlyTheInactiveImageServesBothStates)
{
    auto tab = MakeTab("General", 10, false);
    tab->SetStringProperty(Tab::kImageInactiveProperty, "UI/png/tab_inactive.png");
    ASSERT_TRUE(tab->GetActiveImage());
    EXPECT_EQ(tab->GetActiveImage()->GetName(), String("UI/png/tab_inactive.png"));
    for (bool active : {false, true}) {
        tab->SetActive(active);
        EXPECT_EQ(ScreenAt(45, 34), kEdge) << "no margins: the whole image stretched, its edge at the bottom";
        EXPECT_EQ(ScreenAt(45, 23), kInactiveFace) << active;
    }
}

TEST_F(TabTest, ATabWithoutImagesDrawsOnlyItsCaption)
{
    auto tab = MakeTab("General", 10, false);
    EXPECT_FALSE(tab->GetInactiveImage());
    EXPECT_FALSE(tab->GetActiveImage());
    tab->SetStringProperty(Tab::kImageActiveProperty, "UI/png/tab_active.png");
    EXPECT_TRUE(tab->GetActiveImage());
    EXPECT_EQ(ScreenAt(70, 32), 0xFF000000u) << "drawn only while the inactive image exists";
}

TEST_F(TabTest, ASizeThatDoesNotHoldBothMarginsKeepsThePreviousRendering)
{
    auto tab = MakeTab("General", 10);
    for (const char* margin : {Tab::kImageMarginLeftProperty, Tab::kImageMarginRightProperty})
        tab->SetPropertyValue(margin, Util::ValueHolder::Of<std::uint32_t>(8));
    const std::shared_ptr<UI::Image> before = tab->GetInactiveImage()->GetImage();
    ASSERT_TRUE(before);
    tab->SetSize(10, 26);
    EXPECT_EQ(tab->GetInactiveImage()->GetImage(), before);
    EXPECT_EQ(tab->GetInactiveImage()->GetRenderedSize(), (UI::Size{70, 26}));
    tab->SetSize(40, 26);
    EXPECT_EQ(tab->GetInactiveImage()->GetRenderedSize(), (UI::Size{40, 26}));
    EXPECT_EQ(tab->GetActiveImage()->GetRenderedSize(), (UI::Size{40, 26}));
}

} // namespace
