#include "TreeListTestSupport.h"

#include "ui/controls/TreeList.h"
#include "ui/controls/TreeListItem.h"
#include "ui/draw/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGrey = 0xFF888888;

struct TreeListItemTest : ControlsTest::TreeListFixture
{
    const UI::Font& DefaultFont() const { return *canvas.GetFont(std::nullopt, false); }
    int Width(const char* text) const { return DefaultFont().GetStringWidth(String(text)); }

    // Whether any pixel of the rectangle differs from the paper.
    bool Inked(const UI::Rect& r) const
    {
        for (int y = r.top; y <= r.bottom; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                if (At(x, y) != kWhite)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(TreeListItemTest, APressInTheExpanderOfAParentExpandsElseTheRowIsClicked)
{
    Add("Parent");
    Add("Child", "Parent");
    const unsigned leaf = Add("Leaf");
    UI::TreeListItem* parentRow = tree->FindItem(1);
    UI::TreeListItem* leafRow = tree->FindItem(leaf);
    EXPECT_EQ(parentRow->GetExpanderRect(), (UI::Rect{12, 20, 5, 13}));

    struct Case
    {
        UI::TreeListItem* row;
        UI::Point at;
        bool expander;
    };
    const std::vector<Case> cases{
        {parentRow, {16, 9}, true},  {parentRow, {12, 5}, true},   {parentRow, {20, 13}, true},
        {parentRow, {21, 9}, false}, {parentRow, {16, 14}, false}, {leafRow, {16, 9}, false},
    };
    Trackable tracker;
    int rowClicks = 0, expanderClicks = 0;
    for (UI::TreeListItem* row : {parentRow, leafRow}) {
        Util::ConnectTrackedSlot(
            row->rowClicked, [&rowClicks] { ++rowClicks; }, tracker);
        Util::ConnectTrackedSlot(
            row->expanderClicked, [&expanderClicks] { ++expanderClicks; }, tracker);
    }
    for (const Case& c : cases) {
        rowClicks = expanderClicks = 0;
        EXPECT_TRUE(c.row->OnLeftButtonDown(c.at, UI::ModifierFlags::kLeftButton));
        EXPECT_EQ(expanderClicks, c.expander ? 1 : 0) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rowClicks, c.expander ? 0 : 1) << c.at.x << "," << c.at.y;
    }
}

TEST_F(TreeListItemTest, ARowWhoseNodeIsGoneKeepsItsFallbackExpanderAndDrawsNothing)
{
    auto node = std::make_shared<UI::TreeNode>(String("Gone"), nullptr, 1, 7, nullptr, nullptr);
    auto* row = new UI::TreeListItem(&frame, nullptr, "Orphan", node);
    node.reset();
    EXPECT_EQ(row->GetNode(), nullptr);
    EXPECT_EQ(row->GetExpanderRect(), (UI::Rect{5, 13, 0, 8}));
    int rowClicks = 0;
    Trackable tracker;
    Util::ConnectTrackedSlot(
        row->rowClicked, [&rowClicks] { ++rowClicks; }, tracker);
    EXPECT_TRUE(row->OnLeftButtonDown({8, 4}, 0));
    EXPECT_EQ(rowClicks, 1);
    row->MoveTo(0, 100);
    Render();
    EXPECT_FALSE(Inked({1, 599, 100, 117}));
}

TEST_F(TreeListItemTest, ExpanderBoxesShowLeavesPlusAndMinus)
{
    Add("Leaf");
    const unsigned closed = Add("Closed");
    Add("Inside", "Closed");
    const unsigned open = Add("Open");
    Add("Shown", "Open");
    tree->GetRoot()->children[2]->collapsed = false;
    tree->Rebuild();
    Render();

    // The leaf at depth 1: a grey 5 x 5 box with a white inside, nothing around it.
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(At(14 + i, 7), kGrey);
        EXPECT_EQ(At(14 + i, 11), kGrey);
        EXPECT_EQ(At(14, 7 + i), kGrey);
        EXPECT_EQ(At(18, 7 + i), kGrey);
    }
    EXPECT_FALSE(Inked({15, 17, 8, 10}));
    EXPECT_FALSE(Inked({12, 20, 5, 6}));

    // The collapsed parent one row down: a black 9 x 9 box with a plus.
    const int y0 = tree->FindItem(closed)->GetAbsolutePosition().y;
    ASSERT_EQ(y0, 18);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(At(12 + i, y0 + 5), kBlack);
        EXPECT_EQ(At(12 + i, y0 + 13), kBlack);
        EXPECT_EQ(At(12, y0 + 5 + i), kBlack);
        EXPECT_EQ(At(20, y0 + 5 + i), kBlack);
    }
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(At(14 + i, y0 + 9), kBlack) << "plus, across";
        EXPECT_EQ(At(16, y0 + 7 + i), kBlack) << "plus, down";
    }
    EXPECT_EQ(At(13, y0 + 9), kWhite);
    EXPECT_EQ(At(15, y0 + 8), kWhite);

    // The expanded parent: a minus only.
    const int y1 = tree->FindItem(open)->GetAbsolutePosition().y;
    EXPECT_EQ(At(16, y1 + 9), kBlack);
    EXPECT_EQ(At(16, y1 + 7), kWhite);
    EXPECT_EQ(At(16, y1 + 11), kWhite);
}

TEST_F(TreeListItemTest, SelectionTintsTheWholeRowAndTheTextIsDrawnAfterTheIndent)
{
    Add("Plain");
    const unsigned picked = Add("Picked");
    tree->SetSelectedIds({picked});
    Render();
    const unsigned tint = ControlsTest::Red(At(300, 18 + 9));
    EXPECT_NEAR(tint, 255 - (255 - 0x88) * 136 / 255, 2);
    EXPECT_EQ(ControlsTest::Red(At(300, 18 + 9)), ControlsTest::Blue(At(300, 18 + 9)));
    EXPECT_EQ(At(300, 9), kWhite);

    // Black text from x = 26 on, nothing between the expander and the text.
    EXPECT_TRUE(Inked({26, 26 + Width("Plain"), 2, 16}));
    EXPECT_FALSE(Inked({21, 25, 1, 17}));
    EXPECT_FALSE(Inked({27 + Width("Plain"), 300, 1, 17}));
}

TEST_F(TreeListItemTest, TheFilterMatchLiesUnderTheMatchedLettersOnly)
{
    Add("Other");
    const unsigned id = Add("xAbc");
    tree->SetFilterText("ab");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"xAbc"}));
    Render();

    const int y = tree->FindItem(id)->GetAbsolutePosition().y + 1;
    const int left = 26 + Width("xA") - Width("A") - 1;
    const int right = left + 1 + Width("Ab");
    const std::uint32_t yellow = At(left, y);
    EXPECT_EQ(ControlsTest::Red(yellow), 255u);
    EXPECT_NEAR(ControlsTest::Blue(yellow), 255 - 255 * 136 / 255, 2);
    EXPECT_EQ(At(right, y), yellow);
    EXPECT_EQ(At(left - 1, y), kWhite);
    EXPECT_EQ(At(right + 1, y), kWhite);
    EXPECT_LT(left, 26 + Width("x")) << "the match starts at the second letter";
}

TEST_F(TreeListItemTest, TheTextImageIsRebuiltOnlyWhenItsKeysChange)
{
    const unsigned id = Add("Cached");
    UI::TreeListItem* row = tree->FindItem(id);
    Render();
    const std::shared_ptr<UI::DIBits> first = row->GetTextImage();
    ASSERT_TRUE(first);
    Render();
    EXPECT_EQ(row->GetTextImage(), first);

    row->SetColor(0xFFFF0000);
    Render();
    EXPECT_NE(row->GetTextImage(), first);
    bool red = false;
    for (int x = 26; x < 26 + Width("Cached"); ++x) {
        for (int y = 2; y < 16; ++y)
            red = red || (ControlsTest::Red(At(x, y)) > 200 && ControlsTest::Green(At(x, y)) < 100);
    }
    EXPECT_TRUE(red);

    const std::shared_ptr<UI::DIBits> second = row->GetTextImage();
    row->GetNode()->text = "Renamed";
    Render();
    EXPECT_NE(row->GetTextImage(), second);
}

TEST_F(TreeListItemTest, TheLayoutKeyFollowsTheTextAndThePropertyTextIsRightAligned)
{
    const unsigned id = Add("Keyed");
    Win("Keyed")->SetLayoutKey("KeyText");
    Win("Keyed")->AddStringProperty("Kind", "String", "knob");
    tree->SetPropertyName("Kind");
    Render();

    const int key = 26 + Width("Keyed") + 20;
    EXPECT_FALSE(Inked({27 + Width("Keyed"), key - 1, 1, 17}));
    EXPECT_TRUE(Inked({key, key + Width("KeyText"), 2, 16}));
    const int propertyRight = 600 - 1 - 26;
    const int propertyLeft = propertyRight - Width("knob");
    EXPECT_TRUE(Inked({propertyLeft, propertyRight, 2, 16}));
    EXPECT_FALSE(Inked({key + Width("KeyText") + 1, propertyLeft - 1, 1, 17}));
    EXPECT_FALSE(Inked({propertyRight + 1, 630, 1, 17}));
    (void)id;
}

TEST_F(TreeListItemTest, DottedLinesJoinEachParentToItsDirectChildren)
{
    // P, its children C1 and C2, and G below C2.
    Add("P");
    Add("C1", "P");
    Add("C2", "P");
    Add("G", "C2");
    for (const auto& node : tree->CollectAllNodes())
        node->collapsed = false;
    tree->Rebuild();
    Render();

    // P's children at y = 27 and 45, from x = 16 to 32, every second pixel (up to C1's expander at 28).
    for (int x = 16; x <= 26; ++x) {
        EXPECT_EQ(At(x, 27), x % 2 == 0 ? kBlack : kWhite) << x;
        EXPECT_EQ(At(x, 45), x % 2 == 0 ? kBlack : kWhite) << x;
    }
    // The vertical line from P's centre (below P's box) to C2's centre.
    for (int y = 15; y <= 45; ++y) {
        EXPECT_EQ(At(16, y), y % 2 == 1 ? kBlack : kWhite) << y;
    }
    EXPECT_EQ(At(16, 47), kWhite);
    // G hangs from C2 (depth 2) at y = 63, x = 32 to 48; nothing at depth 1 there.
    for (int x = 34; x <= 44; ++x)
        EXPECT_EQ(At(x, 63), x % 2 == 0 ? kBlack : kWhite) << x;
    for (int y = 51; y <= 61; y += 2)
        EXPECT_EQ(At(32, y), kBlack) << y << " (below C2's box)";
    EXPECT_FALSE(Inked({14, 24, 54, 71}));

    SavePictureOf("tree-list-lines");
}

TEST_F(TreeListItemTest, ASingleRowDrawsNoLines)
{
    Add("Alone");
    Add("Hidden", "Alone");
    Render();
    EXPECT_FALSE(Inked({21, 25, 1, 17}));
    EXPECT_FALSE(Inked({1, 40, 18, 40}));
}

TEST_F(TreeListItemTest, ANestedTreeLooksAsDrawn)
{
    Add("Editor");
    Add("Main Panel", "Editor");
    Add("Strength Slider", "Main Panel");
    Add("Skew Slider", "Main Panel");
    Add("Quality Combo", "Main Panel");
    Add("Footer", "Editor");
    Add("Bypass Button", "Footer");
    Add("About Box", "Editor");
    Add("Tool Tip");
    Add("Dialogs");
    Add("Presets", "Dialogs");
    for (unsigned id : {1u, 2u})
        Node(id).collapsed = false;
    Win("Main Panel")->SetLayoutKey("MainPanel");
    tree->SetSelectedIds({4});
    tree->Rebuild();
    Render();
    SavePictureOf("tree-list");
    ExpectScreenMatchesGolden("tree-list");

    tree->SetFilterText("slider");
    Render();
    SavePictureOf("tree-list-filtered");
}

} // namespace
