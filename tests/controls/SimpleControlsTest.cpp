#include "ControlsTestSupport.h"

#include "Canvas/UI/FocusIndicator.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleScrollBar.h"
#include "ui/controls/SimpleSplitter.h"
#include "ui/draw/Font.h"
#include "ui/properties/ControlKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ControlsTest::Blue;
using ControlsTest::Green;
using ControlsTest::Red;

struct SimpleControlsTest : ControlsTest::HostFixture
{
    UI::Window root{&frame, nullptr, "Root"};
    SimpleControlsTest() { root.SetRect(0, 0, 240, 80); }

    // Font 0 at the first size whose height is the given number of pixels.
    bool UseFontOfHeight(int height)
    {
        for (float size = 6.0f; size < 30.0f; size += 0.25f) {
            auto font = std::make_shared<UI::Font>(UI::FontSpec{String(), "DejaVu Sans", String(), size, 1});
            if (font->GetHeight() == height) {
                canvas.SetFontObject(0, font);
                return true;
            }
        }
        return false;
    }
    int Width(const String& text) const { return canvas.GetFont(std::nullopt, false)->GetStringWidth(text); }
};

TEST_F(SimpleControlsTest, DefaultKitCreatesTheSimpleSet)
{
    const UI::ControlKit& kit = canvas.GetControlKit();
    EXPECT_TRUE(kit.HasFocusIndicatorCreator());
    EXPECT_TRUE(kit.HasComboBoxCreator());
    EXPECT_TRUE(kit.HasComboBoxPopupCreator());
    EXPECT_TRUE(kit.HasCheckBoxCreator());
    EXPECT_TRUE(kit.HasPushButtonCreator());
    EXPECT_TRUE(kit.HasSliderGroupCreator());
    EXPECT_TRUE(kit.HasScrollBarCreator());
    EXPECT_TRUE(kit.HasSplitterCreator());

    std::unique_ptr<UI::Window> tip(kit.CreateToolTip(&frame));
    EXPECT_NE(dynamic_cast<UI::SimpleToolTip*>(tip.get()), nullptr);
    std::unique_ptr<UI::Window> indicator(kit.CreateFocusIndicator(&frame, nullptr));
    EXPECT_NE(dynamic_cast<UI::FocusIndicator*>(indicator.get()), nullptr);
    std::unique_ptr<UI::Window> bar(kit.CreateScrollBar(&frame, nullptr, "Bar", 1));
    const auto* simpleBar = dynamic_cast<UI::SimpleScrollBar*>(bar.get());
    ASSERT_NE(simpleBar, nullptr);
    EXPECT_EQ(simpleBar->GetStyle(), UI::SimpleScrollBar::SIMPLE_SCROLLBAR_FLAT);
    EXPECT_EQ(simpleBar->GetName(), String("Bar"));
    EXPECT_EQ(simpleBar->GetOrientation(), 1);
    EXPECT_EQ(simpleBar->GetWidth(), 12);
    std::unique_ptr<UI::Window> splitter(kit.CreateSplitter(&frame, nullptr, "Split", 1, false));
    const auto* simpleSplitter = dynamic_cast<UI::SimpleSplitter*>(splitter.get());
    ASSERT_NE(simpleSplitter, nullptr);
    EXPECT_FALSE(simpleSplitter->IsLive());
    EXPECT_EQ(simpleSplitter->GetHeight(), 3);
}

TEST_F(SimpleControlsTest, ToolTipIsSizedToItsLinesAndDrawsDarkTextOnPaleYellow)
{
    ASSERT_TRUE(UseFontOfHeight(14));
    auto* tip = new UI::SimpleToolTip(&frame);
    tip->SetText("Threshold\nof the clicks");
    EXPECT_EQ(tip->GetHeight(), 34) << "(14 + 2) x 2 + 2";
    EXPECT_EQ(tip->GetWidth(), Width("of the clicks") + 8);

    tip->MoveTo(10, 10);
    const UI::DIBits& screen = Render();
    SavePicture("SimpleToolTip");
    EXPECT_EQ(screen.GetPixel(10, 10) & 0xFFFFFFu, 0x000000u) << "black outline";
    const std::uint32_t inside = screen.GetPixel(11, 11);
    EXPECT_EQ(inside & 0xFFFFFFu, 0xFFFFE0u);
    bool darkText = false;
    for (int x = 14; x < 14 + Width("Threshold"); ++x)
        for (int y = 12; y < 26; ++y)
            darkText = darkText || Red(screen.GetPixel(x, y)) < 0x80;
    EXPECT_TRUE(darkText) << "the first line is drawn from (4, 2)";
}

TEST_F(SimpleControlsTest, CheckBoxOutlineAndInnerSquareFollowOpacityAndState)
{
    auto box = std::make_unique<UI::SimpleCheckBox>(&frame, &root, "Box", "Declick");
    box->SetColor(0xFFFFFFFFu);
    box->SetRect(10, 10, 12, 12);
    box->SetOpacity(100);

    const auto outline = [&] { return Green(Render().GetPixel(10, 10)); };
    const auto inner = [&] { return Green(Render().GetPixel(11, 11)); };
    EXPECT_EQ(outline(), 100u);
    EXPECT_EQ(inner(), 0u) << "unchecked: no inner square";

    box->SetChecked(true);
    EXPECT_EQ(outline(), 100u);
    EXPECT_EQ(inner(), 200u) << "the inner square from (1, 1) at 100 more alpha";
    SavePicture("SimpleCheckBox");

    box->SetEnabled(false);
    const unsigned opacity = box->GetEffectiveOpacity();
    EXPECT_EQ(outline(), std::min(255u, opacity + 80u)) << "a disabled box is drawn more opaque";
    EXPECT_EQ(inner(), std::min(255u, opacity + 180u));
    EXPECT_EQ(Blue(Render().GetPixel(10, 10)), outline());
}

} // namespace
