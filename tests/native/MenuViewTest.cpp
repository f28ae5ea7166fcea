#include <gtest/gtest.h>

#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"
#include "ui/native/menus/MenuView.h"

#include "qvbase/util/FilePath.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/draw/PNG.h"

#include <cstdlib>
#include <string>

namespace {

using UI::Point;
using UI::Native::MenuItem;
using UI::Native::MenuTrackSession;
using UI::Native::MenuView;
using UI::Native::PopupMenu;

constexpr UI::Rect kWorkArea{0, 1919, 0, 1049};

// Cut 1, Copy 2 (checked), separator 3, Disabled 4, More 5 > (Alpha 6, Beta 7).
class MenuViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sub = UI::Native::CreatePopupMenu();
        Insert(*sub, "Alpha");
        Insert(*sub, "Beta", 46);
        menu = UI::Native::CreatePopupMenu();
        Insert(*menu, "Cut", 'X', MenuItem::kControl);
        Insert(*menu, "Copy", 'C', MenuItem::kControl | MenuItem::kShift);
        menu->SetItemChecked(1, true);
        menu->InsertItem(true, "", false, 0, 0, nullptr, std::nullopt, std::nullopt, nullptr);
        Insert(*menu, "Disabled");
        menu->SetItemEnabled(3, false);
        Insert(*menu, "More", 0, 0, sub);
        int counter = 1;
        std::vector<UI::Native::MenuAccelerator> accelerators;
        menu->NumberItems(counter, accelerators);
    }
    static void Insert(PopupMenu& target, const char* text, int key = 0, int modifiers = 0,
                       std::shared_ptr<PopupMenu> subMenu = nullptr)
    {
        target.InsertItem(false, text, false, modifiers, key, std::move(subMenu), std::nullopt, std::nullopt, nullptr);
    }
    // The centre of an item's row on the screen, at a level of the session.
    static Point RowCentre(const MenuTrackSession& session, std::size_t level, std::size_t item)
    {
        const MenuTrackSession::Level& at = session.GetLevels()[level];
        const UI::Rect row = at.view.GetRowRect(item);
        return {at.origin.x + (row.left + row.right) / 2, at.origin.y + (row.top + row.bottom) / 2};
    }
    static void Click(MenuTrackSession& session, Point point)
    {
        session.OnPointerMove(point);
        session.OnButtonDown(point);
        session.OnButtonUp(point);
    }

    UI::Native::HeadlessMenuTextEntrySupport support;
    std::shared_ptr<PopupMenu> sub;
    std::shared_ptr<PopupMenu> menu;
};

TEST_F(MenuViewTest, RowsAreTwentyPixelsAndSeparatorsSeven)
{
    const MenuView view(*menu);
    const UI::Rect first = view.GetRowRect(0);
    EXPECT_EQ(first.Height(), MenuView::kItemHeight);
    EXPECT_EQ(view.GetRowRect(2).Height(), MenuView::kSeparatorHeight);
    EXPECT_EQ(view.GetRowRect(3).top, view.GetRowRect(2).bottom + 1);
    EXPECT_EQ(view.ItemAt({first.left + 3, first.top + 3}), 0u);
    EXPECT_EQ(view.ItemAt({0, 0}), std::nullopt) << "the border is no item";
    EXPECT_FALSE(view.IsSelectable(2));
    EXPECT_FALSE(view.IsSelectable(3));
    EXPECT_TRUE(view.IsSelectable(4));
}

TEST_F(MenuViewTest, ClickOnAnEnabledItemChoosesItsCommand)
{
    MenuTrackSession session(*menu, {100, 100}, kWorkArea);
    EXPECT_EQ(session.GetLevels()[0].origin, (Point{100, 100}));
    Click(session, RowCentre(session, 0, 2));
    EXPECT_FALSE(session.IsFinished()) << "a separator is no choice";
    Click(session, RowCentre(session, 0, 3));
    EXPECT_FALSE(session.IsFinished()) << "a disabled item is no choice";
    Click(session, RowCentre(session, 0, 1));
    ASSERT_TRUE(session.IsFinished());
    EXPECT_EQ(session.GetChoice(), 2);
}

TEST_F(MenuViewTest, HoveringASubMenuItemOpensItBesideTheRow)
{
    MenuTrackSession session(*menu, {100, 100}, kWorkArea);
    session.OnPointerMove(RowCentre(session, 0, 4));
    ASSERT_EQ(session.GetLevels().size(), 2u);
    const UI::Rect parent = session.GetLevels()[0].GetScreenRect();
    EXPECT_GT(session.GetLevels()[1].origin.x, parent.right - 5);
    Click(session, RowCentre(session, 1, 1));
    ASSERT_TRUE(session.IsFinished());
    EXPECT_EQ(session.GetChoice(), 7);

    MenuTrackSession again(*menu, {100, 100}, kWorkArea);
    again.OnPointerMove(RowCentre(again, 0, 4));
    again.OnPointerMove(RowCentre(again, 0, 0));
    EXPECT_EQ(again.GetLevels().size(), 1u) << "moving to another item closes the sub-menu";
}

TEST_F(MenuViewTest, PressOutsideOrEscapeDismisses)
{
    MenuTrackSession outside(*menu, {100, 100}, kWorkArea);
    outside.OnButtonDown({10, 10});
    EXPECT_TRUE(outside.IsFinished());
    EXPECT_EQ(outside.GetChoice(), std::nullopt);

    MenuTrackSession keys(*menu, {100, 100}, kWorkArea);
    keys.OnPointerMove(RowCentre(keys, 0, 4));
    ASSERT_EQ(keys.GetLevels().size(), 2u);
    keys.OnKeyDown(MenuTrackSession::kKeyEscape);
    EXPECT_EQ(keys.GetLevels().size(), 1u) << "Escape closes the sub-menu first";
    EXPECT_FALSE(keys.IsFinished());
    keys.OnKeyDown(MenuTrackSession::kKeyEscape);
    EXPECT_TRUE(keys.IsFinished());
    EXPECT_EQ(keys.GetChoice(), std::nullopt);
}

TEST_F(MenuViewTest, ArrowKeysSkipSeparatorsAndDisabledItems)
{
    MenuTrackSession session(*menu, {100, 100}, kWorkArea);
    session.OnKeyDown(MenuTrackSession::kKeyDown);
    EXPECT_EQ(session.GetLevels()[0].hovered, 0u);
    session.OnKeyDown(MenuTrackSession::kKeyDown);
    session.OnKeyDown(MenuTrackSession::kKeyDown);
    EXPECT_EQ(session.GetLevels()[0].hovered, 4u);
    session.OnKeyDown(MenuTrackSession::kKeyRight);
    ASSERT_EQ(session.GetLevels().size(), 2u);
    session.OnKeyDown(MenuTrackSession::kKeyDown);
    session.OnKeyDown(MenuTrackSession::kKeyEnter);
    EXPECT_EQ(session.GetChoice(), 6);
}

TEST_F(MenuViewTest, MenuOpenedNearTheEdgeStaysInsideTheWorkArea)
{
    MenuTrackSession session(*menu, {1910, 1040}, kWorkArea);
    const UI::Rect rect = session.GetLevels()[0].GetScreenRect();
    EXPECT_LE(rect.right, kWorkArea.right);
    EXPECT_LE(rect.bottom, kWorkArea.bottom);
    session.OnPointerMove(RowCentre(session, 0, 4));
    ASSERT_EQ(session.GetLevels().size(), 2u);
    EXPECT_LT(session.GetLevels()[1].GetScreenRect().right, rect.left + 5) << "the sub-menu opens to the left";
}

// Counts the pixels inside a rectangle of the surface within 40 of a colour on every channel (text is
// anti-aliased).
int CountColour(const UI::DIBits& bits, const UI::Rect& rect, std::uint32_t colour)
{
    int count = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        for (int x = rect.left; x <= rect.right; ++x) {
            const std::uint32_t pixel = bits.GetPixel(x, y);
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 40;
            count += near;
        }
    }
    return count;
}

TEST_F(MenuViewTest, DrawnMenuShowsTheHoveredRowTextAndShortcuts)
{
    const MenuView view(*menu);
    UI::MemoryDrawContext context("Menu");
    context.SetSize(view.GetSize(), 1.0f);
    view.Draw(context, 0);
    const UI::DIBits& bits = *context.GetDIBSection();
    const UI::Rect hovered = view.GetRowRect(0);
    EXPECT_GT(CountColour(bits, hovered, 0xFF3874D0), hovered.Width() * hovered.Height() / 2);
    EXPECT_GT(CountColour(bits, hovered, 0xFFFFFFFF), 10) << "the hovered row's text";
    const UI::Rect copy = view.GetRowRect(1);
    EXPECT_GT(CountColour(bits, copy, 0xFF1A1A1A), 20) << "text, shortcut and check mark";
    const UI::Rect disabled = view.GetRowRect(3);
    EXPECT_EQ(CountColour(bits, disabled, 0xFF1A1A1A), 0) << "no dark text";
    EXPECT_GT(CountColour(bits, disabled, 0xFF9A9A9A), 10);
    EXPECT_GT(view.GetSize().width, 22 + 60) << "room for the text and the shortcut column";
    const std::string path = ::testing::TempDir() + "drawn-menu.png";
    EXPECT_TRUE(UI::WritePNGFile(bits, bits.GetPixelBounds(), FilePath(path.c_str())));
}

TEST_F(MenuViewTest, DrawnEditShowsTheSelectedText)
{
    UI::Native::LineEditor editor("12.5", 1, {60, 18});
    UI::MemoryDrawContext context("Edit");
    context.SetSize({60, 18}, 1.0f);
    editor.Draw(context);
    const UI::DIBits& bits = *context.GetDIBSection();
    EXPECT_GT(CountColour(bits, {1, 58, 1, 16}, 0xFF3874D0), 50) << "all text selected";
    EXPECT_EQ(bits.GetPixel(0, 0) & 0xFFFFFF, 0x5A5A5Au) << "the border";
    EXPECT_EQ(bits.GetPixel(3, 9) & 0xFFFFFF, 0xFFFFFFu) << "centred text leaves the left free";
    const std::string path = ::testing::TempDir() + "drawn-edit.png";
    EXPECT_TRUE(UI::WritePNGFile(bits, bits.GetPixelBounds(), FilePath(path.c_str())));
}

} // namespace
