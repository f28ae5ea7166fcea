#include "qvbase/util/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct EncodeCase
{
    Bytes bytes;
    std::string text;
};

// RFC 4648 test vectors, and both extremes of a byte.
const EncodeCase kEncodeCases[] = {
    {BytesOf("f"), "Zg=="},        {BytesOf("fo"), "Zm8="},           {BytesOf("foo"), "Zm9v"},
    {BytesOf("foob"), "Zm9vYg=="}, {BytesOf("fooba"), "Zm9vYmE="},    {BytesOf("foobar"), "Zm9vYmFy"},
    {Bytes{0x00, 0xFF}, "AP8="},   {Bytes{0xFB, 0xEF, 0xBE}, "++++"}, {Bytes{0xFF, 0xFF, 0xFF}, "////"},
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors)
{
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Util::Base64Encode(c.bytes).Bytes(), c.text);
        EXPECT_EQ(Util::Base64Encode(c.bytes.data(), c.bytes.size()).Bytes(), c.text);
        Bytes decoded{0x55}; // earlier contents are replaced
        Util::Base64Decode(String(c.text.c_str()), decoded);
        EXPECT_EQ(decoded, c.bytes);
        EXPECT_TRUE(Util::IsBase64Text(String(c.text.c_str())));
    }
}

TEST(Base64Test, EmptyInputTellsNullFromEmpty)
{
    EXPECT_TRUE(Util::Base64Encode(Bytes()).IsNull());
    const String fromPointer = Util::Base64Encode(nullptr, 0);
    EXPECT_FALSE(fromPointer.IsNull());
    EXPECT_TRUE(fromPointer.IsEmpty());

    Bytes decoded{1, 2, 3};
    Util::Base64Decode(String(), decoded);
    EXPECT_TRUE(decoded.empty());
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t length : {std::size_t(254), std::size_t(255), std::size_t(256)}) {
        const Bytes bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        const String text = Util::Base64Encode(bytes);
        EXPECT_EQ(text.Length(), (length + 2) / 3 * 4);
        EXPECT_EQ(text.View().find('\n'), std::string_view::npos);
        Bytes decoded;
        Util::Base64Decode(text, decoded);
        EXPECT_EQ(decoded, bytes);
    }
}

struct LenientCase
{
    const char* text;
    Bytes expected;
};

// The lenient decoder skips foreign characters, fills missing pads at the end and drops what is left.
const LenientCase kLenientCases[] = {
    {"QQ==", {0x41}},
    {"QU JD", {'A', 'B', 'C'}},
    {"Q\nUJ\r\nD", {'A', 'B', 'C'}},
    {"QUI", {}},
    {"QUI=", {'A', 'B'}},
    {"QUJDQQ", {'A', 'B', 'C'}},
    {"QQ===", {0x41}},
    {"Q===", {}},
    {"!!!!", {}},
    {"====", {}},
};

TEST(Base64Test, LenientDecodingNeverFails)
{
    for (const LenientCase& c : kLenientCases) {
        SCOPED_TRACE(c.text);
        Bytes decoded;
        Util::Base64Decode(String(c.text), decoded);
        EXPECT_EQ(decoded, c.expected);
    }
}

TEST(Base64Test, OnlyTheCanonicalFormIsWellFormed)
{
    const struct
    {
        const char* text;
        bool wellFormed;
    } cases[] = {
        {"", true},       {"QQ==", true},      {"QUI=", true},  {"QUJD", true},  {"QUI", false},
        {"QU JD", false}, {"QUJD\n", false},   {"Q===", false}, {"QQ=A", false}, {"=QQQ", false},
        {"====", false},  {"QQ==QUJD", false}, {"QU-D", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::IsBase64Text(String(c.text)), c.wellFormed) << c.text;
}

} // namespace
