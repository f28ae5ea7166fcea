// The window tree over the designer: rows in pre-order with the state colours, selection both ways,
// removal of a branch, the lineage mode that persists, and the empty tree without a design frame.

#include "DesignTestSupport.h"

#include "plugincore/controller/BoolParamConfigFile.h"
#include "ui/controls/Legend.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/TreeList.h"
#include "ui/controls/TreeListItem.h"
#include "ui/design/WindowTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::WindowTree;

struct WindowTreeTest : DesignTest::DesignFixture
{
    UI::Window* panel = nullptr;
    UI::Window* knob = nullptr;
    UI::Window* meter = nullptr;
    UI::Window* footer = nullptr;
    std::unique_ptr<UI::HeadlessHostWindow> toolHost;
    WindowTree* tree = nullptr;

    WindowTreeTest()
    {
        panel = MakeWindow("Panel", {10, 209, 10, 109});
        knob = MakeWindow("Knob", {5, 24, 5, 24}, panel);
        meter = MakeWindow("Meter", {30, 59, 5, 24}, panel);
        footer = MakeWindow("Footer", {10, 209, 120, 139});
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
        EnableDesign();
        // Made after design mode is on, as the Design Aid makes it: the designed frame stays the fixture's.
        toolHost = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{650, 400});
        tree = new WindowTree(&toolHost->GetFrame(), Aid());
    }

    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (const auto& node : tree->GetTreeList()->CollectAllNodes())
            labels.push_back(node->text.Bytes());
        return labels;
    }
    std::vector<UI::Window*> SelectedRows()
    {
        std::vector<UI::Window*> windows;
        for (const auto& node : tree->GetTreeList()->CollectAllNodes())
            if (node->selected)
                windows.push_back(tree->GetWindowOf(node->id));
        return windows;
    }
};

TEST(WindowTreeColours, TheFirstMatchingStateDecides)
{
    DesignTest::PrivateSettings settings;
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, UI::Size{100, 100});
    struct Case
    {
        const char* label;
        bool layout, hidden, disabled, dynamic;
        checked_value<std::uint32_t> colour;
    };
    const Case cases[] = {
        {"layout over hidden", true, true, false, false, WindowTree::kLayoutColor},
        {"hidden over disabled", false, true, true, false, WindowTree::kHiddenColor},
        {"disabled over dynamic", false, false, true, true, WindowTree::kDisabledColor},
        {"dynamic", false, false, false, true, WindowTree::kDynamicColor},
        {"plain", false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        UI::Window window(&host.GetFrame(), nullptr, String(c.label));
        if (c.layout)
            window.SetLayoutKey("Some/Layout");
        if (c.hidden)
            window.Hide();
        if (c.disabled)
            window.SetEnabled(false);
        window.SetCreatedByFactory(c.dynamic);
        EXPECT_EQ(WindowTree::RowColorOf(window), c.colour) << c.label;
    }
}

TEST_F(WindowTreeTest, RowsFollowTheHierarchyInPreOrder)
{
    const std::vector<std::string> labels = Labels();
    const auto at = [&labels](const char* name) {
        return std::find(labels.begin(), labels.end(), name) - labels.begin();
    };
    ASSERT_LT(at("Meter"), static_cast<std::ptrdiff_t>(labels.size()));
    EXPECT_EQ(at("Knob"), at("Panel") + 1);
    EXPECT_EQ(at("Meter"), at("Panel") + 2);
    EXPECT_LT(at("Panel"), at("Footer"));
    EXPECT_EQ(tree->GetWindowOf(*tree->GetRowOf(meter)), meter);
    EXPECT_EQ(tree->GetLegend()->GetItemCount(), 4u);
    EXPECT_EQ(toolHost->GetFrame().GetRootWindow(), tree);
    design.SetSelection({meter});
    toolHost->GetFrame().InvalidateRect({0, 649, 0, 399}, true);
    toolHost->DispatchUpdate();
    toolHost->SaveScreenPNG(DesignTest::PicturePath("window-tree").string().c_str());
}

TEST_F(WindowTreeTest, SelectionGoesBothWays)
{
    design.SetSelection({knob, footer});
    EXPECT_EQ(SelectedRows(), (std::vector<UI::Window*>{knob, footer}));

    tree->GetTreeList()->selectionChanged({*tree->GetRowOf(meter), *tree->GetRowOf(panel)});
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{meter, panel}));
    EXPECT_EQ(SelectedRows(), (std::vector<UI::Window*>{panel, meter})) << "rows in pre-order";
}

TEST_F(WindowTreeTest, ARemovedWindowTakesItsBranchOfRows)
{
    const std::size_t before = tree->GetRowCount();
    const unsigned int knobRow = *tree->GetRowOf(knob);
    Aid().WindowRemoved()(panel);
    EXPECT_FALSE(tree->GetRowOf(panel).IsPresent());
    EXPECT_EQ(tree->GetTreeList()->FindItem(knobRow), nullptr) << "the children's rows go with it";
    EXPECT_EQ(tree->GetRowCount(), before - 1) << "children leave the maps when their own removal is reported";
    Aid().WindowRemoved()(knob);
    Aid().WindowRemoved()(meter);
    EXPECT_EQ(tree->GetRowCount(), before - 3);
}

TEST_F(WindowTreeTest, LineageModeClearsTheSearchAndPersists)
{
    tree->GetSearchEdit()->SetText("kn");
    tree->GetSearchEdit()->edited();
    EXPECT_EQ(tree->GetTreeList()->GetFilterText(), String("kn"));
    tree->GetLineageParam()->SetValue(true);
    EXPECT_FALSE(tree->GetSearchEdit()->IsEnabled());
    EXPECT_EQ(tree->GetSearchEdit()->GetText(), String(""));
    EXPECT_EQ(tree->GetTreeList()->GetFilterText(), String(""));
    EXPECT_TRUE(tree->GetTreeList()->IsShowingSelectedOnly());

    toolHost.reset(); // the tool goes with its host window and writes the mode
    EXPECT_TRUE(Store().GetBool(String(WindowTree::kLineageSetting), false));
    UI::HeadlessHostWindow again(canvas, UI::Size{650, 400});
    auto* reopened = new WindowTree(&again.GetFrame(), Aid());
    EXPECT_TRUE(reopened->GetLineageParam()->LoadValue());
    EXPECT_FALSE(reopened->GetSearchEdit()->IsEnabled());
    reopened->GetLineageParam()->SetValue(false);
    EXPECT_TRUE(reopened->GetSearchEdit()->IsEnabled());
}

TEST_F(WindowTreeTest, WithoutADesignFrameTheTreeIsEmpty)
{
    Aid().SetDesignFrame(nullptr);
    tree->Rebuild();
    EXPECT_EQ(tree->GetRowCount(), 0u);
    EXPECT_TRUE(tree->GetTreeList()->CollectAllNodes().empty());
    EXPECT_EQ(tree->GetLegend()->GetItemCount(), 4u);
}

TEST_F(WindowTreeTest, TheDesignersKeysMoveThroughTheShownTree)
{
    EXPECT_EQ(Aid().GetWindowTree(), nullptr) << "the Design Aid's own tool is made on demand";
    Aid().ShowWindowTree();
    WindowTree* shown = Aid().GetWindowTree();
    ASSERT_NE(shown, nullptr);
    design.SetSelection({knob});
    Press('0');
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{meter})) << "the next row";
    Press('9');
    EXPECT_EQ(design.GetSelection(), (std::vector<UI::Window*>{knob})) << "and back";
}

} // namespace
