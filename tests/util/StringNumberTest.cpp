#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Sets the user decimal separator for one test and restores it afterwards.
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator) : m_saved(String::GetUserDecimalSeparator())
    {
        String::SetUserDecimalSeparator(separator);
    }
    ~ScopedDecimalSeparator() { String::SetUserDecimalSeparator(m_saved); }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char m_saved;
};

std::string Bytes(const String& s)
{
    return s.Bytes();
}

// --- Integer formatting -------------------------------------------------------------------------

TEST(StringNumber, ThirtyTwoBitFormatting)
{
    struct Case
    {
        String actual;
        std::string_view expected;
    } cases[] = {
        {String::Number(-5, 10, 3u), "-005"},
        {String::Number(255, 16), "FF"},
        {String::Number(255, 37), "255"},
        {String::Number(255, 1), "255"},
        {String::Number(255, 2), "11111111"},
        {String::Number(35, 36), "Z"},
        {String::Number(0), "0"},
        {String::Number(0, 10, 0u), "0"},
        {String::Number(42, 10, 1u), "42"},
        {String::Number(std::numeric_limits<int>::min()), "-2147483648"},
        {String::Number(std::numeric_limits<int>::min(), 16), "-80000000"},
        {String::Number(std::numeric_limits<int>::min(), 10, 12u), "-002147483648"},
        {String::Number(-255, 16, 4u), "-00FF"},
        {String::Number(4294967295u), "4294967295"},
        {String::Number(4294967295u, 16), "FFFFFFFF"},
        {String::Number(7u, 8, 3u), "007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(c.actual), c.expected);
        EXPECT_FALSE(c.actual.IsNull());
    }

    String out;
    String::NumberIntInto(out, -12, 10, 4u);
    EXPECT_EQ(Bytes(out), "-0012");
    String::NumberUnsignedInto(out, 10u, 16);
    EXPECT_EQ(Bytes(out), "A");
}

TEST(StringNumber, SixtyFourBitFormatting)
{
    struct Case
    {
        String actual;
        std::string_view expected;
    } cases[] = {
        {String::Number(std::int64_t{-1}, 16), "FFFFFFFFFFFFFFFF"},
        {String::Number(std::int64_t{-1}, 8), "-1"},
        {String::Number(std::int64_t{255}, 2), "255"},
        {String::Number(std::int64_t{-5}, 10, 3u), "-005"},
        {String::Number(std::int64_t{-5}, 16, 3u), "FFFFFFFFFFFFFFFB"},
        {String::Number(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {String::Number(std::int64_t{0x1F}, 16, 4u), "001F"},
        {String::Number(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {String::Number(std::uint64_t{255}, 16, 4u), "00FF"},
        {String::Number(std::uint64_t{255}, 2), "255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), c.expected);
}

// --- Floating-point formatting ------------------------------------------------------------------

TEST(StringNumber, FloatingPointFormattingWithThePointSeparator)
{
    ScopedDecimalSeparator point('.');
    struct Case
    {
        String actual;
        std::string_view expected;
    } cases[] = {
        {String::Number(1.5), "1.500000"},
        {String::Number(1.5, 2), "1.50"},
        {String::Number(1.5, 0), "2"},
        {String::Number(1.5, 2, 'x'), "1.50"},
        {String::Number(1500.0, 2, 'e'), "1.50e+03"},
        {String::Number(1500.0, 2, 'E'), "1.50E+03"},
        {String::Number(0.0001, -1, 'g'), "0.0001"},
        {String::Number(1e-5, -1, 'G'), "1E-05"},
        {String::Number(1.0f, 1), "1.0"},
        {String::Number(std::numeric_limits<double>::infinity(), -1, 'F'), "INF"},
        {String::Number(-std::numeric_limits<double>::infinity()), "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), c.expected);

    // Precision above 99, or negative other than -1, is 99.
    const std::string clamped = Bytes(String::Number(1.0, 150));
    EXPECT_EQ(clamped, "1." + std::string(99, '0'));
    EXPECT_EQ(Bytes(String::Number(1.0, -7)), clamped);
    // The widest values fit the buffer.
    EXPECT_EQ(Bytes(String::Number(1e308, 99)).size(), 309u + 1u + 99u);
}

TEST(StringNumber, FloatingPointFormattingUsesTheUserSeparator)
{
    {
        ScopedDecimalSeparator comma(',');
        EXPECT_EQ(Bytes(String::Number(1.5)), "1,500000");
        EXPECT_EQ(Bytes(String::Number(1.5, 2)), "1,50");
        EXPECT_EQ(Bytes(String::Number(-0.25f, 2)), "-0,25");
        EXPECT_EQ(Bytes(String("%1 dB").Arg(2.5, 1)), "2,5 dB");
    }
    {
        ScopedDecimalSeparator other('\'');
        EXPECT_EQ(Bytes(String::Number(1.5, 1)), "1'5");
    }
}

// --- Placeholder substitution -------------------------------------------------------------------

TEST(StringArg, FillsTheLowestPlaceholderFirst)
{
    struct Case
    {
        String actual;
        std::string_view expected;
    } cases[] = {
        {String("%1 of %2").Arg("a").Arg("b"), "a of b"},
        {String("%2 %1").Arg("x").Arg("y"), "y x"},
        {String("%1 %1").Arg("x"), "x %1"},
        {String("%1 %0").Arg("x"), "%1 x"},
        {String("Count").Arg("x"), "Countx"},
        {String("Count").Arg(""), "Count"},
        {String("Count").Arg(static_cast<const char*>(nullptr)), "Count"},
        {String("%%1").Arg("x"), "%x"},
        {String("100%").Arg("x"), "100%x"},
        {String("%a %9").Arg("x"), "%a x"},
        {String("%").Arg("x"), "%x"},
        {String("%1").Arg("%1").Arg("y"), "y"},
        {String("a%1").Arg(String()), "a"},
        {String("%1 %2").Arg("x").Arg("y").Arg("z"), "x yz"},
        {String("id=%1").Arg('Q'), "id=Q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), c.expected);

    EXPECT_TRUE(String().Arg("").IsNull());
    EXPECT_FALSE(String().Arg("x").IsNull());
    EXPECT_FALSE(String("%1").Arg("").IsNull());
}

TEST(StringArg, NumericArgumentsFollowTheirTypesRules)
{
    struct Case
    {
        String actual;
        std::string_view expected;
    } cases[] = {
        {String("%1").Arg(-1, 16), "FFFFFFFF"},
        {String("%1").Arg(-1, 2), "-1"},
        {String("%1").Arg(static_cast<short>(-1), 16), "-1"},
        {String("%1").Arg(static_cast<unsigned short>(65535), 16), "FFFF"},
        {String("%1").Arg(static_cast<unsigned short>(7), 10, 3u), "007"},
        {String("%1").Arg(255u, 16, 4u), "00FF"},
        {String("%1").Arg(-42), "-42"},
        {String("%1").Arg(std::int64_t{-1}, 16), "FFFFFFFFFFFFFFFF"},
        {String("%1").Arg(std::uint64_t{1} << 40), "1099511627776"},
        {String("%1").Arg(0.5f, 3), "0.500"},
        {String("%1").Arg(2.0, -1, 'g'), "2"},
    };
    ScopedDecimalSeparator point('.');
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), c.expected);
}

// --- Integer parsing ----------------------------------------------------------------------------

struct IntCase
{
    std::string_view text;
    int base;
    checked_value<int> expected;
};

TEST(StringParse, ToInt)
{
    const IntCase cases[] = {
        {" 42 ", 10, 42},
        {"+7", 10, 7},
        {"-2147483648", 10, std::numeric_limits<int>::min()},
        {"2147483647", 10, std::numeric_limits<int>::max()},
        {"2147483648", 10, {}},
        {"-2147483649", 10, {}},
        {"99999999999", 10, {}},
        {"12abc", 10, {}},
        {"0x10", 16, {}},
        {"ff", 16, 255},
        {"FF", 16, 255},
        {"-Zz", 36, -(35 * 36 + 35)},
        {"19", 8, {}},
        {"+-1", 10, {}},
        {"--1", 10, {}},
        {"-", 10, {}},
        {"+", 10, {}},
        {"", 10, 0},
        {"   ", 10, 0},
        {"1 2", 10, {}},
        {"\t-3\r\n", 10, -3},
        {"1.0", 10, {}},
        {"12\0x"sv, 10, 12}, // the text ends at a NUL byte
        {"5", 0, {}},
        {"0", 1, 0},
        {"1", 1, {}},
        {"5", -3, {}},
        {"z", 100, 35},
        {"{", 100, {}},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(String::FromStd(c.text).ToInt(c.base), c.expected) << c.text << " base " << c.base;
        checked_value<int> into = 99;
        String::FromStd(c.text).ToIntInto(into, c.base);
        EXPECT_EQ(into, c.expected);
    }
    EXPECT_EQ(String().ToInt(), checked_value<int>(0));
}

TEST(StringParse, ToUnsignedAndToUInt64)
{
    struct Case
    {
        std::string_view text;
        int base;
        checked_value<std::uint64_t> expected32;
        checked_value<std::uint64_t> expected64;
    } cases[] = {
        {"", 10, {}, {}},
        {"  ", 10, {}, {}},
        {"4294967295", 10, 4294967295u, 4294967295u},
        {"4294967296", 10, {}, 4294967296u},
        {"18446744073709551615", 10, {}, std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", 10, {}, {}},
        {"ffffffffffffffff", 16, {}, std::numeric_limits<std::uint64_t>::max()},
        {"-1", 10, {}, {}},
        {"+1", 10, 1u, 1u},
        {" 17 ", 8, 15u, 15u},
        {"1e3", 10, {}, {}},
    };
    for (const Case& c : cases) {
        const String s = String::FromStd(c.text);
        const checked_value<unsigned> u = s.ToUnsigned(c.base);
        EXPECT_EQ(u.IsPresent(), c.expected32.IsPresent()) << c.text;
        EXPECT_EQ(u.Value(), c.expected32.Value()) << c.text;
        EXPECT_EQ(s.ToUInt64(c.base), c.expected64) << c.text;
        checked_value<unsigned> into = 99u;
        s.ToUnsignedInto(into, c.base);
        EXPECT_EQ(into, u);
    }
    EXPECT_FALSE(String().ToUnsigned());
}

// --- Floating-point parsing ---------------------------------------------------------------------

TEST(StringParse, ToDouble)
{
    struct Case
    {
        std::string_view text;
        checked_value<double> expected;
    } cases[] = {
        {"1.5", 1.5},  {"1,5", 1.5},    {" -2.25 ", -2.25}, {"   ", 0.0}, {"", {}},      {"1.5x", {}},
        {"1.2.3", {}}, {"1e3", 1000.0}, {"abc", {}},        {"-", {}},    {"1\xC3", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::FromStd(c.text).ToDouble(), c.expected) << c.text;
        const checked_value<float> f = String::FromStd(c.text).ToFloat();
        EXPECT_EQ(f.IsPresent(), c.expected.IsPresent()) << c.text;
        EXPECT_EQ(f.Value(), static_cast<float>(c.expected.Value())) << c.text;
    }
    EXPECT_FALSE(String().ToDouble());
}

TEST(StringParse, AcceptsPointCommaAndTheUserSeparator)
{
    for (char separator : {'.', ',', ';'}) {
        ScopedDecimalSeparator user(separator);
        EXPECT_EQ(String("1.5").ToDouble(), checked_value<double>(1.5)) << separator;
        EXPECT_EQ(String("1,5").ToDouble(), checked_value<double>(1.5)) << separator;
        EXPECT_EQ(String(" 2").ToInt(), checked_value<int>(2)) << separator;
    }
    ScopedDecimalSeparator user(';');
    EXPECT_EQ(String("1;5").ToDouble(), checked_value<double>(1.5));
    EXPECT_EQ(Bytes(String(" 1;5 ").PrepareNumberText()), "1.5");
}

TEST(StringParse, FormattedNumbersParseBack)
{
    for (char separator : {'.', ','}) {
        ScopedDecimalSeparator user(separator);
        for (double v : {0.0, -1.25, 3.141592653589793, 1e-7, 12345678.5}) {
            const checked_value<double> parsed = String::Number(v, 17, 'g').ToDouble();
            ASSERT_TRUE(parsed) << v;
            EXPECT_EQ(*parsed, v);
        }
    }
    for (int v : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(String::Number(v).ToInt(), checked_value<int>(v));
        EXPECT_EQ(String::Number(v, 16).ToInt(16), checked_value<int>(v));
    }
}

TEST(StringParse, FullWidthDigitsSignsAndStops)
{
    const char* fullWidth12 = "\xEF\xBC\x91\xEF\xBC\x92"; // １２
    EXPECT_EQ(String(fullWidth12).ToInt(), checked_value<int>(12));
    EXPECT_EQ(String(fullWidth12).ToUnsigned(), checked_value<unsigned>(12u));
    EXPECT_EQ(String("\xE2\x88\x92\xEF\xBC\x91\xEF\xBC\x92").ToInt(), checked_value<int>(-12)); // U+2212
    EXPECT_EQ(String("\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x92").ToInt(), checked_value<int>(-12)); // U+FF0D
    EXPECT_EQ(String("1\xE3\x80\x82"
                     "5")
                  .ToDouble(),
              checked_value<double>(1.5));                                                            // U+3002
    EXPECT_EQ(String("\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x95").ToDouble(), checked_value<double>(1.5)); // １．５
    EXPECT_EQ(Bytes(String("\xEF\xBC\x90\xC3\xA9").PrepareNumberText()), "0\xC3\xA9");
    EXPECT_FALSE(String("\xEF\xBC\x91\xC3\xA9").ToInt());
    EXPECT_FALSE(String("1\xFF").ToInt());
}

TEST(StringParse, FloatNotNaN)
{
    EXPECT_TRUE(String("nan").ToFloat());
    EXPECT_TRUE(std::isnan(*String("nan").ToFloat()));
    EXPECT_FALSE(String("nan").ToFloatNotNaN());
    EXPECT_EQ(String("0.5").ToFloatNotNaN(), checked_value<float>(0.5f));
    EXPECT_EQ(String("inf").ToFloatNotNaN(), checked_value<float>(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(String("x").ToFloatNotNaN());
}

TEST(StringParse, ArbitraryBytesNeverCrashAnyParser)
{
    std::mt19937 random(1234);
    const std::string_view alphabet = "0123456789+-., \t\xA0\xC3\xEF\xBC\x91\x80\xFF\0eExXaFz%"sv;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes.push_back(alphabet[pick(random)]);
        const String s = String::FromStd(bytes);
        for (int base : {2, 10, 16, 36}) {
            (void)s.ToInt(base);
            (void)s.ToUnsigned(base);
            (void)s.ToUInt64(base);
        }
        (void)s.ToFloatNotNaN();
        (void)s.Arg(s);
        const checked_value<int> parsed = s.ToInt();
        if (parsed) {
            EXPECT_EQ(String::Number(*parsed).ToInt(), parsed) << bytes;
        }
    }
}

} // namespace
