#include "RodudodTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/rodudod/PushButtons.h"

#include <gtest/gtest.h>

namespace {

using namespace UI::Rodudod;
using Style = UI::Rodudod::PushButton::Style;

struct PushButtonsTest : RodudodTest::HostFixture
{
    void Press(UI::Point p) { host->Mouse(UI::Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton); }
    void Release(UI::Point p) { host->Mouse(UI::Frame::kLeftUp, p, 0); }
};

TEST_F(PushButtonsTest, TheStyleSetsTheHeightAndTheFacesOfBothStates)
{
    struct Case
    {
        Style style;
        int height;
        int released;
        int pressed;
    };
    for (const Case& c : {Case{Style::Dark, 25, 0, 1}, Case{Style::Light, 25, 0, 1}, Case{Style::Popover, 18, 4, 5}}) {
        auto* button = new PushButton(&frame, nullptr, "Reset Button", "Reset", c.style);
        button->MoveTo(10, 10);
        EXPECT_EQ(button->GetWidth(), 62);
        EXPECT_EQ(button->GetHeight(), c.height);
        EXPECT_EQ(button->GetBackground()->GetRect(), (UI::Rect{0, 61, 0, c.height - 1}));
        EXPECT_EQ(button->GetBackground()->GetState(), c.released);
        Press({20, 15});
        EXPECT_EQ(button->GetBackground()->GetState(), c.pressed);
        Release({20, 15});
        EXPECT_EQ(button->GetBackground()->GetState(), c.released);
        delete button;
    }
}

TEST_F(PushButtonsTest, AStyleTextChangesTheLookAtOnceAndDisablingDims)
{
    auto* button = new PushButton(&frame, nullptr, "Button", "OK");
    const Util::ValueHolder popover =
        canvas.GetPropertyTypeRegistry().FromText(String(PushButton::kStyleTypeName), String("popover"));
    ASSERT_FALSE(popover.IsEmpty());
    button->SetPropertyValue(String(PushButton::kStyleProperty), popover);
    EXPECT_EQ(button->GetStyle(), Style::Popover);
    EXPECT_EQ(button->GetHeight(), 18);
    EXPECT_EQ(button->GetBackground()->GetState(), 4);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetOpacity(), 102);
    EXPECT_EQ(button->GetValueText(), String("")) << "no label window";
}

TEST_F(PushButtonsTest, AnOnOffButtonShowsItsColourWhileOnAndKeepsItWhenDisabledUntilTheNextChange)
{
    Controller::BoolParamMemory param(false);
    auto* button = new OnOffPushButton(&frame, nullptr, "Bypass", "Bypass", &param, 1);
    button->MoveTo(10, 10);
    EXPECT_EQ(button->GetRect(), (UI::Rect{10, 89, 10, 34}));
    EXPECT_EQ(button->GetBackground()->GetState(), 0);
    param.SetValue(true);
    EXPECT_EQ(button->GetBackground()->GetState(), 9) << "variant 1 is red";
    button->SetEnabled(false);
    EXPECT_EQ(button->GetBackground()->GetState(), 9) << "enabling alone does not update the face";
    EXPECT_EQ(button->GetOpacity(), 102);
    param.SetValue(false);
    param.SetValue(true);
    EXPECT_EQ(button->GetBackground()->GetState(), 0) << "disabled shows the plain face";

    Controller::BoolParamMemory blue(true);
    auto* other = new OnOffPushButton(&frame, nullptr, "Other", "", &blue, 3);
    EXPECT_EQ(other->GetBackground()->GetState(), 7) << "variant 3 is blue";
}

TEST_F(PushButtonsTest, ANarrowBackgroundDrawsBothCapsAndNoCentre)
{
    auto* background = new ButtonBackground(&frame, nullptr, "Narrow", 0, 0);
    const std::shared_ptr<UI::DIBits> left = background->GetLeft(0);
    ASSERT_TRUE(left);
    background->SetRect(10, 10, left->GetWidth(), 25);
    Render();
    EXPECT_NE(At(10, 20), 0xFF000000u);

    auto* button = new PushButton(&frame, nullptr, "Look", "Reset", Style::Popover);
    button->MoveTo(100, 10);
    auto* onOff = new OnOffPushButton(&frame, nullptr, "OnOff", "On", nullptr, 0);
    onOff->MoveTo(100, 40);
    Render();
    SavePicture("rodudod-push-buttons");
}

} // namespace
