#include "RodudodTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/RadioButton.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kOutline = 0xFFFF0000u;
constexpr std::uint32_t kBackground = 0xFF0000FFu;
constexpr std::uint32_t kOn = 0xFF00FF00u;

struct RadioFixture : RodudodTest::HostFixture
{
    void SetRadioColours()
    {
        canvas.GetPalette()->SetColor("RadioButtonOutlineColor", kOutline);
        canvas.GetPalette()->SetColor("RadioButtonBackgroundColor", kBackground);
        canvas.GetPalette()->SetColor("RadioButtonOnColor", kOn);
    }

    RadioButton* Make(int x, std::uint32_t style, bool selected)
    {
        auto* button = new RadioButton(&frame, nullptr, "Radio", "", nullptr, 0, style);
        button->SetRect(x, 10, 20, 16); // without a label it does not size itself
        button->SetSelected(selected);
        return button;
    }
};

TEST_F(RadioFixture, TheDiscLookFillsTheCentreWhileSelectedAndAnyStyleButOneIsTheDisc)
{
    SetRadioColours();
    RadioButton* on = Make(10, 0, true);
    Make(40, 0, false);
    Make(70, 7, true);
    EXPECT_TRUE(on->IsSelected());
    Render();
    SavePicture("rodudod-radio-buttons");
    for (int x : {10, 70}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x + 8, 10 + 8), kOn) << "the smaller fill";
        EXPECT_EQ(At(x + 8 + 4, 10 + 8), kBackground) << "the larger fill";
        EXPECT_EQ(At(x + 8 + 8, 10 + 8), kBlack) << "nothing outside the ring";
        EXPECT_GT(ControlsTest::Red(At(x + 8 + 6, 10 + 8)), 0x60u) << "the ring at 6.5";
    }
    EXPECT_EQ(At(40 + 8, 10 + 8), kBackground) << "unselected: the centre in the background colour";
}

TEST_F(RadioFixture, TheRingLookIsASmallGreyRingWithAWhiteDot)
{
    Make(10, RadioButton::kRingStyle, true);
    Make(40, RadioButton::kRingStyle, false);
    Render();
    EXPECT_EQ(At(10 + 6, 10 + 6), 0xFFFFFFFFu);
    EXPECT_EQ(At(10 + 6 + 3, 10 + 6), kBlack) << "between dot and ring";
    EXPECT_GT(ControlsTest::Red(At(10 + 6 + 5, 10 + 6)), 0x40u) << "the ring at 5.5";
    EXPECT_LE(ControlsTest::Red(At(10 + 6 + 5, 10 + 6)), 0x73u);
    EXPECT_EQ(At(40 + 6, 10 + 6), kBlack) << "no dot while unselected";
}

TEST_F(RadioFixture, WithoutTheRadioColoursOnlyTheLabelShowsAndTheLabelFollowsThePalette)
{
    auto* button = new RadioButton(&frame, nullptr, "Radio", "Choice", nullptr, 0, 0);
    button->MoveTo(10, 10);
    button->SetSelected(true);
    Render();
    for (int dx = 0; dx < 16; ++dx)
        EXPECT_EQ(At(10 + dx, 10 + 8), kBlack) << dx;
    UI::Text* label = button->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(button->GetLabelText(), String("Choice"));
    EXPECT_EQ(label->GetColor(), canvas.GetPaletteColor("LabelTextColor").ValueOr(0));
    EXPECT_GT(button->GetWidth(), label->GetWidth()) << "auto-sized to marker and label";
}

TEST_F(RadioFixture, StylePropertyStartsAtTheConstructorsStyleAndLayoutsCreateStyleZero)
{
    RadioButton* ring = Make(10, RadioButton::kRingStyle, false);
    EXPECT_EQ(ring->GetStyle(), RadioButton::kRingStyle);
    WindowFactory factory;
    RegisterWindowTypes(factory);
    auto* created = dynamic_cast<RadioButton*>(factory.Create("Rodudod RadioButton", &frame, nullptr, "R"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetStyle(), 0u);
    EXPECT_FALSE(created->IsBound());
    EXPECT_EQ(created->GetButtonNumber(), 0u);
}

} // namespace
