#include "ui/properties/PropertyText.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UI;
using namespace UI::PropertyText;

TEST(PropertyTextTest, ColorTextForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"#0F0F0F", true, 0xFF0F0F0F},
        {" 0f0f0f ", true, 0xFF0F0F0F},
        {"0F0F0F.00", true, 0x000F0F0F},
        {"0F0F0F/00", true, 0x000F0F0F},
        {"808a84", true, 0xFF808A84},
        {"#FF8000.80", true, 0x80FF8000},
        {"0F0F0", false, 0},
        {"0F0F0F.0", false, 0},
        {"0G0F0F", false, 0},
        {"0F0F0F.0Z", false, 0},
        {"", false, 0},
        {"##0F0F0F", false, 0},
    };
    for (const Case& c : cases) {
        const Parsed<std::uint32_t> parsed = ColorFromString(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << c.text;
        EXPECT_EQ(parsed.value, c.color) << c.text;
    }
    EXPECT_EQ(ColorToString(0x000F0F0F, false), "0F0F0F.00");
    EXPECT_EQ(ColorToString(0xFFFFFFFF, false), "FFFFFF");
    EXPECT_EQ(ColorToString(0x80FF8000, true), "#FF8000.80");
    EXPECT_EQ(ColorToString(0xFFABCDEF, true), "#ABCDEF");
}

TEST(PropertyTextTest, ReadersAndTheirFailureValues)
{
    EXPECT_TRUE(ParseBool("TRUE").value);
    EXPECT_TRUE(ParseBool("True").ok);
    for (const char* text : {"yes", "1", " true", ""})
        EXPECT_FALSE(ParseBool(text).ok) << text;

    EXPECT_EQ(*ParseInt(""), 0);
    EXPECT_FALSE(ParseUInt(""));
    EXPECT_EQ(*ParseInt(" +12 "), 12);
    EXPECT_FALSE(ParseInt("12ab"));
    for (const char* text : {"2147483647", "-2147483648", "1048577", "-1048577"})
        EXPECT_FALSE(ParseInt(text)) << text;
    EXPECT_EQ(*ParseInt("-1048576"), -1048576);
    for (const char* text : {"4294967295", "2147483648", "1048577"})
        EXPECT_FALSE(ParseUInt(text)) << text;
    EXPECT_EQ(*ParseUInt("1048576"), 1048576u);

    EXPECT_EQ(ParsePoint("10, 20").value, (Point{10, 20}));
    EXPECT_FALSE(ParsePoint("1, 2, 3").ok);
    EXPECT_EQ(ParsePoint("1, x").value, (Point{0, 0}));
    EXPECT_EQ(ParseSize("5, 7").value, (Size{5, 7}));
    EXPECT_EQ(ParseSize("5").value, (Size{-1, -1}));
    EXPECT_FALSE(ParseSize("5").ok);
    EXPECT_EQ(ParseRect("3, 4, 10, 20").value, (Rect{3, 12, 4, 23}));
    EXPECT_FALSE(ParseRect("3, 4, 10").ok);
    EXPECT_EQ(ParseRect("3, 4, 10").value, Rect{});
    // A far edge past 32 bits is refused rather than wrapped.
    EXPECT_FALSE(ParseRect("2147483647, 0, 10, 1").ok);
    // Every number of a geometric text is range-checked: one that no screen has is refused.
    for (const char* text : {"-2147483648, 0, 1, 1", "0, 0, -2147483648, 1", "0, 0, 1, 2147483647", "1048576, 0, 2, 1"})
        EXPECT_FALSE(ParseRect(text).ok) << text;
    EXPECT_EQ(ParseRect("-1048576, 0, 1048576, 1").value, (Rect{-1048576, -1, 0, 0}));
    for (const char* text : {"-2147483648, 0", "0, 2147483647", "1048577, 0"}) {
        EXPECT_FALSE(ParsePoint(text).ok) << text;
        EXPECT_FALSE(ParseSize(text).ok) << text;
    }
    EXPECT_EQ(ParsePoint("-1048576, 1048576").value, (Point{-1048576, 1048576}));

    EXPECT_EQ(ParseUIntRange("8, 2").value, (UIntRange{2, 8}));
    EXPECT_EQ(ParseUIntRange("8").value, (UIntRange{1, 0}));
    EXPECT_EQ(ParseFloatRange("0.5, 0.25").value, (FloatRange{0.25f, 0.5f}));
    EXPECT_FALSE(ParseFloatRange("a, 1").ok);

    EXPECT_FALSE(ParseCheckedColor("invalid"));
    EXPECT_FALSE(ParseCheckedColor("blue"));
    EXPECT_EQ(*ParseCheckedColor("808a84"), 0xFF808A84u);
    EXPECT_TRUE(ParseString(String()).IsNull());
}

TEST(PropertyTextTest, CheckedWrapperKeepsTheInnerReadersValue)
{
    const CheckedValueText<Rect> rect(WriteRect, ParseRect);
    const checked_value<Rect> failed = rect.FromText("1, 2");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Value(), Rect{});
    EXPECT_EQ(rect.ToText({}), "invalid");
    EXPECT_EQ(*rect.FromText("1, 2, 3, 4"), (Rect{1, 3, 2, 5}));
    // Only the exact text is the invalid marker.
    EXPECT_FALSE(rect.FromText("Invalid"));
}

// Every standard type's text goes to a value and back to the same text.
TEST(PropertyTextTest, EveryStandardTypeRoundTripsThroughTheRegistry)
{
    PropertyTypeRegistry registry;
    registry.RegisterStandardTypes();
    const std::pair<const char*, const char*> cases[] = {
        {"Int", "-42"},
        {"UInt", "1048576"}, // the largest a layout or style sheet gives
        {"Point", "10, -20"},
        {"Size", "640, 480"},
        {"Rect", "3, 4, 10, 20"},
        {"Checked Rect", "0, 0, 1, 1"},
        {"Checked Rect", "invalid"},
        {"String", "Overall strength"},
        {"String", ""},
        {"KeyPath", "dsp.Strength"},
        {"Float", "1.5"},
        {"Float", "-0.1"},
        {"Float", "100000"},
        {"Checked UInt", "7"},
        {"Checked UInt", "invalid"},
        {"Checked Point", "-1, 2"},
        {"Checked Float", "0.25"},
        {"Checked Float", "invalid"},
        {"Image", "png/Help/QuestionMark"},
        {"Bool", "true"},
        {"Bool", "false"},
        {"Float Range", "0.25, 0.5"},
        {"UInt Range", "2, 8"},
        {"Color", "0F0F0F.00"},
        {"Color", "808A84"},
        {"CommandID", "Undo"},
        {"Checked Color", "FF8000.80"},
        {"Checked Color", "invalid"},
    };
    for (const auto& [type, text] : cases) {
        const Util::ValueHolder value = registry.FromText(type, text);
        ASSERT_FALSE(value.IsEmpty()) << type << " " << text;
        const checked_value<String> written = registry.ToText(type, value);
        ASSERT_TRUE(written) << type << " " << text;
        EXPECT_EQ(std::string(written->View()), text) << type;
    }
}

// The registry's checked types never fail to read: "invalid" (exact) and unreadable texts give a value
// that is not set, which writes back as "invalid".
TEST(PropertyTextTest, CheckedTypesReadEveryText)
{
    PropertyTypeRegistry registry;
    registry.RegisterStandardTypes();
    struct Case
    {
        const char* type;
        const char* text;
        bool set;
        const char* written;
    };
    const Case cases[] = {
        {"Checked Float", "invalid", false, "invalid"},
        {"Checked Float", "1.5", true, "1.5"},
        {"Checked Float", "abc", false, "invalid"},
        {"Checked Float", "INVALID", false, "invalid"},
        {"Checked UInt", " 7 ", true, "7"},
        {"Checked UInt", "-7", false, "invalid"},
        {"Checked Point", "10, 20", true, "10, 20"},
        {"Checked Point", "10", false, "invalid"},
        {"Checked Rect", "3, 4, 10, 20", true, "3, 4, 10, 20"},
        {"Checked Rect", "3, 4, 10", false, "invalid"},
        {"Checked Color", "#0f0f0f", true, "0F0F0F"},
        {"Checked Color", "0F0F0F.0", false, "invalid"},
    };
    for (const Case& c : cases) {
        const Util::ValueHolder value = registry.FromText(c.type, c.text);
        ASSERT_FALSE(value.IsEmpty()) << c.type << " " << c.text;
        const checked_value<String> written = registry.ToText(c.type, value);
        ASSERT_TRUE(written) << c.type << " " << c.text;
        EXPECT_EQ(std::string(written->View()), c.written) << c.type << " " << c.text;
        EXPECT_EQ(std::string(written->View()) != "invalid", c.set) << c.type << " " << c.text;
    }
    EXPECT_EQ(*registry.FromText("Checked Float", "1.5").Get<checked_value<float>>(), checked_value<float>(1.5f));
}

TEST(PropertyTextTest, UIntAndColorReadTheSameValueType)
{
    PropertyTypeRegistry registry;
    registry.RegisterStandardTypes();
    EXPECT_TRUE(registry.FromText("UInt", "255").Holds<std::uint32_t>());
    EXPECT_TRUE(registry.FromText("Color", "0F0F0F.00").Holds<std::uint32_t>());
    EXPECT_EQ(*registry.FromText("Color", "0F0F0F.00").Get<std::uint32_t>(), 0x000F0F0Fu);
    EXPECT_TRUE(registry.FromText("Checked Color", "0F0F0F").Holds<checked_value<std::uint32_t>>());
    // A writer refuses a value of another type.
    EXPECT_FALSE(registry.ToText("Color", Util::ValueHolder::Of(String("FFFFFF"))));
    EXPECT_FALSE(registry.ToText("No Such Type", Util::ValueHolder::Of(1)));
}

} // namespace
