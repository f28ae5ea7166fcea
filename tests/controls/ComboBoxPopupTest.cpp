#include "controls/ComboBoxTestSupport.h"

#include "ui/draw/Font.h"

namespace {

using ControlsTest::ComboBoxFixture;

constexpr std::uint32_t kKeyEnter = 13, kKeyEscape = 27, kKeyUp = 38, kKeyDown = 40;

struct PopupFixture : ComboBoxFixture
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    UI::ComboBoxPopup* popup = box->GetPopup();

    // The popup's pixels after a full repaint of its host.
    const UI::DIBits& RenderPopup()
    {
        UI::HeadlessHostWindow& popupHost = PopupHost(*box);
        popupHost.GetFrame().RefreshAll();
        popupHost.DispatchUpdate();
        return popupHost.GetScreen();
    }
};

TEST_F(PopupFixture, RowsAreAsHighAsTheBox)
{
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), String("Quality Popup"));
    EXPECT_EQ(popup->GetOwnerHeight(), 21);
    struct Case
    {
        int y;
        checked_value<int> row;
    };
    const Case cases[] = {{0, {}}, {1, 0}, {20, 0}, {21, 1}, {62, 2}, {63, {}}, {-4, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(popup->ItemAtPoint({10, c.y}), c.row) << "y " << c.y;
    EXPECT_EQ(popup->GetItemRect(2).top, 35) << "the fixed 17-pixel pitch";
    EXPECT_EQ(popup->GetPreferredSize().height, 63);
    box->ClearItems();
    EXPECT_EQ(popup->GetPreferredSize(), (UI::Size{-1, -1}));
}

TEST_F(PopupFixture, ArrowsMoveTheHighlightWithWrapAndEnterChoosesIt)
{
    int moves = 0;
    Util::ConnectTrackedSlot(
        popup->highlightMoved, [&] { ++moves; }, *popup);
    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    EXPECT_FALSE(popup->GetHighlightedIndex());
    popupHost.PressKey(kKeyUp);
    EXPECT_EQ(popup->GetHighlightedIndex(), checked_value<unsigned>(0u)) << "nothing highlighted: row 0";
    popupHost.PressKey(kKeyUp);
    EXPECT_EQ(popup->GetHighlightedIndex(), checked_value<unsigned>(2u));
    popupHost.PressKey(kKeyDown);
    EXPECT_EQ(popup->GetHighlightedIndex(), checked_value<unsigned>(0u)) << "down on the last row";
    EXPECT_EQ(moves, 3);
    EXPECT_FALSE(box->GetSelectedIndex()) << "a key move only highlights";

    popupHost.PressKey(kKeyEnter);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(0u));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(popupHost.IsClosing());
    EXPECT_EQ(frame.GetFocusWindow(), box);
}

TEST_F(PopupFixture, EnterWithoutAHighlightAndEscapeCloseWithoutAChoice)
{
    for (std::uint32_t key : {kKeyEnter, kKeyEscape}) {
        box->OpenPopup({5, 5}, false);
        popup->SetHighlightedIndex({});
        PopupHost(*box).PressKey(key);
        EXPECT_FALSE(popup->IsOpen()) << key;
        EXPECT_FALSE(box->GetSelectedIndex()) << key;
        host->Advance(1);
    }
}

TEST_F(PopupFixture, TheHighlightFollowsTheMouseOnlyAfterItMovedThreePixels)
{
    // The list's top row lies 22 pixels below the box's top: list y 1 is box y 23.
    box->OpenPopup({11, 21}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    popupHost.Mouse(UI::Frame::kMouseMove, {12, 1});
    EXPECT_FALSE(popup->GetHighlightedIndex()) << "2.2 pixels from the opening point";

    popupHost.Mouse(UI::Frame::kMouseMove, {11, 50});
    EXPECT_EQ(popup->GetHighlightedIndex(), checked_value<unsigned>(2u));
    popupHost.Mouse(UI::Frame::kMouseMove, {11, 0});
    EXPECT_EQ(popup->GetHighlightedIndex(), checked_value<unsigned>(2u)) << "the frame row keeps the highlight";
    popupHost.Mouse(UI::Frame::kLeftDown, {11, 25}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u)) << "a click chooses the row under it";
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupFixture, ItemColoursAddASwatchColumnInABlackFrame)
{
    const int plainWidth = popup->GetPreferredSize().width;
    box->SetRect(20, 10, 40, 21);
    const int narrowWidth = popup->GetPreferredSize().width;
    box->SetItemColors({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu});
    EXPECT_EQ(popup->GetPreferredSize().width, narrowWidth + 21) << "one row height wider";
    EXPECT_GE(plainWidth, 80) << "never narrower than the box";

    box->OpenPopup({5, 5}, false);
    const UI::DIBits& list = RenderPopup();
    EXPECT_EQ(list.Row(21 + 10)[10] & 0xFFFFFFu, 0x00FF00u) << "row 1's swatch";
    EXPECT_EQ(list.Row(21 + 2)[10] & 0xFFFFFFu, 0x000000u) << "its frame";
    EXPECT_EQ(list.Row(42 + 3)[3] & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(PopupFixture, MaxStringWidthShortensTheDrawnTextOnly)
{
    box->SetItems({"A rather long item text that does not fit", "B"});
    const int fullWidth = popup->GetPreferredSize().width;
    box->SetPropertyValue("Max Popup String Width", Util::ValueHolder::Of(checked_value<std::uint32_t>(50u)));
    EXPECT_EQ(popup->GetPreferredSize().width, fullWidth) << "the preferred width keeps the full text";

    box->OpenPopup({5, 5}, false);
    const UI::DIBits& list = RenderPopup();
    int rightmostText = 0;
    for (int y = 2; y < 19; ++y)
        for (int x = 0; x < list.GetWidth() - 2; ++x)
            if ((list.Row(y)[x] & 0xFFFFFFu) != 0x222222u && x > rightmostText)
                rightmostText = x;
    EXPECT_GT(rightmostText, 20);
    EXPECT_LE(rightmostText, 4 + 50) << "shortened with an ellipsis to 50 pixels";
}

TEST_F(PopupFixture, TheHighlightBarIs100MoreOpaqueThanTheWindow)
{
    box->SetSelectedIndex(1u);
    box->OpenPopup({5, 5}, false);
    popup->SetOpacity(200);
    EXPECT_EQ(RenderPopup().Row(21 + 10)[2] & 0xFFu, 0x88u) << "200 + 100 is capped at 255: the bar replaces";

    popup->SetOpacity(100);
    const unsigned background = 0x22u * 100 / 255;
    const unsigned expected = background + (0x88u - background) * 200 / 255;
    EXPECT_NEAR(static_cast<int>(RenderPopup().Row(21 + 10)[2] & 0xFFu), static_cast<int>(expected), 2);
}

} // namespace
