#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroup.h"
#include "ui/controls/Text.h"
#include "ui/native/accessibility/AccessibilityServer.h"
#include "ui/native/headless/HeadlessHostWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using UI::Native::AccChild;
using UI::Native::AccessibilityServer;
using UI::Native::AccessibilityServerRootModel;
using UI::Native::AccEvent;
using UI::Native::AccResult;
using UI::Native::GetAccessibleEventId;

// A slider group as concrete groups build one: the slider fills the group.
struct Group : UI::SliderGroup
{
    Group(UI::Frame* f, UI::Window* parent, Controller::FloatParam* param)
        : SliderGroup(f, parent, "Gain SliderGroup", UI::Orientation::Horizontal, param)
    {
        SetRect(0, 0, 115, 16);
        slider = new UI::Slider(f, this, "Gain Slider", static_cast<int>(UI::Orientation::Horizontal));
        slider->SetRect(0, 0, 115, 16);
        SetSliderWindow(slider);
        ConnectParts();
        UpdateSliderFromParam();
    }
    String GetLabelText() const override { return label; }
    UI::Slider* slider;
    String label;
};

struct AccessibilityTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{240, 120});
    UI::Frame& frame = host->GetFrame();
    Controller::FloatParamMemory gain{-6.0f, {-60.0f, 0.0f}, "dB"};
    Controller::BoolParamMemory bypass{false};

    std::shared_ptr<AccessibilityServer> Child(AccessibilityServer& parent, std::int32_t index)
    {
        std::shared_ptr<AccessibilityServer> child;
        EXPECT_EQ(parent.GetChild(index, child), AccResult::kOk);
        return child;
    }
    static std::int32_t ChildCount(const AccessibilityServer& server)
    {
        std::int32_t count = -1;
        EXPECT_EQ(server.GetChildCount(count), AccResult::kOk);
        return count;
    }
    static std::string Name(const AccessibilityServer& server)
    {
        String name;
        EXPECT_EQ(server.GetName(0, name), AccResult::kOk);
        return name.Bytes();
    }
    static std::uint32_t State(const AccessibilityServer& server)
    {
        std::uint32_t state = 0;
        EXPECT_EQ(server.GetState(0, state), AccResult::kOk);
        return state;
    }
};

TEST_F(AccessibilityTest, TreeHoldsInteractiveWindowsAndTheirAncestorsOnly)
{
    UI::Window panel(&frame, nullptr, "Panel");
    UI::Window inner(&frame, &panel, "Inner");
    UI::PixmapButton button(&frame, &inner, "OK PushButton");
    UI::Window decoration(&frame, nullptr, "Decoration");
    UI::Window ornament(&frame, &decoration, "Ornament");
    Group group(&frame, nullptr, &gain);

    const auto root = UI::Native::GetAccessibilityRoot(frame);
    EXPECT_EQ(root->GetName(), String("AccessibilityServer (Top-Level)"));
    // The panel, the group and the group's readout text beside it.
    ASSERT_EQ(ChildCount(*root), 3);
    const auto panelServer = Child(*root, 1);
    EXPECT_EQ(panelServer->GetName(), String("AccessibilityServer (Panel)"));
    ASSERT_EQ(ChildCount(*panelServer), 1);
    const auto innerServer = Child(*panelServer, 1);
    ASSERT_EQ(ChildCount(*innerServer), 1);
    EXPECT_EQ(Child(*innerServer, 1)->GetWindow(), &button);
    EXPECT_EQ(Name(*Child(*innerServer, 1)), "OK");
    EXPECT_EQ(Child(*root, 3)->GetWindow()->GetName(), String("Gain Slider Readout Text"));

    // The group is one leaf: its inner slider has no server of its own.
    const auto groupServer = Child(*root, 2);
    EXPECT_EQ(groupServer->GetWindow(), &group);
    EXPECT_EQ(ChildCount(*groupServer), 0);
    std::shared_ptr<AccessibilityServer> none;
    EXPECT_EQ(root->GetChild(GetAccessibleEventId(group.slider), none), AccResult::kInvalidArg);
    EXPECT_EQ(root->GetChild(GetAccessibleEventId(&group), none), AccResult::kOk);
    EXPECT_EQ(none, groupServer);
    EXPECT_EQ(UI::Native::GetAccessibilityRoot(frame), root);
}

TEST_F(AccessibilityTest, AFrameOfPassiveWindowsGivesARootWithoutChildren)
{
    UI::Window panel(&frame, nullptr, "Panel");
    UI::Window inner(&frame, &panel, "Inner");
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    EXPECT_EQ(ChildCount(*root), 0);
    std::int32_t role = 0;
    EXPECT_EQ(root->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleDocument);
}

TEST_F(AccessibilityTest, SyncRequestsAreAtLeastThreeSecondsApart)
{
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    int posted = 0;
    root->SetSyncPoster([&posted] { ++posted; });
    UI::Window first(&frame, nullptr, "First");
    EXPECT_EQ(posted, 1);
    host->AdvanceClock(1000);
    UI::Window second(&frame, nullptr, "Second");
    EXPECT_EQ(posted, 1);
    host->AdvanceClock(2001);
    UI::Window third(&frame, nullptr, "Third");
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(root->GetPostedSyncCount(), 2);
}

TEST_F(AccessibilityTest, SyncAddsNewWindowsAndRemovalDetachesAtOnce)
{
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    auto box = std::make_unique<UI::CheckBox>(&frame, nullptr, "Bypass CheckBox", "Bypass", &bypass);
    EXPECT_EQ(ChildCount(*root), 0);
    host->DeliverMessage(UI::Native::HostWindow::kSyncAccessibilityTreeMessage, 0, 0);
    // The box and its label beside it.
    ASSERT_EQ(ChildCount(*root), 2);
    const auto held = Child(*root, GetAccessibleEventId(box.get()));

    box.reset();
    String name;
    EXPECT_EQ(held->GetName(0, name), AccResult::kFail);
    EXPECT_TRUE(held->IsDetached());
    EXPECT_EQ(ChildCount(*root), 2);
    root->Sync();
    EXPECT_EQ(ChildCount(*root), 0);
}

TEST_F(AccessibilityTest, NamesStripTheirKindSuffixes)
{
    UI::PixmapButton reset(&frame, nullptr, "Reset Button PushButton");
    UI::Slider slider(&frame, nullptr, "Thresh Slider", 0);
    Group group(&frame, nullptr, &gain);
    const struct
    {
        const UI::Window* window;
        const char* name;
    } rows[] = {{&reset, "Reset"}, {&slider, "Thresh"}, {&group, "Gain"}};
    for (const auto& row : rows)
        EXPECT_EQ(UI::Native::GetAccessibleName(row.window).Bytes(), row.name);
    group.label = String("Threshold");
    EXPECT_EQ(UI::Native::GetAccessibleName(&group), String("Threshold"));
}

TEST_F(AccessibilityTest, CheckBoxReportsRoleValueStateAndPressesAsItsDefaultAction)
{
    UI::CheckBox box(&frame, nullptr, "Bypass CheckBox", "Bypass", &bypass);
    box.SetRect(10, 10, 16, 16);
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    const auto server = Child(*root, GetAccessibleEventId(&box));

    std::int32_t role = 0;
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, 44);
    String value, action;
    EXPECT_EQ(server->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("0"));
    EXPECT_EQ(State(*server) & UI::Native::kStateChecked, 0u);

    EXPECT_EQ(server->GetDefaultAction(0, action), AccResult::kOk);
    EXPECT_EQ(action, String("Press"));
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kOk);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(server->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("1"));
    EXPECT_NE(State(*server) & 0x10u, 0u);

    EXPECT_EQ(server->SetValue(0, String("FALSE")), AccResult::kOk);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(server->SetValue(0, String("yes")), AccResult::kInvalidArg);
    EXPECT_FALSE(box.IsChecked());
}

TEST_F(AccessibilityTest, SliderStatesValuesAndActions)
{
    UI::Slider slider(&frame, nullptr, "Level Slider", 0);
    slider.SetRect(0, 0, 115, 16);
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    const auto server = Child(*root, 1);

    EXPECT_NE(State(*server) & UI::Native::kStateFocusable, 0u);
    slider.SetEnabled(false);
    EXPECT_NE(State(*server) & 0x40u, 0u);
    EXPECT_EQ(State(*server) & 0x100000u, 0u);
    slider.SetEnabled(true);
    frame.SetFocus(&slider);
    EXPECT_NE(State(*server) & UI::Native::kStateFocused, 0u);

    String value;
    EXPECT_EQ(server->GetValue(-14, value), AccResult::kOk);
    EXPECT_EQ(value, String("0"));
    EXPECT_EQ(server->GetValue(-15, value), AccResult::kOk);
    EXPECT_EQ(value, String("%1").Arg(static_cast<unsigned>(slider.GetMaximumPosition())));
    EXPECT_EQ(server->SetValue(0, String("7")), AccResult::kOk);
    EXPECT_EQ(slider.GetPosition(), 7u);
    EXPECT_EQ(server->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("7"));
    EXPECT_EQ(root->GetEvents().back(), (AccEvent{AccEvent::Kind::kValueChange, GetAccessibleEventId(&slider)}));
    EXPECT_EQ(server->SetValue(0, String("seven")), AccResult::kInvalidArg);
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kMemberNotFound);

    AccChild hit;
    EXPECT_EQ(server->HitTest({500, 500}, hit), AccResult::kFalse);
    EXPECT_EQ(hit.kind, AccChild::Kind::kEmpty);
}

TEST_F(AccessibilityTest, FocusOnASliderInAGroupNamesTheGroup)
{
    Group group(&frame, nullptr, &gain);
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    frame.SetFocus(group.slider);
    ASSERT_FALSE(root->GetEvents().empty());
    EXPECT_EQ(root->GetEvents().back(), (AccEvent{AccEvent::Kind::kFocus, GetAccessibleEventId(&group)}));
    AccChild focus;
    EXPECT_EQ(Child(*root, 1)->GetFocus(focus), AccResult::kOk);
    EXPECT_EQ(focus.kind, AccChild::Kind::kId);

    EXPECT_EQ(Child(*root, 1)->SetValue(0, String("-12.5")), AccResult::kOk);
    EXPECT_FLOAT_EQ(gain.LoadValue(), -12.5f);
    String value;
    EXPECT_EQ(Child(*root, 1)->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("-12.5"));
    EXPECT_EQ(Child(*root, 1)->SetValue(0, String("loud")), AccResult::kInvalidArg);
    EXPECT_EQ(Child(*root, 1)->GetValue(-14, value), AccResult::kOk);
    EXPECT_EQ(value, String("%1").Arg(-60.0f));
    EXPECT_EQ(Child(*root, 1)->GetValue(-15, value), AccResult::kOk);
    EXPECT_EQ(value, String("%1").Arg(0.0f));
}

TEST_F(AccessibilityTest, ServersKeptAfterTheFrameGoesAnswerFail)
{
    auto slider = std::make_unique<UI::Slider>(&frame, nullptr, "Level Slider", 0);
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    const auto server = Child(*root, 1);
    slider.reset();
    host.reset();
    std::int32_t role = 0;
    EXPECT_EQ(server->GetRole(0, role), AccResult::kFail);
    EXPECT_EQ(root->GetRole(0, role), AccResult::kFail);
}

} // namespace
