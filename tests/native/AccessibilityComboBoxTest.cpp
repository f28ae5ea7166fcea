#include "controls/ComboBoxTestSupport.h"

#include "ui/native/accessibility/AccessibilityServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using UI::Native::AccChild;
using UI::Native::AccessibilityServer;
using UI::Native::AccResult;
using UI::Native::GetAccessibleEventId;

constexpr std::uint32_t kKeyDown = 40;

struct AccessibleComboTest : ControlsTest::ComboBoxFixture
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});

    static std::shared_ptr<AccessibilityServer> ServerOf(UI::Frame& frame, UI::Window* window)
    {
        std::shared_ptr<AccessibilityServer> server;
        EXPECT_EQ(UI::Native::GetAccessibilityRoot(frame)->GetChild(GetAccessibleEventId(window), server),
                  AccResult::kOk);
        return server;
    }
};

TEST_F(AccessibleComboTest, BoxValueFollowsItsSelectionAndTakesAnItemText)
{
    const auto server = ServerOf(frame, box);
    ASSERT_NE(server, nullptr);
    std::int32_t role = 0;
    String value;
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleComboBox);
    EXPECT_EQ(server->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("No selection"));
    EXPECT_EQ(server->SetValue(0, String("medium")), AccResult::kOk);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u));
    EXPECT_EQ(server->GetValue(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("Medium"));
    EXPECT_EQ(server->SetValue(0, String("Ultra")), AccResult::kInvalidArg);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u));
    EXPECT_EQ(server->GetDefaultAction(0, value), AccResult::kOk);
    EXPECT_EQ(value, String("Expand"));
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kMemberNotFound);
}

TEST_F(AccessibleComboTest, PopupItemsAreChildElementsAndSelectChoosesOne)
{
    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    UI::ComboBoxPopup* popup = box->GetPopup();
    const auto server = ServerOf(popupHost.GetFrame(), popup);
    ASSERT_NE(server, nullptr);

    std::int32_t count = 0, role = 0;
    EXPECT_EQ(server->GetChildCount(count), AccResult::kOk);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleList);
    EXPECT_EQ(server->GetRole(2, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleListItem);
    String text;
    EXPECT_EQ(server->GetName(3, text), AccResult::kOk);
    EXPECT_EQ(text, String("High"));
    EXPECT_EQ(server->GetName(4, text), AccResult::kInvalidArg);
    EXPECT_EQ(server->GetValue(0, text), AccResult::kFalse) << "nothing highlighted";
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kMemberNotFound) << "nothing to choose";

    popupHost.PressKey(kKeyDown);
    EXPECT_EQ(server->GetValue(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Low"));
    std::uint32_t state = 0;
    EXPECT_EQ(server->GetState(1, state), AccResult::kOk);
    EXPECT_EQ(state, UI::Native::kStateSelectable | UI::Native::kStateSelected);
    EXPECT_EQ(server->GetState(2, state), AccResult::kOk);
    EXPECT_EQ(state, UI::Native::kStateSelectable);
    AccChild selection;
    EXPECT_EQ(server->GetSelection(selection), AccResult::kOk);
    EXPECT_EQ(selection.kind, AccChild::Kind::kId);
    EXPECT_EQ(selection.id, 1);

    for (std::int32_t id : {0, 2}) {
        EXPECT_EQ(server->GetDefaultAction(id, text), AccResult::kOk);
        EXPECT_EQ(text, String("Select"));
    }
    std::vector<unsigned> chosen;
    Util::ConnectTrackedSlot(
        popup->itemChosen, [&](unsigned index) { chosen.push_back(index); }, *popup);
    EXPECT_EQ(server->DoDefaultAction(3), AccResult::kOk);
    EXPECT_EQ(chosen, std::vector<unsigned>{2u});
}

} // namespace
