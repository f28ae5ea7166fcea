#include "controls/ControlsTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/ButtonGroup.h"
#include "ui/controls/MouseOverPixmapButton.h"
#include "ui/controls/OnOffButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/RadioButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using UI::Button;
using UI::ButtonGroup;
using UI::Frame;
using UI::RadioButton;

// A button of no more specific kind.
struct PlainButton : Button
{
    PlainButton(Frame* frame, UI::Window* parent, const char* name) : Button(frame, parent, name, MODE_DEFAULT) {}
    void Draw(UI::DrawContext&) override {}
};

struct ButtonGroupTest : ControlsTest::HostFixture
{
    UI::Window root{&frame, nullptr, "Root"};
    std::vector<unsigned int> selections, secondaries;

    ButtonGroupTest() { root.SetRect(0, 0, 240, 80); }

    void Watch(ButtonGroup& group)
    {
        Util::ConnectTrackedSlot(
            group.selectionChanged, [this](unsigned id) { selections.push_back(id); }, group);
        Util::ConnectTrackedSlot(
            group.secondaryClicked, [this](unsigned id) { secondaries.push_back(id); }, group);
    }
    // Unbound radio buttons in a row, 20 px apart from x = 10.
    std::vector<std::unique_ptr<RadioButton>> Radios(int count)
    {
        std::vector<std::unique_ptr<RadioButton>> radios;
        for (int i = 0; i < count; ++i) {
            radios.push_back(std::make_unique<RadioButton>(&frame, &root,
                                                           String(("Radio " + std::to_string(i)).c_str()), String("")));
            radios.back()->SetRect(10 + 20 * i, 10, 14, 14);
        }
        return radios;
    }
    void ClickAt(UI::Point p)
    {
        host->Mouse(Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton);
        host->Mouse(Frame::kLeftUp, p);
    }
};

TEST_F(ButtonGroupTest, IdsCountOnFromTheLargestAndATakenIdAddsNothing)
{
    ButtonGroup group(&frame, nullptr, "Group", true);
    std::vector<std::unique_ptr<PlainButton>> buttons;
    for (int i = 0; i < 6; ++i)
        buttons.push_back(std::make_unique<PlainButton>(&frame, &root, "Plain"));
    group.AddButton(buttons[0].get());
    group.AddButton(buttons[1].get());
    group.AddButton(buttons[2].get());
    group.AddButton(buttons[3].get(), 7u);
    group.AddButton(buttons[4].get());
    std::vector<Button*> members;
    group.GetButtons(members);
    EXPECT_EQ(members, (std::vector<Button*>{buttons[0].get(), buttons[1].get(), buttons[2].get(), buttons[3].get(),
                                             buttons[4].get()}));
    EXPECT_EQ(group.FindButton(7), buttons[3].get());
    EXPECT_EQ(group.FindButton(8), buttons[4].get());
    EXPECT_EQ(group.FindButton(3), nullptr);

    buttons[5]->SetRect(10, 10, 20, 20);
    group.AddButton(buttons[5].get(), 1u);
    EXPECT_EQ(group.FindButton(1), buttons[1].get());
    EXPECT_EQ(buttons[5]->mode, Button::MODE_DEFAULT) << "the refused button is not touched";
    Watch(group);
    ClickAt({15, 15});
    EXPECT_TRUE(selections.empty()) << "nor connected";
}

TEST_F(ButtonGroupTest, EachKindGetsItsMode)
{
    ButtonGroup group(&frame, nullptr, "Group", true);
    PlainButton plain(&frame, &root, "Plain");
    UI::OnOffButton onOff(&frame, &root, "OnOff", nullptr);
    onOff.mode = Button::MODE_STICKY;
    UI::MouseOverPixmapButton mouseOver(&frame, &root, "MouseOver");
    auto radio = Radios(1);
    radio[0]->mode = Button::MODE_EMITONMOUSEPRESS;
    group.AddButton(&plain);
    group.AddButton(&onOff);
    group.AddButton(radio[0].get());
    group.AddButton(&mouseOver);
    EXPECT_EQ(mouseOver.mode, Button::MODE_TOGGLEONMOUSEPRESS);
    EXPECT_EQ(plain.mode, Button::MODE_STICKY);
    EXPECT_EQ(onOff.mode, Button::MODE_DEFAULT);
    EXPECT_EQ(radio[0]->mode, Button::MODE_EMITONMOUSEPRESS) << "a radio button's mode is its own";
}

TEST_F(ButtonGroupTest, AnExclusiveRadioClickSelectsItAloneAndEmitsOnce)
{
    ButtonGroup group(&frame, nullptr, "Group", true);
    Watch(group);
    auto radios = Radios(3);
    for (auto& radio : radios)
        group.AddButton(radio.get());
    group.SetSelectedId(0);
    EXPECT_TRUE(selections.empty()) << "selecting by program emits nothing";
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(0u));
    EXPECT_FALSE(radios[1]->IsSelected());

    ClickAt({35, 15});
    EXPECT_EQ(selections, (std::vector<unsigned>{1u}));
    EXPECT_FALSE(radios[0]->IsSelected());
    EXPECT_TRUE(radios[1]->IsSelected());
    EXPECT_FALSE(radios[2]->IsSelected());

    ClickAt({35, 15});
    EXPECT_EQ(selections, (std::vector<unsigned>{1u})) << "the selected one emits nothing";

    group.SetSelectedId(9);
    EXPECT_FALSE(group.GetSelectedId().IsPresent()) << "an unknown id turns all off";
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(ButtonGroupTest, BoundRadioButtonsFollowTheirParameterAndReportOnlyClicks)
{
    Controller::EnumParamMemory mode{0, value_range<unsigned int>{0, 2}};
    ButtonGroup group(&frame, nullptr, "Group", true);
    Watch(group);
    std::vector<std::unique_ptr<RadioButton>> radios;
    for (unsigned i = 0; i < 3; ++i) {
        radios.push_back(std::make_unique<RadioButton>(&frame, &root, "Mode", &mode, i));
        radios.back()->SetRect(10 + 20 * static_cast<int>(i), 10, 14, 14);
        group.AddButton(radios.back().get());
    }
    auto unbound = Radios(1);
    unbound[0]->SetSelected(true);
    group.AddButton(unbound[0].get(), 5u);

    mode.SetValue(2);
    EXPECT_TRUE(selections.empty()) << "a parameter change is not the user's";
    EXPECT_FALSE(unbound[0]->IsSelected()) << "but it deselects the unbound member";
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(2u));

    ClickAt({35, 15});
    EXPECT_EQ(mode.LoadValue(), 1u);
    EXPECT_EQ(selections, (std::vector<unsigned>{1u}));

    group.SetSelectedId(9);
    EXPECT_EQ(mode.LoadValue(), 1u) << "bound members are left to their parameter";
    EXPECT_TRUE(radios[1]->IsSelected());
    group.SetSelectedId(0);
    EXPECT_EQ(mode.LoadValue(), 0u);
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(ButtonGroupTest, PlainAndOnOffMembersLatchExclusively)
{
    Controller::BoolParamMemory first{false}, second{false};
    ButtonGroup group(&frame, nullptr, "Group", true);
    Watch(group);
    PlainButton plain(&frame, &root, "Plain");
    plain.SetRect(10, 10, 20, 20);
    plain.acceptsRightButton = true;
    UI::OnOffButton onOffA(&frame, &root, "A", &first);
    onOffA.SetRect(40, 10, 20, 20);
    UI::OnOffButton onOffB(&frame, &root, "B", &second);
    onOffB.SetRect(70, 10, 20, 20);
    UI::PushButton push(&frame, &root, "Push");
    push.SetRect(100, 10, 20, 20);
    for (Button* b : std::vector<Button*>{&plain, &onOffA, &onOffB, &push})
        group.AddButton(b);

    ClickAt({15, 15});
    EXPECT_TRUE(plain.IsOn()) << "a sticky button latches itself";
    ClickAt({45, 15});
    EXPECT_FALSE(plain.IsOn());
    EXPECT_TRUE(first.LoadValue()) << "the on/off button is turned on by the group";
    ClickAt({75, 15});
    EXPECT_FALSE(first.LoadValue());
    EXPECT_TRUE(second.LoadValue());
    ClickAt({105, 15});
    EXPECT_TRUE(push.IsOn());
    EXPECT_FALSE(second.LoadValue());
    EXPECT_EQ(selections, (std::vector<unsigned>{0u, 1u, 2u, 3u}));
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(3u));

    host->Mouse(Frame::kRightDown, {15, 15}, UI::ModifierFlags::kRightButton);
    host->Mouse(Frame::kRightUp, {15, 15});
    EXPECT_EQ(secondaries, (std::vector<unsigned>{0u}));
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(3u)) << "a secondary click selects nothing";
    EXPECT_EQ(selections.size(), 4u);

    group.SetSelectedButton(&onOffA);
    EXPECT_TRUE(first.LoadValue());
    EXPECT_FALSE(push.IsOn());
    EXPECT_EQ(selections.size(), 4u);
}

TEST_F(ButtonGroupTest, MouseOverMembersAreDrivenThroughTheirOnState)
{
    ButtonGroup group(&frame, nullptr, "Group", true);
    Watch(group);
    UI::MouseOverPixmapButton first(&frame, &root, "First"), second(&frame, &root, "Second");
    first.SetRect(10, 10, 20, 20);
    second.SetRect(40, 10, 20, 20);
    group.AddButton(&first);
    group.AddButton(&second);
    group.SetSelectedId(1);
    EXPECT_TRUE(second.IsOn());
    EXPECT_FALSE(first.IsOn());
    EXPECT_TRUE(selections.empty());

    ClickAt({15, 15});
    EXPECT_TRUE(first.IsOn());
    EXPECT_FALSE(second.IsOn());
    EXPECT_EQ(selections, (std::vector<unsigned>{0u}));
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(0u));
}

TEST_F(ButtonGroupTest, ANonExclusiveGroupOnlyTurnsOnAndStillReports)
{
    ButtonGroup group(&frame, nullptr, "Group", false);
    Watch(group);
    PlainButton a(&frame, &root, "A"), b(&frame, &root, "B"), c(&frame, &root, "C");
    a.SetRect(10, 10, 20, 20);
    b.SetRect(40, 10, 20, 20);
    for (Button* button : std::vector<Button*>{&a, &b, &c})
        group.AddButton(button);
    EXPECT_FALSE(group.GetSelectedId().IsPresent());
    group.SetSelectedId(2);
    group.SetSelectedId(0);
    EXPECT_TRUE(c.IsOn()) << "the others are left as they are";
    EXPECT_EQ(group.GetSelectedId(), checked_value<unsigned>(0u)) << "the lowest id that is on";
    group.SetSelectedButton(nullptr);
    EXPECT_TRUE(a.IsOn());
    ClickAt({45, 15});
    EXPECT_EQ(selections, (std::vector<unsigned>{1u}));
    EXPECT_TRUE(a.IsOn() && b.IsOn() && c.IsOn()) << "nothing is turned off";
}

TEST_F(ButtonGroupTest, DestroyedMembersLeaveAndAnOwnerDestroysTheGroup)
{
    auto owner = std::make_unique<Object>("Owner");
    auto* group = new ButtonGroup(&frame, owner.get(), "Group", true);
    EXPECT_EQ(group->GetOwner(), owner.get());
    auto radios = Radios(3);
    for (auto& radio : radios)
        group->AddButton(radio.get());
    radios[1].reset();
    EXPECT_EQ(group->FindButton(1), nullptr);
    std::vector<Button*> members;
    group->GetButtons(members);
    EXPECT_EQ(members.size(), 2u);
    group->SetSelectedId(2);
    EXPECT_EQ(group->GetSelectedId(), checked_value<unsigned>(2u));
    group->AddButton(radios[0].get());
    EXPECT_EQ(group->FindButton(3), radios[0].get()) << "the next id counts from the largest left";

    const std::weak_ptr<void> alive = group->GetTracker();
    owner.reset();
    EXPECT_TRUE(alive.expired());
    ClickAt({15, 15});
    EXPECT_TRUE(radios[0]->IsSelected()) << "the members outlive the group unharmed";
}

} // namespace
