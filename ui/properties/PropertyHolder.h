#pragma once

// Util::PropertyHolder: the named, typed properties a window carries, in registration order, with the
// window's style classes and the canvas's shared style sheet that gives their defaults. A property's value
// is a ValueHolder whose type is fixed at registration: a value of another type is refused. Each property
// has a changed signal; registering never emits it. UI thread only.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/properties/StyleSheet.h"
#include "ui/properties/ValueHolder.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Util {

class PropertyHolder
{
public:
    static constexpr const char* kStylePassMismatchText = "For property %1 style sheet has type %2 but your type is %3";

    struct Property
    {
        Property(const String& propertyName, const String& propertyTypeName, ValueHolder initial, int number)
            : name(propertyName),
              typeName(propertyTypeName),
              value(initial),
              defaultValue(std::move(initial)),
              registrationNumber(number)
        {
        }
        Property(const Property&) = delete;
        Property& operator=(const Property&) = delete;

        Signal<>& Changed() const { return *changed; }

        // Store an int, or a checked colour, into a property of that value type and emit the changed
        // signal, also for an equal value. False and nothing changed for a property of another type.
        bool SetInt(std::int32_t newValue);
        bool SetColor(const checked_value<std::uint32_t>& newValue);
        // The annotation tools read; only the first set counts.
        void SetAnnotation(const String& text);

        String name;
        checked_value<String> typeName;
        ValueHolder value;
        ValueHolder defaultValue;
        bool isDefault = true;
        // The number of properties in the holder once this one was added.
        int registrationNumber = 0;
        // Written by the layout writer when set.
        bool saved = false;
        String annotation;
        bool annotationSet = false;
        // The type a key-path property's target must have; absent when it requires nothing.
        checked_value<String> requiredValueType;
        std::shared_ptr<Signal<>> changed = std::make_shared<Signal<>>();
    };

    using PropertyList = std::list<Property>;
    using iterator = PropertyList::iterator;
    using const_iterator = PropertyList::const_iterator;

    PropertyHolder() = default;
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;
    virtual ~PropertyHolder() = default;

    // --- Style classes and the style sheet ---------------------------------------------------------
    // Stores the sheet when the holder has none yet.
    void AttachStyleSheet(std::shared_ptr<const StyleSheet> styleSheet);
    const std::shared_ptr<const StyleSheet>& GetStyleSheet() const { return m_styleSheet; }
    // Ignored (false) for a class the holder lists already. Otherwise the sheet's entries of the new class
    // are applied to the properties registered so far, in registration order, until the first entry whose
    // value is of another type than its property's; then the class is appended.
    bool AddStyleClass(const String& className);
    const std::vector<String>& GetStyleClasses() const { return m_styleClasses; }

    // The sheet's value of the property name for the holder's classes, newest class first: the first
    // entry holding a T. Entries of another type count as absent; no sheet finds nothing.
    template <typename T>
    checked_value<T> GetStyleValue(const String& propertyName, const char* requestedType) const;

    checked_value<std::uint32_t> GetStyleUInt(const String& propertyName) const;
    checked_value<std::uint32_t> GetStyleColor(const String& propertyName) const;
    checked_value<std::int32_t> GetStyleInt(const String& propertyName) const;
    checked_value<float> GetStyleFloat(const String& propertyName) const;
    checked_value<bool> GetStyleBool(const String& propertyName) const;
    checked_value<String> GetStyleString(const String& propertyName) const;
    checked_value<UI::Point> GetStylePoint(const String& propertyName) const;
    checked_value<checked_value<float>> GetStyleCheckedFloat(const String& propertyName) const;
    checked_value<checked_value<UI::Rect>> GetStyleCheckedRect(const String& propertyName) const;
    checked_value<UI::CursorShape> GetStyleCursorShape(const String& propertyName) const;
    checked_value<UI::DefaultFont> GetStyleDefaultFont(const String& propertyName) const;
    checked_value<UI::Orientation> GetStyleOrientation(const String& propertyName) const;
    checked_value<UI::SliderScaleType> GetStyleSliderScaleType(const String& propertyName) const;

    // --- Registration --------------------------------------------------------------------------------
    // Registers a property holding a T: its value and default are the sheet's T value for the holder's
    // classes, else codedDefault; marked as default, not saved, with the next registration number. Null,
    // and nothing changed, when the name is registered already. No signal is emitted.
    template <typename T>
    Property* AddProperty(const String& name, const String& typeName, const T& codedDefault);

    Property* AddStringProperty(const String& name, const String& typeName, const String& codedDefault);
    Property* AddBoolProperty(const String& name, const String& typeName, bool codedDefault);
    Property* AddUIntProperty(const String& name, const String& typeName, std::uint32_t codedDefault);
    Property* AddIntProperty(const String& name, const String& typeName, std::int32_t codedDefault);
    Property* AddFloatProperty(const String& name, const String& typeName, float codedDefault);
    Property* AddColorProperty(const String& name, std::uint32_t codedDefault);
    Property* AddCheckedRectProperty(const String& name, const checked_value<UI::Rect>& codedDefault);
    Property* AddCursorProperty(const String& name, UI::CursorShape codedDefault);
    // Registers an unsigned property only when the sheet supplies its value; null otherwise.
    Property* AddStyleOnlyUIntProperty(const String& name, const String& typeName);

    // --- Lookup and change -------------------------------------------------------------------------
    iterator FindProperty(const String& name);
    const_iterator FindProperty(const String& name) const;
    iterator End() { return m_properties.end(); }
    const_iterator End() const { return m_properties.end(); }
    const PropertyList& GetProperties() const { return m_properties; }
    PropertyList& GetProperties() { return m_properties; }

    // The value when the property exists and holds a T.
    template <typename T>
    checked_value<T> GetPropertyValue(const String& name) const;
    checked_value<String> GetStringProperty(const String& name) const { return GetPropertyValue<String>(name); }

    // Stores a value of the property's type and emits the changed signal when the value changed. False
    // for a missing property or a value of another type; true when stored, changed or not.
    bool SetPropertyValue(const String& name, const ValueHolder& value);
    static bool SetPropertyValue(Property& property, const ValueHolder& value);
    bool SetStringProperty(const String& name, const String& value);
    bool SetIntProperty(const String& name, std::int32_t value);

    // False when there is no such property.
    bool SetPropertySaved(const String& name, bool saved);
    bool SetRequiredValueType(const String& name, const String& typeName);
    // Present and empty when there is no such property; absent when the property requires nothing.
    checked_value<String> GetRequiredValueType(const String& name) const;

private:
    Property* Register(const String& name, const String& typeName, ValueHolder value);

    PropertyList m_properties;
    std::map<String, iterator> m_index;
    std::vector<String> m_styleClasses;
    std::shared_ptr<const StyleSheet> m_styleSheet;
};

template <typename T>
checked_value<T> PropertyHolder::GetStyleValue(const String& propertyName, const char* requestedType) const
{
    if (!m_styleSheet)
        return {};
    for (auto styleClass = m_styleClasses.rbegin(); styleClass != m_styleClasses.rend(); ++styleClass) {
        checked_value<T> value = m_styleSheet->Get<T>(*styleClass, propertyName, requestedType);
        if (value)
            return value;
    }
    return {};
}

template <typename T>
PropertyHolder::Property* PropertyHolder::AddProperty(const String& name, const String& typeName, const T& codedDefault)
{
    if (m_index.count(name))
        return nullptr;
    const checked_value<T> styled = GetStyleValue<T>(name, typeName.CStr() ? typeName.CStr() : "");
    return Register(name, typeName, ValueHolder::Of(styled ? *styled : codedDefault));
}

// Helpers over one property record.
namespace PropertyValue {

// The record's value when it holds a T.
template <typename T>
checked_value<T> Get(const PropertyHolder::Property& property)
{
    const T* value = property.value.Get<T>();
    return value ? checked_value<T>(*value) : checked_value<T>();
}
checked_value<std::uint32_t> GetUInt(const PropertyHolder::Property& property);
checked_value<bool> GetBool(const PropertyHolder::Property& property);
checked_value<String> GetString(const PropertyHolder::Property& property);

// Store a value of the record's own type and emit the changed signal, also for an equal value. False and
// nothing changed for a record of another type.
template <typename T>
bool Assign(PropertyHolder::Property& property, const T& value)
{
    if (!property.value.Holds<T>())
        return false;
    property.value = ValueHolder::Of(value);
    property.Changed()();
    return true;
}
bool AssignString(PropertyHolder::Property& property, const String& value);
bool AssignUInt(PropertyHolder::Property& property, std::uint32_t value);

} // namespace PropertyValue

template <typename T>
checked_value<T> PropertyHolder::GetPropertyValue(const String& name) const
{
    const const_iterator found = FindProperty(name);
    return found == End() ? checked_value<T>() : PropertyValue::Get<T>(*found);
}

} // namespace Util
