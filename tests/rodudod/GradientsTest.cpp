#include "RodudodTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "ui/rodudod/Gradients.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// Plain reference: hue from red (0) straight to blue (2/3) at full saturation and value over n rows,
// converted by the six hue sectors and rounded half away from zero.
std::vector<std::uint32_t> RedToBlueReference(int n)
{
    std::vector<std::uint32_t> bands;
    for (int i = 0; i < n; ++i) {
        const double h6 = 6.0 * (2.0 / 3.0) * i / (n - 1);
        const int sector = static_cast<int>(std::floor(h6));
        const double f = h6 - sector;
        double r = 0, g = 0, b = 0;
        switch (sector) {
        case 0:
            r = 1, g = f;
            break;
        case 1:
            r = 1 - f, g = 1;
            break;
        case 2:
            g = 1, b = f;
            break;
        case 3:
            g = 1 - f, b = 1;
            break;
        default:
            r = f, b = 1;
            break;
        }
        const auto byte = [](double c) { return static_cast<std::uint32_t>(std::lround(c * 255.0)); };
        bands.push_back(0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b));
    }
    return bands;
}

struct GradientsTest : RodudodTest::HostFixture
{
    GradientsTest() : RodudodTest::HostFixture({240, 160}) {}
    void SetColor(UI::Window& window, const char* property, std::uint32_t colour)
    {
        window.SetPropertyValue(property, Util::ValueHolder::Of(colour));
    }
    std::uint32_t Color(const UI::Window& window, const char* property)
    {
        return window.GetPropertyValue<std::uint32_t>(property).ValueOr(0);
    }
};

TEST_F(GradientsTest, RedToBlueOverTwentyRowsMatchesThePlainReference)
{
    Controller::BoolParamMemory param{true};
    auto* button = new GradientOnOffButton(&frame, nullptr, "Gradient");
    button->SetParamClearingKeyPath(&param);
    SetColor(*button, GradientOnOffButton::kStartOnProperty, kRed);
    SetColor(*button, GradientOnOffButton::kEndOnProperty, kBlue);
    button->SetRect(10, 10, 30, 20);
    const std::vector<std::uint32_t> reference = RedToBlueReference(20);
    ASSERT_EQ(button->GetBands(), reference);
    EXPECT_EQ(reference.front(), kRed);
    EXPECT_EQ(reference.back(), kBlue);
    Render();
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(At(25, 10 + row), reference[row]) << "row " << row;
    EXPECT_EQ(At(25, 30), kBlack);
    SavePicture("rodudod-gradient-on-off-button");

    auto* background = new GradientBackground(&frame, nullptr, "Background");
    SetColor(*background, GradientBackground::kStartProperty, kRed);
    SetColor(*background, GradientBackground::kEndProperty, kBlue);
    background->SetRect(50, 10, 30, 20);
    EXPECT_EQ(background->GetBands(), reference) << "the background's ramp is the same";
}

TEST_F(GradientsTest, TheButtonSwitchesPairsAndLabelColoursWithItsState)
{
    Controller::BoolParamMemory param{false};
    auto* button = new GradientOnOffButton(&frame, nullptr, "Gradient");
    button->SetParamClearingKeyPath(&param);
    SetColor(*button, GradientOnOffButton::kStartOnProperty, kRed);
    SetColor(*button, GradientOnOffButton::kEndOnProperty, kBlue);
    SetColor(*button, GradientOnOffButton::kStartOffProperty, 0xFF202020u);
    SetColor(*button, GradientOnOffButton::kEndOffProperty, 0xFF202020u);
    SetColor(*button, GradientOnOffButton::kLabelOnProperty, 0xFFFFFFFFu);
    SetColor(*button, GradientOnOffButton::kLabelOffProperty, 0xFF808080u);
    button->SetRect(10, 10, 40, 20);
    EXPECT_TRUE(button->IsSolid()) << "equal colours: one fill";
    EXPECT_EQ(button->GetSolidColor(), 0xFF202020u);
    EXPECT_EQ(button->GetLabel()->GetColor(), 0xFF808080u);
    Render();
    EXPECT_EQ(At(12, 12), 0xFF202020u);

    button->Toggle();
    EXPECT_TRUE(param.LoadValue());
    EXPECT_FALSE(button->IsSolid());
    EXPECT_EQ(button->GetBands().front(), kRed);
    EXPECT_EQ(button->GetLabel()->GetColor(), 0xFFFFFFFFu);
    Render();
    EXPECT_EQ(At(12, 10), kRed);

    int clicks = 0;
    const auto tracker = std::make_shared<int>(0);
    button->clicked.Connect([&] { ++clicks; }, tracker);
    button->GetLabel()->clicked();
    EXPECT_EQ(clicks, 1) << "a press on the caption is the button's";
}

TEST_F(GradientsTest, AtTheSheetsColoursEqualPairsGiveOneSolidFill)
{
    auto* button = new GradientOnOffButton(&frame, nullptr, "Gradient");
    button->SetRect(10, 10, 40, 20);
    const std::uint32_t start = Color(*button, GradientOnOffButton::kStartOffProperty);
    const std::uint32_t end = Color(*button, GradientOnOffButton::kEndOffProperty);
    if (start == GradientOnOffButton::kUnsetColor && end == GradientOnOffButton::kUnsetColor) {
        EXPECT_TRUE(button->IsSolid());
        EXPECT_EQ(button->GetSolidColor(), GradientOnOffButton::kUnsetColor);
    }
    EXPECT_EQ(button->IsSolid(), start == end && start != 0);
}

TEST_F(GradientsTest, AtMostOneHundredBandsAndAZeroColourKeepsThePreviousOnes)
{
    Controller::BoolParamMemory param{true};
    auto* button = new GradientOnOffButton(&frame, nullptr, "Gradient");
    button->SetParamClearingKeyPath(&param);
    SetColor(*button, GradientOnOffButton::kStartOnProperty, kRed);
    SetColor(*button, GradientOnOffButton::kEndOnProperty, kBlue);
    button->SetRect(0, 0, 20, 150);
    ASSERT_EQ(button->GetBands().size(), 100u);
    Render();
    EXPECT_EQ(At(5, 0), kRed);
    EXPECT_EQ(At(5, 99), kBlue);
    EXPECT_EQ(At(5, 100), kBlack) << "rows 100 to 149 are not painted";
    EXPECT_EQ(At(5, 149), kBlack);

    const std::vector<std::uint32_t> before = button->GetBands();
    SetColor(*button, GradientOnOffButton::kEndOnProperty, 0u);
    button->SetRect(0, 0, 20, 40);
    EXPECT_EQ(button->GetBands(), before) << "a colour of 0 stops rebuilding";
}

TEST_F(GradientsTest, TheBackgroundStartsWithAHueSweepAndComputesOnlyWithNonZeroColours)
{
    auto* background = new GradientBackground(&frame, nullptr, "Background");
    ASSERT_EQ(background->GetBands().size(), 100u) << "until the first resize";
    EXPECT_EQ(background->GetBands().front(), kRed);

    SetColor(*background, GradientBackground::kStartProperty, 0x00000000u);
    SetColor(*background, GradientBackground::kEndProperty, kBlue);
    background->SetRect(0, 0, 20, 10);
    EXPECT_EQ(background->GetBands().size(), 100u) << "a start colour of 0 is not computed";

    SetColor(*background, GradientBackground::kStartProperty, kBlack);
    EXPECT_EQ(background->GetBands().size(), 10u) << "opaque black is";
    EXPECT_EQ(background->GetBands().front(), kBlack);
    EXPECT_EQ(background->GetBands().back(), kBlue);

    SetColor(*background, GradientBackground::kStartProperty, kRed);
    background->SetRect(0, 0, 20, 150);
    ASSERT_EQ(background->GetBands().size(), 100u);
    Render();
    EXPECT_EQ(At(5, 99), kBlue);
    EXPECT_EQ(At(5, 100), kBlack) << "50 undrawn rows";
    SavePicture("rodudod-gradient-background");
}

TEST_F(GradientsTest, RampEdgeCases)
{
    EXPECT_TRUE(GradientBackground::MakeHueRamp(0, 0.0, 1.0, 1.0, 1.0).empty());
    EXPECT_TRUE(GradientBackground::MakeHueRamp(5, 0.6, 0.5, 1.0, 1.0).empty()) << "ha > hb";
    EXPECT_EQ(GradientBackground::MakeHueRamp(1, 0.0, 2.0 / 3.0, 1.0, 1.0), std::vector<std::uint32_t>{0xFF00FF00u})
        << "one colour: hue (hb - ha) / 2, green";
    EXPECT_TRUE(GradientBackground::MakeHSVRamp(0, ToHSV(kRed), ToHSV(kBlue)).empty());
    EXPECT_EQ(GradientBackground::MakeHSVRamp(1, ToHSV(kRed), ToHSV(kBlue)), std::vector<std::uint32_t>{kRed});
}

TEST_F(GradientsTest, LayoutsCreateBothByTypeName)
{
    RegisterWindowTypes(canvas.GetWindowFactory());
    auto& factory = canvas.GetWindowFactory();
    EXPECT_NE(
        dynamic_cast<GradientBackground*>(factory.Create(String(GradientBackground::kTypeName), &frame, nullptr, "B")),
        nullptr);
    EXPECT_NE(dynamic_cast<GradientOnOffButton*>(
                  factory.Create(String(GradientOnOffButton::kTypeName), &frame, nullptr, "G")),
              nullptr);
}

} // namespace
