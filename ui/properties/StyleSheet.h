#pragma once

// Util::StyleSheet: the default property values of style classes, read from the JSON text of
// "UI/StyleSheet.json":
//   {"Classes": [{"ClassName": ..., "Properties": [{"PropertyName": ..., "PropertyType": ..., "Value": ...}]}]}
// Each value text is converted by its property type's reader when the sheet is loaded, so an entry holds a
// typed value ("UInt" and "Color" both give a 32-bit unsigned one). Shared by the windows of one canvas and
// not changed while windows exist. UI thread only.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/properties/ValueHolder.h"

#include <cstdint>
#include <functional>
#include <map>

namespace UI {
class PropertyTypeRegistry;
}

namespace Util {

// Receives the developer diagnostics of the property system; none installed drops them.
using PropertyDiagnostics = std::function<void(const String& message)>;

class StyleSheet
{
public:
    static constexpr const char* kResourceName = "UI/StyleSheet.json";
    static constexpr const char* kMismatchText =
        "Stylesheet was asked for property %1 on class %2 as type %3 but it had type %4";

    struct Entry
    {
        String typeName;
        ValueHolder value;
    };

    StyleSheet() = default;

    // Replaces the content with the sheet in text. Malformed JSON gives an empty sheet; entries that are
    // not objects, lack a name, have a type the registry cannot read or a value that does not read are
    // skipped. A later entry for the same class and property replaces an earlier one. Never throws.
    void Load(const String& jsonText, const UI::PropertyTypeRegistry& registry);
    void Clear() { m_classes.clear(); }
    bool IsEmpty() const { return m_classes.empty(); }

    // The entry's value, or nothing.
    checked_value<ValueHolder> Find(const String& className, const String& propertyName) const;
    const Entry* FindEntry(const String& className, const String& propertyName) const;

    // The entry's value when it holds a T. An entry of another type reports kMismatchText, filled with
    // the property, the class, requestedType and the entry's type, and gives nothing.
    template <typename T>
    checked_value<T> Get(const String& className, const String& propertyName, const char* requestedType) const
    {
        const Entry* entry = FindEntry(className, propertyName);
        if (!entry)
            return {};
        if (const T* value = entry->value.Get<T>())
            return *value;
        ReportMismatch(className, propertyName, requestedType, entry->typeName);
        return {};
    }

    checked_value<std::uint32_t> GetUInt(const String& className, const String& propertyName) const;
    checked_value<std::uint32_t> GetColor(const String& className, const String& propertyName) const;
    checked_value<std::int32_t> GetInt(const String& className, const String& propertyName) const;
    checked_value<float> GetFloat(const String& className, const String& propertyName) const;
    checked_value<bool> GetBool(const String& className, const String& propertyName) const;
    checked_value<String> GetString(const String& className, const String& propertyName) const;
    checked_value<checked_value<UI::Rect>> GetCheckedRect(const String& className, const String& propertyName) const;
    checked_value<UI::CursorShape> GetCursorShape(const String& className, const String& propertyName) const;

    void SetDiagnostics(PropertyDiagnostics diagnostics) { m_diagnostics = std::move(diagnostics); }
    void Report(const String& message) const;

private:
    void ReportMismatch(const String& className, const String& propertyName, const char* requestedType,
                        const String& storedType) const;

    std::map<String, std::map<String, Entry>> m_classes;
    PropertyDiagnostics m_diagnostics;
};

} // namespace Util
