#include "qvbase/util/Translator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Language::Translator;

TEST(TranslatorLanguages, IndexOfCode)
{
    const std::pair<const char*, std::uint32_t> cases[] = {{"en", 0}, {"ja", 1}, {"JA", 1},  {"De", 2},
                                                           {"fr", 3}, {"it", 4}, {"es", 5},  {"ko", 6},
                                                           {"pt", 7}, {"", 7},   {"eng", 7}, {"e", 7}};
    for (const auto& [code, index] : cases)
        EXPECT_EQ(Language::GetLanguageIndex(code), index) << code;
}

TEST(TranslatorLanguages, CodeOfIndex)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "en"}, {1, "ja"}, {2, "de"}, {3, "fr"}, {4, "it"}, {5, "es"}, {6, "ko"}, {7, "en"}, {0xFFFFFFFFu, "en"}};
    for (const auto& [index, code] : cases)
        EXPECT_EQ(Language::GetLanguageCode(index).Bytes(), code) << index;
}

TEST(TranslatorKeys, LineBreaksAreEscapedAndTheContextAppended)
{
    EXPECT_EQ(Translator::MakeKey("a\nb\n", String()).Bytes(), "a\\nb\\n");
    EXPECT_EQ(Translator::MakeKey("Open", "Menu").Bytes(), "Open|Menu");
    EXPECT_EQ(Translator::MakeKey("Open", "").Bytes(), "Open");
}

TEST(TranslatorLookup, EmptyTableGivesEveryTextBack)
{
    Translator translator;
    translator.SetLanguage(2);
    for (const char* text : {"Level 12 dB", "two\nlines", "", "back\\nslash"}) {
        EXPECT_EQ(translator.Translate(text).Bytes(), text);
        EXPECT_EQ(translator.Translate(text, "Menu").Bytes(), text);
    }
}

struct LookupCase
{
    const char* name;
    std::uint32_t language;
    const char* text;
    const char* context;
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.name;
}

class TranslatorTable : public ::testing::TestWithParam<LookupCase>
{
protected:
    TranslatorTable()
    {
        // Index:                            0 (en)         1 (ja)   2 (de)
        m_translator.AddEntry("Level %1 dB", {"Level %1 dB", "ja %1", "Pegel %1 dB"});
        m_translator.AddEntry("Line one\\nLine two", {"", "", "Zeile eins\\nZeile zwei"});
        m_translator.AddEntry("Open|Menu", {"Open", "",
                                            "\xC3\x96"
                                            "ffnen"});
        m_translator.AddEntry("Track 1", {"", "", "Erste Spur"});
        m_translator.AddEntry("Track %1", {"", "", "Spur %1 (%1)"});
        m_translator.AddEntry("Only two", {"Only two", "ja"});
    }

    Translator m_translator;
};

TEST_P(TranslatorTable, Translates)
{
    m_translator.SetLanguage(GetParam().language);
    EXPECT_EQ(m_translator.Translate(GetParam().text, GetParam().context).Bytes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorTable,
    ::testing::Values(LookupCase{"DigitsFillThePlaceholder", 2, "Level 12 dB", "", "Pegel 12 dB"},
                      LookupCase{"OtherLanguageOfTheSameEntry", 1, "Level 7 dB", "", "ja 7"},
                      LookupCase{"OnlyTheFirstDigitRunIsReplaced", 2, "Level 3 dB 4", "", "Level 3 dB 4"},
                      LookupCase{"ExactKeyBeforeThePlaceholderKey", 2, "Track 1", "", "Erste Spur"},
                      LookupCase{"EveryPlaceholderIsFilled", 2, "Track 25", "", "Spur 25 (25)"},
                      LookupCase{"LineBreaksBothWays", 2, "Line one\nLine two", "", "Zeile eins\nZeile zwei"},
                      LookupCase{"ContextIsPartOfTheKey", 2, "Open", "Menu",
                                 "\xC3\x96"
                                 "ffnen"},
                      LookupCase{"NoContextNoEntry", 2, "Open", "", "Open"},
                      LookupCase{"MissingLanguageGivesTheText", 6, "Only two", "", "Only two"},
                      LookupCase{"OtherCodeGivesTheText", 7, "Level 12 dB", "", "Level 12 dB"},
                      LookupCase{"MissingEntryGivesTheText", 2, "Unknown", "", "Unknown"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

TEST(TranslatorLookup, MissingEntriesAndLanguagesAreDescribed)
{
    Translator translator;
    translator.AddEntry("Only two", {"Only two", "ja"});
    std::vector<std::string> messages;
    translator.SetMissingHandler([&](const String& message) { messages.push_back(message.Bytes()); });

    translator.SetLanguage(6);
    translator.Translate("Only two");
    translator.Translate("Gone", "Menu");
    translator.SetLanguage(1);
    translator.Translate("Only two");
    EXPECT_EQ(messages, (std::vector<std::string>{"No translation for: 'Only two' in language 'ko'",
                                                  "No translation for: 'Gone|Menu'"}));
}

} // namespace
