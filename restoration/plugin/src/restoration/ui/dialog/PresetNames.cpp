#include "restoration/ui/dialog/PresetNames.h"

#include <algorithm>

namespace UI::Dialog {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsTaken(const String& name, const std::vector<String>& taken)
{
    return std::any_of(taken.begin(), taken.end(), [&](const String& t) { return SamePresetName(t, name); });
}

} // namespace

const std::vector<char>& RefusedPresetNameCharacters()
{
    static const std::vector<char> refused{'/', '\\', ':', '*', '?', '"', '<', '>', '|'};
    return refused;
}

String TrimPresetName(const String& text)
{
    const std::string_view bytes = text.View();
    std::size_t first = 0;
    std::size_t last = bytes.size();
    while (first < last && IsBlank(bytes[first]))
        ++first;
    while (last > first && IsBlank(bytes[last - 1]))
        --last;
    return String::FromStd(bytes.substr(first, last - first));
}

bool SamePresetName(const String& a, const String& b)
{
    const std::string_view x = a.View();
    const std::string_view y = b.View();
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) { return AsciiLower(p) == AsciiLower(q); });
}

String MakeUniquePresetName(const String& base, const std::vector<String>& taken)
{
    String trimmed = TrimPresetName(base);
    if (trimmed.IsEmpty())
        trimmed = String(kNewPresetName);
    String candidate = trimmed;
    for (unsigned n = 1; IsTaken(candidate, taken); ++n)
        candidate = trimmed + " " + String::Number(n);
    return candidate;
}

} // namespace UI::Dialog
