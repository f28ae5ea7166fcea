#include "RodudodTestSupport.h"

#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/SnapSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UI::Rodudod::SnapSlider;

struct SnapSliderTest : RodudodTest::HostFixture
{
    UI::Window* parent = new UI::Window(&frame, nullptr, "Panel");

    SnapSliderTest() { parent->SetRect(0, 0, 240, 80); }

    SnapSlider* Make(std::vector<String> labels, SnapSlider::ParamType* param = nullptr)
    {
        auto* slider = new SnapSlider(&frame, parent, "Mode", 0, std::move(labels), param);
        slider->SetRect(10, 10, 130, 22);
        return slider;
    }
};

TEST_F(SnapSliderTest, SnapPositionsAreSpreadEvenlyAndRoundedAwayFromZero)
{
    struct Case
    {
        std::vector<String> labels;
        std::vector<std::int32_t> positions;
    };
    const Case cases[] = {
        {{String("A"), String("B"), String("C")}, {0, 59, 117}},
        {{String("A"), String("B")}, {0, 117}},
        {{String("A")}, {117}},
    };
    for (const Case& c : cases) {
        SnapSlider* slider = Make(c.labels);
        EXPECT_EQ(slider->GetSnapPositions(), c.positions) << c.labels.size() << " labels";
        EXPECT_EQ(slider->GetLabelWindows().size(), c.labels.size());
        delete slider;
    }
    SnapSlider* slider = Make({String("A"), String("B"), String("C")});
    EXPECT_EQ(slider->GetLabelWindows()[1]->GetName(), String("Mode SnapLabel 1"));
    EXPECT_EQ(slider->GetLabelWindows()[1]->GetParent(), parent);
    slider->SetPosition(29);
    EXPECT_EQ(slider->GetCurrentIndex(), 0u) << "half way (29.5) rounds to the lower index";
    slider->SetPosition(30);
    EXPECT_EQ(slider->GetCurrentIndex(), 1u);
    EXPECT_EQ(slider->GetPosition(), 59u);
}

TEST_F(SnapSliderTest, AnEnumerationParameterGivesTheLabelsAndIndexIIsMinimumPlusI)
{
    Controller::EnumParamMemory param(3, {2, 5}, {String("Two"), String("Three"), String("Four"), String("Five")});
    SnapSlider* slider = Make({String(""), String("")});
    slider->SetParamClearingKeyPath(&param);
    ASSERT_EQ(slider->GetLabelWindows().size(), 4u);
    EXPECT_EQ(slider->GetLabelWindows()[0]->GetText(), String("Two"));
    EXPECT_EQ(slider->GetLabelWindows()[3]->GetText(), String("Five"));
    EXPECT_EQ(slider->GetDefaultIndex(), 1u);
    slider->SelectSnapIndex(2, true);
    EXPECT_EQ(param.LoadValue(), 4u);
    param.SetValue(5);
    EXPECT_EQ(slider->GetCurrentIndex(), 3u) << "followed without writing back";
    EXPECT_EQ(slider->GetPosition(), 117u);
}

TEST_F(SnapSliderTest, KeysStepInsideTheListAndTheWheelNeedsSixtyOne)
{
    SnapSlider* slider = Make({String("A"), String("B"), String("C")});
    EXPECT_FALSE(slider->OnKeyDown(40, 0, false)) << "down at index 0";
    EXPECT_TRUE(slider->OnKeyDown(39, 0, false));
    EXPECT_TRUE(slider->OnKeyDown(38, 0, false));
    EXPECT_EQ(slider->GetCurrentIndex(), 2u);
    EXPECT_FALSE(slider->OnKeyDown(38, 0, false)) << "up at the last index";
    EXPECT_TRUE(slider->OnKeyDown(37, 0, false));
    EXPECT_EQ(slider->GetCurrentIndex(), 1u);

    slider->OnMouseWheel({}, 40, 0);
    EXPECT_EQ(slider->GetCurrentIndex(), 1u);
    slider->OnMouseWheel({}, 40, 0);
    EXPECT_EQ(slider->GetCurrentIndex(), 2u) << "80 steps once";
    slider->OnMouseWheel({}, -40, 0);
    slider->OnMouseWheel({}, 40, 0);
    slider->OnMouseWheel({}, -40, 0);
    EXPECT_EQ(slider->GetCurrentIndex(), 2u) << "alternating signs never step";
    EXPECT_TRUE(slider->OnMouseWheel({}, 120, 0)) << "handled at the last index too";
    EXPECT_EQ(slider->GetCurrentIndex(), 2u);
}

TEST_F(SnapSliderTest, AltClickGoesToTheDefaultAndRecordsShiftClickGoesBack)
{
    Controller::EnumParamMemory param(0, {0, 1}, {String("A"), String("B")});
    SnapSlider* slider = Make({String(""), String("")}, &param);
    slider->SetUndoPrefixAndUnits("Mode", "");
    std::vector<std::string> texts;
    Util::ConnectTrackedSlot(
        slider->UndoText(), [&](String& text) { texts.emplace_back(text.CStr()); }, *slider);
    slider->SetParamClearingKeyPath(&param);
    slider->SelectSnapIndex(1, true);
    host->SetModifierKeys(false, true, false);
    slider->OnLeftButtonDown({60, 5}, UI::ModifierFlags::kLeftButton);
    slider->OnLeftButtonUp({60, 5}, 0);
    EXPECT_EQ(slider->GetCurrentIndex(), 0u) << "Shift-click returns to the previous index";
    host->SetModifierKeys(false, false, true);
    slider->SelectSnapIndex(1, true);
    slider->OnLeftButtonDown({60, 5}, UI::ModifierFlags::kLeftButton);
    slider->OnLeftButtonUp({60, 5}, 0);
    host->SetModifierKeys(false, false, false);
    EXPECT_EQ(slider->GetCurrentIndex(), 0u);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Mode: A");
    slider->SelectSnapIndex(1, true);
    slider->RecordUndo();
    EXPECT_EQ(texts.back(), "Mode: B");
}

TEST_F(SnapSliderTest, TheSnapSliderLooksRight)
{
    SnapSlider* slider = Make({String("Low"), String("Medium"), String("High")});
    slider->SelectSnapIndex(1, false);
    Render();
    SavePicture("rodudod-snap-slider");
    EXPECT_TRUE(slider->GetLabelWindows()[2]->IsVisible());
}

} // namespace
