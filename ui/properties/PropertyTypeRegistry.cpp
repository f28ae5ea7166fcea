#include "ui/properties/PropertyTypeRegistry.h"

#include "ui/properties/PropertyText.h"

namespace UI {

namespace {

// Adapts a reader's result to a holder: empty when the text did not read.
template <typename T>
Util::ValueHolder Hold(const Parsed<T>& parsed)
{
    return parsed.ok ? Util::ValueHolder::Of(parsed.value) : Util::ValueHolder();
}

template <typename T>
Util::ValueHolder Hold(const checked_value<T>& parsed)
{
    return parsed ? Util::ValueHolder::Of(*parsed) : Util::ValueHolder();
}

// The checked readers never fail: an unreadable text is a value that is not set.
template <typename T>
Util::ValueHolder HoldChecked(const checked_value<T>& parsed)
{
    return Util::ValueHolder::Of(parsed);
}

template <typename T>
Parsed<T> AsParsed(const checked_value<T>& value)
{
    return {value.Value(), value.IsPresent()};
}

} // namespace

PendingNotification& PendingNotification::operator=(PendingNotification&& other) noexcept
{
    if (this != &other) {
        Fire();
        m_signal = std::move(other.m_signal);
        m_registrationNumber = other.m_registrationNumber;
        m_armed = other.m_armed;
        other.m_signal.reset();
        other.m_registrationNumber = -1;
        other.m_armed = false;
    }
    return *this;
}

void PendingNotification::Fire()
{
    if (!m_armed)
        return;
    m_armed = false;
    if (const std::shared_ptr<Signal<>> signal = m_signal.lock())
        (*signal)();
}

template <typename T, typename Write, typename Read>
void PropertyTypeRegistry::AddValueType(const char* typeName, Write write, Read read)
{
    AddType(
        typeName,
        [write](const Util::ValueHolder& value) -> checked_value<String> {
            const T* typed = value.Get<T>();
            return typed ? checked_value<String>(write(*typed)) : checked_value<String>();
        },
        [read](const String& text) { return read(text); });
}

void PropertyTypeRegistry::RegisterStandardTypes()
{
    using namespace PropertyText;
    const auto holdString = [](const String& text) { return Util::ValueHolder::Of(ParseString(text)); };
    const auto writeString = [](const String& value) { return value; };
    const CheckedValueText<std::uint32_t> checkedUInt(WriteUInt,
                                                      [](const String& t) { return AsParsed(ParseUInt(t)); });
    const CheckedValueText<Point> checkedPoint(WritePoint, ParsePoint);
    const CheckedValueText<Rect> checkedRect(WriteRect, ParseRect);
    const CheckedValueText<float> checkedFloat(WriteFloat, [](const String& t) { return AsParsed(ParseFloat(t)); });

    AddValueType<std::int32_t>("Int", WriteInt, [](const String& t) { return Hold(ParseInt(t)); });
    AddValueType<std::uint32_t>("UInt", WriteUInt, [](const String& t) { return Hold(ParseUInt(t)); });
    AddValueType<Point>("Point", WritePoint, [](const String& t) { return Hold(ParsePoint(t)); });
    AddValueType<Size>("Size", WriteSize, [](const String& t) { return Hold(ParseSize(t)); });
    AddValueType<Rect>("Rect", WriteRect, [](const String& t) { return Hold(ParseRect(t)); });
    AddValueType<checked_value<Rect>>(
        "Checked Rect", [checkedRect](const checked_value<Rect>& v) { return checkedRect.ToText(v); },
        [checkedRect](const String& t) { return HoldChecked(checkedRect.FromText(t)); });
    AddValueType<String>("String", writeString, holdString);
    AddValueType<String>("KeyPath", writeString, holdString);
    AddValueType<float>("Float", WriteFloat, [](const String& t) { return Hold(ParseFloat(t)); });
    AddValueType<checked_value<std::uint32_t>>(
        "Checked UInt", [checkedUInt](const checked_value<std::uint32_t>& v) { return checkedUInt.ToText(v); },
        [checkedUInt](const String& t) { return HoldChecked(checkedUInt.FromText(t)); });
    AddValueType<checked_value<Point>>(
        "Checked Point", [checkedPoint](const checked_value<Point>& v) { return checkedPoint.ToText(v); },
        [checkedPoint](const String& t) { return HoldChecked(checkedPoint.FromText(t)); });
    AddValueType<checked_value<float>>(
        "Checked Float", [checkedFloat](const checked_value<float>& v) { return checkedFloat.ToText(v); },
        [checkedFloat](const String& t) { return HoldChecked(checkedFloat.FromText(t)); });
    AddValueType<String>("Image", writeString, holdString);
    AddValueType<bool>("Bool", WriteBool, [](const String& t) { return Hold(ParseBool(t)); });
    AddValueType<FloatRange>("Float Range", WriteFloatRange, [](const String& t) { return Hold(ParseFloatRange(t)); });
    AddValueType<UIntRange>("UInt Range", WriteUIntRange, [](const String& t) { return Hold(ParseUIntRange(t)); });
    AddValueType<std::uint32_t>("Color", WriteColor, [](const String& t) { return Hold(ParseColor(t)); });
    AddValueType<String>("CommandID", writeString, holdString);
    AddValueType<checked_value<std::uint32_t>>("Checked Color", WriteCheckedColor,
                                               [](const String& t) { return HoldChecked(ParseCheckedColor(t)); });
}

bool PropertyTypeRegistry::AddType(const String& typeName, ToTextFunction toText, FromTextFunction fromText)
{
    return m_types.emplace(typeName, Type{std::move(toText), std::move(fromText)}).second;
}

std::vector<String> PropertyTypeRegistry::GetEnumValueNames(const String& typeName) const
{
    const auto found = m_enumNames.find(typeName);
    return found == m_enumNames.end() ? std::vector<String>() : found->second;
}

checked_value<String> PropertyTypeRegistry::ToText(const String& typeName, const Util::ValueHolder& value) const
{
    const auto type = m_types.find(typeName);
    if (type == m_types.end() || !type->second.toText)
        return {};
    return type->second.toText(value);
}

Util::ValueHolder PropertyTypeRegistry::FromText(const String& typeName, const String& text) const
{
    const auto type = m_types.find(typeName);
    if (type == m_types.end() || !type->second.fromText)
        return {};
    return type->second.fromText(text);
}

PendingNotification PropertyTypeRegistry::DeserializeProperty(Util::PropertyHolder& holder, const String& propertyName,
                                                              const String& typeName, const String& valueText) const
{
    const Util::ValueHolder value = FromText(typeName, valueText);
    if (value.IsEmpty()) {
        Report(String(kDeserializeFailedText).Arg(propertyName).Arg(typeName).Arg(valueText));
        return {};
    }
    const Util::PropertyHolder::iterator property = holder.FindProperty(propertyName);
    if (property == holder.End()) {
        Report(String(kPropertyMissingText).Arg(propertyName));
        return {};
    }
    if (!(property->typeName == checked_value<String>(typeName))) {
        Report(String(kTypeMismatchText).Arg(propertyName).Arg(property->typeName.ValueOr(String(""))).Arg(typeName));
        return {};
    }
    // A reader of the declared type that makes another value type than the property holds cannot be stored.
    if (!value.HasSameType(property->value)) {
        Report(String(kDeserializeFailedText).Arg(propertyName).Arg(typeName).Arg(valueText));
        return {};
    }
    property->value = value;
    if (property->isDefault)
        property->defaultValue = value;
    property->saved = true;
    return PendingNotification(property->changed, property->registrationNumber);
}

bool PropertyTypeRegistry::SerializeProperty(const Util::PropertyHolder::Property& property, String& name,
                                             String& typeName, String& valueText) const
{
    if (!property.typeName)
        return false;
    const checked_value<String> text = ToText(*property.typeName, property.value);
    if (!text)
        return false;
    name = property.name;
    typeName = *property.typeName;
    valueText = *text;
    return true;
}

std::vector<SerializedProperty> PropertyTypeRegistry::SerializeProperties(const Util::PropertyHolder& holder) const
{
    std::vector<SerializedProperty> result;
    for (const Util::PropertyHolder::Property& property : holder.GetProperties()) {
        SerializedProperty serialized;
        if (property.saved && SerializeProperty(property, serialized.name, serialized.typeName, serialized.valueText))
            result.push_back(std::move(serialized));
    }
    return result;
}

void PropertyTypeRegistry::Report(const String& message) const
{
    if (m_diagnostics)
        m_diagnostics(message);
}

} // namespace UI
