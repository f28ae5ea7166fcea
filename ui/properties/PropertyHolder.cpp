#include "ui/properties/PropertyHolder.h"

#include <algorithm>

namespace Util {

bool PropertyHolder::Property::SetInt(std::int32_t newValue)
{
    return PropertyValue::Assign(*this, newValue);
}

bool PropertyHolder::Property::SetColor(const checked_value<std::uint32_t>& newValue)
{
    return PropertyValue::Assign(*this, newValue);
}

void PropertyHolder::Property::SetAnnotation(const String& text)
{
    if (annotationSet)
        return;
    annotation = text;
    annotationSet = true;
}

void PropertyHolder::AttachStyleSheet(std::shared_ptr<const StyleSheet> styleSheet)
{
    if (!m_styleSheet)
        m_styleSheet = std::move(styleSheet);
}

bool PropertyHolder::AddStyleClass(const String& className)
{
    if (std::find(m_styleClasses.begin(), m_styleClasses.end(), className) != m_styleClasses.end())
        return false;
    if (m_styleSheet) {
        for (Property& property : m_properties) {
            const StyleSheet::Entry* entry = m_styleSheet->FindEntry(className, property.name);
            if (!entry)
                continue;
            if (!entry->value.HasSameType(property.value)) {
                m_styleSheet->Report(String(kStylePassMismatchText)
                                         .Arg(property.name)
                                         .Arg(entry->typeName)
                                         .Arg(property.typeName.ValueOr(String(""))));
                break;
            }
            // A property still at its default takes the class's value as its new default.
            if (property.isDefault)
                property.defaultValue = entry->value;
            SetPropertyValue(property, entry->value);
        }
    }
    m_styleClasses.push_back(className);
    return true;
}

checked_value<std::uint32_t> PropertyHolder::GetStyleUInt(const String& propertyName) const
{
    return GetStyleValue<std::uint32_t>(propertyName, "UInt");
}

checked_value<std::uint32_t> PropertyHolder::GetStyleColor(const String& propertyName) const
{
    return GetStyleValue<std::uint32_t>(propertyName, "Color");
}

checked_value<std::int32_t> PropertyHolder::GetStyleInt(const String& propertyName) const
{
    return GetStyleValue<std::int32_t>(propertyName, "Int");
}

checked_value<float> PropertyHolder::GetStyleFloat(const String& propertyName) const
{
    return GetStyleValue<float>(propertyName, "Float");
}

checked_value<bool> PropertyHolder::GetStyleBool(const String& propertyName) const
{
    return GetStyleValue<bool>(propertyName, "Bool");
}

checked_value<String> PropertyHolder::GetStyleString(const String& propertyName) const
{
    return GetStyleValue<String>(propertyName, "String");
}

checked_value<UI::Point> PropertyHolder::GetStylePoint(const String& propertyName) const
{
    return GetStyleValue<UI::Point>(propertyName, "Point");
}

checked_value<checked_value<float>> PropertyHolder::GetStyleCheckedFloat(const String& propertyName) const
{
    return GetStyleValue<checked_value<float>>(propertyName, "Checked Float");
}

checked_value<checked_value<UI::Rect>> PropertyHolder::GetStyleCheckedRect(const String& propertyName) const
{
    return GetStyleValue<checked_value<UI::Rect>>(propertyName, "Checked Rect");
}

checked_value<UI::CursorShape> PropertyHolder::GetStyleCursorShape(const String& propertyName) const
{
    return GetStyleValue<UI::CursorShape>(propertyName, "Cursor");
}

checked_value<UI::DefaultFont> PropertyHolder::GetStyleDefaultFont(const String& propertyName) const
{
    return GetStyleValue<UI::DefaultFont>(propertyName, "Font");
}

checked_value<UI::Orientation> PropertyHolder::GetStyleOrientation(const String& propertyName) const
{
    return GetStyleValue<UI::Orientation>(propertyName, "Orientation");
}

checked_value<UI::SliderScaleType> PropertyHolder::GetStyleSliderScaleType(const String& propertyName) const
{
    return GetStyleValue<UI::SliderScaleType>(propertyName, "Scale Type");
}

PropertyHolder::Property* PropertyHolder::AddStringProperty(const String& name, const String& typeName,
                                                            const String& codedDefault)
{
    return AddProperty<String>(name, typeName, codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddBoolProperty(const String& name, const String& typeName, bool codedDefault)
{
    return AddProperty<bool>(name, typeName, codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddUIntProperty(const String& name, const String& typeName,
                                                          std::uint32_t codedDefault)
{
    return AddProperty<std::uint32_t>(name, typeName, codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddIntProperty(const String& name, const String& typeName,
                                                         std::int32_t codedDefault)
{
    return AddProperty<std::int32_t>(name, typeName, codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddFloatProperty(const String& name, const String& typeName,
                                                           float codedDefault)
{
    return AddProperty<float>(name, typeName, codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddColorProperty(const String& name, std::uint32_t codedDefault)
{
    return AddProperty<std::uint32_t>(name, "Color", codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddCheckedRectProperty(const String& name,
                                                                 const checked_value<UI::Rect>& codedDefault)
{
    return AddProperty<checked_value<UI::Rect>>(name, "Checked Rect", codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddCursorProperty(const String& name, UI::CursorShape codedDefault)
{
    return AddProperty<UI::CursorShape>(name, "Cursor", codedDefault);
}

PropertyHolder::Property* PropertyHolder::AddStyleOnlyUIntProperty(const String& name, const String& typeName)
{
    if (m_index.count(name))
        return nullptr;
    const checked_value<std::uint32_t> styled = GetStyleValue<std::uint32_t>(name, "UInt");
    return styled ? Register(name, typeName, ValueHolder::Of(*styled)) : nullptr;
}

PropertyHolder::Property* PropertyHolder::Register(const String& name, const String& typeName, ValueHolder value)
{
    const int number = static_cast<int>(m_properties.size()) + 1;
    m_properties.emplace_back(name, typeName, std::move(value), number);
    m_index.emplace(name, std::prev(m_properties.end()));
    return &m_properties.back();
}

PropertyHolder::iterator PropertyHolder::FindProperty(const String& name)
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? m_properties.end() : found->second;
}

PropertyHolder::const_iterator PropertyHolder::FindProperty(const String& name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? m_properties.cend() : const_iterator(found->second);
}

bool PropertyHolder::SetPropertyValue(const String& name, const ValueHolder& value)
{
    const iterator found = FindProperty(name);
    return found != End() && SetPropertyValue(*found, value);
}

bool PropertyHolder::SetPropertyValue(Property& property, const ValueHolder& value)
{
    if (value.IsEmpty() || !value.HasSameType(property.value))
        return false;
    if (value == property.value)
        return true;
    property.value = value;
    property.Changed()();
    return true;
}

bool PropertyHolder::SetStringProperty(const String& name, const String& value)
{
    return SetPropertyValue(name, ValueHolder::Of(value));
}

bool PropertyHolder::SetIntProperty(const String& name, std::int32_t value)
{
    return SetPropertyValue(name, ValueHolder::Of(value));
}

bool PropertyHolder::SetPropertySaved(const String& name, bool saved)
{
    const iterator found = FindProperty(name);
    if (found == End())
        return false;
    found->saved = saved;
    return true;
}

bool PropertyHolder::SetRequiredValueType(const String& name, const String& typeName)
{
    const iterator found = FindProperty(name);
    if (found == End())
        return false;
    found->requiredValueType = typeName;
    return true;
}

checked_value<String> PropertyHolder::GetRequiredValueType(const String& name) const
{
    const const_iterator found = FindProperty(name);
    if (found == End())
        return String("");
    return found->requiredValueType;
}

namespace PropertyValue {

checked_value<std::uint32_t> GetUInt(const PropertyHolder::Property& property)
{
    return Get<std::uint32_t>(property);
}

checked_value<bool> GetBool(const PropertyHolder::Property& property)
{
    return Get<bool>(property);
}

checked_value<String> GetString(const PropertyHolder::Property& property)
{
    return Get<String>(property);
}

bool AssignString(PropertyHolder::Property& property, const String& value)
{
    return Assign(property, value);
}

bool AssignUInt(PropertyHolder::Property& property, std::uint32_t value)
{
    return Assign(property, value);
}

} // namespace PropertyValue

} // namespace Util
