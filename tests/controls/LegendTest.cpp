#include "ControlsTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/Legend.h"
#include "ui/controls/Text.h"
#include "ui/draw/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LegendTest : ControlsTest::HostFixture
{
    UI::Legend* legend = new UI::Legend(&frame, nullptr, "Legend");

    int FontHeight() { return canvas.GetFont(std::nullopt, false)->GetHeight(); }
    std::uint32_t At(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(LegendTest, AnEmptyLegendIsAMarginWide)
{
    legend->Layout();
    EXPECT_EQ(legend->GetWidth(), 14);
    EXPECT_EQ(legend->GetHeight(), std::max(FontHeight(), 12) + 6);
    EXPECT_FALSE(legend->IsEnabled());
}

TEST_F(LegendTest, TwoLabelsFortyAndFiftyWideGiveWidth163)
{
    legend->AddItem(0xFFBB0000u, "Disabled");
    legend->AddItem(0xFF0000BBu, "Created dynamically", 0xFF000000u);
    ASSERT_EQ(legend->GetItemCount(), 2u);
    UI::Text* first = legend->GetItem(0)->label;
    UI::Text* second = legend->GetItem(1)->label;
    EXPECT_EQ(first->GetName(), String("Legend Item 0"));
    EXPECT_EQ(second->GetName(), String("Legend Item 1"));
    EXPECT_EQ(first->GetColor(), 0xFFAAAAAAu) << "an unset label colour";
    EXPECT_EQ(second->GetColor(), 0xFF000000u);
    EXPECT_EQ(legend->GetItem(2), nullptr);

    first->SetSize(40, first->GetHeight());
    second->SetSize(50, second->GetHeight());
    legend->SetWidth(300);
    legend->Layout();
    EXPECT_EQ(legend->GetContentWidth(), 163);
    EXPECT_EQ(legend->GetWidth(), 163);
    EXPECT_EQ(first->GetRect().left, 300 - 163 - 14) << "right-aligned in the width before the layout";
    legend->Layout();
    // Right-aligned from a width equal to the content: the row starts at 0. Labels on the left.
    const int h = legend->GetHeight();
    const int swatchTop = (h - 4) / 2;
    EXPECT_EQ(first->GetRect().left, 0);
    EXPECT_EQ(first->GetRect().top, (h - FontHeight()) / 2);
    EXPECT_EQ(legend->GetItem(0)->swatch, (UI::Rect{48, 62, swatchTop, swatchTop + 3}));
    EXPECT_EQ(second->GetRect().left, 40 + 23 + 12);
    EXPECT_EQ(legend->GetItem(1)->swatch, (UI::Rect{75 + 50 + 8, 75 + 50 + 22, swatchTop, swatchTop + 3}));

    legend->SetPropertyValue(UI::Legend::kPlaceTextOnLeftProperty, Util::ValueHolder::Of(false));
    EXPECT_EQ(legend->GetItem(0)->swatch, (UI::Rect{0, 14, swatchTop, swatchTop + 3})) << "swatches go first";
    EXPECT_EQ(first->GetRect().left, 23);
    EXPECT_EQ(legend->GetItem(1)->swatch.left, 23 + 40 + 12);
    EXPECT_EQ(second->GetRect().left, 75 + 23);

    legend->SetPropertyValue(UI::Legend::kTextLabelsYOffsetProperty, Util::ValueHolder::Of(std::int32_t{3}));
    EXPECT_EQ(first->GetRect().top, (h - FontHeight()) / 2 + 3) << "only the labels move";
    EXPECT_EQ(legend->GetItem(0)->swatch.top, swatchTop);
}

TEST_F(LegendTest, SwatchesAreDrawnOnlyWhileTheLegendIsWideEnough)
{
    legend->MoveTo(10, 10);
    legend->AddItem(0xFFBB0000u, "Disabled", 0xFF000000u);
    legend->AddItem(0xFF00BB00u, "Has Layout", 0xFF000000u);
    frame.SetBackgroundColor(0xFFFFFFFFu, true);
    Render();
    const UI::Rect s = legend->GetItem(0)->swatch;
    EXPECT_EQ(At(10 + s.left + 3, 10 + s.top + 1), 0xFFBB0000u);
    EXPECT_EQ(At(10 + s.left - 1, 10 + s.top - 1), 0xFF000000u) << "a shown entry's outline lies outside it";
    SavePicture("Legend");

    legend->GetItem(1)->shown->SetValue(false);
    const UI::Rect t = legend->GetItem(1)->swatch;
    Render();
    EXPECT_EQ(At(10 + t.left + 3, 10 + t.top + 1), 0xFFFFFFFFu) << "a hidden entry is not filled";
    EXPECT_EQ(At(10 + t.left, 10 + t.top), 0xFFFFFFFFu);

    legend->GetItem(0)->colours = {0xFFFF0000u, 0xFF0000FFu};
    legend->GetItem(0)->fillFraction = 0.5f;
    Render();
    EXPECT_EQ(At(10 + s.left, 10 + s.top + 1), 0xFFFF0000u);
    EXPECT_EQ(At(10 + s.left + 4, 10 + s.top + 1), 0xFF0000FFu) << "8 filled columns, split in halves";
    EXPECT_EQ(At(10 + s.left + 8, 10 + s.top + 1), 0xFFFFFFFFu);

    legend->SetWidth(legend->GetContentWidth() - 1);
    Render();
    EXPECT_EQ(At(10 + s.left, 10 + s.top + 1), 0xFFFFFFFFu) << "too narrow: no swatches";
}

} // namespace
