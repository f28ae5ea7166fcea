#include "ui/properties/StyleSheet.h"

#include "ui/properties/PropertyTypeRegistry.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace Util {

namespace {

// A member's text, or a null String when the member is missing or not a string.
String MemberText(const Json::Value& object, const char* member)
{
    const Json::Value& value = object[member];
    return value.isString() ? String::FromStd(value.asString()) : String();
}

bool ParseJson(const String& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = text.Bytes().data();
    std::string errors;
    try {
        return reader->parse(begin, begin + text.Bytes().size(), &root, &errors);
    } catch (const Json::Exception&) {
        return false;
    }
}

} // namespace

void StyleSheet::Load(const String& jsonText, const UI::PropertyTypeRegistry& registry)
{
    m_classes.clear();
    Json::Value root;
    if (!ParseJson(jsonText, root) || !root.isObject())
        return;
    const Json::Value& classes = root["Classes"];
    if (!classes.isArray())
        return;
    for (const Json::Value& styleClass : classes) {
        if (!styleClass.isObject())
            continue;
        const String className = MemberText(styleClass, "ClassName");
        const Json::Value& properties = styleClass["Properties"];
        if (className.IsNull() || !properties.isArray())
            continue;
        for (const Json::Value& property : properties) {
            if (!property.isObject())
                continue;
            const String name = MemberText(property, "PropertyName");
            const String typeName = MemberText(property, "PropertyType");
            const String text = MemberText(property, "Value");
            if (name.IsNull() || typeName.IsNull() || text.IsNull())
                continue;
            ValueHolder value = registry.FromText(typeName, text);
            if (value.IsEmpty())
                continue;
            m_classes[className][name] = Entry{typeName, std::move(value)};
        }
    }
}

const StyleSheet::Entry* StyleSheet::FindEntry(const String& className, const String& propertyName) const
{
    const auto styleClass = m_classes.find(className);
    if (styleClass == m_classes.end())
        return nullptr;
    const auto entry = styleClass->second.find(propertyName);
    return entry == styleClass->second.end() ? nullptr : &entry->second;
}

checked_value<ValueHolder> StyleSheet::Find(const String& className, const String& propertyName) const
{
    const Entry* entry = FindEntry(className, propertyName);
    return entry ? checked_value<ValueHolder>(entry->value) : checked_value<ValueHolder>();
}

checked_value<std::uint32_t> StyleSheet::GetUInt(const String& className, const String& propertyName) const
{
    return Get<std::uint32_t>(className, propertyName, "UInt");
}

checked_value<std::uint32_t> StyleSheet::GetColor(const String& className, const String& propertyName) const
{
    return Get<std::uint32_t>(className, propertyName, "Color");
}

checked_value<std::int32_t> StyleSheet::GetInt(const String& className, const String& propertyName) const
{
    return Get<std::int32_t>(className, propertyName, "Int");
}

checked_value<float> StyleSheet::GetFloat(const String& className, const String& propertyName) const
{
    return Get<float>(className, propertyName, "Float");
}

checked_value<bool> StyleSheet::GetBool(const String& className, const String& propertyName) const
{
    return Get<bool>(className, propertyName, "Bool");
}

checked_value<String> StyleSheet::GetString(const String& className, const String& propertyName) const
{
    return Get<String>(className, propertyName, "String");
}

checked_value<checked_value<UI::Rect>> StyleSheet::GetCheckedRect(const String& className,
                                                                  const String& propertyName) const
{
    return Get<checked_value<UI::Rect>>(className, propertyName, "Checked Rect");
}

checked_value<UI::CursorShape> StyleSheet::GetCursorShape(const String& className, const String& propertyName) const
{
    return Get<UI::CursorShape>(className, propertyName, "Cursor");
}

void StyleSheet::Report(const String& message) const
{
    if (m_diagnostics)
        m_diagnostics(message);
}

void StyleSheet::ReportMismatch(const String& className, const String& propertyName, const char* requestedType,
                                const String& storedType) const
{
    if (m_diagnostics)
        m_diagnostics(String(kMismatchText).Arg(propertyName).Arg(className).Arg(requestedType).Arg(storedType));
}

} // namespace Util
