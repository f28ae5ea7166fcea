#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

// A String as the test sees it: its bytes and its null flag.
struct Value
{
    std::string bytes;
    bool null = false;

    friend bool operator==(const Value&, const Value&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Value& v)
    {
        if (v.null)
            return os << "<null>";
        os << '"';
        for (unsigned char c : v.bytes) {
            if (c >= 0x20 && c < 0x7F)
                os << c;
            else
                os << "\\x" << std::hex << int(c) << std::dec;
        }
        return os << '"';
    }
};

Value Of(const String& s)
{
    return {s.Bytes(), s.IsNull()};
}

const Value kNull{"", true};

Value Text(std::string_view bytes)
{
    return {std::string(bytes), false};
}

String Make(std::string_view bytes)
{
    return String::FromStd(bytes);
}

std::vector<Value> Values(const std::vector<String>& parts)
{
    std::vector<Value> out;
    for (const String& s : parts)
        out.push_back(Of(s));
    return out;
}

std::u16string Wide(const String::WideText& w)
{
    return std::u16string(w.get(), Util::WideStringLength(w.get()));
}

// --- Construction and conversion ---------------------------------------------------------------

TEST(StringConstruction, NullAndEmptyAreBothEmptyButOnlyDefaultIsNull)
{
    const String none;
    const String empty("");
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(none, empty);
    EXPECT_EQ(none.CStr(), nullptr);
    EXPECT_EQ(empty.CStr(), nullptr);
    EXPECT_STREQ(String("ab").CStr(), "ab");
}

TEST(StringConstruction, CTextForms)
{
    EXPECT_EQ(Of(String(static_cast<const char*>(nullptr))), kNull);
    EXPECT_EQ(Of(String(static_cast<const char*>(nullptr), 3)), kNull);
    EXPECT_EQ(Of(String("abcdef", 3)), Text("abc"));
    EXPECT_EQ(Of(String("ab\0cd", 5)), Text("ab"));
    EXPECT_EQ(Of(String("ab", 0)), Text(""));
    EXPECT_EQ(Of(String('\0')), Text("\0"sv));
    EXPECT_EQ(Of(String::FromBytes("a\0b", 3)), Text("a\0b"sv));
    EXPECT_EQ(Of(String::FromBytes(nullptr, 0)), Text(""));
    EXPECT_EQ(Of(String::GetNewline()), Text("\r\n"));
}

TEST(StringConstruction, MoveLeavesTheSourceNull)
{
    String a("a long text beyond the small buffer");
    String b(std::move(a));
    EXPECT_EQ(b, "a long text beyond the small buffer");
    EXPECT_EQ(Of(a), kNull);
    a = std::move(b);
    EXPECT_EQ(a, "a long text beyond the small buffer");
    EXPECT_TRUE(b.IsNull());
}

struct WideCase
{
    std::string_view utf8;
    std::u16string_view utf16;
};

TEST(StringWide, RoundTripsWellFormedText)
{
    const WideCase cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"}, // surrogate pair
        {"\xEF\xBC\x91\xEF\xBC\x92", u"\uFF11\uFF12"},
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(Wide(Make(c.utf8).ToWide(String::kEncodingUtf8)), c.utf16) << c.utf8;
        const std::u16string wide(c.utf16);
        EXPECT_EQ(Of(String(wide.c_str(), String::kEncodingUtf8)), Text(c.utf8));
    }
}

TEST(StringWide, IllFormedInputBecomesReplacementCharacters)
{
    const WideCase utf8Cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},                     // cut sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const WideCase& c : utf8Cases)
        EXPECT_EQ(Wide(Make(c.utf8).ToWide()), c.utf16);

    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(Of(String(loneHigh, String::kEncodingUtf8)), Text("a\xEF\xBF\xBD"
                                                                "b"));
    EXPECT_EQ(Of(String(loneLow, String::kEncodingUtf8)), Text("\xEF\xBF\xBD"));
}

TEST(StringWide, NullEmptyAndNulHandling)
{
    EXPECT_EQ(Of(String(static_cast<const char16_t*>(nullptr), 1)), kNull);
    EXPECT_EQ(Of(String(u"", 1)), Text(""));
    const String::WideText fromNull = String().ToWide();
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull[0], u'\0');
    // The conversion reads up to the first NUL byte.
    EXPECT_EQ(Wide(Make("ab\0cd"sv).ToWide()), u"ab");
    EXPECT_EQ(Util::WideStringLength(nullptr), 0u);
    EXPECT_EQ(Util::WideStringLength(u"abc"), 3u);
}

TEST(StringWide, CodePage932AndOtherEncodings)
{
    // Shift-JIS "日本" and a half-width katakana.
    EXPECT_EQ(Wide(Make("\x93\xFA\x96\x7B").ToWide(String::kEncodingCp932)), u"\u65E5\u672C");
    EXPECT_EQ(Wide(Make("A\xB1").ToWide(String::kEncodingCp932)), u"A\uFF71");
    EXPECT_EQ(Wide(Make("\x81").ToWide(String::kEncodingCp932)), u"\uFFFD");
    // Any other encoding is the system code page, UTF-8 here.
    EXPECT_EQ(Wide(Make("caf\xC3\xA9").ToWide(0)), u"caf\u00E9");
    EXPECT_EQ(Of(String(u"caf\u00E9", 0)), Text("caf\xC3\xA9"));
}

// --- Comparison ---------------------------------------------------------------------------------

TEST(StringCompare, EqualityStopsAtNulWhileOrderCountsEveryByte)
{
    const String abc("abc");
    const String abcNulX = Make("abc\0x"sv);
    EXPECT_EQ(abc, abcNulX);
    EXPECT_TRUE(abc < abcNulX);
    EXPECT_FALSE(abcNulX < abc);
    EXPECT_TRUE(abc <= abcNulX);
    EXPECT_TRUE(abcNulX <= abc);
    EXPECT_EQ(std::hash<String>()(abc), std::hash<String>()(abcNulX));

    EXPECT_TRUE(abcNulX == "abc");
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_FALSE(String() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(String() == "");
}

TEST(StringCompare, OrderIsUnsignedBytewiseShorterFirst)
{
    // Sorted by operator<; each must sort strictly before the next.
    const std::vector<String> sorted = {String(),     Make("\0"sv), String("A"),  String("B"),  String("a"),
                                        String("ab"), String("b"),  Make("\x7F"), Make("\x80"), Make("\xFF")};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(sorted[i] < sorted[i + 1]) << i;
        EXPECT_FALSE(sorted[i + 1] < sorted[i]) << i;
    }
    EXPECT_TRUE(Make("\xFF") > String("a"));
    EXPECT_FALSE(String("b") <= String("a"));
    EXPECT_TRUE(Make("\x80") <= Make("\x80"));

    std::map<String, int> keyed{{String("b"), 1}, {String("a"), 2}, {Make("a\0"sv), 3}};
    ASSERT_EQ(keyed.size(), 3u);
    EXPECT_EQ(keyed.begin()->second, 2);
}

// --- Concatenation ------------------------------------------------------------------------------

TEST(StringConcat, NullFlagFollowsTheLeftUnlessSomethingIsAppended)
{
    const String null;
    const String empty("");
    const String x("x");
    struct Case
    {
        const String& left;
        const String& right;
        Value expected;
    } cases[] = {
        {null, null, kNull},  {null, empty, kNull}, {empty, null, Text("")},
        {null, x, Text("x")}, {x, null, Text("x")}, {x, x, Text("xx")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(c.left + c.right), c.expected);
        String appended = c.left;
        appended.Append(c.right);
        EXPECT_EQ(Of(appended), c.expected);
    }
    EXPECT_EQ(Of(static_cast<const char*>(nullptr) + null), kNull);
    EXPECT_EQ(Of(null + ""), kNull);
    EXPECT_EQ(Of("a" + x), Text("ax"));
    EXPECT_EQ(Of(x + "b"), Text("xb"));
    EXPECT_EQ(Of(Make("a\0"sv) + "b"), Text("a\0b"sv));
}

// --- Substrings and edits -------------------------------------------------------------------------

TEST(StringSubstrings, LeftMidRight)
{
    const String abc("abc");
    EXPECT_EQ(Of(abc.Mid(3)), kNull);
    EXPECT_EQ(Of(abc.Mid(7, 1)), kNull);
    EXPECT_EQ(Of(abc.Mid(2)), Text("c"));
    EXPECT_EQ(Of(abc.Mid(1, 1)), Text("b"));
    EXPECT_EQ(Of(abc.Mid(1, 0)), Text(""));
    EXPECT_EQ(Of(abc.Mid(1, 100)), Text("bc"));
    EXPECT_EQ(Of(abc.Mid(0, 0xFFFFFFFFu)), Text("abc"));
    EXPECT_EQ(Of(abc.Left(10)), Text("abc"));
    EXPECT_EQ(Of(abc.Left(0)), Text(""));
    EXPECT_EQ(Of(abc.Right(5)), Text("abc"));
    EXPECT_EQ(Of(abc.Right(2)), Text("bc"));
    EXPECT_EQ(Of(String().Left(3)), Text(""));
    EXPECT_EQ(Of(String().Right(3)), Text(""));
    EXPECT_EQ(Of(String().Mid(0)), kNull);
}

TEST(StringEdits, RemoveAndInsert)
{
    struct RemoveCase
    {
        unsigned start;
        checked_value<unsigned> count;
        std::string_view expected;
    } removes[] = {
        {1, 2, "adef"},    {0, {}, ""},      {2, {}, "ab"},   {4, 100, "abcd"},        {6, 1, "abcdef"},
        {9, {}, "abcdef"}, {1, 0, "abcdef"}, {5, 1, "abcde"}, {3, 0xFFFFFFFFu, "abc"},
    };
    for (const RemoveCase& c : removes) {
        String s("abcdef");
        s.Remove(c.start, c.count);
        EXPECT_EQ(Of(s), Text(c.expected)) << c.start;
    }
    String null;
    null.Remove(0);
    EXPECT_EQ(Of(null), kNull);

    struct InsertCase
    {
        unsigned index;
        std::string_view expected;
    } inserts[] = {{0, "XYabc"}, {1, "aXYbc"}, {3, "abcXY"}, {99, "abcXY"}};
    for (const InsertCase& c : inserts) {
        String s("abc");
        s.Insert(c.index, "XY");
        EXPECT_EQ(Of(s), Text(c.expected)) << c.index;
    }
    String fromNull;
    fromNull.Insert(0, String());
    EXPECT_EQ(Of(fromNull), Text(""));
}

TEST(StringEdits, ResizeTruncateAndExtend)
{
    struct Case
    {
        std::string_view text;
        unsigned n;
        std::string_view expected;
    } truncations[] = {
        {"abcdef", 3, "abc"},
        {"abc", 5, "abc"},             // Truncate never grows
        {"caf\xC3\xA9", 4, "caf\0"sv}, // cut two-byte character: same length, NUL end
        {"caf\xC3\xA9", 5, "caf\xC3\xA9"},
        {"a\xE2\x82\xAC", 3, "a\0\0"sv}, // cut three-byte character
        {"a\xE2\x82\xAC"
         "b",
         4, "a\xE2\x82\xAC"},
        {"\x80\x80\x80", 2, "\x80\x80"}, // no lead byte: left alone
        {"\xFF\x80", 1, "\0"sv},         // lead byte with all bits set
    };
    for (const Case& c : truncations) {
        String s = Make(c.text);
        s.Truncate(c.n);
        EXPECT_EQ(Of(s), Text(c.expected)) << c.text;
    }

    String padded("ab");
    padded.Resize(4, false);
    EXPECT_EQ(Of(padded), Text("ab\0\0"sv));
    String cut = Make("caf\xC3\xA9");
    cut.Resize(4, false);
    EXPECT_EQ(Of(cut), Text("caf\xC3"));
    String null;
    null.Resize(0, true);
    EXPECT_EQ(Of(null), Text(""));

    String extended("abc");
    extended.ExtendTo(3);
    EXPECT_EQ(Of(extended), Text("abc\0"sv));
    extended.ExtendTo(1);
    EXPECT_EQ(Of(extended), Text("abc\0"sv));
    String extendedNull;
    extendedNull.ExtendTo(0);
    EXPECT_EQ(Of(extendedNull), Text("\0"sv));
}

// --- Search -------------------------------------------------------------------------------------

TEST(StringSearch, FindCharAndText)
{
    const String s("abcABCabc");
    EXPECT_EQ(s.Find('c', 0, true), checked_value<unsigned>(2));
    EXPECT_EQ(s.Find('c', 3, true), checked_value<unsigned>(8));
    EXPECT_EQ(s.Find('C', 0, false), checked_value<unsigned>(2));
    EXPECT_EQ(s.Find('C', 0, true), checked_value<unsigned>(5));
    EXPECT_FALSE(s.Find('z', 0, true));
    EXPECT_FALSE(String("abc").Find('c', 3, true));
    EXPECT_FALSE(String().Find('a', 0, true));

    EXPECT_EQ(s.Find("bc", 0, true), checked_value<unsigned>(1));
    EXPECT_EQ(s.Find("bc", 2, true), checked_value<unsigned>(7));
    EXPECT_EQ(s.Find("BC", 0, false), checked_value<unsigned>(1));
    EXPECT_EQ(s.Find("BC", 0, true), checked_value<unsigned>(4));
    EXPECT_EQ(s.Find("", 4, true), checked_value<unsigned>(4));
    EXPECT_FALSE(s.Find("abcd", 0, true));
    EXPECT_FALSE(s.Find("a", 9, true));
    EXPECT_FALSE(s.Find(static_cast<const char*>(nullptr), 0, true));
    // The substring search stops at NUL bytes on both sides.
    const String nul = Make("ab\0cd"sv);
    EXPECT_FALSE(nul.Find("cd", 0, true));
    EXPECT_EQ(nul.Find("cd", 3, true), checked_value<unsigned>(3));
    EXPECT_FALSE(Make("AB\0CD"sv).Find("cd", 3, false));
}

TEST(StringSearch, ReverseFind)
{
    EXPECT_EQ(String("aba").ReverseFind('a', {}, true), checked_value<unsigned>(2));
    EXPECT_EQ(String("aba").ReverseFind('a', 1, true), checked_value<unsigned>(0));
    EXPECT_EQ(String("abA").ReverseFind('a', {}, false), checked_value<unsigned>(2));
    EXPECT_EQ(String("abA").ReverseFind('a', {}, true), checked_value<unsigned>(0));
    EXPECT_FALSE(String("aba").ReverseFind('a', 3, true));
    EXPECT_FALSE(String("bbb").ReverseFind('a', {}, true));
    EXPECT_FALSE(String().ReverseFind('a', {}, true));
}

TEST(StringSearch, StartsAndEndsWith)
{
    struct Case
    {
        const char* text;
        const char* affix;
        bool caseSensitive;
        bool starts;
        bool ends;
    } cases[] = {
        {"ABC", "ab", false, true, false}, {"ABC", "ab", true, false, false}, {"ABC", "bc", false, false, true},
        {"abc", "", true, true, true},     {"", "", true, true, true},        {"ab", "abc", false, false, false},
        {"abc", "abc", true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).StartsWith(c.affix, c.caseSensitive), c.starts) << c.text << "/" << c.affix;
        EXPECT_EQ(String(c.text).EndsWith(c.affix, c.caseSensitive), c.ends) << c.text << "/" << c.affix;
    }
    EXPECT_TRUE(String().StartsWith(String()));
}

// --- Transformations ----------------------------------------------------------------------------

TEST(StringTransform, CaseFoldingTouchesAsciiOnly)
{
    EXPECT_EQ(Of(Make("AB\0C"sv).ToLower()), Text("ab"));
    EXPECT_EQ(Of(Make("ab\0c"sv).ToUpper()), Text("AB"));
    EXPECT_EQ(Of(Make("\0"sv).ToLower()), kNull);
    EXPECT_EQ(Of(Make("\0"sv).ToUpper()), kNull);
    EXPECT_EQ(Of(String().ToLower()), kNull);
    EXPECT_EQ(Of(String("").ToLower()), Text(""));
    EXPECT_EQ(Of(String().ToUpper()), kNull);
    EXPECT_EQ(Of(String("").ToUpper()), Text(""));
    EXPECT_EQ(Of(Make("Caf\xC3\x89 z@[`{").ToLower()), Text("caf\xC3\x89 z@[`{"));
    EXPECT_EQ(Of(Make("caf\xC3\xA9 Z@[`{").ToUpper()), Text("CAF\xC3\xA9 Z@[`{"));
}

TEST(StringTransform, ReplaceAndReplaceAll)
{
    EXPECT_EQ(Of(Make("a.b.c\0.d"sv).Replace('.', ',')), Text("a,b,c"));
    EXPECT_EQ(Of(String().Replace('a', 'b')), Text(""));

    struct Case
    {
        String text;
        const char* from;
        const char* to;
        Value expected;
    } cases[] = {
        {String("aaa"), "a", "", kNull},
        {String("aXbX"), "X", "--", Text("a--b--")},
        {String("abcabc"), "bc", "X", Text("aXaX")},
        {String("aaa"), "aa", "b", Text("ba")},
        {String("abc"), "", "X", Text("abc")},
        {String("abc"), "abcd", "X", Text("abc")},
        {String(), "a", "b", kNull},
        {String(""), "a", "b", Text("")},
        {Make("a\0b"sv), "b", "c", Text("a\0c"sv)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Of(c.text.ReplaceAll(c.from, c.to)), c.expected) << c.text.Bytes();
}

TEST(StringTransform, TrimAndSimplified)
{
    struct Case
    {
        std::string_view text;
        std::string_view trimmed;
        std::string_view simplified;
    } cases[] = {
        {"  a \t b  ", "a \t b", "a b"},       {"   ", "", ""}, {"abc", "abc", "abc"}, {"\x0B\x0C\r\na\xA0", "a", "a"},
        {"a\x08", "a\x08", "a\x08"}, // 0x08 is not white space
        {" a  b\n\nc ", "a  b\n\nc", "a b c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(Make(c.text).Trim()), Text(c.trimmed)) << c.text;
        EXPECT_EQ(Of(Make(c.text).Simplified()), Text(c.simplified)) << c.text;
    }
    EXPECT_EQ(Of(String().Trim()), kNull);
    EXPECT_EQ(Of(String().Simplified()), kNull);
    EXPECT_EQ(Of(String("").Simplified()), Text(""));
    // 0xA0 counts as white space even inside "à" (0xC3 0xA0): the cut character is repaired.
    EXPECT_EQ(Of(Make("ab \xC3\xA0").Simplified()), Text("ab \0"sv));
}

TEST(StringSplitJoin, SplitKeepsEmptyPiecesAndEndsNullAfterATrailingSeparator)
{
    struct Case
    {
        String text;
        std::vector<Value> parts;
    } cases[] = {
        {String("a,b,"), {Text("a"), Text("b"), kNull}},
        {String(","), {Text(""), kNull}},
        {String("abc"), {Text("abc")}},
        {String(",,a"), {Text(""), Text(""), Text("a")}},
        {String("a,,b"), {Text("a"), Text(""), Text("b")}},
        {String(""), {Text("")}},
        {String(), {kNull}},
    };
    for (const Case& c : cases) {
        std::vector<String> out = {String("stale")};
        c.text.Split(',', out);
        EXPECT_EQ(Values(out), c.parts) << c.text.Bytes();
    }
}

TEST(StringSplitJoin, JoinPutsTheSeparatorAfterEmptyPartsToo)
{
    struct Case
    {
        std::vector<String> parts;
        String separator;
        Value expected;
    } cases[] = {
        {{String("a"), String(""), String("b")}, String("-"), Text("a--b")},
        {{String("")}, String("-"), kNull},
        {{}, String("-"), kNull},
        {{String("a"), String("b")}, String(), Text("ab")},
        {{String(), String()}, String("-"), Text("-")},
        {{String("a")}, String("-"), Text("a")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Of(String::Join(c.parts, c.separator)), c.expected);

    std::vector<String> parts;
    String("x,,y,z").Split(',', parts);
    EXPECT_EQ(Of(String::Join(parts, ",")), Text("x,,y,z"));
}

} // namespace
