#pragma once

// String: the one text type of the system. UTF-8 bytes (any byte allowed) plus a null flag that tells
// "no text" apart from the empty text. Lengths and indices are unsigned 32-bit byte counts.
// Number formatting, parsing and "%1" placeholder substitution are members too.
// A plain value: one value is used from one thread at a time.

#include "qvbase/util/CheckedValue.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class String
{
public:
    // Wide-text encodings: 1 is UTF-8, 3 is code page 932 (ToWide only), anything else the system code
    // page, which is UTF-8 on this platform.
    static constexpr unsigned kEncodingUtf8 = 1;
    static constexpr unsigned kEncodingCp932 = 3;

    using WideText = std::shared_ptr<const char16_t[]>;

    // --- Construction and conversion -------------------------------------------------------------
    String();                                        // null
    String(const char* text);                        // null pointer: null; else bytes up to the first NUL
    String(const char* text, unsigned count);        // at most count bytes, stopping at a NUL
    explicit String(char c);                         // one byte, NUL included
    String(const char16_t* wide, unsigned encoding); // null pointer: null; failed conversion: empty
    String(const String&) = default;
    String(String&&) noexcept;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept;

    // Every byte of the range, NULs included; never null.
    static String FromBytes(const void* data, std::size_t count);
    static String FromStd(std::string_view bytes) { return FromBytes(bytes.data(), bytes.size()); }

    WideText ToWide(unsigned encoding = kEncodingUtf8) const;

    const char* CStr() const; // null pointer when the length is 0
    unsigned Length() const { return static_cast<unsigned>(m_bytes.size()); }
    bool IsEmpty() const { return m_bytes.empty(); }
    bool IsNull() const { return m_null; }
    const std::string& Bytes() const { return m_bytes; }
    std::string_view View() const { return m_bytes; }
    char operator[](unsigned index) const { return m_bytes[index]; }

    static String GetNewline();

    // --- Comparison ------------------------------------------------------------------------------
    // Equality compares the bytes before the first NUL; the null flag is not compared.
    friend bool operator==(const String& a, const String& b);
    friend bool operator==(const String& a, const char* b); // a null pointer is never equal
    // Byte-wise order over the full lengths: the key order of every map keyed by String.
    friend bool operator<(const String& a, const String& b);
    // Order of the texts up to their first NULs.
    friend bool operator<=(const String& a, const String& b);
    friend bool operator>(const String& a, const String& b) { return b < a; }

    // --- Concatenation ---------------------------------------------------------------------------
    friend String operator+(const String& a, const String& b);
    friend String operator+(const char* a, const String& b);
    friend String operator+(const String& a, const char* b);
    String& Append(const String& text);
    String& operator+=(const String& text) { return Append(text); }

    // --- Substrings and edits ---------------------------------------------------------------------
    String Left(unsigned n) const;
    String Mid(unsigned start, checked_value<unsigned> count = {}) const;
    String Right(unsigned n) const;
    void Remove(unsigned start, checked_value<unsigned> count = {});
    void Insert(unsigned index, const String& text);
    void Resize(unsigned n, bool utf8Safe);
    void Truncate(unsigned n);
    void ExtendTo(unsigned n);

    // --- Search ----------------------------------------------------------------------------------
    checked_value<unsigned> Find(char c, unsigned start = 0, bool caseSensitive = true) const;
    checked_value<unsigned> Find(const char* text, unsigned start = 0, bool caseSensitive = true) const;
    checked_value<unsigned> ReverseFind(char c, checked_value<unsigned> start = {}, bool caseSensitive = true) const;
    bool StartsWith(const String& prefix, bool caseSensitive = true) const;
    bool EndsWith(const String& suffix, bool caseSensitive = true) const;

    // --- Transformations -------------------------------------------------------------------------
    String ToLower() const;
    String ToUpper() const;
    String Replace(char from, char to) const;
    String ReplaceAll(const String& from, const String& to) const;
    String Trim() const;
    String Simplified() const;
    void Split(char separator, std::vector<String>& output) const;
    static String Join(const std::vector<String>& parts, const String& separator);

    // --- Number formatting -----------------------------------------------------------------------
    // Width: minimum number of digits, zero-filled. 32-bit bases 2..36 (else 10); 64-bit: 16 or decimal.
    static String Number(int value, int base = 10, checked_value<unsigned> width = {});
    static String Number(unsigned value, int base = 10, checked_value<unsigned> width = {});
    static String Number(std::int64_t value, int base = 10, checked_value<unsigned> width = {});
    static String Number(std::uint64_t value, int base = 10, checked_value<unsigned> width = {});
    // long long is a distinct type from std::int64_t (long) here; same rules.
    static String Number(long long value, int base = 10, checked_value<unsigned> width = {})
    {
        return Number(static_cast<std::int64_t>(value), base, width);
    }
    static String Number(unsigned long long value, int base = 10, checked_value<unsigned> width = {})
    {
        return Number(static_cast<std::uint64_t>(value), base, width);
    }
    // A plain integer width (Number(v, 10, 3u)); a negative one means none. Without this, such calls
    // would be ambiguous with the floating-point forms' format character.
    template <std::integral T, std::integral W>
    static String Number(T value, int base, W width)
    {
        return Number(value, base, PlainWidth(width));
    }
    // Precision -1 means none (0..99, larger clamped to 99); format one of e f g E F G, else 'f'.
    static String Number(double value, int precision = -1, char format = 0);
    static String Number(float value, int precision = -1, char format = 0);
    static void NumberIntInto(String& out, int value, int base = 10, checked_value<unsigned> width = {});
    static void NumberUnsignedInto(String& out, unsigned value, int base = 10, checked_value<unsigned> width = {});

    // --- Placeholder substitution ----------------------------------------------------------------
    // Fills the lowest-numbered "%0".."%9" left (the first of equal ones); appends when none is left.
    String Arg(const String& text) const;
    String Arg(const char* text) const;
    String Arg(char c) const;
    String Arg(short value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(unsigned short value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(int value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(unsigned value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(std::int64_t value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(std::uint64_t value, int base = 10, checked_value<unsigned> width = {}) const;
    String Arg(long long value, int base = 10, checked_value<unsigned> width = {}) const
    {
        return Arg(static_cast<std::int64_t>(value), base, width);
    }
    String Arg(unsigned long long value, int base = 10, checked_value<unsigned> width = {}) const
    {
        return Arg(static_cast<std::uint64_t>(value), base, width);
    }
    template <std::integral T, std::integral W>
    String Arg(T value, int base, W width) const
    {
        return Arg(value, base, PlainWidth(width));
    }
    String Arg(float value, int precision = -1, char format = 0) const;
    String Arg(double value, int precision = -1, char format = 0) const;

    // --- Parsing (never throws; malformed or out-of-range input is absent) -----------------------
    checked_value<int> ToInt(int base = 10) const;
    void ToIntInto(checked_value<int>& out, int base = 10) const;
    checked_value<unsigned> ToUnsigned(int base = 10) const;
    void ToUnsignedInto(checked_value<unsigned>& out, int base = 10) const;
    checked_value<std::uint64_t> ToUInt64(int base = 10) const;
    checked_value<double> ToDouble() const;
    checked_value<float> ToFloat() const;
    checked_value<float> ToFloatNotNaN() const;
    String PrepareNumberText() const;

    // The user's decimal separator, read once when the module loads ('.' by default). The setter is
    // for hosts that know better and for tests.
    static char GetUserDecimalSeparator();
    static void SetUserDecimalSeparator(char separator);

private:
    template <typename W>
    static checked_value<unsigned> PlainWidth(W width)
    {
        if constexpr (std::is_signed_v<W>)
            if (width < 0)
                return {};
        return static_cast<unsigned>(width);
    }

    std::string m_bytes;
    bool m_null = true;
};

namespace Util {

// Number of UTF-16 units before the terminator; 0 for a null pointer.
unsigned WideStringLength(const char16_t* wide);

} // namespace Util

// Hashing for unordered containers keyed by String: the bytes before the first NUL, like equality.
template <>
struct std::hash<String>
{
    std::size_t operator()(const String& s) const noexcept
    {
        std::string_view v = s.View();
        return std::hash<std::string_view>()(v.substr(0, v.find('\0')));
    }
};
