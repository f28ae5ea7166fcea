#include "ui/properties/StyleSheet.h"

#include "PropertiesTestSupport.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using PropertiesTest::MakeSheet;

class StyleSheetTest : public ::testing::Test
{
protected:
    StyleSheetTest() { registry.RegisterStandardTypes(); }

    UI::PropertyTypeRegistry registry;
};

TEST_F(StyleSheetTest, EntriesAreConvertedByTheirTypeWhenLoaded)
{
    const auto sheet = MakeSheet(registry, {
                                               {"CanvasText", "Drop Shadow Enabled", "Bool", "false"},
                                               {"ModuleWrapper", "Header Height", "UInt", "40"},
                                               {"ModuleWrapper", "Fill Color", "Color", "0F0F0F.00"},
                                               {"Window", "Focus Rect Override", "Checked Rect", "1, 2, 3, 4"},
                                               {"Window", "Cursor", "Cursor", "hand"},
                                           });
    EXPECT_FALSE(*sheet->GetBool("CanvasText", "Drop Shadow Enabled"));
    EXPECT_TRUE(sheet->GetBool("CanvasText", "Drop Shadow Enabled").IsPresent());
    EXPECT_EQ(*sheet->GetUInt("ModuleWrapper", "Header Height"), 40u);
    // "UInt" and "Color" entries hold the same value type.
    EXPECT_EQ(*sheet->GetUInt("ModuleWrapper", "Fill Color"), 0x000F0F0Fu);
    EXPECT_EQ(*sheet->GetColor("ModuleWrapper", "Header Height"), 40u);
    EXPECT_EQ(**sheet->GetCheckedRect("Window", "Focus Rect Override"), (UI::Rect{1, 3, 2, 5}));
    // Without the enumeration registered the cursor entry cannot be read.
    EXPECT_FALSE(sheet->GetCursorShape("Window", "Cursor"));
    EXPECT_FALSE(sheet->Find("Window", "Cursor"));
    EXPECT_FALSE(sheet->Find("Missing", "Header Height"));

    ASSERT_TRUE(registry.RegisterEnum<UI::CursorShape>("Cursor", UI::PropertyEnums::Cursor().valueNames));
    const auto withCursor = MakeSheet(registry, {{"Window", "Cursor", "Cursor", "hand"}});
    EXPECT_EQ(*withCursor->GetCursorShape("Window", "Cursor"), UI::CursorShape::Hand);
}

TEST_F(StyleSheetTest, AWronglyTypedLookupReportsAndFindsNothing)
{
    const auto sheet = MakeSheet(registry, {{"Window", "Alpha", "String", "opaque"}});
    std::vector<String> messages;
    sheet->SetDiagnostics([&messages](const String& message) { messages.push_back(message); });
    EXPECT_FALSE(sheet->GetUInt("Window", "Alpha"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Stylesheet was asked for property Alpha on class Window as type UInt but it had type String");
    EXPECT_EQ(*sheet->GetString("Window", "Alpha"), "opaque");
    EXPECT_TRUE(sheet->Find("Window", "Alpha"));
}

TEST_F(StyleSheetTest, MalformedTextLoadsAsAnEmptySheet)
{
    const char* texts[] = {
        "",
        "{",
        "[1, 2]",
        "{\"Classes\": 5}",
        "{\"Classes\": [{\"ClassName\": \"Window\", \"Properties\": [{\"PropertyName\": \"Alpha\"",
    };
    for (const char* text : texts) {
        // A sheet with content: loading replaces it, so nothing of it may survive.
        const auto sheet = MakeSheet(registry, {{"Window", "Alpha", "UInt", "1"}});
        ASSERT_FALSE(sheet->IsEmpty());
        EXPECT_NO_THROW(sheet->Load(text, registry));
        EXPECT_TRUE(sheet->IsEmpty()) << text;
    }
}

TEST_F(StyleSheetTest, UnreadableEntriesAreSkippedAndTheRestKept)
{
    const String text = R"({"Classes": [
        {"ClassName": "Window", "Properties": [
            {"PropertyName": "Alpha", "PropertyType": "UInt", "Value": "-1"},
            {"PropertyName": "Color", "PropertyType": "No Such Type", "Value": "1"},
            {"PropertyName": "SaveWidth", "PropertyType": "Bool", "Value": true},
            {"PropertyType": "Bool", "Value": "true"},
            7,
            {"PropertyName": "ToolTip", "PropertyType": "String", "Value": "kept"}]},
        {"Properties": []},
        {"ClassName": "Window", "Properties": [
            {"PropertyName": "Alpha", "PropertyType": "UInt", "Value": "128"}]}]})";
    Util::StyleSheet sheet;
    sheet.Load(text, registry);
    EXPECT_EQ(*sheet.GetString("Window", "ToolTip"), "kept");
    EXPECT_EQ(*sheet.GetUInt("Window", "Alpha"), 128u);
    EXPECT_FALSE(sheet.Find("Window", "Color"));
    EXPECT_FALSE(sheet.Find("Window", "SaveWidth"));
}

} // namespace
