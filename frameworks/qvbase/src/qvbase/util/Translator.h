#pragma once

// Language::Translator: looks up the translation of a text shown through the host or in native menus, in
// the current language. The table maps a key (see MakeKey) to one translation per language index; it is
// filled once by its owner and only read afterwards, so lookups may run on any thread.
// An empty table, a missing entry or a missing language gives the text back unchanged.

#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace Language {

// Language indices 0 to 6 ("en", "ja", "de", "fr", "it", "es", "ko"); 7 stands for any other code.
constexpr std::uint32_t kEnglish = 0;
constexpr std::uint32_t kOtherLanguage = 7;

// The code of a language index; "en" for any index outside 1 to 6.
String GetLanguageCode(std::uint32_t index);
// The index of a code, compared in lower case; 7 for an unknown code.
std::uint32_t GetLanguageIndex(const String& code);

class Translator
{
public:
    using Table = std::map<String, std::vector<String>>;
    // Receives the diagnostic text built for a missing entry or language; none is installed by default.
    using MissingHandler = std::function<void(const String& message)>;

    static constexpr const char* kNoTranslation = "No translation for: '%1'";
    static constexpr const char* kNoTranslationInLanguage = "No translation for: '%1' in language '%2'";

    Translator() = default;

    std::uint32_t GetLanguage() const { return m_language; }
    void SetLanguage(std::uint32_t index) { m_language = index; }

    const Table& GetTable() const { return m_table; }
    void SetTable(Table table) { m_table = std::move(table); }
    // Translations hold line breaks as backslash and n, like the keys.
    void AddEntry(const String& key, std::vector<String> translations);

    // The key of a text: line breaks written as backslash and n, then "|" and the context when it is not
    // empty. A filler may put "%1" in place of the text's first run of decimal digits.
    static String MakeKey(const String& text, const String& context);

    String Translate(const String& text, const String& context = String()) const;

    void SetMissingHandler(MissingHandler handler) { m_missing = std::move(handler); }

private:
    const std::vector<String>* Find(const String& key, String& digits) const;
    void ReportMissing(const String& message) const;

    std::uint32_t m_language = kEnglish;
    Table m_table;
    MissingHandler m_missing;
};

} // namespace Language
