#include "ui/properties/PropertyTypeRegistry.h"

#include "PropertiesTestSupport.h"
#include "ui/properties/PropertyEnums.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Util::PropertyHolder;
using Util::ValueHolder;

class PropertyTypeRegistryTest : public ::testing::Test
{
protected:
    PropertyTypeRegistryTest()
    {
        registry.RegisterStandardTypes();
        registry.SetDiagnostics([this](const String& message) { messages.push_back(message); });
    }

    int& Count(const char* name) { return counters.Count(holder, name); }

    UI::PropertyTypeRegistry registry;
    PropertyHolder holder;
    PropertiesTest::ChangeCounters counters;
    std::vector<String> messages;
};

TEST_F(PropertyTypeRegistryTest, EnumerationsReadIgnoringCaseAndWriteTheirNames)
{
    const UI::EnumTypeNames& scale = UI::PropertyEnums::ScaleType();
    ASSERT_TRUE(registry.RegisterEnum<UI::SliderScaleType>(scale.typeName, scale.valueNames));
    const ValueHolder value = registry.FromText("Scale Type", "rATIO - lOG");
    ASSERT_TRUE(value.Holds<UI::SliderScaleType>());
    EXPECT_EQ(*value.Get<UI::SliderScaleType>(), UI::SliderScaleType::RatioLog);
    EXPECT_EQ(*registry.ToText("Scale Type", value), "Ratio - Log");
    EXPECT_TRUE(registry.FromText("Scale Type", "Ratio-Log").IsEmpty());
    EXPECT_TRUE(registry.FromText("Scale Type", " Linear").IsEmpty());
    // A value outside the list has no text form.
    EXPECT_FALSE(registry.ToText("Scale Type", ValueHolder::Of(static_cast<UI::SliderScaleType>(8))));
    EXPECT_EQ(registry.GetEnumValueNames("Scale Type"), scale.valueNames);
    EXPECT_TRUE(registry.GetEnumValueNames("Int").empty());
}

TEST_F(PropertyTypeRegistryTest, AnExistingTypeIsKept)
{
    EXPECT_FALSE(registry.RegisterEnum<int>("Int", {"Zero", "One"}));
    EXPECT_EQ(*registry.FromText("Int", "1").Get<int>(), 1);
    EXPECT_TRUE(registry.GetEnumValueNames("Int").empty());

    ASSERT_TRUE(registry.RegisterEnum<int>("LabelStyle", {"Normal", "Bright", "Blue"}));
    EXPECT_FALSE(registry.RegisterEnum<int>("LabelStyle", {"Other"}));
    EXPECT_EQ(*registry.FromText("LabelStyle", "blue").Get<int>(), 2);
    EXPECT_FALSE(registry.AddType("LabelStyle", nullptr, nullptr));
    EXPECT_EQ(registry.GetEnumValueNames("LabelStyle").size(), 3u);
}

TEST_F(PropertyTypeRegistryTest, EveryListedEnumerationRegisters)
{
    for (const UI::EnumTypeNames* type : UI::PropertyEnums::All()) {
        EXPECT_TRUE(registry.RegisterEnum<int>(type->typeName, type->valueNames)) << type->typeName;
        EXPECT_EQ(*registry.ToText(type->typeName, ValueHolder::Of(0)), type->valueNames.front()) << type->typeName;
    }
    EXPECT_EQ(registry.GetEnumValueNames("Cursor").size(), 22u);
    EXPECT_EQ(registry.GetEnumValueNames("Font").back(), "DEFAULTFONT_MONOSPACE");
    EXPECT_EQ(registry.GetEnumValueNames("MouseOverButtonStyle").size(), 20u);
}

TEST_F(PropertyTypeRegistryTest, DeserializeStoresQuietlyAndOwesOneNotification)
{
    holder.AddIntProperty("Label Y Offset", "Int", 0);
    int& changes = Count("Label Y Offset");
    {
        UI::PendingNotification pending = registry.DeserializeProperty(holder, "Label Y Offset", "Int", "-21");
        ASSERT_FALSE(pending.IsEmpty());
        EXPECT_EQ(pending.GetRegistrationNumber(), 1);
        const PropertyHolder::Property& property = *holder.FindProperty("Label Y Offset");
        EXPECT_EQ(*property.value.Get<int>(), -21);
        EXPECT_EQ(*property.defaultValue.Get<int>(), -21);
        EXPECT_TRUE(property.saved);
        EXPECT_EQ(changes, 0);
        pending.Fire();
        pending.Fire();
        EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(changes, 1);
    // Unfired, the notification fires when it goes.
    registry.DeserializeProperty(holder, "Label Y Offset", "Int", "5");
    EXPECT_EQ(changes, 2);
}

TEST_F(PropertyTypeRegistryTest, DeserializeKeepsTheDefaultOfAPropertySetExplicitly)
{
    PropertyHolder::Property* property = holder.AddIntProperty("Offset", "Int", 3);
    property->isDefault = false;
    registry.DeserializeProperty(holder, "Offset", "Int", "9");
    EXPECT_EQ(*property->value.Get<int>(), 9);
    EXPECT_EQ(*property->defaultValue.Get<int>(), 3);
}

TEST_F(PropertyTypeRegistryTest, FailedDeserializeChangesNothing)
{
    holder.AddIntProperty("Offset", "Int", 3);
    ASSERT_TRUE(registry.RegisterEnum<UI::Orientation>("Orientation", UI::PropertyEnums::Orientation().valueNames));
    holder.AddProperty<UI::Orientation>("Orientation", "Orientation", UI::Orientation::Horizontal);
    // A reader whose value type differs from the property's.
    holder.AddProperty<std::int64_t>("Wide", "Int", 0);
    int& offsetChanges = Count("Offset");
    struct Case
    {
        const char* name;
        const char* type;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Offset", "Int", "3x", "Deserializing property \"Offset\" of type \"Int\" and value \"3x\" failed."},
        {"Offset", "No Type", "3", "Deserializing property \"Offset\" of type \"No Type\" and value \"3\" failed."},
        {"Missing", "Int", "3", "Could not find property \"Missing\" to serialize"},
        {"Offset", "UInt", "3",
         "Deserializing property \"Offset\" failed because type \"Int\" does not match specified type \"UInt\" ."},
        {"Orientation", "Orientation", "Diagonal",
         "Deserializing property \"Orientation\" of type \"Orientation\" and value \"Diagonal\" failed."},
        {"Wide", "Int", "3", "Deserializing property \"Wide\" of type \"Int\" and value \"3\" failed."},
    };
    for (const Case& c : cases) {
        messages.clear();
        const UI::PendingNotification pending = registry.DeserializeProperty(holder, c.name, c.type, c.text);
        EXPECT_TRUE(pending.IsEmpty()) << c.name << " " << c.type;
        EXPECT_EQ(pending.GetRegistrationNumber(), -1);
        ASSERT_EQ(messages.size(), 1u) << c.name << " " << c.type;
        EXPECT_EQ(messages[0], c.message);
    }
    for (const PropertyHolder::Property& property : holder.GetProperties())
        EXPECT_FALSE(property.saved) << std::string(property.name.View());
    EXPECT_EQ(*holder.GetPropertyValue<int>("Offset"), 3);
    EXPECT_EQ(*holder.GetPropertyValue<UI::Orientation>("Orientation"), UI::Orientation::Horizontal);
    EXPECT_EQ(offsetChanges, 0);
}

TEST_F(PropertyTypeRegistryTest, ANotificationOutlivingItsHolderDoesNothing)
{
    UI::PendingNotification pending;
    {
        PropertyHolder shortLived;
        shortLived.AddBoolProperty("Visible", "Bool", false);
        pending = registry.DeserializeProperty(shortLived, "Visible", "Bool", "true");
        ASSERT_FALSE(pending.IsEmpty());
    }
    pending.Fire();
    EXPECT_TRUE(pending.IsEmpty());
}

TEST_F(PropertyTypeRegistryTest, SerializeWritesSavedPropertiesInOrderAndRoundTrips)
{
    ASSERT_TRUE(registry.RegisterEnum<UI::Orientation>("Orientation", UI::PropertyEnums::Orientation().valueNames));
    holder.AddStringProperty("ToolTip", "String", "");
    holder.AddUIntProperty("Color", "Color", 0xFF000000);
    holder.AddProperty<UI::Orientation>("Orientation", "Orientation", UI::Orientation::Horizontal);
    holder.AddProperty<checked_value<float>>("Minimum", "Checked Float", {});
    const std::vector<UI::SerializedProperty> layout = {
        {"Color", "Color", "0F0F0F.00"},
        {"Orientation", "Orientation", "Vertical"},
        {"Minimum", "Checked Float", "invalid"},
    };
    for (const UI::SerializedProperty& entry : layout)
        ASSERT_FALSE(registry.DeserializeProperty(holder, entry.name, entry.typeName, entry.valueText).IsEmpty());
    EXPECT_EQ(registry.SerializeProperties(holder), layout);

    EXPECT_TRUE(holder.SetPropertySaved("Orientation", false));
    EXPECT_FALSE(holder.SetPropertySaved("Missing", true));
    EXPECT_EQ(registry.SerializeProperties(holder).size(), 2u);
}

TEST_F(PropertyTypeRegistryTest, SerializeLeavesTheOutputsAloneWithoutAConverter)
{
    holder.AddIntProperty("Style", "Unregistered", 1);
    String name("n"), type("t"), text("v");
    EXPECT_FALSE(registry.SerializeProperty(*holder.FindProperty("Style"), name, type, text));
    EXPECT_EQ(name, "n");
    EXPECT_EQ(type, "t");
    EXPECT_EQ(text, "v");
    EXPECT_TRUE(registry.SerializeProperty(*holder.AddIntProperty("Offset", "Int", -3), name, type, text));
    EXPECT_EQ(name, "Offset");
    EXPECT_EQ(type, "Int");
    EXPECT_EQ(text, "-3");
}

} // namespace
