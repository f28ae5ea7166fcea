#include "ui/properties/PropertyText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace UI {

namespace {

// Exactly count pieces between the commas of text, or nothing.
bool SplitPieces(const String& text, std::size_t count, std::vector<String>& pieces)
{
    pieces.clear();
    text.Split(',', pieces);
    return pieces.size() == count;
}

template <typename T, typename Read>
Parsed<ValueRange<T>> ParseRange(const String& text, Read read)
{
    const Parsed<ValueRange<T>> failure{{T(1), T(0)}, false};
    std::vector<String> pieces;
    if (!SplitPieces(text, 2, pieces))
        return failure;
    const auto first = read(pieces[0]);
    const auto second = read(pieces[1]);
    if (!first || !second)
        return failure;
    return {{std::min(*first, *second), std::max(*first, *second)}, true};
}

String WritePair(const String& first, const String& second)
{
    return String("%1, %2").Arg(first).Arg(second);
}

checked_value<unsigned> HexByte(const String& text, unsigned start)
{
    return text.Mid(start, 2u).ToUnsigned(16);
}

} // namespace

String ColorToString(std::uint32_t color, bool hash)
{
    const auto byte = [color](unsigned shift) { return String::Number((color >> shift) & 0xFFu, 16, 2u).ToUpper(); };
    String text = String("%1%2%3%4").Arg(hash ? "#" : "").Arg(byte(16)).Arg(byte(8)).Arg(byte(0));
    if ((color >> 24) < 0xFFu)
        text += "." + byte(24);
    return text;
}

Parsed<std::uint32_t> ColorFromString(const String& text)
{
    String digits = text.Trim();
    if (digits.StartsWith("#"))
        digits = digits.Mid(1);
    if (digits.Length() != 6 && digits.Length() != 9)
        return {};
    const checked_value<unsigned> red = HexByte(digits, 0);
    const checked_value<unsigned> green = HexByte(digits, 2);
    const checked_value<unsigned> blue = HexByte(digits, 4);
    const checked_value<unsigned> alpha = digits.Length() == 9 ? HexByte(digits, 7) : checked_value<unsigned>(0xFFu);
    if (!red || !green || !blue || !alpha)
        return {};
    return {(*alpha << 24) | (*red << 16) | (*green << 8) | *blue, true};
}

namespace PropertyText {

Parsed<bool> ParseBool(const String& text)
{
    const String lower = text.ToLower();
    if (lower == "true")
        return {true, true};
    if (lower == "false")
        return {false, true};
    return {};
}

checked_value<std::int32_t> ParseInt(const String& text)
{
    const checked_value<std::int32_t> value = text.ToInt(10);
    return value && IsOutsideCoordinateInRange(*value) ? value : checked_value<std::int32_t>();
}

checked_value<std::uint32_t> ParseUInt(const String& text)
{
    const checked_value<std::uint32_t> value = text.ToUnsigned(10);
    return value && IsOutsideCoordinateInRange(*value) ? value : checked_value<std::uint32_t>();
}

checked_value<float> ParseFloat(const String& text)
{
    return text.ToFloat();
}

Parsed<Point> ParsePoint(const String& text)
{
    std::vector<String> pieces;
    if (!SplitPieces(text, 2, pieces))
        return {};
    const checked_value<int> x = pieces[0].ToInt(10);
    const checked_value<int> y = pieces[1].ToInt(10);
    if (!x || !y || !IsOutsideCoordinateInRange(*x) || !IsOutsideCoordinateInRange(*y))
        return {};
    return {{*x, *y}, true};
}

Parsed<Size> ParseSize(const String& text)
{
    const Parsed<Size> failure{{-1, -1}, false};
    std::vector<String> pieces;
    if (!SplitPieces(text, 2, pieces))
        return failure;
    const checked_value<int> width = pieces[0].ToInt(10);
    const checked_value<int> height = pieces[1].ToInt(10);
    if (!width || !height || !IsOutsideCoordinateInRange(*width) || !IsOutsideCoordinateInRange(*height))
        return failure;
    return {{*width, *height}, true};
}

Parsed<Rect> ParseRect(const String& text)
{
    std::vector<String> pieces;
    if (!SplitPieces(text, 4, pieces))
        return {};
    checked_value<int> numbers[4];
    for (std::size_t i = 0; i < 4; ++i) {
        numbers[i] = pieces[i].ToInt(10);
        if (!numbers[i] || !IsOutsideCoordinateInRange(*numbers[i]))
            return {};
    }
    const std::int64_t left = *numbers[0];
    const std::int64_t top = *numbers[1];
    const std::int64_t right = left + *numbers[2] - 1;
    const std::int64_t bottom = top + *numbers[3] - 1;
    // A far edge beyond the range has no rectangle.
    if (!IsOutsideCoordinateInRange(right) || !IsOutsideCoordinateInRange(bottom))
        return {};
    return {{*numbers[0], static_cast<std::int32_t>(right), *numbers[1], static_cast<std::int32_t>(bottom)}, true};
}

Parsed<FloatRange> ParseFloatRange(const String& text)
{
    return ParseRange<float>(text, [](const String& piece) { return piece.ToFloat(); });
}

Parsed<UIntRange> ParseUIntRange(const String& text)
{
    return ParseRange<std::uint32_t>(text, [](const String& piece) { return piece.ToUnsigned(10); });
}

Parsed<std::uint32_t> ParseColor(const String& text)
{
    return ColorFromString(text);
}

checked_value<std::uint32_t> ParseCheckedColor(const String& text)
{
    if (text == kInvalidText)
        return {};
    const Parsed<std::uint32_t> color = ColorFromString(text);
    return color.ok ? checked_value<std::uint32_t>(color.value) : checked_value<std::uint32_t>();
}

String ParseString(const String& text)
{
    return text;
}

String WriteBool(bool value)
{
    return value ? "true" : "false";
}

String WriteInt(std::int32_t value)
{
    return String::Number(value);
}

String WriteUInt(std::uint32_t value)
{
    return String::Number(value);
}

String WriteFloat(float value)
{
    // Fixed notation, the fewest digits that read back as the same float (at most 39 digits before the point
    // and 45 after it).
    char buffer[128];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return String(buffer, static_cast<unsigned>(result.ptr - buffer));
}

String WritePoint(const Point& value)
{
    return WritePair(WriteInt(value.x), WriteInt(value.y));
}

String WriteSize(const Size& value)
{
    return WritePair(WriteInt(value.width), WriteInt(value.height));
}

String WriteRect(const Rect& value)
{
    return String("%1, %2, %3, %4")
        .Arg(value.left)
        .Arg(value.top)
        .Arg(static_cast<std::int32_t>(static_cast<std::int64_t>(value.right) - value.left + 1))
        .Arg(static_cast<std::int32_t>(static_cast<std::int64_t>(value.bottom) - value.top + 1));
}

String WriteFloatRange(const FloatRange& value)
{
    return WritePair(WriteFloat(value.min), WriteFloat(value.max));
}

String WriteUIntRange(const UIntRange& value)
{
    return WritePair(WriteUInt(value.min), WriteUInt(value.max));
}

String WriteColor(std::uint32_t value)
{
    return ColorToString(value, false);
}

String WriteCheckedColor(const checked_value<std::uint32_t>& value)
{
    return value ? WriteColor(*value) : String(kInvalidText);
}

} // namespace PropertyText

} // namespace UI
