#include "ControlsTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/ScrubText.h"
#include "ui/draw/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using UI::ListBox;

struct ListBoxTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{240, 280});
    UI::Frame& frame = host->GetFrame();
    Trackable tracker;
    std::vector<checked_value<unsigned int>> changes;
    std::vector<int> steps;
    // Signal order across the list's signals.
    std::vector<std::string> events;

    ListBoxTest() { ControlsTest::UseNamedFonts(canvas); }
    ~ListBoxTest() override { UI::SetInlineTextEditHook({}); }

    ListBox* MakeList(unsigned rows, ListBox::TextFitMode fit = {})
    {
        auto* list = new ListBox(&frame, nullptr, "Presets ListBox", {}, {}, {}, {}, nullptr, nullptr, {}, {}, fit);
        list->MoveTo(10, 10);
        for (unsigned i = 0; i < rows; ++i)
            list->AddItem(String("Row %1").Arg(i));
        Util::ConnectTrackedSlot(
            list->selectionChanged,
            [this](const checked_value<unsigned int>& s) {
                changes.push_back(s);
                events.push_back("selectionChanged");
            },
            tracker);
        Util::ConnectTrackedSlot(
            list->selectionStepped,
            [this](int c) {
                steps.push_back(c);
                events.push_back("selectionStepped");
            },
            tracker);
        return list;
    }

    // The centre of row i in list coordinates.
    static UI::Point RowCentre(const ListBox& list, unsigned i)
    {
        const UI::Rect r = list.GetItem(i)->GetRect();
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }

    static std::vector<unsigned> Marked(const ListBox& list)
    {
        std::vector<unsigned> marked;
        for (unsigned i = 0; i < list.GetItemCount(); ++i)
            if (list.IsItemSelected(i))
                marked.push_back(i);
        return marked;
    }

    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return host->GetScreen();
    }
};

TEST_F(ListBoxTest, StartsEmptyAt200By250WithTheScrollViewOverTheListRect)
{
    ListBox* list = MakeList(0);
    EXPECT_EQ(list->GetWidth(), 200);
    EXPECT_EQ(list->GetHeight(), 250);
    EXPECT_EQ(list->GetLayoutRole(), UI::LayoutRole::Placed);
    UI::ScrollView* view = list->GetScrollView();
    EXPECT_EQ(view->GetName(), String("Scroll View"));
    EXPECT_EQ(view->GetRect(), (UI::Rect{0, 199, 0, 249}));
    EXPECT_FALSE(view->GetBorderColor().IsPresent());
    EXPECT_FALSE(list->selection.IsPresent());
    EXPECT_EQ(list->anchor, 0u);
    EXPECT_EQ(list->GetCellHeight(), 18);
    EXPECT_EQ(list->GetDisabledItemAlpha(), 125);
    EXPECT_EQ(list->GetBorderColor(), 0xFF000000u);

    const std::vector<std::pair<const char*, const char*>> properties = {
        {"Icon On Left", "Bool"},        {"Highlight Icon", "Bool"},  {"Cell Height", "Int"},
        {"Cell Margin", "Int"},          {"Cell Left Margin", "Int"}, {"Cell Round Rect Raidus", "UInt"},
        {"Border Color", "Color"},       {"Divider Color", "Color"},  {"Font", "Font"},
        {"Disabled Item Alpha", "UInt"},
    };
    for (const auto& [name, type] : properties) {
        const auto found = list->FindProperty(name);
        ASSERT_NE(found, list->End()) << name;
        EXPECT_EQ(found->typeName, checked_value<String>(String(type))) << name;
    }
    // Registered in this order, after the window's own.
    std::vector<std::string> order;
    for (const auto& p : list->GetProperties())
        for (const auto& [name, type] : properties)
            if (p.name == String(name))
                order.push_back(name);
    ASSERT_EQ(order.size(), properties.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], properties[i].first);
}

TEST_F(ListBoxTest, RowsStackAtTheCellHeightAndAreNamedByTheCountAtInsertion)
{
    ListBox* list = MakeList(3);
    for (unsigned i = 0; i < 3; ++i) {
        const UI::ListBoxItem* row = list->GetItem(i);
        EXPECT_EQ(row->GetParent(), list->GetScrollView());
        EXPECT_EQ(row->GetRect(), (UI::Rect{0, 199, static_cast<int>(18 * i), static_cast<int>(18 * i + 17)}));
        EXPECT_EQ(row->GetLayoutRole(), UI::LayoutRole::Unplaced);
        EXPECT_EQ(row->GetClassName(), String("ListBox"));
    }
    EXPECT_EQ(list->GetItem(2)->GetName(), String("ListBoxItem 2"));
    list->RemoveItem(0);
    list->AddItem("Again");
    EXPECT_EQ(list->GetItem(2)->GetName(), String("ListBoxItem 2"));
    EXPECT_EQ(list->GetItem(1)->GetName(), String("ListBoxItem 2"));

    EXPECT_EQ(list->GetAllItemTexts(), (std::vector<String>{"Row 1", "Row 2", "Again"}));
    EXPECT_EQ(list->FindItemByText("Row 2"), checked_value<unsigned>(1u));
    EXPECT_FALSE(list->FindItemByText("row 2").IsPresent());
    // Out of range: null, "" and false, and nothing happens.
    EXPECT_EQ(list->GetItem(3), nullptr);
    EXPECT_EQ(list->GetItemText(3), String(""));
    EXPECT_FALSE(list->IsItemSelected(3));
    list->RemoveItem(3);
    list->SetItemText(3, "x");
    EXPECT_EQ(list->GetItemCount(), 3u);
    // A position past the end appends.
    list->AddItem("Last", 99u);
    EXPECT_EQ(list->GetItemText(3), String("Last"));
    list->AddItem("First", 0u);
    EXPECT_EQ(list->GetItemText(0), String("First"));
    EXPECT_EQ(list->GetScrollView()->GetEntries()[0].window, list->GetItem(0));
}

TEST_F(ListBoxTest, SelectionFollowsInsertsAndRemoves)
{
    struct Case
    {
        const char* what;
        void (*change)(ListBox&);
        checked_value<unsigned> expected;
    };
    const std::vector<Case> cases = {
        {"insert above", [](ListBox& l) { l.AddItem("new", 1u); }, 3u},
        {"insert at", [](ListBox& l) { l.AddItem("new", 2u); }, 3u},
        {"insert below", [](ListBox& l) { l.AddItem("new", 3u); }, 2u},
        {"append", [](ListBox& l) { l.AddItem("new"); }, 2u},
        {"remove above", [](ListBox& l) { l.RemoveItem(0); }, 1u},
        {"remove below", [](ListBox& l) { l.RemoveItem(4); }, 2u},
        {"remove selected", [](ListBox& l) { l.RemoveItem(2); }, {}},
        {"clear", [](ListBox& l) { l.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        ListBox* list = MakeList(5);
        list->SetSelection(2, false);
        list->anchor = 4;
        const String selectedText = list->GetItemText(2);
        c.change(*list);
        EXPECT_EQ(list->selection, c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(list->GetItemText(*c.expected), selectedText) << c.what;
        }
        EXPECT_EQ(list->anchor, 4u) << c.what;
        delete list;
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(ListBoxTest, ARemovedRowAnOwnerKeepsLeavesTheStack)
{
    ListBox* list = MakeList(3);
    std::shared_ptr<UI::ListBoxItem> kept = list->InsertItem("Kept", nullptr, 0u);
    list->RemoveItem(0);
    EXPECT_FALSE(kept->IsVisible());
    ASSERT_EQ(list->GetScrollView()->GetEntries().size(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetScrollView()->GetEntries()[i].window, list->GetItem(i));
    EXPECT_EQ(list->HitTest(RowCentre(*list, 0)), checked_value<unsigned>(0u));
    kept.reset();
    EXPECT_EQ(list->GetScrollView()->GetEntries().size(), 3u);
}

TEST_F(ListBoxTest, ClicksSelectARowOnceAndTakeTheFocus)
{
    ListBox* list = MakeList(5);
    EXPECT_TRUE(list->OnLeftButtonDown(RowCentre(*list, 3), 0));
    EXPECT_EQ(frame.GetFocusWindow(), list);
    EXPECT_EQ(list->selection, checked_value<unsigned>(3u));
    EXPECT_EQ(list->anchor, 3u);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{3}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], checked_value<unsigned>(3u));

    // The selected row again, and below the last row: handled, nothing changes.
    EXPECT_TRUE(list->OnLeftButtonDown(RowCentre(*list, 3), 0));
    EXPECT_TRUE(list->OnLeftButtonDown({50, 200}, 0));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(list->selection, checked_value<unsigned>(3u));

    EXPECT_TRUE(list->ClickItem(1));
    EXPECT_EQ(list->selection, checked_value<unsigned>(1u));
    // Single selection: the selection alone, appended.
    list->SetItemSelected(4, true);
    std::vector<unsigned> indices{7};
    list->GetSelectedIndices(indices);
    EXPECT_EQ(indices, (std::vector<unsigned>{7, 1}));
    list->SelectItemByText("Row 3", false);
    EXPECT_EQ(list->selection, checked_value<unsigned>(3u));
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{3}));
    list->SelectItemByText("Row 9", false);
    EXPECT_EQ(list->selection, checked_value<unsigned>(3u));
    EXPECT_FALSE(list->ClickItem(5));
    EXPECT_EQ(changes.size(), 2u) << "selections from code emit nothing";

    ListBox* empty = MakeList(0);
    EXPECT_FALSE(empty->OnLeftButtonDown({5, 5}, 0));
}

TEST_F(ListBoxTest, ScrollOnlySelectsNothingAndKeysScrollByCells)
{
    ListBox* list = MakeList(40);
    list->scrollOnly = true;
    EXPECT_TRUE(list->OnLeftButtonDown(RowCentre(*list, 2), 0));
    EXPECT_EQ(frame.GetFocusWindow(), list);
    EXPECT_FALSE(list->selection.IsPresent());
    EXPECT_TRUE(list->OnKeyDown(ListBox::kKeyDown, 0, false));
    EXPECT_EQ(list->GetScrollView()->GetScrollPosition().y, 18);
    EXPECT_TRUE(list->OnKeyDown(ListBox::kKeyPageDown, 0, false));
    EXPECT_EQ(list->GetScrollView()->GetScrollPosition().y, 18 + 13 * 18);
    EXPECT_TRUE(list->OnLeftDoubleClick(RowCentre(*list, 20), 0));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(steps.empty());
}

TEST_F(ListBoxTest, MultipleSelectionMarksWithCtrlAndShiftFromTheAnchor)
{
    ListBox* list = MakeList(8);
    list->multipleSelection = true;
    list->ClickItem(2);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{2}));

    // Ctrl on a marked row unmarks it but makes it the selection and the anchor.
    host->SetModifierKeys(true, false, false);
    list->OnLeftButtonDown(RowCentre(*list, 2), UI::ModifierFlags::kCtrl);
    EXPECT_TRUE(Marked(*list).empty());
    EXPECT_EQ(list->selection, checked_value<unsigned>(2u));
    list->OnLeftButtonDown(RowCentre(*list, 6), UI::ModifierFlags::kCtrl);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{6}));
    EXPECT_EQ(list->anchor, 6u);

    // Shift three rows above: exactly the four rows, the anchor stays.
    host->SetModifierKeys(false, true, false);
    list->OnLeftButtonDown(RowCentre(*list, 3), UI::ModifierFlags::kShift);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{3, 4, 5, 6}));
    EXPECT_EQ(list->selection, checked_value<unsigned>(3u));
    EXPECT_EQ(list->anchor, 6u);
    std::vector<unsigned> indices{99};
    list->GetSelectedIndices(indices);
    EXPECT_EQ(indices, (std::vector<unsigned>{99, 3, 4, 5, 6}));

    // A plain click on the current row changes no mark; on another row only that one stays.
    host->SetModifierKeys(false, false, false);
    list->OnLeftButtonDown(RowCentre(*list, 3), 0);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{3, 4, 5, 6}));
    list->OnLeftButtonDown(RowCentre(*list, 0), 0);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{0}));
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(ListBoxTest, ShiftArrowsExtendARangeOfFourRows)
{
    ListBox* list = MakeList(10);
    list->multipleSelection = true;
    list->ClickItem(4);
    host->SetModifierKeys(false, true, false);
    for (int i = 0; i < 3; ++i)
        list->OnKeyDown(ListBox::kKeyDown, UI::ModifierFlags::kShift, false);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{4, 5, 6, 7}));
    EXPECT_EQ(list->selection, checked_value<unsigned>(7u));
    EXPECT_EQ(list->anchor, 4u);
    // Back past the anchor: the range turns round it.
    for (int i = 0; i < 5; ++i)
        list->OnKeyDown(ListBox::kKeyUp, UI::ModifierFlags::kShift, false);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{2, 3, 4}));
    // Without Shift the key moves the selection and the anchor.
    host->SetModifierKeys(false, false, false);
    list->OnKeyDown(ListBox::kKeyDown, 0, false);
    EXPECT_EQ(Marked(*list), (std::vector<unsigned>{3}));
    EXPECT_EQ(list->anchor, 3u);
}

TEST_F(ListBoxTest, NavigationKeysStepAndClampTheSelection)
{
    ListBox* list = MakeList(30);
    // No selection: any key selects row 0 and reports the key's step.
    EXPECT_TRUE(list->OnKeyDown(ListBox::kKeyDown, 0, false));
    EXPECT_EQ(list->selection, checked_value<unsigned>(0u));
    EXPECT_EQ(events, (std::vector<std::string>{"selectionChanged", "selectionStepped"}));
    EXPECT_EQ(steps, (std::vector<int>{1}));

    struct Case
    {
        std::uint32_t key;
        unsigned from;
        unsigned to;
        int step;
    };
    // 250 / 18 = 13 rows a page.
    const std::vector<Case> cases = {
        {ListBox::kKeyPageDown, 0, 13, 13}, {ListBox::kKeyPageDown, 20, 29, 13}, {ListBox::kKeyPageUp, 20, 7, -13},
        {ListBox::kKeyPageUp, 5, 0, -13},   {ListBox::kKeyEnd, 4, 29, 25},       {ListBox::kKeyHome, 17, 0, -17},
        {ListBox::kKeyLeft, 3, 2, -1},      {ListBox::kKeyUp, 3, 2, -1},         {ListBox::kKeyRight, 3, 4, 1},
        {ListBox::kKeyDown, 29, 29, 1},
    };
    for (const Case& c : cases) {
        list->SetSelection(c.from, false);
        steps.clear();
        EXPECT_TRUE(list->OnKeyDown(c.key, 0, false)) << c.key;
        EXPECT_EQ(list->selection, checked_value<unsigned>(c.to)) << c.key << " from " << c.from;
        EXPECT_EQ(list->anchor, c.to) << c.key;
        EXPECT_EQ(steps, c.from == c.to ? std::vector<int>{} : std::vector<int>{c.step}) << c.key;
    }
    // The selected row is scrolled into view.
    list->SetSelection(0, true);
    list->OnKeyDown(ListBox::kKeyEnd, 0, false);
    const UI::Rect last = list->GetItem(29)->GetRect();
    EXPECT_TRUE(list->GetItem(29)->IsVisible());
    EXPECT_EQ(last.bottom, 249);
    EXPECT_FALSE(list->OnKeyDown(13, 0, false));
    EXPECT_FALSE(MakeList(0)->OnKeyDown(ListBox::kKeyDown, 0, false));
}

TEST_F(ListBoxTest, ACellHeightBelowOneNeverDividesByZero)
{
    for (int height : {0, -5}) {
        ListBox* list = MakeList(20);
        list->SetIntProperty("Cell Height", height);
        EXPECT_EQ(list->GetCellHeight(), 1) << height;
        EXPECT_EQ(list->GetItem(3)->GetHeight(), 1);
        for (std::uint32_t key = ListBox::kKeyPageUp; key <= ListBox::kKeyDown; ++key)
            EXPECT_TRUE(list->OnKeyDown(key, 0, false));
        list->selection.Reset();
        list->OnKeyDown(ListBox::kKeyEnd, 0, false);
        list->scrollOnly = true;
        list->OnKeyDown(ListBox::kKeyHome, 0, false);
        list->OnKeyDown(ListBox::kKeyPageDown, 0, false);
        delete list;
    }
}

TEST_F(ListBoxTest, CtrlShiftWheelOverARowGoesToTheOwner)
{
    ListBox* list = MakeList(3);
    std::vector<std::pair<unsigned, float>> turns;
    Util::ConnectTrackedSlot(
        list->wheelOverItem, [&](unsigned i, float s) { turns.emplace_back(i, s); }, tracker);
    constexpr std::uint32_t kBoth = UI::ModifierFlags::kCtrl | UI::ModifierFlags::kShift;
    EXPECT_FALSE(list->OnMouseWheel(RowCentre(*list, 0), 120, kBoth));
    list->SetIgnoreModifiedWheel(true);
    EXPECT_TRUE(list->GetScrollView()->ignoreModifiedWheel);
    EXPECT_FALSE(list->OnMouseWheel(RowCentre(*list, 0), 120, UI::ModifierFlags::kCtrl));
    EXPECT_TRUE(list->OnMouseWheel(RowCentre(*list, 0), 120, kBoth));
    EXPECT_TRUE(list->OnMouseWheel(RowCentre(*list, 1), -240, kBoth));
    EXPECT_TRUE(list->OnMouseWheel({50, 200}, 120, kBoth));
    EXPECT_EQ(turns, (std::vector<std::pair<unsigned, float>>{{0, 1.0f}, {1, -2.0f}}));
}

TEST_F(ListBoxTest, DoubleClicksAndIconClicks)
{
    ListBox* list = MakeList(3);
    std::vector<unsigned> doubles, icons;
    Util::ConnectTrackedSlot(
        list->itemDoubleClicked, [&](unsigned i) { doubles.push_back(i); }, tracker);
    list->ClickItem(1);
    EXPECT_TRUE(list->OnLeftDoubleClick(RowCentre(*list, 1), 0));
    EXPECT_EQ(doubles, (std::vector<unsigned>{1}));
    // Below the rows it is a press.
    EXPECT_TRUE(list->OnLeftDoubleClick({50, 200}, 0));
    EXPECT_EQ(doubles.size(), 1u);
    list->multipleSelection = true;
    list->OnLeftDoubleClick(RowCentre(*list, 2), UI::ModifierFlags::kShift);
    EXPECT_EQ(doubles.size(), 1u);

    auto bits = std::make_shared<UI::DIBits>(16, 10);
    auto icon = std::make_shared<UI::Image>(bits);
    ListBox* withIcons = MakeList(0);
    withIcons->SetPropertyValue("Icon On Left", Util::ValueHolder::Of(true));
    Util::ConnectTrackedSlot(
        withIcons->iconClicked, [&](unsigned i) { icons.push_back(i); }, tracker);
    withIcons->InsertItem("One", icon, {});
    withIcons->InsertItem("Two", icon, {});
    EXPECT_EQ(withIcons->GetItem(0)->GetIconAreaWidth(), 24);
    // Within 16 + 2 x 4 pixels of the left edge: the icon; further right: the row.
    withIcons->OnLeftButtonDown({23, RowCentre(*withIcons, 1).y}, 0);
    EXPECT_EQ(icons, (std::vector<unsigned>{1}));
    EXPECT_FALSE(withIcons->selection.IsPresent());
    withIcons->OnLeftButtonDown({24, RowCentre(*withIcons, 1).y}, 0);
    EXPECT_EQ(withIcons->selection, checked_value<unsigned>(1u));
}

TEST_F(ListBoxTest, DimRowsAfterTheSelectionAndDisabledItemAlpha)
{
    ListBox* list = MakeList(5);
    list->SetDimItemsAfterSelection(true);
    list->SetSelection(2, false);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetItem(i)->GetOpacity(), i > 2 ? 125 : 255) << i;
    list->SetPropertyValue("Disabled Item Alpha", Util::ValueHolder::Of(std::uint32_t{90}));
    EXPECT_EQ(list->GetItem(4)->GetOpacity(), 90);
    EXPECT_EQ(list->GetItem(1)->GetOpacity(), 255);
    EXPECT_EQ(list->GetItem(1)->disabledAlpha, 90);

    list->SetEnabled(false);
    list->AddItem("Disabled");
    EXPECT_FALSE(list->GetItem(5)->IsEnabled());
    EXPECT_EQ(list->GetItem(5)->GetOpacity(), 90);
}

TEST_F(ListBoxTest, SettingsReachEveryRow)
{
    ListBox* list = MakeList(2);
    list->SetPropertyValue("Cell Left Margin", Util::ValueHolder::Of(std::int32_t{9}));
    list->SetPropertyValue("Cell Round Rect Raidus", Util::ValueHolder::Of(std::uint32_t{3}));
    list->SetPropertyValue("Divider Color", Util::ValueHolder::Of(std::uint32_t{0xFF102030}));
    list->SetPropertyValue("Cell Margin", Util::ValueHolder::Of(std::int32_t{2}));
    list->AddItem("Later");
    for (unsigned i = 0; i < 3; ++i) {
        const UI::ListBoxItem* row = list->GetItem(i);
        EXPECT_EQ(row->leftMargin, 9);
        EXPECT_EQ(row->cornerRadius, 3u);
        EXPECT_EQ(row->dividerColor, checked_value<std::uint32_t>(0xFF102030u));
        EXPECT_EQ(row->cellMargin, 2);
    }
    list->SetItemColors(1u, 2u, 3u, 4u, 5u, 6u);
    EXPECT_EQ(list->GetItem(0)->colors.selectedBackground, checked_value<std::uint32_t>(4u));
    EXPECT_EQ(list->GetItem(0)->colors.background, checked_value<std::uint32_t>(5u));
    EXPECT_FALSE(list->GetItem(0)->colors.highlightedText.IsPresent());
    list->AddItem("After");
    EXPECT_EQ(list->GetItem(3)->colors.highlightedText, checked_value<std::uint32_t>(6u));
    list->SetCellHeight(24);
    EXPECT_EQ(list->GetItem(1)->GetRect().top, 24);
    EXPECT_EQ(list->GetItem(1)->GetHeight(), 24);
}

struct ListBoxRenameTest : ListBoxTest
{
    std::vector<UI::InlineTextEditRequest> requests;
    std::vector<std::pair<unsigned, std::string>> renames;

    void AnswerEditor(const String& answer, bool accept = true)
    {
        UI::SetInlineTextEditHook([this, answer, accept](const UI::InlineTextEditRequest& r, String& text) {
            requests.push_back(r);
            text = answer;
            return accept;
        });
    }
    ListBox* MakeRenamingList()
    {
        ListBox* list = MakeList(4);
        list->SetRenameOptions({'/', '\\', ':', '*', '?', '"', '<', '>', '|'});
        Util::ConnectTrackedSlot(
            list->itemRenamed,
            [this, list](unsigned i, const String& old) {
                // The new name is stored before the signal.
                renames.emplace_back(i, old.Bytes() + ">" + list->GetItemText(i).Bytes());
            },
            tracker);
        return list;
    }
};

TEST_F(ListBoxRenameTest, AChangedNameIsStoredThenReportedWithTheOldOne)
{
    ListBox* list = MakeRenamingList();
    list->SetSelection(2, false);
    AnswerEditor("Warm Vinyl");
    list->EditItemText({});
    EXPECT_EQ(renames, (std::vector<std::pair<unsigned, std::string>>{{2, "Row 2>Warm Vinyl"}}));
    EXPECT_EQ(frame.GetFocusWindow(), list);
    ASSERT_EQ(requests.size(), 1u);
    // Centred on the row, in frame coordinates; the row's width; the refused list carried along.
    EXPECT_EQ(requests[0].anchor, (UI::Point{10 + 100, 10 + 36 + 9}));
    EXPECT_EQ(requests[0].width, checked_value<int>(200));
    EXPECT_EQ(requests[0].rejectedCharacters.size(), 9u);

    list->EditItemText(0u);
    EXPECT_EQ(renames.back(), (std::pair<unsigned, std::string>{0, "Row 0>Warm Vinyl"}));
}

TEST_F(ListBoxRenameTest, CancelledOrUnchangedRenamesEmitNothingButFocusTheList)
{
    ListBox* list = MakeRenamingList();
    AnswerEditor("Other", false);
    list->EditItemText(1u);
    EXPECT_EQ(frame.GetFocusWindow(), list);
    AnswerEditor("Row 1");
    list->EditItemText(1u);
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(list->GetItemText(1), String("Row 1"));
    // No index and no selection, or out of range: the editor does not open.
    list->EditItemText({});
    list->EditItemText(4u);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ListBoxRenameTest, NamesWithACharacterAFileNameCannotHoldAreRefusedAndSaySo)
{
    ListBox* list = MakeRenamingList();
    std::vector<std::string> refused;
    Util::ConnectTrackedSlot(
        list->renameRefused, [&](const String& text) { refused.push_back(text.Bytes()); }, tracker);
    const std::vector<std::string> names = {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"};
    for (const std::string& name : names) {
        AnswerEditor(name.c_str());
        list->EditItemText(0u);
        EXPECT_EQ(list->GetItemText(0), String("Row 0")) << name;
    }
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(refused, names) << "each refusal is reported with the name typed";
    AnswerEditor("a.b-c (2)");
    list->EditItemText(0u);
    EXPECT_EQ(list->GetItemText(0), String("a.b-c (2)"));
    AnswerEditor("x/y", false);
    list->EditItemText(0u);
    EXPECT_EQ(refused.size(), names.size()) << "a cancelled edit refuses nothing";
}

// --- Rows ---------------------------------------------------------------------------------------------

TEST_F(ListBoxTest, RowTextCarriesTheSwatchValue)
{
    ListBox* list = MakeList(1);
    UI::ListBoxItem* row = list->GetItem(0);
    struct Case
    {
        checked_value<std::uint32_t> swatch;
        bool showHex;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{}, true, "Row 0"},
        {0xFF00FF00u, true, "Row 0: 0x00FF00"},
        {0x80FF0000u, true, "Row 0: 0xFF0000 (alpha: 0x80)"},
        {0x0A0B0C0Du, true, "Row 0: 0x0B0C0D (alpha: 0x0A)"},
        {0xFF00FF00u, false, "Row 0"},
    };
    for (const Case& c : cases) {
        list->SetItemColor(0, c.swatch, c.showHex);
        EXPECT_EQ(row->GetDisplayText(), String(c.text));
    }
}

TEST_F(ListBoxTest, ALongRowTextBecomesTheToolTip)
{
    ListBox* list = MakeList(1);
    EXPECT_EQ(list->GetItem(0)->GetToolTip(), String(""));
    list->SetItemText(0, "A preset name far too long to fit into the two hundred pixels of the list");
    EXPECT_EQ(list->GetItem(0)->GetToolTip(),
              String("A preset name far too long to fit into the two hundred pixels of the list"));
    list->SetItemText(0, "Short");
    EXPECT_EQ(list->GetItem(0)->GetToolTip(), String(""));
}

TEST_F(ListBoxTest, ARowTakesOneCheckBox)
{
    ListBox* list = MakeList(1);
    auto first = std::make_shared<Controller::BoolParamMemory>(true);
    list->GetItem(0)->AddCheckBox(first);
    UI::CheckBox* box = list->GetItem(0)->GetCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), String("Checkbox"));
    EXPECT_EQ(box->GetRect(), (UI::Rect{4, 17, 2, 15}));
    EXPECT_TRUE(box->IsChecked());
    list->GetItem(0)->AddCheckBox(std::make_shared<Controller::BoolParamMemory>(false));
    EXPECT_EQ(list->GetItem(0)->GetCheckBox(), box);
    EXPECT_TRUE(box->IsChecked());
    // The row keeps the parameter alive for its box, and both go with the row.
    first.reset();
    EXPECT_TRUE(box->IsChecked());
    list->RemoveItem(0);
    EXPECT_EQ(list->GetItemCount(), 0u);
}

TEST_F(ListBoxTest, ARowTakesOneScrubTextWithoutDecimals)
{
    ListBox* list = MakeList(2);
    UI::ListBoxItem* row = list->GetItem(1);
    auto level = std::make_shared<Controller::FloatParamMemory>(40.0f, value_range<float>{0.0f, 100.0f}, "");
    row->AddScrubText(level);
    UI::ScrubText* scrub = row->GetScrubText();
    ASSERT_NE(scrub, nullptr);
    EXPECT_EQ(scrub->GetName(), String("Scrub Text"));
    EXPECT_EQ(scrub->GetParent(), row);
    EXPECT_EQ(scrub->GetRect(), (UI::Rect{4, 28, 2, 15}));
    EXPECT_EQ(scrub->GetNumDecimals(), 0);
    EXPECT_TRUE(scrub->underline);
    row->AddScrubText(std::make_shared<Controller::FloatParamMemory>(1.0f, value_range<float>{0.0f, 1.0f}, ""));
    EXPECT_EQ(row->GetScrubText(), scrub);
    level.reset();
    list->RemoveItem(1);
    EXPECT_EQ(list->GetItemCount(), 1u);
}

// Draws rows in their states over a black screen and checks the pixels a user would see.
TEST_F(ListBoxTest, RowsDrawTheirStates)
{
    ListBox* list = MakeList(0);
    list->SetColor(0xFF202020);
    list->SetPropertyValue("Divider Color", Util::ValueHolder::Of(std::uint32_t{0xFF606060}));
    list->SetPropertyValue("Border Color", Util::ValueHolder::Of(std::uint32_t{0xFFFF8000}));
    list->AddItem("Selected");
    list->AddItem("Highlighted");
    list->AddItem("Plain");
    list->AddItem("Red");
    list->AddItem("Rounded");
    list->AddItem("A row whose text is far too wide for the list, shortened with an ellipsis");
    list->GetItem(5)->textFitMode = 0;
    list->SetItemColor(3, 0x80FF0000u, true);
    list->SetSelection(0, false);
    list->SetItemHighlighted(1, true);
    list->GetItem(4)->cornerRadius = 4;
    list->GetItem(4)->colors.background = 0xFF3050A0u;
    auto bits = std::make_shared<UI::DIBits>(12, 12);
    for (int i = 0; i < 12 * 12; ++i)
        bits->GetPixels()[i] = 0xFF00C0FFu;
    list->InsertItem("Icon right", std::make_shared<UI::Image>(bits), {});
    list->AddItem("Checked")->AddCheckBox(std::make_shared<Controller::BoolParamMemory>(true));
    list->AddItem("Scrubbed")
        ->AddScrubText(std::make_shared<Controller::FloatParamMemory>(42.0f, value_range<float>{0.0f, 100.0f}, ""));

    const UI::DIBits& screen = Render();
    ControlsTest::SavePicture(*host, "ListBoxRows");
    const int x0 = 10, y0 = 10;
    auto at = [&](int x, int y) { return screen.GetPixel(x0 + x, y0 + y); };
    // Border outline, list colour behind the rows.
    EXPECT_EQ(at(0, 100) & 0xFFFFFFu, 0xFF8000u);
    EXPECT_EQ(at(100, 200) & 0xFFFFFFu, 0x202020u);
    // Selected: white at alpha 148 over the list colour; highlighted: grey at 148; plain: no background.
    const unsigned selected = ControlsTest::Red(at(190, 9));
    EXPECT_NEAR(selected, (255 * 148 + 0x20 * 107) / 255, 2);
    EXPECT_NEAR(ControlsTest::Red(at(190, 27)), (0xAF * 148 + 0x20 * 107) / 255, 2);
    EXPECT_EQ(at(190, 45) & 0xFFFFFFu, 0x202020u);
    // Dividers along every row's bottom edge.
    EXPECT_EQ(at(100, 17) & 0xFFFFFFu, 0x606060u);
    EXPECT_EQ(at(100, 35) & 0xFFFFFFu, 0x606060u);
    // Swatch: black outline, the colour inside without its alpha.
    EXPECT_EQ(at(4, 56) & 0xFFFFFFu, 0u);
    EXPECT_EQ(at(8, 62) & 0xFFFFFFu, 0xFF0000u);
    // Rounded background: corner left out, inside filled.
    EXPECT_EQ(at(100, 80) & 0xFFFFFFu, 0x3050A0u);
    // Icon at the right edge: W - iw - left margin.
    EXPECT_EQ(at(200 - 12 - 4 + 5, 18 * 6 + 3 + 5) & 0xFFFFFFu, 0x00C0FFu);
}

} // namespace
