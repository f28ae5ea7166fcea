#include "RodudodTestSupport.h"

#include "ui/draw/Font.h"
#include "ui/rodudod/ContextMenu.h"

#include <gtest/gtest.h>

namespace {

using UI::Rodudod::ContextMenu;

struct ContextMenuTest : RodudodTest::HostFixture
{
    std::uint32_t Palette(const char* name) { return canvas.GetPaletteColor(String(name)).ValueOr(1) | 0xFF000000u; }
};

TEST_F(ContextMenuTest, RowsAre22PixelsWithSeparatorsAndAHighlightBar)
{
    auto* menu = new ContextMenu(&frame, nullptr, "Menu");
    menu->AddItem("Copy");
    menu->AddItem("Paste");
    auto* sub = new ContextMenu(&frame, nullptr, "Sub");
    sub->AddItem("Deeper");
    menu->AddItem("More", sub);
    menu->SetMinimumWidth(100);
    menu->SetRect(10, 5, menu->GetWidth(), menu->GetHeight());
    EXPECT_EQ(menu->GetHeight(), 67) << "1 + 22 x 3";
    EXPECT_EQ(menu->GetWidth(), 100);
    menu->Popup();
    menu->SetHighlightedItem(1u);
    Render();
    SavePicture("rodudod-context-menu");

    const std::uint32_t frameColour = Palette("MenuFrameColor");
    EXPECT_EQ(At(10 + 50, 5 + 22), frameColour) << "separator above item 1";
    EXPECT_EQ(At(10 + 50, 5 + 44), frameColour) << "separator above item 2";
    EXPECT_EQ(At(10 + 50, 5 + 10), Palette("MenuUnselectedColor"));
    EXPECT_EQ(At(10 + 3, 5 + 25), Palette("MenuSelectedColor")) << "the bar's top-left corner";
    EXPECT_EQ(At(10 + 96, 5 + 41), Palette("MenuSelectedColor")) << "the bar's bottom-right corner";
    EXPECT_EQ(At(10 + 2, 5 + 30), Palette("MenuUnselectedColor"));
    EXPECT_EQ(menu->GetItemWindow(1)->GetColor(), canvas.GetPaletteColor(String("MenuTextSelectedColor")).ValueOr(0));
    EXPECT_EQ(menu->GetItemWindow(0)->GetColor(), canvas.GetPaletteColor(String("MenuTextUnselectedColor")).ValueOr(0));
    menu->Close();
}

TEST_F(ContextMenuTest, TheTipSizesToItsLinesAndDrawsAFramedFill)
{
    auto* tip = new UI::Rodudod::ToolTip(&frame);
    tip->SetText("Launch the preset manager\nHelp");
    const UI::Font* font = canvas.GetFont(std::nullopt, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(tip->GetWidth(), tip->GetMaxLineWidth() + 8);
    EXPECT_EQ(tip->GetHeight(), (font->GetHeight() + 2) * 2 + 2);
    tip->MoveTo(10, 10);
    Render();
    EXPECT_EQ(At(10, 10), Palette("ToolTipBorderColor"));
    EXPECT_EQ(At(11, 11), Palette("TooltTipFillColor"));
    SavePicture("rodudod-tool-tip");

    tip->SetText("");
    tip->SetSize(30, 10);
    Render();
    EXPECT_EQ(At(25, 15), Palette("TooltTipFillColor")) << "an empty text draws only frame and fill";
}

} // namespace
