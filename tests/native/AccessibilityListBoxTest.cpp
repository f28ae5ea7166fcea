#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/native/accessibility/AccessibilityServer.h"
#include "ui/native/headless/HeadlessHostWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using UI::Native::AccChild;
using UI::Native::AccessibilityServer;
using UI::Native::AccEvent;
using UI::Native::AccLocation;
using UI::Native::AccResult;
using UI::Native::GetAccessibleEventId;

struct AccessibleListTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{240, 280});
    UI::Frame& frame = host->GetFrame();
    UI::ListBox* list = MakeList();

    UI::ListBox* MakeList()
    {
        auto* l = new UI::ListBox(&frame, nullptr, "Presets ListBox", {}, {}, {}, {}, nullptr, nullptr, {}, {}, {});
        l->MoveTo(20, 10);
        for (const char* text : {"Flat", "Warm", "Bright", "Dark", "Airy"})
            l->AddItem(text);
        return l;
    }

    std::shared_ptr<AccessibilityServer> ServerOf(UI::Window* window)
    {
        std::shared_ptr<AccessibilityServer> server;
        EXPECT_EQ(UI::Native::GetAccessibilityRoot(frame)->GetChild(GetAccessibleEventId(window), server),
                  AccResult::kOk);
        return server;
    }
};

TEST_F(AccessibleListTest, ListAnswersForItselfAndItsRows)
{
    const auto server = ServerOf(list);
    ASSERT_NE(server, nullptr);
    EXPECT_NE(dynamic_cast<UI::Native::AccessibilityServerListBox*>(server.get()), nullptr);
    String text;
    std::int32_t count = 0, role = 0;
    EXPECT_EQ(server->GetName(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Presets"));
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleList);
    EXPECT_EQ(server->GetChildCount(count), AccResult::kOk);
    EXPECT_EQ(count, 5);
    std::shared_ptr<AccessibilityServer> child;
    EXPECT_EQ(server->GetChild(2, child), AccResult::kFalse);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(server->GetValue(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("No selection"));

    struct Case
    {
        std::int32_t id;
        const char* name;
    };
    for (const Case& c : {Case{1, "Flat"}, Case{3, "Bright"}, Case{5, "Airy"}, Case{6, ""}}) {
        EXPECT_EQ(server->GetName(c.id, text), AccResult::kOk) << c.id;
        EXPECT_EQ(text, String(c.name)) << c.id;
        EXPECT_EQ(server->GetValue(c.id, text), AccResult::kOk) << c.id;
        EXPECT_EQ(text, String(c.name)) << c.id;
        EXPECT_EQ(server->GetRole(c.id, role), AccResult::kOk);
        EXPECT_EQ(role, UI::Native::kRoleListItem);
    }
    EXPECT_EQ(server->GetDescription(2, text), AccResult::kFalse);
    EXPECT_EQ(server->GetKeyboardShortcut(0, text), AccResult::kFalse);
    EXPECT_EQ(server->GetDefaultAction(2, text), AccResult::kFalse);
    EXPECT_EQ(server->DoDefaultAction(2), AccResult::kMemberNotFound);

    list->SetSelection(1, false);
    std::uint32_t state = 0;
    EXPECT_EQ(server->GetState(2, state), AccResult::kOk);
    EXPECT_EQ(state, UI::Native::kStateSelectable | UI::Native::kStateSelected);
    EXPECT_EQ(server->GetState(3, state), AccResult::kOk);
    EXPECT_EQ(state, UI::Native::kStateSelectable);
    EXPECT_EQ(server->GetValue(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Warm"));
}

TEST_F(AccessibleListTest, SelectionIsOneItemIdOrRefusedForSeveral)
{
    const auto server = ServerOf(list);
    AccChild selection;
    EXPECT_EQ(server->GetSelection(selection), AccResult::kOk);
    EXPECT_EQ(selection.kind, AccChild::Kind::kEmpty);
    list->SetSelection(3, false);
    EXPECT_EQ(server->GetSelection(selection), AccResult::kOk);
    EXPECT_EQ(selection.kind, AccChild::Kind::kId);
    EXPECT_EQ(selection.id, 4);

    list->multipleSelection = true;
    list->SetItemSelected(0, true);
    EXPECT_EQ(server->GetSelection(selection), AccResult::kMemberNotFound);
    EXPECT_EQ(selection.kind, AccChild::Kind::kEmpty);
}

TEST_F(AccessibleListTest, RowLocationsAndHitTestsAreInScreenPixels)
{
    const UI::Point o = frame.GetScreenPosition();
    const auto server = ServerOf(list);
    AccLocation at;
    EXPECT_EQ(server->Location(2, at), AccResult::kOk);
    EXPECT_EQ(at.left, o.x + 20);
    EXPECT_EQ(at.top, o.y + 10 + 18);
    EXPECT_EQ(at.width, 200);
    EXPECT_EQ(at.height, 18);
    EXPECT_EQ(server->Location(6, at), AccResult::kInvalidArg);

    AccChild hit;
    EXPECT_EQ(server->HitTest({o.x + 30, o.y + 30}, hit), AccResult::kOk);
    EXPECT_EQ(hit.kind, AccChild::Kind::kId);
    EXPECT_EQ(hit.id, 2);
    // Inside the list below the rows: the list itself.
    EXPECT_EQ(server->HitTest({o.x + 30, o.y + 200}, hit), AccResult::kOk);
    EXPECT_EQ(hit.id, 0);
    EXPECT_EQ(server->HitTest({o.x + 10, o.y + 10}, hit), AccResult::kFalse);
    EXPECT_EQ(hit.kind, AccChild::Kind::kEmpty);
}

TEST_F(AccessibleListTest, UserSelectionRaisesAValueEventAndRowsAreLeaves)
{
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    const auto server = ServerOf(list);
    // Rows are interactive: each has a server below the list's (through its scroll view).
    for (unsigned i = 0; i < list->GetItemCount(); ++i)
        EXPECT_NE(root->FindServerForWindow(list->GetItem(i)), nullptr) << i;
    root->ClearEvents();
    list->SetSelection(4, false);
    EXPECT_TRUE(root->GetEvents().empty()) << "a selection from code is no user's";
    list->ClickItem(2);
    EXPECT_EQ(root->GetEvents(), (std::vector<AccEvent>{{AccEvent::Kind::kFocus, GetAccessibleEventId(list)},
                                                        {AccEvent::Kind::kValueChange, GetAccessibleEventId(list)}}));
    // A removed row's server is detached at once.
    const auto row = ServerOf(list->GetItem(0));
    list->RemoveItem(0);
    String text;
    EXPECT_EQ(row->GetName(0, text), AccResult::kFail);
}

TEST_F(AccessibleListTest, AServerOfAnotherKindOfWindowFails)
{
    auto* edit = new UI::Edit(&frame, nullptr, "Other", "", false);
    const auto root = UI::Native::GetAccessibilityRoot(frame);
    const auto wrong = std::make_shared<UI::Native::AccessibilityServerListBox>(root, edit, root.get());
    std::int32_t count = 0;
    String text;
    AccChild selection;
    std::uint32_t state = 0;
    EXPECT_EQ(wrong->GetChildCount(count), AccResult::kFail);
    EXPECT_EQ(wrong->GetName(1, text), AccResult::kFail);
    EXPECT_EQ(wrong->GetState(1, state), AccResult::kFail);
    EXPECT_EQ(wrong->GetSelection(selection), AccResult::kFail);
    wrong->Detach();
}

// --- Edit field -------------------------------------------------------------------------------------

TEST_F(AccessibleListTest, EditFieldIsATextWithItsValueAndTakesOne)
{
    auto* edit = new UI::Edit(&frame, nullptr, "Preset Name Edit", "Warm", false);
    edit->SetRect(10, 10, 100, 20);
    int edits = 0;
    Trackable tracker;
    Util::ConnectTrackedSlot(
        edit->edited, [&] { ++edits; }, tracker);
    const auto server = ServerOf(edit);
    ASSERT_NE(server, nullptr);
    String text;
    std::int32_t role = 0;
    EXPECT_EQ(server->GetName(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Preset Name"));
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRoleText);
    EXPECT_EQ(server->GetValue(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Warm"));
    EXPECT_EQ(server->GetKeyboardShortcut(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Enter"));
    EXPECT_EQ(server->GetDefaultAction(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Edit"));
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kMemberNotFound);
    std::uint32_t state = 0;
    EXPECT_EQ(server->GetState(0, state), AccResult::kOk);
    EXPECT_EQ(state, UI::Native::kStateFocusable);

    EXPECT_EQ(server->SetValue(0, String("Dusty")), AccResult::kOk);
    EXPECT_EQ(edit->GetText(), String("Dusty"));
    EXPECT_EQ(edits, 1);
}

TEST_F(AccessibleListTest, EditNamesLoseTheirSuffixes)
{
    struct Case
    {
        const char* object;
        const char* name;
    };
    for (const Case& c : {Case{"Gain Edit", "Gain"}, Case{"Gain Text", "Gain"}, Case{"Gain Text Edit", "Gain"},
                          Case{"Gain EDIT", "Gain"}, Case{"Gain Edit Text", "Gain Edit"}, Case{"Editor", "Editor"}}) {
        UI::Edit edit(&frame, nullptr, c.object, "", false);
        EXPECT_EQ(UI::Native::GetAccessibleName(&edit), String(c.name)) << c.object;
    }
}

} // namespace
