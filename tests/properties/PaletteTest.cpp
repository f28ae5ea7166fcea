#include "ui/properties/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(PaletteTest, ProductPaletteStartsWithItsBuiltInValues)
{
    const UI::WXPalette palette;
    struct Case
    {
        const char* name;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"PopoverComboBoxPopupFrameColor", 0x00444444},
        {"LabelTextColor", 0xFFBBBBBB},
        {"TooltTipFillColor", 0xFFD7D7F4},
        {"ListBoxItemHighlightedFillColor", 0xFF4D4F5A},
        {"ComboBoxPopupSelectedTextColor", 0xFF000000},
    };
    for (const Case& c : cases) {
        const checked_value<std::uint32_t> color = palette.GetColor(c.name);
        ASSERT_TRUE(color) << c.name;
        EXPECT_EQ(*color, c.color) << c.name;
    }
    EXPECT_FALSE(palette.GetColor("labeltextcolor"));
    EXPECT_EQ(palette.GetColor("Missing").Value(), 0u);
    EXPECT_TRUE(palette.GetAlpha("LabelTextDisabledAlpha"));

    // A plain palette has no built-in values.
    UI::Palette plain;
    plain.FillDefaults();
    std::vector<String> names{"stale"};
    plain.GetColorNames(names);
    EXPECT_TRUE(names.empty());
}

TEST(PaletteTest, SettersAddReplaceAndEraseAndNamesComeInByteOrder)
{
    UI::WXPalette palette;
    palette.SetColor("LabelTextColor", 0xFF010203);
    palette.SetAlpha("b", 7);
    palette.SetAlpha("B", 8);
    palette.SetBool("Flag", true);
    palette.SetInt("Offset", -4);
    EXPECT_EQ(*palette.GetColor("LabelTextColor"), 0xFF010203u);
    EXPECT_EQ(*palette.GetAlpha("b"), 7);
    EXPECT_EQ(*palette.GetInt("Offset"), -4);

    std::vector<String> names;
    palette.GetAlphaNames(names);
    ASSERT_GE(names.size(), 2u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), "B");

    palette.SetBool("Flag", {});
    palette.SetInt("Offset", {});
    EXPECT_FALSE(palette.GetBool("Flag"));
    EXPECT_FALSE(palette.GetInt("Offset"));
    palette.GetIntNames(names);
    EXPECT_TRUE(names.empty());
}

TEST(PaletteTest, ACopyIsAPlainPaletteWithTheSameTables)
{
    std::unique_ptr<UI::Palette> product = std::make_unique<UI::WXPalette>();
    product->SetInt("Offset", 3);
    const UI::Palette copy(*product);
    std::vector<String> productNames, copyNames;
    product->GetColorNames(productNames);
    copy.GetColorNames(copyNames);
    EXPECT_EQ(copyNames, productNames);
    EXPECT_EQ(*copy.GetInt("Offset"), 3);
}

} // namespace
