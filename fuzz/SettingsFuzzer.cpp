// Settings values as the settings database holds them, and the texts that name property values. The
// input is a list of records (a type byte, a name up to a zero byte, a length byte and that many value
// bytes), stored under the palette's key of a store with the setter the type byte picks: text, 32-bit,
// 64-bit, float or binary, under a "Color.", "Alpha.", "Bool." or "Int." name. The custom palette is
// then loaded from the store into the product's palette; saving that palette and loading it into a
// fresh one gives the same tables. Every value text also goes through the property text readers:
// whatever reads, written and read again, gives the same value. The store's database is kept in memory.

#include "FuzzSupport.h"

#include "qvbase/util/ConfigFile.h"
#include "ui/properties/Palette.h"
#include "ui/properties/PropertyText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace Text = UI::PropertyText;

constexpr const char* kEnablePath = "Palette/CustomPaletteEnable";
constexpr const char* kPaletteKey = "Palette";
constexpr const char* kCopyEnablePath = "Copy/CustomPaletteEnable";
constexpr const char* kCopyKey = "Copy";
constexpr const char* kPrefixes[] = {"Color.", "Alpha.", "Bool.", "Int."};

bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <typename T, typename Read, typename Write, typename Same>
void RoundTrip(const String& text, Read read, Write write, Same same, const char* message)
{
    const auto first = read(text);
    if (!first.ok)
        return;
    const auto second = read(write(first.value));
    Fuzz::Check(second.ok && same(first.value, second.value), message);
}

template <typename T, typename Read, typename Write, typename Same>
void CheckedRoundTrip(const String& text, Read read, Write write, Same same, const char* message)
{
    const checked_value<T> first = read(text);
    if (!first)
        return;
    const checked_value<T> second = read(write(*first));
    Fuzz::Check(second && same(*first, *second), message);
}

void CheckTexts(const String& text)
{
    const auto equal = [](const auto& a, const auto& b) { return a == b; };
    RoundTrip<bool>(text, Text::ParseBool, Text::WriteBool, equal, "a bool text reads back otherwise");
    CheckedRoundTrip<std::int32_t>(text, Text::ParseInt, Text::WriteInt, equal, "an int text reads back otherwise");
    CheckedRoundTrip<std::uint32_t>(text, Text::ParseUInt, Text::WriteUInt, equal, "a uint text reads back otherwise");
    CheckedRoundTrip<float>(text, Text::ParseFloat, Text::WriteFloat, SameFloat, "a float text reads back otherwise");
    RoundTrip<UI::Point>(text, Text::ParsePoint, Text::WritePoint, equal, "a point text reads back otherwise");
    RoundTrip<UI::Size>(text, Text::ParseSize, Text::WriteSize, equal, "a size text reads back otherwise");
    RoundTrip<UI::Rect>(text, Text::ParseRect, Text::WriteRect, equal, "a rect text reads back otherwise");
    RoundTrip<UI::FloatRange>(
        text, Text::ParseFloatRange, Text::WriteFloatRange,
        [](const UI::FloatRange& a, const UI::FloatRange& b) {
            return SameFloat(a.min, b.min) && SameFloat(a.max, b.max);
        },
        "a float range text reads back otherwise");
    RoundTrip<UI::UIntRange>(text, Text::ParseUIntRange, Text::WriteUIntRange, equal,
                             "a uint range text reads back otherwise");
    RoundTrip<std::uint32_t>(text, Text::ParseColor, Text::WriteColor, equal, "a colour text reads back otherwise");
}

// The first difference of the two palettes' tables, as a text; empty when they are the same.
template <typename T>
std::string TableDifference(const char* table, const UI::Palette& a, const UI::Palette& b,
                            void (UI::Palette::*names)(std::vector<String>&) const,
                            checked_value<T> (UI::Palette::*get)(const String&) const)
{
    std::vector<String> ours;
    std::vector<String> theirs;
    (a.*names)(ours);
    (b.*names)(theirs);
    if (ours != theirs) {
        std::string difference = std::string(table) + " names";
        for (const auto* list : {&ours, &theirs}) {
            difference += list == &ours ? " [" : "] against [";
            for (const String& name : *list)
                difference += " \"" + name.Bytes() + "\"";
        }
        return difference + "]";
    }
    for (const String& name : ours)
        if (*(a.*get)(name) != *(b.*get)(name))
            return std::string(table) + " \"" + name.Bytes() + "\": " + std::to_string(*(a.*get)(name)) + " against " +
                   std::to_string(*(b.*get)(name));
    return {};
}

std::string PaletteDifference(const UI::Palette& a, const UI::Palette& b)
{
    using P = UI::Palette;
    for (const std::string& difference :
         {TableDifference<std::uint32_t>("colour", a, b, &P::GetColorNames, &P::GetColor),
          TableDifference<std::uint8_t>("alpha", a, b, &P::GetAlphaNames, &P::GetAlpha),
          TableDifference<bool>("bool", a, b, &P::GetBoolNames, &P::GetBool),
          TableDifference<std::int32_t>("int", a, b, &P::GetIntNames, &P::GetInt)})
        if (!difference.empty())
            return difference;
    return {};
}

template <typename T>
T Value(Fuzz::Bytes bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every input gets a store of its own, whose database is kept in memory: values, types and listings
    // behave as on disk, without a synchronous disk write for every value, and nothing of an earlier
    // input is left (a name with a "/" makes sub-keys, which deleting the palette's key would keep).
    static const bool inMemory =
        setenv(Util::ConfigFileDatabase::kPathVariable, Util::ConfigFileDatabase::kInMemoryPath, 1) == 0;
    Fuzz::Check(inMemory, "the store's database cannot be put in memory");
    Util::ConfigFile store("Fuzz");
    Fuzz::Reader input({data, size});
    store.SetBool(kEnablePath, (input.Byte() & 1) != 0);
    for (int record = 0; record < 64 && !input.Empty(); ++record) {
        const std::uint8_t type = input.Byte();
        const String name = String(kPaletteKey) + "/" + kPrefixes[type & 3] + String::FromStd(input.Text());
        const Fuzz::Bytes value = input.Take(input.Byte());
        const String text = String::FromBytes(value.data(), value.size());
        switch ((type >> 2) % 5) {
        case 0:
            store.SetString(name, text);
            break;
        case 1:
            store.SetUnsigned(name, Value<std::uint32_t>(value));
            break;
        case 2:
            store.SetInt64(name, Value<std::int64_t>(value));
            break;
        case 3:
            store.SetFloat(name, Value<float>(value));
            break;
        default:
            store.SetBinaryVector(name, std::vector<std::uint8_t>(value.begin(), value.end()));
            break;
        }
        CheckTexts(text);
    }

    UI::WXPalette palette;
    UI::Palette::LoadCustomEntries(palette, store, kEnablePath, kPaletteKey);
    UI::Palette::SaveEntries(palette, store, kCopyEnablePath, kCopyKey);
    UI::WXPalette copy;
    UI::Palette::LoadCustomEntries(copy, store, kCopyEnablePath, kCopyKey);
    if (const std::string difference = PaletteDifference(palette, copy); !difference.empty())
        Fuzz::Fail("a saved palette loads back with other entries: " + difference);
    return 0;
}
