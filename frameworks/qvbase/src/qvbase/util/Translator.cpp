#include "qvbase/util/Translator.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Language {

namespace {

constexpr const char* kLanguageCodes[] = {"en", "ja", "de", "fr", "it", "es", "ko"};
constexpr std::uint32_t kCodeCount = sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]);

constexpr std::string_view kLineBreak = "\n";
constexpr std::string_view kEscapedLineBreak = "\\n";
constexpr std::string_view kContextSeparator = "|";
constexpr std::string_view kDigitsPlaceholder = "%1";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

String GetLanguageCode(std::uint32_t index)
{
    return kLanguageCodes[index < kCodeCount ? index : kEnglish];
}

std::uint32_t GetLanguageIndex(const String& code)
{
    const String lower = code.ToLower();
    for (std::uint32_t index = 0; index < kCodeCount; ++index) {
        if (lower == kLanguageCodes[index])
            return index;
    }
    return kOtherLanguage;
}

void Translator::AddEntry(const String& key, std::vector<String> translations)
{
    m_table[key] = std::move(translations);
}

String Translator::MakeKey(const String& text, const String& context)
{
    std::string key = ReplaceAll(text.Bytes(), kLineBreak, kEscapedLineBreak);
    if (!context.IsEmpty()) {
        key += kContextSeparator;
        key += context.Bytes();
    }
    return String::FromStd(key);
}

// The entry of the key, else of the key with its first run of digits replaced by "%1" (the digits go to
// digits); null when neither exists.
const std::vector<String>* Translator::Find(const String& key, String& digits) const
{
    if (const auto exact = m_table.find(key); exact != m_table.end())
        return &exact->second;
    const std::string& bytes = key.Bytes();
    const auto first = std::find_if(bytes.begin(), bytes.end(), IsDigit);
    if (first == bytes.end())
        return nullptr;
    const auto last = std::find_if_not(first, bytes.end(), IsDigit);
    std::string pattern(bytes.begin(), first);
    pattern += kDigitsPlaceholder;
    pattern.append(last, bytes.end());
    const auto numbered = m_table.find(String::FromStd(pattern));
    if (numbered == m_table.end())
        return nullptr;
    digits = String::FromStd(std::string(first, last));
    return &numbered->second;
}

String Translator::Translate(const String& text, const String& context) const
{
    const String key = MakeKey(text, context);
    if (m_table.empty())
        return text;
    String digits;
    const std::vector<String>* entry = Find(key, digits);
    if (!entry) {
        ReportMissing(String(kNoTranslation).Arg(key));
        return text;
    }
    if (m_language >= entry->size()) {
        ReportMissing(String(kNoTranslationInLanguage).Arg(key).Arg(GetLanguageCode(m_language)));
        return text;
    }
    std::string translation = (*entry)[m_language].Bytes();
    if (!digits.IsEmpty())
        translation = ReplaceAll(std::move(translation), kDigitsPlaceholder, digits.View());
    return String::FromStd(ReplaceAll(std::move(translation), kEscapedLineBreak, kLineBreak));
}

void Translator::ReportMissing(const String& message) const
{
    if (m_missing)
        m_missing(message);
}

} // namespace Language
