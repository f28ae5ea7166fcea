#include "qvbase/util/String.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace {

constexpr char kNewline[] = "\r\n";
constexpr char kDigitAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
constexpr int kDefaultBase = 10;
constexpr int kHexBase = 16;
constexpr unsigned kMaxPrecision = 99;
constexpr std::size_t kFloatBufferSize = 1024;
constexpr unsigned kMaxUtf8SequenceLength = 7;
constexpr char kCp932Name[] = "CP932";
constexpr char32_t kReplacementCharacter = 0xFFFD;

// ---------------------------------------------------------------------------------------------
// Byte classes

bool IsWhiteSpace(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x09 && b <= 0x0D) || b == 0x20 || b == 0xA0;
}

char FoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char FoldUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view BeforeNul(std::string_view v)
{
    return v.substr(0, v.find('\0'));
}

// Index at which the bytes of text must become NUL so that no UTF-8 sequence is cut at its end;
// the length when the end is sound.
std::size_t CutSequenceStart(const std::string& text)
{
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80)
        return text.size();
    std::size_t lead = text.size();
    while (lead > 0) {
        --lead;
        const auto b = static_cast<unsigned char>(text[lead]);
        if ((b & 0xC0) == 0xC0) {
            unsigned ones = 0;
            while (ones < kMaxUtf8SequenceLength && (b & (0x80u >> ones)))
                ++ones;
            return lead + ones > text.size() ? lead : text.size();
        }
    }
    return text.size();
}

void RepairUtf8End(std::string& text)
{
    const std::size_t cut = CutSequenceStart(text);
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(cut), text.end(), '\0');
}

// ---------------------------------------------------------------------------------------------
// UTF-8 <-> UTF-16. Ill-formed input becomes U+FFFD, one per maximal ill-formed subpart.

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Well-formed UTF-8 sequences by lead byte: the number of continuation bytes and the range of the
// first one (the later ones are always 0x80..0xBF).
struct Utf8Lead
{
    unsigned char first, last;
    unsigned continuations;
    unsigned char secondLow, secondHigh;
};

constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Decodes one sequence at text[i]; advances i past it, or past its ill-formed start.
char32_t DecodeUtf8(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i++]);
    if (b0 < 0x80)
        return b0;
    const auto lead = std::find_if(std::begin(kUtf8Leads), std::end(kUtf8Leads),
                                   [b0](const Utf8Lead& l) { return b0 >= l.first && b0 <= l.last; });
    if (lead == std::end(kUtf8Leads))
        return kReplacementCharacter;
    char32_t cp = b0 & (0x3Fu >> lead->continuations);
    unsigned char low = lead->secondLow, high = lead->secondHigh;
    for (unsigned k = 0; k < lead->continuations; ++k) {
        if (i >= text.size())
            return kReplacementCharacter;
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < low || b > high)
            return kReplacementCharacter;
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf16(out, DecodeUtf8(text, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::string Utf16ToUtf8(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t u = wide[i];
        if (IsHighSurrogate(u) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Code page 932 through iconv; an ill-formed byte becomes U+FFFD. Treated as UTF-8 when the
// converter is missing.
std::string Cp932ToUtf8(std::string_view text)
{
    iconv_t cd = iconv_open("UTF-8", kCp932Name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    std::string out;
    std::string chunk(4 * text.size() + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk.data(), chunk.size() - dstLeft);
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        AppendUtf8(out, kReplacementCharacter);
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return out;
}

String::WideText MakeWideText(const std::u16string& units)
{
    auto array = std::make_shared<char16_t[]>(units.size() + 1);
    std::copy(units.begin(), units.end(), array.get());
    array[units.size()] = u'\0';
    return array;
}

// ---------------------------------------------------------------------------------------------
// Numbers

// The C locale, for printf output that does not depend on the process's current locale.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

template <typename... Args>
std::string FormatInCLocale(const char* format, Args... args)
{
    char buffer[kFloatBufferSize];
    const locale_t c = CLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    std::snprintf(buffer, sizeof buffer, format, args...);
    if (c)
        uselocale(previous);
    return buffer;
}

void ZeroFill(std::string& digits, checked_value<unsigned> width)
{
    if (width && digits.size() < *width)
        digits.insert(0, *width - digits.size(), '0');
}

int ValidBase(int base)
{
    return (base >= kMinBase && base <= kMaxBase) ? base : kDefaultBase;
}

// Digits of magnitude in base, zero-filled to width.
std::string UnsignedDigits(std::uint32_t magnitude, int base, checked_value<unsigned> width)
{
    const auto b = static_cast<std::uint32_t>(ValidBase(base));
    std::string digits;
    do {
        digits.push_back(kDigitAlphabet[magnitude % b]);
        magnitude /= b;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    ZeroFill(digits, width);
    return digits;
}

char CRuntimeDecimalPoint()
{
    const lconv* conv = std::localeconv();
    if (!conv || !conv->decimal_point || !conv->decimal_point[0])
        return '.';
    return conv->decimal_point[0];
}

char ReadUserDecimalSeparator()
{
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char separator = (radix && radix[0]) ? radix[0] : '.';
    freelocale(user);
    return separator;
}

std::atomic<char>& UserDecimalSeparator()
{
    static std::atomic<char> separator{ReadUserDecimalSeparator()};
    return separator;
}

// Read while the module's static data is initialised.
[[maybe_unused]] const char g_userDecimalSeparatorAtLoad = UserDecimalSeparator().load();

// Value of c as a digit of base, or -1.
int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (base > 10 && c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (base > 10 && c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    return value >= 0 && value < base ? value : -1;
}

// Reads digits at cursor into value; false on overflow of T. Stops at the first non-digit.
template <typename T>
bool AccumulateDigits(std::string_view text, std::size_t& cursor, int base, T& value)
{
    constexpr T kMax = ~T(0);
    const auto b = static_cast<T>(base);
    for (; cursor < text.size(); ++cursor) {
        const int digit = DigitValue(text[cursor], base);
        if (digit < 0)
            return true;
        const auto d = static_cast<T>(digit);
        if (value > kMax / b || (value == kMax / b && d > kMax % b))
            return false;
        value = value * b + d;
    }
    return true;
}

struct ParsedMagnitude
{
    bool ok = false;
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Sign, digits and trailing white space of a prepared, non-empty number text.
template <typename T>
ParsedMagnitude ParseMagnitude(std::string_view text, int base, bool allowMinus)
{
    ParsedMagnitude result;
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || (allowMinus && text[i] == '-'))) {
        result.negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || DigitValue(text[i], base) < 0)
        return result;
    T value = 0;
    if (!AccumulateDigits(text, i, base, value))
        return result;
    while (i < text.size() && IsWhiteSpace(text[i]))
        ++i;
    result.ok = i == text.size();
    result.magnitude = value;
    return result;
}

template <typename T>
checked_value<T> ParseUnsigned(const String& text, int base)
{
    const String prepared = text.PrepareNumberText();
    if (prepared.IsEmpty())
        return {};
    const ParsedMagnitude parsed = ParseMagnitude<T>(prepared.View(), base, false);
    if (!parsed.ok)
        return {};
    return static_cast<T>(parsed.magnitude);
}

// Maps full-width digits, minus signs and full stops to their ASCII forms.
char16_t NormaliseNumberUnit(char16_t unit, char decimalPoint)
{
    if (unit >= 0xFF10 && unit <= 0xFF19)
        return static_cast<char16_t>(u'0' + (unit - 0xFF10));
    if (unit == 0x2212 || unit == 0xFF0D)
        return u'-';
    if (unit == 0x3002 || unit == 0xFF0E)
        return static_cast<char16_t>(static_cast<unsigned char>(decimalPoint));
    return unit;
}

bool HasNonAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

// =================================================================================================
// Construction and conversion

String::String() = default;

String::String(const char* text)
{
    if (!text)
        return;
    m_bytes = text;
    m_null = false;
}

String::String(const char* text, unsigned count)
{
    if (!text)
        return;
    m_bytes.assign(text, strnlen(text, count));
    m_null = false;
}

String::String(char c) : m_bytes(1, c), m_null(false)
{
}

String::String(const char16_t* wide, unsigned /*encoding*/)
{
    if (!wide)
        return;
    m_null = false;
    m_bytes = Utf16ToUtf8(std::u16string_view(wide, Util::WideStringLength(wide)));
}

String::String(String&& other) noexcept : m_bytes(std::move(other.m_bytes)), m_null(other.m_null)
{
    other.m_bytes.clear();
    other.m_null = true;
}

String& String::operator=(String&& other) noexcept
{
    if (this == &other)
        return *this;
    m_bytes = std::move(other.m_bytes);
    m_null = other.m_null;
    other.m_bytes.clear();
    other.m_null = true;
    return *this;
}

String String::FromBytes(const void* data, std::size_t count)
{
    String s("");
    if (data && count > 0)
        s.m_bytes.assign(static_cast<const char*>(data), count);
    return s;
}

String::WideText String::ToWide(unsigned encoding) const
{
    const std::string_view text = BeforeNul(m_bytes);
    if (encoding == kEncodingCp932)
        return MakeWideText(Utf8ToUtf16(Cp932ToUtf8(text)));
    return MakeWideText(Utf8ToUtf16(text));
}

const char* String::CStr() const
{
    return m_bytes.empty() ? nullptr : m_bytes.c_str();
}

String String::GetNewline()
{
    return String(kNewline);
}

namespace Util {

unsigned WideStringLength(const char16_t* wide)
{
    if (!wide)
        return 0;
    unsigned n = 0;
    while (wide[n] != u'\0')
        ++n;
    return n;
}

} // namespace Util

// =================================================================================================
// Comparison

bool operator==(const String& a, const String& b)
{
    return BeforeNul(a.m_bytes) == BeforeNul(b.m_bytes);
}

bool operator==(const String& a, const char* b)
{
    return b && BeforeNul(a.m_bytes) == std::string_view(b);
}

bool operator<(const String& a, const String& b)
{
    return a.m_bytes.compare(b.m_bytes) < 0;
}

bool operator<=(const String& a, const String& b)
{
    return BeforeNul(a.m_bytes).compare(BeforeNul(b.m_bytes)) <= 0;
}

// =================================================================================================
// Concatenation

String operator+(const String& a, const String& b)
{
    String result(a);
    result.Append(b);
    return result;
}

String operator+(const char* a, const String& b)
{
    return String(a) + b;
}

String operator+(const String& a, const char* b)
{
    return a + String(b);
}

String& String::Append(const String& text)
{
    if (text.IsEmpty())
        return *this;
    m_bytes += text.m_bytes;
    m_null = false;
    return *this;
}

// =================================================================================================
// Substrings and edits

String String::Left(unsigned n) const
{
    return FromStd(View().substr(0, n));
}

String String::Mid(unsigned start, checked_value<unsigned> count) const
{
    if (start >= Length())
        return String();
    const std::size_t n = count ? *count : std::string_view::npos;
    return FromStd(View().substr(start, n));
}

String String::Right(unsigned n) const
{
    const unsigned take = std::min(n, Length());
    return FromStd(View().substr(Length() - take));
}

void String::Remove(unsigned start, checked_value<unsigned> count)
{
    if (start >= Length() || (count && *count == 0))
        return;
    const std::uint64_t end = count ? std::uint64_t(start) + *count : Length();
    if (end < Length())
        *this = Left(start) + Right(static_cast<unsigned>(Length() - end));
    else
        *this = Left(start);
}

void String::Insert(unsigned index, const String& text)
{
    *this = Left(index) + text + Mid(index);
}

void String::Resize(unsigned n, bool utf8Safe)
{
    m_bytes.resize(n, '\0');
    m_null = false;
    if (utf8Safe)
        RepairUtf8End(m_bytes);
}

void String::Truncate(unsigned n)
{
    if (Length() > n)
        Resize(n, true);
}

void String::ExtendTo(unsigned n)
{
    if (n >= Length())
        m_bytes.resize(std::size_t(n) + 1, '\0');
    m_null = false;
}

// =================================================================================================
// Search

checked_value<unsigned> String::Find(char c, unsigned start, bool caseSensitive) const
{
    const char wanted = caseSensitive ? c : FoldLower(c);
    for (unsigned i = start; i < Length(); ++i) {
        const char b = caseSensitive ? m_bytes[i] : FoldLower(m_bytes[i]);
        if (b == wanted)
            return i;
    }
    return {};
}

checked_value<unsigned> String::Find(const char* text, unsigned start, bool caseSensitive) const
{
    if (!text || start >= Length())
        return {};
    const String haystack = caseSensitive ? *this : ToLower();
    const String needle = caseSensitive ? String(text) : String(text).ToLower();
    if (start >= haystack.Length())
        return {};
    const std::string_view from = BeforeNul(haystack.View().substr(start));
    const std::size_t at = from.find(BeforeNul(needle.View()));
    if (at == std::string_view::npos)
        return {};
    return static_cast<unsigned>(start + at);
}

checked_value<unsigned> String::ReverseFind(char c, checked_value<unsigned> start, bool caseSensitive) const
{
    if (IsEmpty() || (start && *start >= Length()))
        return {};
    const char wanted = caseSensitive ? c : FoldLower(c);
    for (unsigned i = start ? *start + 1 : Length(); i-- > 0;) {
        const char b = caseSensitive ? m_bytes[i] : FoldLower(m_bytes[i]);
        if (b == wanted)
            return i;
    }
    return {};
}

bool String::StartsWith(const String& prefix, bool caseSensitive) const
{
    if (Length() < prefix.Length())
        return false;
    const String head = Left(prefix.Length());
    return caseSensitive ? head == prefix : head.ToLower() == prefix.ToLower();
}

bool String::EndsWith(const String& suffix, bool caseSensitive) const
{
    if (Length() < suffix.Length())
        return false;
    const String tail = Right(suffix.Length());
    return caseSensitive ? tail == suffix : tail.ToLower() == suffix.ToLower();
}

// =================================================================================================
// Transformations

namespace {

// The bytes before the first NUL with fold applied to each; null when the first byte is NUL.
template <typename Fold>
String FoldedCopy(const String& s, Fold fold)
{
    const std::string_view text = BeforeNul(s.View());
    if (text.empty())
        return String();
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), fold);
    return String::FromStd(out);
}

} // namespace

String String::ToLower() const
{
    if (IsNull())
        return String();
    if (IsEmpty())
        return String("");
    return FoldedCopy(*this, FoldLower);
}

String String::ToUpper() const
{
    if (IsEmpty())
        return *this;
    return FoldedCopy(*this, FoldUpper);
}

String String::Replace(char from, char to) const
{
    std::string out(BeforeNul(m_bytes));
    std::replace(out.begin(), out.end(), from, to);
    return FromStd(out);
}

String String::ReplaceAll(const String& from, const String& to) const
{
    if (IsNull())
        return String();
    if (IsEmpty())
        return String("");
    if (from.IsEmpty())
        return FromStd(m_bytes);
    const std::string_view text = View();
    const std::string_view pattern = from.View();
    String result;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            result.Append(to);
            i += pattern.size();
        } else {
            result.m_bytes.push_back(text[i]);
            result.m_null = false;
            ++i;
        }
    }
    return result;
}

String String::Trim() const
{
    if (IsEmpty())
        return *this;
    if (!IsWhiteSpace(m_bytes.front()) && !IsWhiteSpace(m_bytes.back()))
        return *this;
    const auto first = std::find_if_not(m_bytes.begin(), m_bytes.end(), IsWhiteSpace);
    if (first == m_bytes.end())
        return String("");
    const auto last = std::find_if_not(m_bytes.rbegin(), m_bytes.rend(), IsWhiteSpace).base();
    return FromStd(std::string_view(&*first, static_cast<std::size_t>(last - first)));
}

String String::Simplified() const
{
    if (IsEmpty())
        return *this;
    std::string out;
    out.reserve(m_bytes.size());
    for (std::size_t i = 0; i < m_bytes.size();) {
        if (IsWhiteSpace(m_bytes[i])) {
            ++i;
            continue;
        }
        while (i < m_bytes.size() && !IsWhiteSpace(m_bytes[i]))
            out.push_back(m_bytes[i++]);
        if (i < m_bytes.size())
            out.push_back(' ');
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() < m_bytes.size())
        RepairUtf8End(out);
    return FromStd(out);
}

void String::Split(char separator, std::vector<String>& output) const
{
    output.clear();
    std::vector<unsigned> at;
    for (unsigned i = 0; i < Length(); ++i)
        if (m_bytes[i] == separator)
            at.push_back(i);
    if (at.empty()) {
        output.push_back(*this);
        return;
    }
    output.push_back(Left(at.front()));
    for (std::size_t k = 1; k < at.size(); ++k)
        output.push_back(Mid(at[k - 1] + 1, at[k] - at[k - 1] - 1));
    output.push_back(Mid(at.back() + 1));
}

String String::Join(const std::vector<String>& parts, const String& separator)
{
    String result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        result.Append(parts[i]);
        if (i + 1 < parts.size())
            result.Append(separator);
    }
    return result;
}

// =================================================================================================
// Number formatting

String String::Number(int value, int base, checked_value<unsigned> width)
{
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::string text = UnsignedDigits(magnitude, base, width);
    if (value < 0)
        text.insert(text.begin(), '-');
    return FromStd(text);
}

String String::Number(unsigned value, int base, checked_value<unsigned> width)
{
    return FromStd(UnsignedDigits(value, base, width));
}

String String::Number(std::int64_t value, int base, checked_value<unsigned> width)
{
    std::string text = base == kHexBase ? FormatInCLocale("%llX", static_cast<unsigned long long>(value))
                                        : FormatInCLocale("%lld", static_cast<long long>(value));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    ZeroFill(text, width);
    if (negative)
        text.insert(text.begin(), '-');
    return FromStd(text);
}

String String::Number(std::uint64_t value, int base, checked_value<unsigned> width)
{
    std::string text = FormatInCLocale(base == kHexBase ? "%llX" : "%llu", static_cast<unsigned long long>(value));
    ZeroFill(text, width);
    return FromStd(text);
}

String String::Number(double value, int precision, char format)
{
    static constexpr std::string_view kFormats = "efgEFG";
    std::string printfFormat = "%";
    if (precision != -1)
        printfFormat += "." + std::to_string(std::min(static_cast<unsigned>(precision), kMaxPrecision));
    printfFormat += (format != '\0' && kFormats.find(format) != std::string_view::npos) ? format : 'f';
    String text = FromStd(FormatInCLocale(printfFormat.c_str(), value));
    const char separator = GetUserDecimalSeparator();
    if (separator != '.')
        text = text.Trim().Replace('.', separator);
    if (separator != ',')
        text = text.Trim().Replace(',', separator);
    return text;
}

String String::Number(float value, int precision, char format)
{
    return Number(static_cast<double>(value), precision, format);
}

void String::NumberIntInto(String& out, int value, int base, checked_value<unsigned> width)
{
    out = Number(value, base, width);
}

void String::NumberUnsignedInto(String& out, unsigned value, int base, checked_value<unsigned> width)
{
    out = Number(value, base, width);
}

// =================================================================================================
// Placeholder substitution

String String::Arg(const String& text) const
{
    const unsigned length = Length();
    checked_value<unsigned> best;
    for (unsigned i = 0; i + 1 < length; ++i) {
        const char digit = m_bytes[i + 1];
        if (m_bytes[i] != '%' || digit < '0' || digit > '9')
            continue;
        if (!best || digit < m_bytes[*best + 1])
            best = i;
    }
    if (!best)
        return *this + text;
    return Left(*best) + text + Mid(*best + 2);
}

String String::Arg(const char* text) const
{
    return Arg(String(text));
}

String String::Arg(char c) const
{
    return Arg(String(c));
}

String String::Arg(short value, int base, checked_value<unsigned> width) const
{
    return Arg(Number(static_cast<int>(value), base, width));
}

String String::Arg(unsigned short value, int base, checked_value<unsigned> width) const
{
    return Arg(Number(static_cast<int>(value), base, width));
}

String String::Arg(int value, int base, checked_value<unsigned> width) const
{
    if (base == kHexBase)
        return Arg(Number(static_cast<unsigned>(value), base, width));
    return Arg(Number(value, base, width));
}

String String::Arg(unsigned value, int base, checked_value<unsigned> width) const
{
    return Arg(Number(value, base, width));
}

String String::Arg(std::int64_t value, int base, checked_value<unsigned> width) const
{
    return Arg(Number(value, base, width));
}

String String::Arg(std::uint64_t value, int base, checked_value<unsigned> width) const
{
    return Arg(Number(value, base, width));
}

String String::Arg(float value, int precision, char format) const
{
    return Arg(Number(value, precision, format));
}

String String::Arg(double value, int precision, char format) const
{
    return Arg(Number(value, precision, format));
}

// =================================================================================================
// Parsing

String String::PrepareNumberText() const
{
    if (IsEmpty())
        return *this;
    const char point = CRuntimeDecimalPoint();
    const char separator = GetUserDecimalSeparator();
    String text = *this;
    if (point != '.')
        text = text.Trim().Replace('.', point);
    if (point != ',')
        text = text.Trim().Replace(',', point);
    if (point != separator)
        text = text.Trim().Replace(separator, point);
    if (!HasNonAscii(text.View()))
        return text;
    std::u16string units = Utf8ToUtf16(BeforeNul(text.View()));
    for (char16_t& unit : units)
        unit = NormaliseNumberUnit(unit, point);
    return String(units.c_str(), kEncodingUtf8);
}

checked_value<int> String::ToInt(int base) const
{
    constexpr std::uint64_t kMaxPositive = 2147483647u;
    constexpr std::uint64_t kMaxNegative = 2147483648u;
    const String prepared = PrepareNumberText();
    if (prepared.IsEmpty())
        return 0;
    const ParsedMagnitude parsed = ParseMagnitude<std::uint32_t>(prepared.View(), base, true);
    if (!parsed.ok || parsed.magnitude > (parsed.negative ? kMaxNegative : kMaxPositive))
        return {};
    const auto magnitude = static_cast<std::int64_t>(parsed.magnitude);
    return static_cast<int>(parsed.negative ? -magnitude : magnitude);
}

void String::ToIntInto(checked_value<int>& out, int base) const
{
    out = ToInt(base);
}

checked_value<unsigned> String::ToUnsigned(int base) const
{
    return ParseUnsigned<std::uint32_t>(*this, base);
}

void String::ToUnsignedInto(checked_value<unsigned>& out, int base) const
{
    out = ToUnsigned(base);
}

checked_value<std::uint64_t> String::ToUInt64(int base) const
{
    return ParseUnsigned<std::uint64_t>(*this, base);
}

checked_value<double> String::ToDouble() const
{
    if (IsEmpty())
        return {};
    const String prepared = PrepareNumberText();
    const std::string& bytes = prepared.Bytes();
    char* end = nullptr;
    const double value = std::strtod(bytes.c_str(), &end);
    if (end != bytes.c_str() + bytes.size())
        return {};
    return value;
}

checked_value<float> String::ToFloat() const
{
    const checked_value<double> value = ToDouble();
    if (!value)
        return {};
    return static_cast<float>(*value);
}

checked_value<float> String::ToFloatNotNaN() const
{
    const checked_value<float> value = ToFloat();
    if (!value || *value != *value)
        return {};
    return value;
}

char String::GetUserDecimalSeparator()
{
    return UserDecimalSeparator().load(std::memory_order_relaxed);
}

void String::SetUserDecimalSeparator(char separator)
{
    UserDecimalSeparator().store(separator, std::memory_order_relaxed);
}
