#include "RodudodTestSupport.h"

#include "ui/controls/InlineTextEdit.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/Slider.h"
#include "ui/rodudod/SliderReadoutText.h"

#include <gtest/gtest.h>

namespace {

using UI::Rodudod::Slider;

struct SliderTest : RodudodTest::HostFixture
{
    UI::Window* parent = new UI::Window(&frame, nullptr, "Panel");
    int edits = 0;
    int editAlignment = -1;

    SliderTest()
    {
        parent->SetRect(0, 0, 240, 80);
        UI::SetInlineTextEditHook([this](const UI::InlineTextEditRequest& request, String&) {
            ++edits;
            editAlignment = request.alignment;
            return false;
        });
    }
    ~SliderTest() override { UI::SetInlineTextEditHook(nullptr); }

    Slider* Make(int orientation, int variant, int w, int h)
    {
        auto* slider = new Slider(&frame, parent, "Strength Slider", orientation, variant);
        slider->SetRect(10, 10, w, h);
        return slider;
    }
};

TEST_F(SliderTest, AHorizontalStandardSliderHasAPositionPerPixelLessThirteen)
{
    Slider* slider = Make(UI::Slider::kHorizontal, Slider::kStandard, 130, 22);
    EXPECT_EQ(slider->GetMaximumPosition(), 117);
    EXPECT_EQ(slider->GetHandleOrigin(0).ValueOr({}), (UI::Point{-1, 0}));
    EXPECT_EQ(slider->PointToPosition({6, 5}, true), 0);
    EXPECT_EQ(slider->PointToPosition({500, 5}, true), 117);
    EXPECT_EQ(slider->PointToPosition({0, 5}, false), -6);

    slider->SetPosition(117);
    slider->SetRect(10, 10, 100, 22);
    EXPECT_EQ(slider->GetMaximumPosition(), 87);
    EXPECT_EQ(slider->GetPosition(), 87u) << "the position is mapped onto the new range";
    slider->SetRect(10, 10, 12, 22);
    EXPECT_EQ(slider->GetMaximumPosition(), 87) << "too small: nothing changes";

    EXPECT_EQ(slider->GetBackgroundWindow()->GetRect(), (UI::Rect{0, 11, 3, 17})) << "x 0, y 3, the slider height";
    EXPECT_TRUE(slider->IsGrooveOffsetSegmentOn());
}

TEST_F(SliderTest, TheFatVerticalSliderKeepsElevenPixelsAtEachEnd)
{
    Slider* slider = Make(UI::Slider::kVertical, Slider::kFat, 32, 100);
    EXPECT_EQ(slider->GetMaximumPosition(), 100 - 23);
    EXPECT_EQ(slider->PointToPosition({5, 100 - 12}, true), 0);
    EXPECT_EQ(slider->GetBackgroundWindow()->GetRect().left, 9);
}

TEST_F(SliderTest, VariantsChooseTheirBackgroundAndDefaultHandle)
{
    EXPECT_NE(dynamic_cast<UI::Rodudod::ButtonBackground*>(Make(0, Slider::kPopover, 130, 22)->GetBackgroundWindow()),
              nullptr);
    EXPECT_EQ(Make(0, Slider::kBare, 130, 22)->GetBackgroundWindow(), nullptr);
    EXPECT_EQ(Make(0, Slider::kStandard, 130, 22)->GetDefaultHandleImageName(),
              String("png/SliderHandleHorizontal.png"));
    EXPECT_EQ(Make(1, Slider::kStandard, 21, 100)->GetDefaultHandleImageName(), String("png/SliderHandleVertical.png"));
    EXPECT_EQ(Make(0, Slider::kFat, 130, 22)->GetDefaultHandleImageName(), String("png/SliderHandleVertical_Fat.png"));
    EXPECT_TRUE(Make(0, Slider::kStandard, 130, 22)->GetHandleImage()) << "the archive has the default handle";
}

TEST_F(SliderTest, TheVeltraneStyleRangeDependsOnTheHandleAndKeepsThePosition)
{
    Slider* slider = Make(UI::Slider::kHorizontal, Slider::kStandard, 130, 22);
    slider->SetPropertyValue(String("Draw Style"), Util::ValueHolder::Of(std::uint32_t{1}));
    ASSERT_TRUE(slider->GetHandleImage());
    const int hw = slider->GetHandleImage()->GetWidth();
    slider->SetRect(10, 10, 130, 22);
    EXPECT_EQ(slider->GetMaximumPosition(), 130 - hw - 3);
    slider->SetPosition(50);
    slider->SetRect(10, 10, 120, 22);
    EXPECT_EQ(slider->GetPosition(), 50u);
    EXPECT_FALSE(slider->IsGrooveOffsetSegmentOn());

    slider->SetPropertyValue(String("Draw Style"), Util::ValueHolder::Of(std::uint32_t{2}));
    EXPECT_EQ(slider->GetHandleOrigin(10).ValueOr({5, 5}), (UI::Point{0, 0}));
}

TEST_F(SliderTest, TheReadoutStandsInTheParentAndPressingItOpensTheEditor)
{
    Slider* slider = Make(UI::Slider::kHorizontal, Slider::kStandard, 130, 22);
    UI::Rodudod::SliderReadoutText* readout = slider->GetStyledReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->GetParent(), parent);
    EXPECT_EQ(readout->GetName(), String("Strength Slider Readout"));
    EXPECT_EQ(slider->GetUnitsLabel()->GetParent(), parent);
    EXPECT_FALSE(slider->GetUnitsLabel()->IsVisible());
    EXPECT_EQ(readout->GetRect().left, 10 + 130 + 2 + UI::Slider::kDefaultReadoutXOffset)
        << "w + 2 + the generic x offset, in the parent";

    slider->SetPropertyValue(String("Text Readout Height"), Util::ValueHolder::Of(std::uint32_t{20}));
    const int width = readout->GetWidth();
    EXPECT_EQ(readout->GetHeight(), 20);
    EXPECT_EQ(readout->GetWidth(), width);
    // The readout box follows the readout's height at the next layout.
    slider->SetRect(10, 10, 131, 22);

    int pressed = 0, alt = 0;
    Util::ConnectTrackedSlot(
        slider->readoutPressed, [&] { ++pressed; }, *slider);
    Util::ConnectTrackedSlot(
        slider->altClicked, [&] { ++alt; }, *slider);
    readout->clicked();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(edits, 1) << "the in-line editor opens over the readout box";
    EXPECT_EQ(editAlignment, 1) << "with its text centred";
    host->SetModifierKeys(false, true, false);
    readout->clicked();
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(edits, 1) << "not with Shift held";
    host->SetModifierKeys(false, false, true);
    readout->clicked();
    EXPECT_EQ(alt, 1);
    EXPECT_EQ(pressed, 2) << "Alt emits only the Alt-click";
    host->SetModifierKeys(false, false, false);

    slider->SetUnitsText("dB");
    slider->ShowUnitsLabel(true);
    EXPECT_EQ(slider->GetUnitsLabel()->GetRect().left, readout->GetRect().right + 1 + 5) << "5 px right of the readout";
    EXPECT_EQ(slider->GetUnitsLabel()->GetRect().bottom, readout->GetRect().bottom + 1);
}

TEST_F(SliderTest, TheEnabledLookDimsTheStandardStyleAndTheReadout)
{
    Slider* slider = Make(UI::Slider::kHorizontal, Slider::kStandard, 130, 22);
    slider->SetEnabledLook(false);
    EXPECT_EQ(slider->GetOpacity(), 120);
    EXPECT_EQ(slider->GetStyledReadout()->GetAlpha(), 120u);
    EXPECT_FALSE(slider->GetStyledReadout()->IsEnabled());
    slider->SetEnabledLook(true);
    EXPECT_EQ(slider->GetOpacity(), 255);
    EXPECT_EQ(slider->GetStyledReadout()->GetAlpha(), 255u);
}

TEST_F(SliderTest, TheStandardStyleLooksRight)
{
    Slider* slider = Make(UI::Slider::kHorizontal, Slider::kStandard, 130, 22);
    // As after a layout: the readout takes "Text Readout Height", then the next layout places it.
    slider->OnPropertiesChanged();
    slider->SetRect(10, 10, 131, 22);
    slider->SetRect(10, 10, 130, 22);
    EXPECT_EQ(slider->GetStyledReadout()->GetHeight(), 18);
    EXPECT_EQ(slider->GetStyledReadout()->GetWidth(), Slider::kReadoutWidth);
    slider->SetPosition(60);
    slider->SetReadoutText("0.50");
    Render();
    SavePicture("rodudod-slider");
    // The groove runs at y = 15 / 2 + 3 from x 6; left of the handle it carries the offset colour.
    EXPECT_NE(At(10 + 20, 10 + 10), 0xFF000000u);
}

} // namespace
