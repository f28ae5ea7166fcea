#include "TreeListTestSupport.h"

#include "ui/controls/ScrollView.h"
#include "ui/controls/TreeList.h"
#include "ui/controls/TreeListItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Ids = std::vector<unsigned>;

struct TreeListTest : ControlsTest::TreeListFixture
{
    Trackable tracker;
    std::vector<Ids> reported;

    TreeListTest()
    {
        Util::ConnectTrackedSlot(
            tree->selectionChanged, [this](const std::vector<unsigned>& ids) { reported.push_back(ids); }, tracker);
    }

    void ExpandAll()
    {
        for (const auto& node : tree->CollectAllNodes())
            node->collapsed = false;
        tree->Rebuild();
    }

    Ids Selected() const
    {
        Ids ids;
        for (const auto& node : tree->CollectAllNodes()) {
            if (node->selected)
                ids.push_back(node->id);
        }
        return ids;
    }
};

TEST_F(TreeListTest, AddingNumbersNodesNamesRowsAndNestsThemCollapsed)
{
    const unsigned a = Add("A");
    const unsigned a1 = Add("A1", "A");
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(a1, 2u);
    EXPECT_EQ(Node(a1).depth, 2u);
    EXPECT_EQ(Node(a1).parent, &Node(a));
    EXPECT_TRUE(Node(a).collapsed);
    EXPECT_FALSE(Node(a).selected);
    EXPECT_FALSE(tree->GetRoot()->collapsed);
    EXPECT_EQ(tree->FindItem(a1)->GetName(), String("Tree List Item 'A1' (ID 2)"));
    EXPECT_EQ(tree->FindItem(a1)->GetRect(), (UI::Rect{0, 599, 0, 17}));
    EXPECT_EQ(tree->GetScrollView()->GetName(), String("Scroll View"));
    EXPECT_EQ(tree->GetLineOverlay()->GetName(), String("Line Overlay"));
    EXPECT_EQ(Shown(), (Texts{"A"})) << "A1 waits below its collapsed parent";
    EXPECT_FALSE(tree->FindItem(a1)->IsVisible());

    // A parent window no node stands for: nothing is made and no id is spent.
    EXPECT_FALSE(tree->AddItem("X", true, Win("Never added"), Win("X")));
    EXPECT_EQ(tree->FindItem(3), nullptr);
    EXPECT_EQ(Add("B"), 3u);

    // A text with a placeholder of its own keeps it in the row name.
    const unsigned odd = Add("50%2");
    EXPECT_EQ(tree->FindItem(odd)->GetName(), String("Tree List Item '50%2' (ID 4)"));
}

TEST_F(TreeListTest, TheLastNodeAddedForAWindowIsTheParentOfItsLaterChildren)
{
    Add("A");
    const unsigned b = Add("B");
    const checked_value<unsigned> again = tree->AddItem("A again", true, Win("B"), Win("A"));
    ASSERT_TRUE(again);
    const unsigned child = Add("Child", "A");
    EXPECT_EQ(Node(child).parent, &Node(*again));
    EXPECT_EQ(Node(child).depth, 3u);
    EXPECT_EQ(Node(*again).parent, &Node(b));
}

TEST_F(TreeListTest, TheTextFilterIsTrimmedLowerCaseAndShowsWhatAMatchLeadsTo)
{
    const unsigned panel = Add("Panel");
    Add("Big SLIDER", "Panel");
    Add("Knob", "Panel");
    Add("Slider group");
    Add("Label", "Slider group");
    Add("Other");
    ExpandAll();

    tree->SetFilterText("  Slider ");
    EXPECT_EQ(tree->GetFilterText(), String("slider"));
    EXPECT_EQ(Shown(), (Texts{"Panel", "Big SLIDER", "Slider group", "Label"}))
        << "a matching parent shows its children, matching or not";

    Node(panel).collapsed = true;
    tree->Rebuild();
    EXPECT_EQ(Shown(), (Texts{"Panel", "Slider group", "Label"})) << "a match below a collapsed node stays hidden";

    tree->SetFilterText("");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Slider group", "Label", "Other"}));
    tree->SetFilterText("nothing like it");
    EXPECT_EQ(Shown(), Texts{});
}

TEST_F(TreeListTest, APropertySearchOpensWhatItPassesAndMatchesValuesExactly)
{
    const unsigned panel = Add("Panel");
    const unsigned knob = Add("Knob", "Panel");
    const unsigned slider = Add("Slider", "Panel");
    const unsigned other = Add("Other");
    Win("Knob")->AddStringProperty("Kind", "String", "knob");
    Win("Slider")->AddStringProperty("Kind", "String", "Slider");
    Win("Other")->AddStringProperty("Kind", "No Such Type", "x");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Other"}));

    tree->SetPropertyName("Kind");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Knob", "Slider", "Other"}));
    EXPECT_FALSE(Node(panel).collapsed) << "the search expands the nodes it passes";
    EXPECT_EQ(Node(knob).GetPropertyText(), checked_value<String>(String("knob")));
    EXPECT_EQ(Node(other).GetPropertyText(), checked_value<String>(String("--"))) << "a type without a text form";
    EXPECT_FALSE(Node(panel).GetPropertyText());

    tree->SetSearch(true, "knob");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Knob"}));
    tree->SetSearch(true, "slider");
    EXPECT_EQ(Shown(), Texts{}) << "values compare case-sensitively";
    tree->SetSearch(false, "slider");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Knob", "Slider", "Other"}));

    tree->SetPropertyName("");
    EXPECT_EQ(Shown(), (Texts{"Panel", "Knob", "Slider", "Other"})) << "the opened nodes stay open";
    (void)slider;
}

TEST_F(TreeListTest, SelectedOnlyShowsTheSelectionWithItsAncestorsAndDescendants)
{
    Add("A");
    const unsigned b = Add("B", "A");
    Add("C", "B");
    Add("D", "A");
    Add("E");
    ExpandAll();

    tree->SetShowSelectedOnly(true);
    tree->SetSelectedIds({b});
    EXPECT_EQ(Shown(), (Texts{"A", "B", "C"}));
    tree->SetSelectedIds({});
    EXPECT_EQ(Shown(), Texts{});
    EXPECT_TRUE(reported.empty()) << "setting the selection from code reports nothing";
}

TEST_F(TreeListTest, ClicksSelectAndReportEveryChosenId)
{
    const unsigned x = Add("X");
    const unsigned y = Add("Y");
    const unsigned z = Add("Z");
    const unsigned hidden = Add("Hidden", "Z");
    tree->SetSelectedIds({hidden});

    Click(x);
    Click(y);
    Click(z, true);
    Click(y, true);
    Click(x, false, true);
    Click(x, true);
    const std::vector<Ids> expected{{x}, {y}, {y, z}, {z}, {x, z}, {z}};
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(tree->FindItem(z)->GetNode()->selected);
    EXPECT_FALSE(Node(hidden).selected) << "a plain click deselects hidden nodes too";
}

TEST_F(TreeListTest, SelectNextAndPreviousMoveOverTheShownRows)
{
    struct Case
    {
        const char* what;
        Ids selected; // 1-based row numbers
        bool next;
        Ids expectedSelected;
        Ids expectedReport;
    };
    const std::vector<Case> cases{
        {"the third moves down", {3}, true, {4}, {4}},
        {"the third moves up", {3}, false, {2}, {2}},
        {"the last stays", {5}, true, {5}, {5}},
        {"the first stays", {1}, false, {1}, {1}},
        {"nothing selected, down", {}, true, {1}, {1}},
        {"nothing selected, up", {}, false, {5}, {5}},
        {"two collapse below the lower", {2, 4}, true, {5}, {5}},
        {"two collapse above the upper", {2, 4}, false, {1}, {1}},
        {"two at the bottom edge stay", {4, 5}, true, {4, 5}, {4}},
    };
    for (const std::string name : {"R1", "R2", "R3", "R4", "R5"})
        Add(name);
    for (const Case& c : cases) {
        reported.clear();
        tree->SetSelectedIds(c.selected);
        if (c.next)
            tree->SelectNext();
        else
            tree->SelectPrevious();
        EXPECT_EQ(Selected(), c.expectedSelected) << c.what;
        EXPECT_EQ(reported, std::vector<Ids>{c.expectedReport}) << c.what;
    }

    tree->Clear();
    reported.clear();
    tree->SelectNext();
    EXPECT_TRUE(reported.empty()) << "no rows, no signal";
}

TEST_F(TreeListTest, ExpandingTheSelectionLeavesOtherNodesAlone)
{
    const unsigned a = Add("A");
    Add("A1", "A");
    const unsigned b = Add("B");
    Add("B1", "B");
    const unsigned c = Add("C");
    Add("C1", "C");
    Node(c).collapsed = false;
    tree->SetSelectedIds({a});

    tree->SetSelectedExpanded(true);
    EXPECT_FALSE(Node(a).collapsed);
    EXPECT_TRUE(Node(b).collapsed);
    EXPECT_FALSE(Node(c).collapsed);
    EXPECT_EQ(Shown(), (Texts{"A", "A1", "B", "C", "C1"}));
    tree->SetSelectedIds({a, c});
    tree->SetSelectedExpanded(false);
    EXPECT_EQ(Shown(), (Texts{"A", "B", "C"}));
}

TEST_F(TreeListTest, ShowingTheSelectionOpensItsAncestorsAndScrollsToIt)
{
    for (int i = 0; i < 14; ++i)
        Add("Top " + std::to_string(i));
    Add("Outer", "Top 13");
    Add("Inner", "Outer");
    const unsigned deep = Add("Deep", "Inner");
    tree->SetSelectedIds({deep});
    ASSERT_EQ(Shown().size(), 14u);

    tree->ShowSelectedNodes();
    EXPECT_EQ(Shown().size(), 17u);
    EXPECT_EQ(ContentY(deep), 16 * 18);
    const int top = ContentY(deep) - tree->GetScrollView()->GetScrollPosition().y;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 18, kHeight);
    EXPECT_TRUE(tree->FindItem(deep)->IsVisible());
}

TEST_F(TreeListTest, ChoosingAPropertyScrollsTheSelectionIntoView)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "Node " + std::to_string(i);
        ids.push_back(Add(name, "", false));
        Win(name)->AddStringProperty("Kind", "String", "any");
    }
    EXPECT_EQ(Shown(), Texts{}) << "added without rebuilding";
    tree->Rebuild();
    ASSERT_EQ(Shown().size(), 20u);
    tree->SetSelectedIds({ids[18]});
    EXPECT_EQ(tree->GetScrollView()->GetScrollPosition().y, 0);

    tree->SetPropertyName("Kind");
    const int top = ContentY(ids[18]) - tree->GetScrollView()->GetScrollPosition().y;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 18, kHeight);
    tree->GetScrollView()->ScrollTo(0, 0);
    tree->SetPropertyName("Kind");
    EXPECT_EQ(tree->GetScrollView()->GetScrollPosition().y, 0) << "an unchanged name does nothing";
}

TEST_F(TreeListTest, RemovingMovesTheRowsBelowUpAndDropsDescendantsAndTheirWindows)
{
    const unsigned a = Add("A");
    const unsigned b = Add("B");
    const unsigned b1 = Add("B1", "B");
    const unsigned b2 = Add("B2", "B");
    const unsigned c = Add("C");
    const unsigned d = Add("D");
    const checked_value<unsigned> loose = tree->AddItem("Loose", true, Win("C"), nullptr);
    ASSERT_TRUE(loose);
    ExpandAll();
    ASSERT_EQ(Shown(), (Texts{"A", "B", "B1", "B2", "C", "Loose", "D"}));
    const UI::Size contentSize = tree->GetScrollView()->GetContentSize();
    const std::uint32_t children = tree->GetScrollView()->GetChildCount();
    tree->SetSelectedIds({b1});

    tree->RemoveItem(b1);
    EXPECT_EQ(tree->FindItem(b1), nullptr);
    EXPECT_EQ(ContentY(b2), 2 * 18);
    EXPECT_EQ(ContentY(c), 3 * 18);
    EXPECT_EQ(ContentY(d), 5 * 18);
    EXPECT_EQ(Shown(), (Texts{"A", "B", "B2", "C", "Loose", "D"}));
    EXPECT_TRUE(reported.empty()) << "removing a selected node reports nothing";

    tree->RemoveItem(b);
    EXPECT_EQ(tree->FindItem(b), nullptr);
    EXPECT_EQ(tree->FindItem(b2), nullptr);
    EXPECT_EQ(ContentY(a), 0);
    EXPECT_EQ(ContentY(c), 1 * 18);
    EXPECT_EQ(ContentY(d), 3 * 18);
    EXPECT_EQ(tree->GetScrollView()->GetChildCount(), children - 3);
    EXPECT_EQ(tree->GetScrollView()->GetContentSize(), contentSize) << "the content keeps its size until a rebuild";

    // A child standing for no window goes with its parent instead of keeping a row without a node.
    tree->RemoveItem(c);
    EXPECT_EQ(tree->FindItem(*loose), nullptr);
    EXPECT_EQ(ContentY(d), 1 * 18);
    tree->RemoveItem(999);
    EXPECT_EQ(Shown(), (Texts{"A", "D"}));

    // The removed nodes' windows no longer name a parent, until they are added again.
    EXPECT_FALSE(tree->AddItem("Orphan", true, Win("B"), nullptr));
    EXPECT_FALSE(tree->AddItem("Orphan", true, Win("B2"), nullptr));
    EXPECT_TRUE(tree->AddItem("Fine", true, Win("A"), nullptr));
    Add("B");
    EXPECT_TRUE(tree->AddItem("Back", true, Win("B"), nullptr));
}

TEST_F(TreeListTest, RemovingAnOlderNodeOfAWindowKeepsTheNewerOneAsParent)
{
    const unsigned first = Add("W");
    const checked_value<unsigned> second = tree->AddItem("W again", true, nullptr, Win("W"));
    ASSERT_TRUE(second);
    tree->RemoveItem(first);
    const checked_value<unsigned> child = tree->AddItem("Child", true, Win("W"), nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(Node(*child).parent, &Node(*second));
}

TEST_F(TreeListTest, ClearRemovesEveryRowButIdsGoOn)
{
    Add("A");
    Add("A1", "A");
    Add("B");
    ExpandAll();
    const std::uint32_t children = tree->GetScrollView()->GetChildCount();

    tree->Clear();
    for (unsigned id = 1; id <= 3; ++id)
        EXPECT_EQ(tree->FindItem(id), nullptr);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(tree->GetRoot()->children.empty());
    EXPECT_EQ(tree->GetScrollView()->GetChildCount(), children - 3);
    EXPECT_FALSE(tree->AddItem("Orphan", true, Win("A"), nullptr)) << "the cleared windows name no parent";
    EXPECT_EQ(Add("N"), 4u);
    EXPECT_EQ(Shown(), (Texts{"N"}));
}

TEST_F(TreeListTest, TheExpanderOpensAndClosesAndALeafRowSelects)
{
    const unsigned a = Add("A");
    Add("A1", "A");
    const unsigned b = Add("B");
    const auto press = [this](unsigned id) {
        const UI::Point at = tree->FindItem(id)->GetAbsolutePosition() + UI::Point{16, 9};
        host->Mouse(UI::Frame::kLeftDown, at, UI::ModifierFlags::kLeftButton);
        host->Mouse(UI::Frame::kLeftUp, at);
    };

    press(a);
    EXPECT_EQ(Shown(), (Texts{"A", "A1", "B"}));
    press(a);
    EXPECT_EQ(Shown(), (Texts{"A", "B"}));
    EXPECT_TRUE(reported.empty()) << "the expander does not select";
    press(b);
    EXPECT_EQ(reported, std::vector<Ids>{{b}});
}

TEST_F(TreeListTest, TheScrollViewFillsTheList)
{
    tree->SetRect(10, 20, 150, 90);
    EXPECT_EQ(tree->GetScrollView()->GetRect(), (UI::Rect{0, 149, 0, 89}));
    EXPECT_EQ(tree->GetScrollView()->GetBorderColor(), checked_value<unsigned>(0xFF000000u));
}

TEST_F(TreeListTest, DestroyingTheListTakesItsRowsAlong)
{
    Add("A");
    Add("A1", "A");
    ExpandAll();
    tree->SetSelectedIds({2});
    delete tree;
    tree = nullptr;
    Render();
}

} // namespace
