#include "ui/properties/PropertyHolder.h"

#include "PropertiesTestSupport.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using PropertiesTest::MakeSheet;
using PropertiesTest::SheetEntry;
using Util::PropertyHolder;
using Util::ValueHolder;

class PropertyHolderTest : public ::testing::Test
{
protected:
    PropertyHolderTest() { registry.RegisterStandardTypes(); }

    void Attach(const std::vector<SheetEntry>& entries) { holder.AttachStyleSheet(MakeSheet(registry, entries)); }

    int& Count(const char* name) { return counters.Count(holder, name); }

    UI::PropertyTypeRegistry registry;
    PropertyHolder holder;
    PropertiesTest::ChangeCounters counters;
};

TEST_F(PropertyHolderTest, RegistersInOrderAndKeepsTheFirstRegistration)
{
    PropertyHolder::Property* toolTip = holder.AddStringProperty("ToolTip", "String", "first");
    ASSERT_NE(toolTip, nullptr);
    holder.AddUIntProperty("Alpha", "UInt", 255);
    EXPECT_EQ(holder.AddStringProperty("ToolTip", "String", "second"), nullptr);
    EXPECT_EQ(holder.AddIntProperty("ToolTip", "Int", 3), nullptr);

    ASSERT_EQ(holder.GetProperties().size(), 2u);
    EXPECT_EQ(holder.GetProperties().front().name, "ToolTip");
    EXPECT_EQ(holder.GetProperties().back().registrationNumber, 2);
    EXPECT_EQ(toolTip->registrationNumber, 1);
    EXPECT_EQ(*toolTip->typeName, "String");
    EXPECT_EQ(*holder.GetStringProperty("ToolTip"), "first");
    EXPECT_TRUE(toolTip->isDefault);
    EXPECT_FALSE(toolTip->saved);
    EXPECT_EQ(toolTip->defaultValue, toolTip->value);
    EXPECT_EQ(holder.FindProperty("Missing"), holder.End());
    // Reading as another type gives nothing.
    EXPECT_FALSE(holder.GetStringProperty("Alpha"));
    EXPECT_FALSE(Util::PropertyValue::GetBool(*holder.FindProperty("Alpha")));
    EXPECT_EQ(*Util::PropertyValue::GetUInt(*holder.FindProperty("Alpha")), 255u);
}

TEST_F(PropertyHolderTest, StyleValueBeatsTheCodedDefaultAndALayoutValueBeatsBoth)
{
    Attach({{"Window", "Alpha", "UInt", "128"}, {"Window", "ToolTip", "String", "styled"}});
    holder.AddStyleClass("Window");
    PropertyHolder::Property* alpha = holder.AddUIntProperty("Alpha", "UInt", 255);
    holder.AddStringProperty("ToolTip", "String", "coded");
    holder.AddBoolProperty("SaveWidth", "Bool", true);
    EXPECT_EQ(*Util::PropertyValue::GetUInt(*alpha), 128u);
    EXPECT_EQ(*alpha->defaultValue.Get<std::uint32_t>(), 128u);
    EXPECT_TRUE(alpha->isDefault);
    EXPECT_EQ(*holder.GetStringProperty("ToolTip"), "styled");
    EXPECT_TRUE(*holder.GetPropertyValue<bool>("SaveWidth"));

    int& changes = Count("Alpha");
    registry.DeserializeProperty(holder, "Alpha", "UInt", "10").Fire();
    EXPECT_EQ(*Util::PropertyValue::GetUInt(*alpha), 10u);
    EXPECT_EQ(changes, 1);
}

TEST_F(PropertyHolderTest, RegisteringFiresNoHandlerAndEqualSetsAreSilent)
{
    Attach({{"Window", "Offset", "Int", "4"}});
    holder.AddStyleClass("Window");
    holder.AddIntProperty("Offset", "Int", 0);
    int& changes = Count("Offset");
    // Registering the name again, or adding a class already listed, emits nothing either.
    EXPECT_EQ(holder.AddIntProperty("Offset", "Int", 9), nullptr);
    EXPECT_FALSE(holder.AddStyleClass("Window"));
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(holder.SetIntProperty("Offset", 4));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(holder.SetIntProperty("Offset", 5));
    EXPECT_EQ(changes, 1);
    // A value of another type is refused and nothing is emitted.
    EXPECT_FALSE(holder.SetPropertyValue("Offset", ValueHolder::Of(5u)));
    EXPECT_FALSE(holder.SetStringProperty("Offset", "6"));
    EXPECT_FALSE(holder.SetIntProperty("Missing", 1));
    EXPECT_EQ(*holder.GetPropertyValue<int>("Offset"), 5);
    EXPECT_EQ(changes, 1);

    // Explicit assignments emit even for an equal value.
    EXPECT_TRUE(holder.FindProperty("Offset")->SetInt(5));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(Util::PropertyValue::AssignUInt(*holder.FindProperty("Offset"), 5));
    EXPECT_EQ(changes, 2);
    // Setters never touch the is-default mark: that is the caller's.
    EXPECT_TRUE(holder.FindProperty("Offset")->isDefault);
}

TEST_F(PropertyHolderTest, AssignOperationsStoreOnlyTheirOwnType)
{
    holder.AddUIntProperty("Color", "Color", 0xFF000000);
    holder.AddStringProperty("ToolTip", "String", "");
    holder.AddProperty<checked_value<std::uint32_t>>("Tint", "Checked Color", {});
    int& colorChanges = Count("Color");
    int& tipChanges = Count("ToolTip");
    int& tintChanges = Count("Tint");

    EXPECT_TRUE(Util::PropertyValue::AssignUInt(*holder.FindProperty("Color"), 0xFF000000));
    EXPECT_TRUE(Util::PropertyValue::AssignString(*holder.FindProperty("ToolTip"), ""));
    EXPECT_FALSE(Util::PropertyValue::AssignString(*holder.FindProperty("Color"), "x"));
    EXPECT_FALSE(holder.FindProperty("ToolTip")->SetInt(1));
    EXPECT_TRUE(holder.FindProperty("Tint")->SetColor(0x80FFFFFFu));
    EXPECT_FALSE(holder.FindProperty("Color")->SetColor(0x80FFFFFFu));
    EXPECT_EQ(colorChanges, 1);
    EXPECT_EQ(tipChanges, 1);
    EXPECT_EQ(tintChanges, 1);
    EXPECT_EQ(**holder.GetPropertyValue<checked_value<std::uint32_t>>("Tint"), 0x80FFFFFFu);
}

TEST_F(PropertyHolderTest, StyleLookupTriesTheNewestClassFirstAndSkipsWrongTypes)
{
    // Under B the entry has the wrong type, so A's value is found.
    Attach({{"A", "Enabled", "Bool", "true"},
            {"B", "Enabled", "String", "yes"},
            {"A", "Offset", "Int", "1"},
            {"B", "Offset", "Int", "2"}});
    holder.AddStyleClass("A");
    holder.AddStyleClass("B");
    EXPECT_TRUE(*holder.GetStyleBool("Enabled"));
    EXPECT_EQ(*holder.GetStyleInt("Offset"), 2);
    EXPECT_FALSE(holder.GetStyleUInt("Offset"));
    EXPECT_FALSE(holder.GetStyleFloat("Missing"));
    EXPECT_TRUE(*holder.AddBoolProperty("Enabled", "Bool", false)->value.Get<bool>());
}

TEST_F(PropertyHolderTest, NoStyleSheetFindsNothing)
{
    holder.AddStyleClass("Window");
    const checked_value<checked_value<UI::Rect>> rect = holder.GetStyleCheckedRect("Focus Rect Override");
    EXPECT_FALSE(rect);
    EXPECT_FALSE(rect.Value());
    EXPECT_EQ(rect.Value().Value(), (UI::Rect{0, -1, 0, -1}));
    EXPECT_EQ(holder.GetStyleUInt("Alpha").Value(), 0u);
    PropertyHolder::Property* focus = holder.AddCheckedRectProperty("Focus Rect Override", {});
    EXPECT_EQ(*focus->value.Get<checked_value<UI::Rect>>(), checked_value<UI::Rect>());
}

TEST_F(PropertyHolderTest, OnlyTheFirstStyleSheetIsAttached)
{
    const auto first = MakeSheet(registry, {{"Window", "Alpha", "UInt", "1"}});
    holder.AttachStyleSheet(first);
    holder.AttachStyleSheet(MakeSheet(registry, {{"Window", "Alpha", "UInt", "2"}}));
    EXPECT_EQ(holder.GetStyleSheet(), first);
}

TEST_F(PropertyHolderTest, AddingAStyleClassAppliesItsEntriesUntilOneOfAnotherType)
{
    Attach({{"Slider", "Offset", "Int", "7"},
            {"Slider", "Label", "Bool", "true"},
            {"Slider", "Alpha", "UInt", "9"},
            {"Slider", "Colour", "Color", "808a84"}});
    std::vector<String> messages;
    std::const_pointer_cast<Util::StyleSheet>(holder.GetStyleSheet())->SetDiagnostics([&messages](const String& m) {
        messages.push_back(m);
    });
    holder.AddStyleClass("Window");
    holder.AddIntProperty("Offset", "Int", 0);
    holder.AddUIntProperty("Colour", "Color", 0);
    holder.AddStringProperty("Label", "String", "x");
    holder.AddUIntProperty("Alpha", "UInt", 255);
    holder.FindProperty("Colour")->isDefault = false;
    int& offsetChanges = Count("Offset");
    int& colourChanges = Count("Colour");
    int& alphaChanges = Count("Alpha");

    EXPECT_TRUE(holder.AddStyleClass("Slider"));
    // Registration order: Offset and Colour are applied, the Bool entry for the String "Label" stops the
    // pass, so Alpha keeps its value.
    EXPECT_EQ(*holder.GetPropertyValue<int>("Offset"), 7);
    EXPECT_EQ(*holder.FindProperty("Offset")->defaultValue.Get<int>(), 7);
    EXPECT_EQ(*holder.GetPropertyValue<std::uint32_t>("Colour"), 0xFF808A84u);
    EXPECT_EQ(*holder.FindProperty("Colour")->defaultValue.Get<std::uint32_t>(), 0u);
    EXPECT_EQ(*holder.GetStringProperty("Label"), "x");
    EXPECT_EQ(*holder.GetPropertyValue<std::uint32_t>("Alpha"), 255u);
    EXPECT_EQ(offsetChanges, 1);
    EXPECT_EQ(colourChanges, 1);
    EXPECT_EQ(alphaChanges, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "For property Label style sheet has type Bool but your type is String");
    EXPECT_EQ(holder.GetStyleClasses(), (std::vector<String>{"Window", "Slider"}));

    // A class listed already is ignored: no second pass.
    holder.SetIntProperty("Offset", 1);
    EXPECT_FALSE(holder.AddStyleClass("Slider"));
    EXPECT_EQ(*holder.GetPropertyValue<int>("Offset"), 1);
    EXPECT_EQ(holder.GetStyleClasses().size(), 2u);
}

TEST_F(PropertyHolderTest, StyleOnlyPropertiesExistOnlyWithASheetValue)
{
    Attach({{"ModuleWrapper", "Header Height", "UInt", "40"}});
    holder.AddStyleClass("ModuleWrapper");
    PropertyHolder::Property* header = holder.AddStyleOnlyUIntProperty("Header Height", "UInt");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(*Util::PropertyValue::GetUInt(*header), 40u);
    EXPECT_EQ(holder.AddStyleOnlyUIntProperty("Footer Height", "UInt"), nullptr);
    EXPECT_EQ(holder.FindProperty("Footer Height"), holder.End());
}

TEST_F(PropertyHolderTest, RequiredValueTypeAndAnnotation)
{
    PropertyHolder::Property* keyPath = holder.AddStringProperty("Controller Key Path", "KeyPath", "");
    EXPECT_FALSE(holder.GetRequiredValueType("Controller Key Path"));
    EXPECT_EQ(*holder.GetRequiredValueType("Missing"), "");
    EXPECT_TRUE(holder.SetRequiredValueType("Controller Key Path", "BoolParam*"));
    EXPECT_FALSE(holder.SetRequiredValueType("Missing", "BoolParam*"));
    EXPECT_EQ(*holder.GetRequiredValueType("Controller Key Path"), "BoolParam*");

    keyPath->SetAnnotation("first");
    keyPath->SetAnnotation("second");
    EXPECT_TRUE(keyPath->annotationSet);
    EXPECT_EQ(keyPath->annotation, "first");
}

TEST_F(PropertyHolderTest, HandlersTrackedByADeadOwnerAreNotCalled)
{
    holder.AddIntProperty("Offset", "Int", 0);
    int calls = 0;
    {
        Trackable owner;
        Util::ConnectTrackedSlot(
            holder.FindProperty("Offset")->Changed(), [&calls] { ++calls; }, owner);
        holder.SetIntProperty("Offset", 1);
    }
    holder.SetIntProperty("Offset", 2);
    EXPECT_EQ(calls, 1);
}

} // namespace
