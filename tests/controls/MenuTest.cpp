#include "ControlsTestSupport.h"

#include "ui/controls/Menu.h"
#include "ui/draw/Image.h"
#include "ui/properties/Palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using UI::Frame;

struct MenuTest : ControlsTest::HostFixture
{
    static constexpr UI::Point kAt{20, 5};

    UI::Menu* menu = new UI::Menu(&frame, nullptr, "Context Menu", 0);
    Log log;

    MenuTest()
    {
        Util::ConnectTrackedSlot(
            menu->closed, [this] { log.push_back("closed"); }, *menu);
    }
    void AddItems(UI::Menu& m, std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            const std::string name = text;
            Util::ConnectTrackedSlot(
                m.AddItem(text), [this, name] { log.push_back(name); }, m);
        }
    }
    // Three items at kAt, opened by a press at the given point inside the menu.
    void OpenThree(checked_value<UI::Point> pressedAt = UI::Point{10, 10})
    {
        AddItems(*menu, {"Copy", "Paste", "Edit"});
        menu->SetRect(kAt.x, kAt.y, menu->GetWidth(), menu->GetHeight());
        menu->SetPopupPosition(pressedAt);
        menu->Popup();
    }
    bool Mouse(int type, UI::Point inMenu, std::uint32_t flags = 0)
    {
        return host->Mouse(type, {inMenu.x + kAt.x, inMenu.y + kAt.y}, flags);
    }
};

TEST_F(MenuTest, ThreeItemsMake61PixelsAndRowsOf20)
{
    OpenThree();
    EXPECT_EQ(menu->GetHeight(), 61) << "1 + 3 x (18 + 2)";
    std::int32_t widest = 0;
    for (unsigned i = 0; i < 3; ++i)
        widest = std::max(widest, menu->GetItemWindow(i)->GetWidth());
    EXPECT_EQ(menu->GetWidth(), 2 * 8 + widest);
    struct Case
    {
        UI::Point point;
        checked_value<unsigned int> item;
    };
    const Case cases[] = {
        {{5, 0}, 0u},  {{5, 19}, 0u}, {{5, 20}, 1u},  {{5, 45}, 2u},
        {{5, 59}, 2u}, {{5, 60}, {}}, {{-1, 10}, {}}, {{menu->GetWidth(), 10}, {}},
        {{5, 61}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu->ItemAtPoint(c.point), c.item) << c.point.x << "," << c.point.y;
    EXPECT_EQ(menu->GetItemRect(1), (UI::Rect{1, menu->GetWidth() - 2, 21, 38}));
    EXPECT_EQ(menu->GetItemWindow(2)->GetName(), String("Text Item 2"));
    EXPECT_EQ(menu->GetLayoutRole(), UI::LayoutRole::Unplaced);
}

TEST_F(MenuTest, AMenuWithoutItemsDoesNotPopUp)
{
    menu->Popup();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
}

TEST_F(MenuTest, ARightReleaseNearTheOpeningPressIsIgnoredAndFiveAwayFires)
{
    OpenThree(UI::Point{10, 10});
    EXPECT_EQ(frame.GetCaptureWindow(), menu);
    EXPECT_TRUE(Mouse(Frame::kRightUp, {13, 13}));
    EXPECT_TRUE(menu->IsVisible()) << "3 px: the end of the opening press";
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Mouse(Frame::kRightUp, {15, 15}));
    EXPECT_EQ(log, (Log{"Copy", "closed"})) << "5 px away on an item fires it, then the menu closes";
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
}

TEST_F(MenuTest, WithoutAPopupPositionTheTopLeftCornerIsTheOpeningPoint)
{
    OpenThree(checked_value<UI::Point>());
    EXPECT_TRUE(Mouse(Frame::kRightUp, {4, 4}));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Mouse(Frame::kRightUp, {5, 45}));
    EXPECT_EQ(log, (Log{"Edit", "closed"}));
}

TEST_F(MenuTest, PressesFireTheItemAndCloseOutsideOnlyCloses)
{
    OpenThree();
    EXPECT_TRUE(Mouse(Frame::kLeftDown, {5, 25}, UI::ModifierFlags::kLeftButton));
    EXPECT_EQ(log, (Log{"Paste", "closed"}));

    log.clear();
    menu->Popup();
    EXPECT_TRUE(host->Mouse(Frame::kLeftDown, {230, 75}, UI::ModifierFlags::kLeftButton))
        << "outside, handled because the menu holds the capture";
    EXPECT_EQ(log, (Log{"closed"})) << "nothing fires";

    log.clear();
    menu->Popup();
    EXPECT_TRUE(Mouse(Frame::kRightDown, {5, 45}, UI::ModifierFlags::kRightButton));
    EXPECT_EQ(log, (Log{"closed", "Edit"})) << "a right press closes first, then fires";
}

TEST_F(MenuTest, ADisabledItemDoesNotFire)
{
    OpenThree();
    menu->SetItemDisabled(1, true);
    EXPECT_TRUE(menu->IsItemDisabled(1));
    Mouse(Frame::kLeftDown, {5, 25}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(log, (Log{"closed"}));
    log.clear();
    menu->Popup();
    Mouse(Frame::kRightDown, {5, 25}, UI::ModifierFlags::kRightButton);
    EXPECT_EQ(log, (Log{"closed"}));
    log.clear();
    menu->Popup();
    Mouse(Frame::kRightUp, {30, 25});
    EXPECT_EQ(log, (Log{"closed"}));
}

TEST_F(MenuTest, ItemsCanOnlyBeAddedAgainAfterClear)
{
    OpenThree();
    int fired = 0;
    Util::ConnectTrackedSlot(
        menu->AddItem("Late"), [&] { ++fired; }, *menu);
    EXPECT_EQ(menu->GetItemCount(), 3u) << "open: nothing added";
    menu->Close();
    menu->AddItem("Still late");
    EXPECT_EQ(menu->GetItemCount(), 3u) << "the open flag survives closing";
    menu->Clear();
    EXPECT_EQ(menu->GetItemCount(), 0u);
    EXPECT_EQ(menu->GetHeight(), 1);
    AddItems(*menu, {"Fresh"});
    EXPECT_EQ(menu->GetItemCount(), 1u);
    EXPECT_EQ(fired, 0);
}

TEST_F(MenuTest, AMenuNearTheBottomMovesUpSoItsLastRowIsTheFramesLastRow)
{
    AddItems(*menu, {"Copy", "Paste", "Edit"});
    menu->SetRect(30, 50, menu->GetWidth(), menu->GetHeight());
    menu->Popup();
    EXPECT_EQ(menu->GetRect().bottom, frame.GetHeight() - 1);
    EXPECT_EQ(menu->GetRect().left, 30);
    EXPECT_EQ(menu->GetHeight(), 61);
}

TEST_F(MenuTest, HoveringAnItemWithASubmenuOpensItBesideAndAnotherItemClosesIt)
{
    auto* submenu = new UI::Menu(&frame, nullptr, "Submenu", 0);
    AddItems(*submenu, {"Left", "Right"});
    EXPECT_TRUE(submenu->CapturesWhenShown());
    AddItems(*menu, {"Copy"});
    Util::ConnectTrackedSlot(
        menu->AddItem("Channels", submenu), [this] { log.push_back("Channels"); }, *menu);
    EXPECT_FALSE(submenu->CapturesWhenShown()) << "the parent keeps the mouse";
    menu->SetRect(kAt.x, kAt.y, menu->GetWidth(), menu->GetHeight());
    menu->Popup();

    Mouse(Frame::kMouseMove, {5, 25});
    ASSERT_TRUE(submenu->IsVisible());
    EXPECT_EQ(submenu->GetRect().left, kAt.x + menu->GetWidth() - 1 - 1 + 2);
    EXPECT_EQ(submenu->GetRect().top, kAt.y + 21);
    EXPECT_EQ(frame.GetCaptureWindow(), menu);

    // Into the submenu: the parent forwards the events.
    const UI::Point inSub{submenu->GetRect().left - kAt.x + 5, submenu->GetRect().top - kAt.y + 25};
    Mouse(Frame::kMouseMove, inSub);
    EXPECT_EQ(submenu->GetHighlightedItem(), checked_value<unsigned int>(1u));
    EXPECT_EQ(menu->GetHighlightedItem(), checked_value<unsigned int>(1u)) << "the parent's item stays lit";

    Mouse(Frame::kMouseMove, {5, 5});
    EXPECT_FALSE(submenu->IsVisible()) << "another item closes it";
    Mouse(Frame::kMouseMove, {5, 25});
    ASSERT_TRUE(submenu->IsVisible());
    Mouse(Frame::kLeftDown, inSub, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(log, (Log{"Right", "closed"})) << "the submenu's item fires, and both close";
    EXPECT_FALSE(submenu->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    delete submenu;
}

TEST_F(MenuTest, ColoursComeFromThePaletteWithFixedFallbacks)
{
    EXPECT_EQ(*menu->GetPropertyValue<std::uint32_t>("Menu Separator Color"), 0xFF0AC850u);
    EXPECT_EQ(*menu->GetPropertyValue<std::uint32_t>("Disabled Item Color"), 0xFF646464u);
    EXPECT_EQ(*menu->GetPropertyValue<std::uint32_t>("Disabled Text Color"), 0xFFBEBEBEu);
    EXPECT_EQ(menu->GetColor(), 0xFF3C3C3Cu);

    canvas.SetPalette(std::make_unique<UI::Palette>());
    canvas.SetPaletteColor("ComboBoxPopupSeparatorColor", 0xFF123456u);
    canvas.SetPaletteColor("DialogBackgroundColor", 0xFF202020u);
    UI::Menu styled(&frame, nullptr, "Styled", 1);
    EXPECT_EQ(*styled.GetPropertyValue<std::uint32_t>("Menu Separator Color"), 0xFF123456u);
    EXPECT_EQ(styled.GetColor(), 0xFF202020u);
    EXPECT_EQ(styled.GetItemHeight(), 22);
    EXPECT_EQ(styled.GetItemPadding(), 0);
}

TEST_F(MenuTest, TheStyledLookDrawsFrameHighlightSeparatorsAndDisabledItems)
{
    auto* styled = new UI::Menu(&frame, nullptr, "Styled", 1);
    AddItems(*styled, {"Copy", "Paste", "Edit"});
    styled->SetItemDisabled(2, true);
    styled->SetSeparatorAfter(0);
    styled->SetMinimumWidth(120);
    styled->SetRect(10, 2, styled->GetWidth(), styled->GetHeight());
    styled->Popup();
    styled->SetHighlightedItem(0u);
    const UI::DIBits& screen = Render();
    SavePicture("menu");
    auto at = [&](int x, int y) { return screen.GetPixel(10 + x, 2 + y) & 0xFFFFFFu; };
    EXPECT_EQ(styled->GetHeight(), 67);
    EXPECT_EQ(styled->GetWidth(), 120) << "raised to the minimum width";
    EXPECT_EQ(at(119, 30), 0x0A963Cu) << "frame";
    EXPECT_EQ(at(0, 0), 0x0A963Cu) << "frame";
    EXPECT_EQ(at(3, 3), 0x0AFF64u) << "highlighted item";
    EXPECT_EQ(at(1, 30), 0x0A9678u) << "background";
    EXPECT_EQ(at(5, 21), 0x0AC850u) << "double separator after item 0";
    EXPECT_EQ(at(5, 23), 0x0AC850u);
    EXPECT_EQ(at(4, 44), 0x0AC850u) << "dotted separator";
    EXPECT_EQ(at(5, 44), 0x0A9678u);
    EXPECT_EQ(at(4, 50), 0x646464u) << "disabled item";
    EXPECT_EQ(styled->GetItemWindow(2)->GetColor() & 0xFFFFFFu, 0xBEBEBEu);
    EXPECT_EQ(styled->GetItemWindow(0)->GetColor() & 0xFFFFFFu, 0x960A32u);
}

TEST_F(MenuTest, TheSubmenuArrowShowsOnItemsWhoseSubmenuHasItems)
{
    auto arrow = [](std::uint32_t colour) {
        return std::make_shared<UI::Image>(UI::DIBits::CreateSized(4, 6, colour));
    };
    UI::Menu empty(&frame, nullptr, "Empty", 0);
    UI::Menu full(&frame, nullptr, "Full", 0);
    AddItems(full, {"Left"});
    auto* styled = new UI::Menu(&frame, nullptr, "Styled", 1);
    styled->AddItem("No submenu");
    styled->AddItem("Empty submenu", &empty);
    styled->AddItem("Submenu", &full);
    styled->SetSubmenuArrows(arrow(0xFFFF0000u), arrow(0xFF0000FFu));
    styled->SetMinimumWidth(120);
    styled->Popup();
    const std::int32_t x = 120 - 1 - 4 - 3, dy = (22 - 6) / 2;
    auto at = [&](int px, int py) { return Render().GetPixel(px, py) & 0xFFFFFFu; };
    EXPECT_EQ(at(x, 44 + dy), 0x0000FFu) << "the plain arrow on an item with a filled submenu";
    EXPECT_NE(at(x, 22 + dy), 0x0000FFu) << "none for an empty submenu";
    EXPECT_NE(at(x, dy), 0x0000FFu) << "none without a submenu";
    styled->SetHighlightedItem(2u);
    EXPECT_EQ(at(x, 44 + dy), 0xFF0000u) << "the highlighted arrow on the highlighted item";
    styled->Close();
}

} // namespace
