// Names of user presets: the free name for a new, imported or renamed preset, compared without regard
// to ASCII case.
#include "restoration/ui/dialog/PresetNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UI::Dialog::MakeUniquePresetName;

std::vector<String> Texts(std::initializer_list<const char*> names)
{
    std::vector<String> texts;
    for (const char* name : names)
        texts.emplace_back(name);
    return texts;
}

TEST(PresetNames, AFreeNameCountsUpFromTheTrimmedBaseIgnoringCase)
{
    struct Case
    {
        const char* base;
        std::vector<String> taken;
        const char* expected;
    };
    const Case cases[] = {
        {"", Texts({"Current settings", "Default"}), "New Preset"},
        {"", Texts({"Current settings", "Default", "New Preset"}), "New Preset 1"},
        {"", Texts({"new preset", "NEW PRESET 1"}), "New Preset 2"},
        {" \t\r\n", Texts({"Default"}), "New Preset"},
        {"  Warm Vinyl \n", Texts({"Default"}), "Warm Vinyl"},
        {"Default", Texts({"Current settings", "Default"}), "Default 1"},
        {"warm", Texts({"Warm", "Warm 1", "warm 3"}), "warm 2"},
        // Only ASCII letters fold: an accented capital is another name.
        {"\xC3\x89t\xC3\xA9", Texts({"\xC3\xA9t\xC3\xA9"}), "\xC3\x89t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(std::string(MakeUniquePresetName(String(c.base), c.taken).View()), c.expected);
    }
}

} // namespace
