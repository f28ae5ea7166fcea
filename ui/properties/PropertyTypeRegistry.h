#pragma once

// UI::PropertyTypeRegistry: the canvas's table of property-type names, each with a value-to-text and a
// text-to-value converter, and for enumerations the value names. Layout files, the style sheet and the
// property editor convert property values through it. UI thread only.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/properties/PropertyHolder.h"
#include "ui/properties/ValueHolder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace UI {

// The changed notification that a deserialised property still owes: fired once, by Fire or, when never
// fired, by the destructor. Holds the signal weakly, so a holder that died first is not touched.
class PendingNotification
{
public:
    PendingNotification() = default;
    PendingNotification(std::weak_ptr<Signal<>> signal, int registrationNumber)
        : m_signal(std::move(signal)), m_registrationNumber(registrationNumber), m_armed(true)
    {
    }
    PendingNotification(PendingNotification&& other) noexcept { *this = std::move(other); }
    PendingNotification& operator=(PendingNotification&& other) noexcept;
    PendingNotification(const PendingNotification&) = delete;
    PendingNotification& operator=(const PendingNotification&) = delete;
    ~PendingNotification() { Fire(); }

    bool IsEmpty() const { return !m_armed; }
    // -1 for an empty notification.
    int GetRegistrationNumber() const { return m_registrationNumber; }
    void Fire();

private:
    std::weak_ptr<Signal<>> m_signal;
    int m_registrationNumber = -1;
    bool m_armed = false;
};

// One saved property in its text form.
struct SerializedProperty
{
    String name;
    String typeName;
    String valueText;

    friend bool operator==(const SerializedProperty&, const SerializedProperty&) = default;
};

class PropertyTypeRegistry
{
public:
    using ToTextFunction = std::function<checked_value<String>(const Util::ValueHolder&)>;
    // An empty holder for a text that does not read.
    using FromTextFunction = std::function<Util::ValueHolder(const String&)>;

    static constexpr const char* kDeserializeFailedText =
        "Deserializing property \"%1\" of type \"%2\" and value \"%3\" failed.";
    static constexpr const char* kPropertyMissingText = "Could not find property \"%1\" to serialize";
    static constexpr const char* kTypeMismatchText =
        "Deserializing property \"%1\" failed because type \"%2\" does not match specified type \"%3\" .";

    PropertyTypeRegistry() = default;
    PropertyTypeRegistry(const PropertyTypeRegistry&) = delete;
    PropertyTypeRegistry& operator=(const PropertyTypeRegistry&) = delete;

    // The construction step: "Int", "UInt", "Point", "Size", "Rect", "Checked Rect", "String", "KeyPath",
    // "Float", "Checked UInt", "Checked Point", "Checked Float", "Image", "Bool", "Float Range",
    // "UInt Range", "Color", "CommandID" and "Checked Color". Types already present are kept.
    void RegisterStandardTypes();

    // Inserts a type unless the name is taken (false then, nothing changed).
    bool AddType(const String& typeName, ToTextFunction toText, FromTextFunction fromText);
    bool HasType(const String& typeName) const { return m_types.count(typeName) != 0; }

    // An enumerated type holding values of E: value i is written as names[i]; a text reads as the first
    // name equal to it ignoring ASCII case. False and nothing changed when the type name exists already.
    template <typename E>
    bool RegisterEnum(const String& typeName, const std::vector<String>& names);
    // The value names of an enumerated type; empty for any other name.
    std::vector<String> GetEnumValueNames(const String& typeName) const;

    // The value's text, nothing when the type is unknown or the value is not of the type's value type.
    checked_value<String> ToText(const String& typeName, const Util::ValueHolder& value) const;
    // The text's value, an empty holder when the type is unknown or the text does not read.
    Util::ValueHolder FromText(const String& typeName, const String& text) const;

    // Reads a layout property into the holder: the text is converted by typeName's reader, the property
    // must exist and be declared with typeName, and the value must be of the property's value type. On
    // success the value is stored without a changed signal (and becomes the default while the property
    // still holds its default), the saved mark is set and the owed notification is returned. Any failure
    // changes nothing and returns an empty notification.
    PendingNotification DeserializeProperty(Util::PropertyHolder& holder, const String& propertyName,
                                            const String& typeName, const String& valueText) const;

    // Fills the three texts through the property's type; false, and the outputs untouched, when the type
    // has no converter or the value has no text.
    bool SerializeProperty(const Util::PropertyHolder::Property& property, String& name, String& typeName,
                           String& valueText) const;
    // Every property with the saved mark, in the holder's order.
    std::vector<SerializedProperty> SerializeProperties(const Util::PropertyHolder& holder) const;

    void SetDiagnostics(Util::PropertyDiagnostics diagnostics) { m_diagnostics = std::move(diagnostics); }

private:
    struct Type
    {
        ToTextFunction toText;
        FromTextFunction fromText;
    };

    template <typename T, typename Write, typename Read>
    void AddValueType(const char* typeName, Write write, Read read);
    void Report(const String& message) const;

    std::map<String, Type> m_types;
    std::map<String, std::vector<String>> m_enumNames;
    Util::PropertyDiagnostics m_diagnostics;
};

template <typename E>
bool PropertyTypeRegistry::RegisterEnum(const String& typeName, const std::vector<String>& names)
{
    if (HasType(typeName))
        return false;
    std::vector<String> lowerNames;
    for (const String& name : names)
        lowerNames.push_back(name.ToLower());
    auto toText = [names](const Util::ValueHolder& value) -> checked_value<String> {
        const E* e = value.Get<E>();
        if (!e)
            return {};
        const auto index = static_cast<std::int64_t>(*e);
        if (index < 0 || index >= static_cast<std::int64_t>(names.size()))
            return {};
        return names[static_cast<std::size_t>(index)];
    };
    auto fromText = [lowerNames](const String& text) -> Util::ValueHolder {
        const String lower = text.ToLower();
        for (std::size_t i = 0; i < lowerNames.size(); ++i) {
            if (lowerNames[i].View() == lower.View())
                return Util::ValueHolder::Of(static_cast<E>(i));
        }
        return {};
    };
    m_types.emplace(typeName, Type{std::move(toText), std::move(fromText)});
    m_enumNames.emplace(typeName, names);
    return true;
}

} // namespace UI
