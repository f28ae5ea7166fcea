#include "controls/ComboBoxTestSupport.h"

#include "ui/controls/SimpleComboBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using ControlsTest::ComboBoxFixture;

// What a box shows closed and open, and what a press, drag and release on its second row chooses.
struct Outcome
{
    std::vector<std::uint32_t> closed;
    std::vector<std::uint32_t> open;
    checked_value<unsigned int> chosen;
    int selectionChanges = 0;
};

std::vector<std::uint32_t> Pixels(const UI::DIBits& bits)
{
    return {bits.GetPixels(), bits.GetPixels() + static_cast<std::size_t>(bits.GetWidth() * bits.GetHeight())};
}

struct SimpleComboBoxTest : ComboBoxFixture
{
    Outcome Exercise(UI::ComboBox& box)
    {
        Outcome run;
        box.SetRect(kBoxRect.left, kBoxRect.top, kBoxRect.Width(), kBoxRect.Height());
        for (const char* item : {"Low", "Medium", "High"})
            box.AddItem(item);
        box.SetSelectedIndex(0u);
        Util::ConnectTrackedSlot(
            box.selectionChanged, [&run] { ++run.selectionChanges; }, box);
        frame.RefreshAll();
        host->DispatchUpdate();
        run.closed = Pixels(host->GetScreen());

        host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
        UI::HeadlessHostWindow& popupHost = PopupHost(box);
        popupHost.GetFrame().RefreshAll();
        popupHost.DispatchUpdate();
        run.open = Pixels(popupHost.GetScreen());
        host->Mouse(UI::Frame::kMouseMove, {30, 32 + 30}, UI::ModifierFlags::kLeftButton);
        host->Mouse(UI::Frame::kLeftUp, {30, 32 + 30});
        run.chosen = box.GetSelectedIndex();
        return run;
    }
};

TEST_F(SimpleComboBoxTest, InPopupModeOneTheBoxWaitsForThePopupItIsGiven)
{
    auto* box = new UI::SimpleComboBox(&frame, nullptr, "Param 0 Preset Category ComboBox", "", 1);
    EXPECT_EQ(box->GetPopup(), nullptr);
    EXPECT_TRUE(box->IsBoundToOwnDefault());
    EXPECT_EQ(box->GetBorderColor(), UI::ComboBox::kDefaultBorderColor);
    auto* popup = new UI::SimpleComboBoxPopup(box->GetPopupHostWindow(), box);
    box->SetPopup(popup);
    EXPECT_EQ(box->GetPopup(), popup);
    EXPECT_EQ(popup->GetOwner(), box);
    EXPECT_EQ(popup->GetFrame(), box->GetPopupHostWindow()->GetHostFrame());

    UI::Window* window = box;
    EXPECT_NE(dynamic_cast<UI::ComboBox*>(window), nullptr) << "type tests for the base succeed";
    EXPECT_NE(dynamic_cast<UI::SimpleComboBox*>(window), nullptr);
    EXPECT_NE(dynamic_cast<UI::ComboBoxPopup*>(static_cast<UI::Window*>(popup)), nullptr);
    delete box;
}

TEST_F(SimpleComboBoxTest, DrawsOpensAndChoosesExactlyLikeTheBase)
{
    auto* plain = new UI::ComboBox(&frame, nullptr, "Quality", "", nullptr);
    const Outcome expected = Exercise(*plain);
    delete plain;

    auto* simple = new UI::SimpleComboBox(&frame, nullptr, "Quality", "", 1);
    simple->SetPopup(new UI::SimpleComboBoxPopup(simple->GetPopupHostWindow(), simple));
    const Outcome actual = Exercise(*simple);
    ControlsTest::SavePicture(PopupHost(*simple), "simple-combobox-open");

    EXPECT_EQ(expected.chosen, checked_value<unsigned int>(1u));
    EXPECT_EQ(actual.chosen, expected.chosen);
    EXPECT_EQ(actual.selectionChanges, expected.selectionChanges);
    EXPECT_FALSE(expected.open.empty());
    EXPECT_TRUE(actual.closed == expected.closed) << "the same pixels closed";
    EXPECT_TRUE(actual.open == expected.open) << "the same pixels open";
    delete simple;
}

} // namespace
