#include "RodudodTestSupport.h"

#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/SliderReadoutText.h"

#include <gtest/gtest.h>

namespace {

using UI::Rodudod::Label;
using Style = Label::Style;

struct LabelTest : RodudodTest::HostFixture
{
    std::uint32_t Palette(const char* name) { return canvas.GetPaletteColor(String(name)).ValueOr(1); }
    bool SetStyleText(Label& label, const char* text)
    {
        const Util::ValueHolder value =
            canvas.GetPropertyTypeRegistry().FromText(String(Label::kStyleTypeName), String(text));
        return !value.IsEmpty() && label.SetPropertyValue(String(Label::kStyleProperty), value);
    }
};

TEST_F(LabelTest, TheStylePicksThePaletteColourAndAlphaOfTheText)
{
    auto* label = new Label(&frame, nullptr, "Label", "Text", Style::Bright);
    EXPECT_EQ(label->GetColor(), Palette("LabelBrightTextColor"));
    EXPECT_TRUE(label->IsEnabled());
    EXPECT_EQ(label->GetRect().Width(), 100);
    EXPECT_EQ(label->GetRect().Height(), 14);
    EXPECT_EQ(label->GetStyleClasses().back(), String(Label::kStyleClass));

    EXPECT_TRUE(SetStyleText(*label, "blue")) << "value names are read ignoring case";
    EXPECT_EQ(label->GetStyle(), Style::Blue);
    EXPECT_EQ(label->GetColor(), Palette("LabelBlueTextColor"));
    EXPECT_FALSE(SetStyleText(*label, "Bl ue")) << "a blank inside is no value name";
    EXPECT_EQ(label->GetStyle(), Style::Blue);
    EXPECT_TRUE(SetStyleText(*label, "NORMAL"));
    EXPECT_EQ(label->GetColor(), Palette("LabelTextColor"));
}

TEST_F(LabelTest, WithColourStylesOffTheStyleNoLongerChangesTheColour)
{
    auto* label = new Label(&frame, nullptr, "Label", "Text", Style::Normal);
    label->SetPropertyValue(String(Label::kUseColorStylesProperty), Util::ValueHolder::Of(false));
    EXPECT_FALSE(label->UsesColorStyles());
    label->SetPropertyValue(String(Label::kStyleProperty), Util::ValueHolder::Of(Style::Bright));
    EXPECT_EQ(label->GetColor(), Palette("LabelTextColor")) << "the last palette colour stays";
    label->SetPropertyValue(String(Label::kUseColorStylesProperty), Util::ValueHolder::Of(true));
    EXPECT_EQ(label->GetColor(), Palette("LabelBrightTextColor")) << "turning it on applies the style";
}

TEST_F(LabelTest, DisablingDimsAndOnlyTheKeypadEnterPresses)
{
    auto* label = new Label(&frame, nullptr, "Label", "Text");
    int presses = 0;
    Util::ConnectTrackedSlot(
        label->clicked, [&] { ++presses; }, *label);
    label->SetEnabled(false);
    EXPECT_EQ(label->GetAlpha(), Label::kDisabledAlpha);
    label->SetEnabled(true);
    EXPECT_EQ(label->GetAlpha(), 255u);
    EXPECT_FALSE(label->OnKeyDown(13, 0, false));
    EXPECT_TRUE(label->OnKeyDown(Label::kKeyKeypadEnter, 0, false));
    EXPECT_EQ(presses, 1);
}

TEST_F(LabelTest, TheReadoutsPanelFollowsItsSizeAndAlpha)
{
    auto* readout = new UI::Rodudod::SliderReadoutText(&frame, nullptr, "Gain Readout", "1.5");
    readout->SetRect(10, 10, 35, 18);
    const UI::Rect panel = readout->GetBackground()->GetRect();
    EXPECT_EQ(panel.left, 0);
    EXPECT_EQ(panel.top, 2);
    EXPECT_EQ(panel.Width(), 35);
    EXPECT_EQ(panel.Height(), 15);
    EXPECT_EQ(readout->GetBackground()->GetName(), String("Gain Readout Background"));
    readout->SetAlpha(120);
    EXPECT_EQ(readout->GetBackground()->GetAlpha(), 120u);
    readout->SetBackgroundVisible(false);
    EXPECT_FALSE(readout->GetBackground()->IsVisible());
}

} // namespace
