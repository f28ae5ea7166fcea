#pragma once

// The text forms of property values: how layout files and the style sheet write the standard property
// types and how they are read back. Pure functions; they never throw and report nothing: a failed read
// gives the type's failure value with the ok flag clear, or an empty optional.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>

namespace UI {

// A closed range; readers put the two numbers in order.
template <typename T>
struct ValueRange
{
    T min{};
    T max{};

    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};
using FloatRange = ValueRange<float>;
using UIntRange = ValueRange<std::uint32_t>;

// A parsed value and whether the text was read.
template <typename T>
struct Parsed
{
    T value{};
    bool ok = false;
};

// Colour text: red, green and blue as two upper-case hex digits each, then "." and the alpha only when it
// is below 0xFF; with hash set, a leading "#".
String ColorToString(std::uint32_t color, bool hash);
// Blanks trimmed, one leading "#" dropped; 6 digits (opaque) or 9 characters (RRGGBB, any separator, AA).
Parsed<std::uint32_t> ColorFromString(const String& text);

namespace PropertyText {

// The text a checked value writes and reads when it holds no value.
inline constexpr const char* kInvalidText = "invalid";

Parsed<bool> ParseBool(const String& text);
// The int properties of layouts and style sheets are offsets, sizes, fonts, alphas and counts: a number
// beyond +-kMaxOutsideCoordinate is refused, like text that is not a number.
checked_value<std::int32_t> ParseInt(const String& text);
checked_value<std::uint32_t> ParseUInt(const String& text);
checked_value<float> ParseFloat(const String& text);
// Geometry: every number, and a rectangle's far edges, within +-kMaxOutsideCoordinate, else a failure.
Parsed<Point> ParsePoint(const String& text);           // failure {0, 0}
Parsed<Size> ParseSize(const String& text);             // failure {-1, -1}
Parsed<Rect> ParseRect(const String& text);             // "left, top, width, height"; failure {0, -1, 0, -1}
Parsed<FloatRange> ParseFloatRange(const String& text); // failure {1, 0}
Parsed<UIntRange> ParseUIntRange(const String& text);   // failure {1, 0}
Parsed<std::uint32_t> ParseColor(const String& text);   // failure 0
checked_value<std::uint32_t> ParseCheckedColor(const String& text);
String ParseString(const String& text);

// The writers whose output the readers above read back.
String WriteBool(bool value);
String WriteInt(std::int32_t value);
String WriteUInt(std::uint32_t value);
String WriteFloat(float value); // fixed notation, the fewest digits that read back the same, '.' as the point
String WritePoint(const Point& value);
String WriteSize(const Size& value);
String WriteRect(const Rect& value);
String WriteFloatRange(const FloatRange& value);
String WriteUIntRange(const UIntRange& value);
String WriteColor(std::uint32_t value);
String WriteCheckedColor(const checked_value<std::uint32_t>& value);

} // namespace PropertyText

// Turns the converters of a plain type into those of its checked variant: "invalid" (exact) is a value
// that is not set; any other text is set exactly when the inner reader succeeds, and holds the reader's
// value either way.
template <typename T>
class CheckedValueText
{
public:
    using Writer = std::function<String(const T&)>;
    using Reader = std::function<Parsed<T>(const String&)>;

    CheckedValueText(Writer writer, Reader reader) : m_writer(std::move(writer)), m_reader(std::move(reader)) {}

    String ToText(const checked_value<T>& value) const
    {
        return value.IsPresent() ? m_writer(value.Value()) : String(PropertyText::kInvalidText);
    }

    checked_value<T> FromText(const String& text) const
    {
        if (text == PropertyText::kInvalidText)
            return {};
        const Parsed<T> parsed = m_reader(text);
        checked_value<T> result;
        result.Value() = parsed.value;
        if (parsed.ok)
            result.Set(parsed.value);
        return result;
    }

private:
    Writer m_writer;
    Reader m_reader;
};

} // namespace UI
