#include "RodudodTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/Slider.h"
#include "ui/rodudod/SliderGroup.h"
#include "ui/rodudod/SliderReadoutText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using UI::Rodudod::SliderGroup;

// A parameter whose minimum stands for minus infinity.
class MinusInfinityParam : public Controller::FloatParamMemory
{
public:
    MinusInfinityParam() : FloatParamMemory(0.0f, {-60.0f, 0.0f}, "dB") {}
    bool MinimumIsMinusInfinity() const override { return true; }
};

struct SliderGroupTest : RodudodTest::HostFixture
{
    UI::Window* parent = new UI::Window(&frame, nullptr, "Main Window");
    Controller::FloatParamMemory param{0.0f, {-10.0f, 10.0f}, ""};

    SliderGroupTest() { parent->SetRect(0, 0, 240, 80); }

    SliderGroup* Make(const char* label, int orientation = 0)
    {
        return new SliderGroup(&frame, parent, "Vavadariri Strength SliderGroup", label, orientation, &param);
    }
};

TEST_F(SliderGroupTest, TheLabelStandsAboveTheGroupAsTheLayoutAsks)
{
    SliderGroup* group = Make("Strength");
    EXPECT_EQ(group->GetWidth(), 100);
    EXPECT_EQ(group->GetHeight(), 21);
    group->SetIntProperty("Label Y Offset", -21);
    group->SetRect(30, 131, 130, 22);
    UI::Text* label = group->GetLabel();
    EXPECT_EQ(label->GetParent(), parent);
    EXPECT_EQ(label->GetRect().left, 32);
    EXPECT_EQ(label->GetRect().top + label->GetHeight() / 2, 120) << "131 - 1 + 11 - 21";
    EXPECT_EQ(group->GetStyledSlider()->GetRect(), (UI::Rect{0, 129, 0, 21}));
    EXPECT_EQ(group->GetStyledSlider()->GetMaximumPosition(), 117);
    EXPECT_EQ(group->GetValueText(), String("Strength"));
}

TEST_F(SliderGroupTest, ALineBreakInTheLabelMakesASecondLabelAndItsRemovalDropsIt)
{
    SliderGroup* group = Make("Amplitude\nskew");
    ASSERT_NE(group->GetSecondLabel(), nullptr);
    EXPECT_EQ(group->GetLabel()->GetText(), String("Amplitude"));
    EXPECT_EQ(group->GetSecondLabel()->GetText(), String("skew"));
    EXPECT_EQ(group->GetSecondLabel()->GetName(), String("Vavadariri Strength SliderGroup Second Label"));
    group->SetStringProperty(SliderGroup::kLabelProperty, "Skew");
    EXPECT_EQ(group->GetSecondLabel(), nullptr);
    EXPECT_EQ(group->GetLabel()->GetText(), String("Skew"));
}

TEST_F(SliderGroupTest, RangeLabelsShowTheEndsWithoutDecimals)
{
    SliderGroup* group = Make("Strength");
    group->SetRect(10, 20, 130, 22);
    EXPECT_FALSE(group->GetMinLabel()->IsVisible());
    group->SetPropertyValue(String(SliderGroup::kMinMaxLabelsProperty), Util::ValueHolder::Of(true));
    EXPECT_TRUE(group->GetMinLabel()->IsVisible());
    EXPECT_EQ(group->GetMinLabel()->GetText(), String("-10"));
    EXPECT_EQ(group->GetMaxLabel()->GetText(), String("10"));
    EXPECT_EQ(group->GetMinLabel()->GetRect().left, 0);
    EXPECT_EQ(group->GetMaxLabel()->GetRect().right, 129);
    EXPECT_EQ(group->GetMaxLabel()->GetRect().top, 0);
    EXPECT_EQ(SliderGroup::FormatRangeEnd(0.0000004f), String("0"));
    EXPECT_EQ(SliderGroup::FormatRangeEnd(-0.0000004f), String("0"));
    EXPECT_EQ(SliderGroup::FormatRangeEnd(2.5f), String("2"));
}

TEST_F(SliderGroupTest, AMinusInfinityMinimumReadsInfAtTheBottom)
{
    MinusInfinityParam gain;
    auto* group = new SliderGroup(&frame, parent, "Gain", "Gain", 0, &gain);
    group->SetRect(10, 20, 130, 22);
    gain.SetValue(-60.0f);
    EXPECT_EQ(group->GetStyledSlider()->GetReadoutText(), String("-Inf"));
}

TEST_F(SliderGroupTest, TheSnapStepRoundsDraggedValuesAndTypedOnesOnlyWhenAsked)
{
    SliderGroup* group = Make("Strength");
    group->SetRect(10, 20, 130, 22);
    group->SetPropertyValue(String(SliderGroup::kSnapStepProperty), Util::ValueHolder::Of(0.5f));
    group->OnSliderMoved(group->ValueToPosition(1.3f));
    EXPECT_FLOAT_EQ(param.LoadValue(), 1.5f);
    group->CommitTypedValue(String("1.3"));
    EXPECT_FLOAT_EQ(param.LoadValue(), 1.3f);
    group->SetPropertyValue(String(SliderGroup::kSnapWhileEditingProperty), Util::ValueHolder::Of(true));
    group->CommitTypedValue(String("1.3"));
    EXPECT_FLOAT_EQ(param.LoadValue(), 1.5f);
    group->SetValue(-2.2f);
    EXPECT_FLOAT_EQ(param.LoadValue(), -2.0f) << "a value set from code goes the typed road";
}

TEST_F(SliderGroupTest, DisablingDimsTheLabelAndTheSliderLook)
{
    SliderGroup* group = Make("Strength");
    group->SetEnabled(false);
    EXPECT_EQ(group->GetLabel()->GetAlpha(), SliderGroup::kDisabledLabelAlpha);
    EXPECT_FALSE(group->GetStyledSlider()->HasEnabledLook());
    group->SetEnabled(true);
    EXPECT_EQ(group->GetLabel()->GetAlpha(), 255u);
    EXPECT_TRUE(group->GetStyledSlider()->HasEnabledLook());

    std::vector<UI::Window*> order{parent};
    group->AppendTabOrder(order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], group->GetStyledSlider());
    EXPECT_EQ(order[2], group->GetStyledSlider()->GetStyledReadout());
}

TEST_F(SliderGroupTest, TheGroupLooksRight)
{
    SliderGroup* group = Make("Strength");
    group->SetIntProperty("Label Y Offset", -21);
    group->SetRect(30, 40, 130, 22);
    group->GetStyledSlider()->OnPropertiesChanged();
    group->SetRect(30, 40, 131, 22);
    group->SetRect(30, 40, 130, 22);
    param.SetValue(5.0f);
    Render();
    SavePicture("rodudod-slider-group");
    EXPECT_NE(group->GetStyledSlider()->GetReadoutText(), String(""));
}

} // namespace
