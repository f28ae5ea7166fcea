#include "ControlsTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/SimpleSliderGroup.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UI::SimpleSliderGroup;

// A level parameter whose minimum stands for minus infinity.
class LevelParam : public Controller::FloatParamMemory
{
public:
    LevelParam() : FloatParamMemory(-6.0f, {-60.0f, 0.0f}, "dB") {}
    bool MinimumIsMinusInfinity() const override { return true; }
};

struct SimpleSliderGroupTest : ControlsTest::HostFixture
{
    UI::Window root{&frame, nullptr, "Root"};
    Controller::FloatParamMemory param{-6.0f, {-60.0f, 0.0f}, "dB"};

    SimpleSliderGroupTest() { root.SetRect(0, 0, 240, 80); }
    static UI::Size Size(const UI::Window& w) { return {w.GetWidth(), w.GetHeight()}; }

    std::unique_ptr<SimpleSliderGroup> Make(int orientation = 0)
    {
        auto group = std::make_unique<SimpleSliderGroup>(&frame, &root, "Gain", "Gain", orientation, &param);
        group->MoveTo(60, 40);
        return group;
    }
};

TEST_F(SimpleSliderGroupTest, PartsAreNamedAfterTheGroupAndSizedByOrientation)
{
    auto group = Make();
    EXPECT_EQ(Size(*group), (UI::Size{100, 21}));
    EXPECT_EQ(group->GetLabel()->GetName(), String("Gain Label"));
    EXPECT_EQ(group->GetLabel()->GetParent(), &root);
    EXPECT_EQ(group->GetUnitLabel()->GetName(), String("Gain Unit Label"));
    ASSERT_NE(group->GetSlider(), nullptr);
    EXPECT_EQ(group->GetSlider()->GetName(), String("Gain Slider"));
    EXPECT_EQ(Size(*group->GetSlider()), Size(*group)) << "the slider covers the group";
    EXPECT_EQ(group->GetLabelOffset().y, -group->GetLabel()->GetHeight() - 2);
    EXPECT_EQ(group->GetValueText(), String("Gain"));

    auto vertical = std::make_unique<SimpleSliderGroup>(&frame, &root, "Mix", "Mix", 1, &param);
    EXPECT_EQ(Size(*vertical), (UI::Size{41, 100}));
    EXPECT_EQ(vertical->GetLabelOffset().y, 0);
}

TEST_F(SimpleSliderGroupTest, TwoLineLabelHasASecondLabelOnlyWhileTheNewlineLasts)
{
    auto group = Make();
    group->SetStringProperty(SimpleSliderGroup::kLabelProperty, "Low\nCut");
    ASSERT_NE(group->GetSecondLabel(), nullptr);
    EXPECT_EQ(group->GetSecondLabel()->GetName(), String("Gain Second Label"));
    EXPECT_EQ(group->GetLabel()->GetText(), String("Low"));
    EXPECT_EQ(group->GetSecondLabel()->GetText(), String("Cut"));
    Render();
    SavePicture("SimpleSliderGroup");

    group->SetStringProperty(SimpleSliderGroup::kLabelProperty, "Gain");
    EXPECT_EQ(group->GetSecondLabel(), nullptr);
    EXPECT_EQ(group->GetLabel()->GetText(), String("Gain"));
}

TEST_F(SimpleSliderGroupTest, LabelClickFocusesTheSliderAndIsSignalled)
{
    auto group = Make();
    int clicks = 0;
    Util::ConnectTrackedSlot(
        group->labelClicked, [&] { ++clicks; }, *group);
    group->GetLabel()->clicked();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(frame.GetFocusWindow(), group->GetSlider());
}

TEST_F(SimpleSliderGroupTest, OwnRangeAndReadoutOverrideReplaceTheParameters)
{
    auto group = Make();
    EXPECT_EQ(group->GetValueRange().min, -60.0f) << "min 1 above max 0: the parameter's range";
    group->SetValueRange(0.0f, 1.0f);
    EXPECT_EQ(group->GetValueRange().min, 0.0f);
    EXPECT_EQ(group->GetValueRange().max, 1.0f);

    group->SetReadoutOverride("Auto");
    EXPECT_EQ(group->GetSlider()->GetReadoutText(), String("Auto"));
    param.SetValue(-12.0f);
    group->UpdateReadout();
    EXPECT_EQ(group->GetSlider()->GetReadoutText(), String("Auto")) << "on every update";
}

TEST_F(SimpleSliderGroupTest, SetValueFromCodeTakesTheTypedRoadKeepingItsDigits)
{
    Controller::FloatParamMemory wide{0.0f, {-100000.0f, 100000.0f}, "Hz"};
    auto group = std::make_unique<SimpleSliderGroup>(&frame, &root, "Freq", "Freq", 0, &wide);
    // Six significant digits would read 12345.7, -98765.4 and 1234.57 back.
    for (const float value : {-20.0f, 12345.67f, -98765.43f, 1234.567f, 0.25f}) {
        group->SetValue(value);
        EXPECT_NEAR(wide.LoadValue(), value, 1e-3f) << value;
    }
}

TEST_F(SimpleSliderGroupTest, AMinusInfinityMinimumReadsMinusInfAndFollowsEachBinding)
{
    LevelParam level;
    auto group = std::make_unique<SimpleSliderGroup>(&frame, &root, "Level", "Level", 0, &level);
    ASSERT_TRUE(group->GetMinimumTextValue());
    EXPECT_EQ(*group->GetMinimumTextValue(), -60.0f);
    level.SetValue(-60.0f);
    EXPECT_EQ(group->GetSlider()->GetReadoutText(), String("-Inf"));
    EXPECT_EQ(group->GetSlider()->GetPosition(), 0u);
    EXPECT_EQ(group->PositionToValue(0), -60.0f);

    group->SetValueRange(-40.0f, 0.0f);
    EXPECT_EQ(*group->GetMinimumTextValue(), -40.0f) << "the minimum of the group's own range";

    group->SetParamClearingKeyPath(&param);
    EXPECT_FALSE(group->GetMinimumTextValue()) << "a plain parameter clears it";
    param.SetValue(-60.0f);
    EXPECT_NE(group->GetSlider()->GetReadoutText(), String("-Inf"));
}

TEST_F(SimpleSliderGroupTest, TheHandleShowsAndHidesTheReadout)
{
    auto group = Make();
    UI::Slider* slider = group->GetSlider();
    slider->handleReadoutRequested(false);
    EXPECT_FALSE(slider->GetReadoutTextWindow()->IsVisible());
    slider->handleReadoutRequested(true);
    EXPECT_TRUE(slider->GetReadoutTextWindow()->IsVisible());
}

// Position mapping at the ends: the minimum and maximum texts' values win over the tapers, and an
// inverted group counts positions from the slider's maximum.
TEST_F(SimpleSliderGroupTest, MinimumAndMaximumTextValuesOwnTheEndPositions)
{
    auto group = Make();
    const unsigned int last = static_cast<unsigned int>(group->GetSlider()->GetMaximumPosition());
    ASSERT_GT(last, 10u);
    const float middle = group->PositionToValue(last / 2);
    group->SetMinimumText(-100.0f, "-Inf");
    group->SetMaximumText(12.0f, "Max");

    struct Case
    {
        bool inverted;
        unsigned int position;
        float value;
    };
    const Case cases[] = {
        {false, 0, -100.0f},   {false, last, 12.0f}, {false, last + 5, 12.0f},        {false, last / 2, middle},
        {true, last, -100.0f}, {true, 0, 12.0f},     {true, last - last / 2, middle},
    };
    for (const Case& c : cases) {
        group->inverted = c.inverted;
        EXPECT_FLOAT_EQ(group->PositionToValue(c.position), c.value)
            << "inverted " << c.inverted << ", position " << c.position;
    }

    group->inverted = false;
    EXPECT_EQ(group->ValueToPosition(-100.0f), 0u);
    EXPECT_EQ(group->ValueToPosition(12.0f), last);
    EXPECT_EQ(group->ValueToPosition(middle), last / 2);
    group->inverted = true;
    EXPECT_EQ(group->ValueToPosition(-100.0f), last);
    EXPECT_EQ(group->ValueToPosition(12.0f), 0u);
    EXPECT_EQ(group->ValueToPosition(middle), last - last / 2);
    EXPECT_EQ(group->ValueToPosition(0.0f), 0u) << "the range maximum, inverted";
}

TEST_F(SimpleSliderGroupTest, TheMaximumTextIsShownWhileTheParameterHoldsItsValue)
{
    auto group = Make();
    group->SetMaximumText(0.0f, "Max");
    param.SetValue(0.0f);
    EXPECT_EQ(group->GetSlider()->GetReadoutText(), String("Max"));
    param.SetValue(-3.0f);
    EXPECT_NE(group->GetSlider()->GetReadoutText(), String("Max"));
}

} // namespace
