// The Design Aid's "More options..." menu: its items and key texts, which items the selection enables,
// the check marks of the display switches, and picking an item through the native menu.

#include "ui/design/DesignMenu.h"

#include "design/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using UI::DesignMenu::Item;

struct DesignMenuTest : DesignTest::DesignFixture
{
    DesignMenuTest() { EnableDesign(); }

    std::vector<Item> Items() { return UI::DesignMenu::BuildItems(Aid(), design); }

    // Enabled state by item text.
    std::map<std::string, bool> Enabled()
    {
        std::map<std::string, bool> enabled;
        for (const Item& item : Items())
            if (!item.separator)
                enabled[item.text.Bytes()] = item.enabled;
        return enabled;
    }

    // The menu's command number of the item (items and separators count from 1).
    int CommandOf(const std::string& text)
    {
        const std::vector<Item> items = Items();
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.text.Bytes() == text; });
        EXPECT_NE(found, items.end()) << text;
        return static_cast<int>(found - items.begin()) + 1;
    }

    void Pick(const std::string& text)
    {
        textEntry.ScriptMenuChoice(CommandOf(text));
        Aid().ShowMoreOptionsMenu();
    }
};

constexpr const char* kDeselect = "Deselect (ctrl+D)";
constexpr const char* kParent = "Select parent (P)";
constexpr const char* kNext = "Select next sibling (N, tab)";
constexpr const char* kPrevious = "Select previous sibling (shift+N, shift+tab)";
constexpr const char* kChild = "Select child (C)";
constexpr const char* kFrames = "Show selection frames (\\)";
constexpr const char* kNoSelect = "Mark selected windows as no-select (1)";
constexpr const char* kClearNoSelect = "Clear no-select state for all windows. Allows all windows to be selected (2)";
constexpr const char* kDelete = "Delete selected windows and guides (delete)";
constexpr const char* kReparent = "Reparent selected windows (R)";
constexpr const char* kAlignMin = "Align objects to min X or Y (A)";
constexpr const char* kAlignMax = "Align objects to max X or Y (shift+A)";
constexpr const char* kSpace = "Space objects evenly (S)";
constexpr const char* kUndo = "Undo most recent geometry change (ctrl+Z)";
constexpr const char* kRedo = "Redo most recent geometry change (shift+ctrl+Z)";

TEST_F(DesignMenuTest, ThirtyItemsInSevenGroupsWithTheCommandKeyInTheirTexts)
{
    const std::vector<Item> items = Items();
    const auto separators = std::count_if(items.begin(), items.end(), [](const Item& item) { return item.separator; });
    EXPECT_EQ(items.size() - std::size_t(separators), 30u);
    EXPECT_EQ(separators, 7);
    EXPECT_EQ(items.front().text, kDeselect);
    EXPECT_EQ(items.back().text, "Show palette editor (console: 'editpalette')");
    const std::vector<std::string> withPrefix = {kDeselect, kUndo, kRedo,
                                                 "A/B all windows between original and current geometries (ctrl+B)",
                                                 "Reload layout from layout file (ctrl+L)"};
    for (const std::string& text : withPrefix)
        EXPECT_EQ(Enabled().count(text), 1u) << text;
    for (const Item& item : items)
        EXPECT_FALSE(item.text.Find("%1", 0, true)) << "no placeholder left in " << item.text.Bytes();
}

TEST_F(DesignMenuTest, WhatTheSelectionEnables)
{
    UI::Window* parent = MakeWindow("Parent", {10, 109, 10, 109});
    UI::Window* only = MakeWindow("Only", {5, 24, 5, 24}, parent);
    UI::Window* loose = MakeWindow("Loose", {150, 169, 10, 29});

    std::map<std::string, bool> enabled = Enabled();
    for (const char* text : {kDeselect, kParent, kNext, kPrevious, kChild, kNoSelect, kDelete, kReparent, kAlignMin,
                             kAlignMax, kSpace, kUndo, kRedo, kClearNoSelect})
        EXPECT_FALSE(enabled[text]) << "nothing selected: " << text;
    for (const char* text : {kFrames, "Make new window (M)", "Show window tree tool (T)",
                             "A/B selected windows between original and current geometries (B)",
                             "A/B all windows between original and current geometries (ctrl+B)",
                             "Reload layout from layout file (ctrl+L)", "Find window by name (F)"})
        EXPECT_TRUE(enabled[text]) << "nothing selected: " << text;

    design.SetSelection({only});
    enabled = Enabled();
    EXPECT_TRUE(enabled[kParent]);
    EXPECT_FALSE(enabled[kNext]) << "the only child of its parent";
    EXPECT_FALSE(enabled[kPrevious]);
    EXPECT_FALSE(enabled[kChild]);
    EXPECT_FALSE(enabled[kReparent]) << "not made by a layout's NewChild or the factory";
    EXPECT_FALSE(enabled[kAlignMin]);

    only->SetCreatedByFactory(true);
    design.SetSelection({only});
    EXPECT_TRUE(Enabled()[kReparent]);

    design.SetSelection({parent, loose});
    enabled = Enabled();
    EXPECT_TRUE(enabled[kAlignMin]);
    EXPECT_TRUE(enabled[kAlignMax]);
    EXPECT_TRUE(enabled[kSpace]);
    EXPECT_TRUE(enabled[kChild]);
    EXPECT_FALSE(enabled[kParent]) << "a top-level primary selection";

    design.ClearSelection();
    host->Mouse(UI::Frame::kMouseMove, {200, 200});
    host->Mouse(UI::Frame::kLeftDoubleClick, {200, 200});
    ASSERT_EQ(design.GetSelectedGuidePositions(0).size(), 1u);
    enabled = Enabled();
    EXPECT_TRUE(enabled[kDeselect]) << "a selected guide";
    EXPECT_TRUE(enabled[kDelete]);
    EXPECT_FALSE(enabled[kNoSelect]);
}

TEST_F(DesignMenuTest, PickingAnItemRunsItsCommandOnTheLiveDesigner)
{
    UI::Window* a = MakeWindow("A", {10, 29, 10, 29});
    UI::Window* b = MakeWindow("B", {40, 59, 10, 29});
    design.SetSelection({a, b});
    Pick(kAlignMin);
    EXPECT_TRUE(design.IsPromptPending());
    EXPECT_EQ(design.GetPromptKind(), UI::Design::kPromptAlignMinimum);
    EXPECT_EQ(Info(), "Align to minimum (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight, (V)ertical center, or "
                      "horizontal (C)enter?");
    Press('L');
    EXPECT_EQ(b->GetRect().left, 10);

    design.ToggleSelectionFrames();
    const auto framesItem = [this] {
        for (const Item& item : Items())
            if (item.text == kFrames)
                return item;
        return Item();
    };
    EXPECT_FALSE(framesItem().checked);
    Pick(kFrames);
    EXPECT_TRUE(design.AreSelectionFramesShown());
    EXPECT_TRUE(framesItem().checked);

    const int menusBefore = textEntry.GetMenuCount();
    textEntry.ScriptMenuChoice(0);
    Aid().ShowMoreOptionsMenu();
    EXPECT_EQ(textEntry.GetMenuCount(), menusBefore + 1);
    EXPECT_EQ(design.GetSelection().size(), 2u) << "dismissed: nothing runs";
}

TEST_F(DesignMenuTest, NoMenuWithoutALiveDesignFrame)
{
    Aid().SetDesignFrame(nullptr);
    const int menusBefore = textEntry.GetMenuCount();
    Aid().ShowMoreOptionsMenu();
    EXPECT_EQ(textEntry.GetMenuCount(), menusBefore);
}

} // namespace
