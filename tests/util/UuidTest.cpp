#include "qvbase/util/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

Util::Uuid Counting()
{
    Util::Uuid::Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return Util::Uuid(bytes);
}

std::string Text(const Util::Uuid& uuid)
{
    return Util::Uuid::ToString(uuid).Bytes();
}

TEST(UuidTest, TextFormPrintsTheBytesInMemoryOrder)
{
    EXPECT_EQ(Text(Util::Uuid()), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(Text(Counting()), "00010203-0405-0607-0809-0A0B0C0D0E0F");

    Util::Uuid::Bytes high;
    high.fill(0xAB);
    high[15] = 0xF0;
    EXPECT_EQ(Text(Util::Uuid(high)), "ABABABAB-ABAB-ABAB-ABAB-ABABABABABF0");
}

TEST(UuidTest, ParseGivesBackTheIdentifierOfItsText)
{
    const Util::Uuid generated = Util::Uuid::Generate();
    for (const Util::Uuid& uuid : {Util::Uuid(), Counting(), generated}) {
        SCOPED_TRACE(Text(uuid));
        EXPECT_EQ(Util::Uuid::Parse(Util::Uuid::ToString(uuid)), uuid);
    }
    EXPECT_EQ(Util::Uuid::Parse("00010203-0405-0607-0809-0a0b0c0d0e0f"), Counting());
    // Whatever stands at the dash positions is not checked.
    EXPECT_EQ(Util::Uuid::Parse("00010203x0405 0607\x01"
                                "0809z0A0B0C0D0E0F"),
              Counting());
}

TEST(UuidTest, TextsThatAreNotIdentifiersGiveNil)
{
    const char* const texts[] = {
        "",
        "00010203-0405-0607-0809-0A0B0C0D0E0",   // 35 characters
        "00010203-0405-0607-0809-0A0B0C0D0E0F0", // 37 characters
        "00010203-0405-0607-0809-0A0B0C0D0E0G",  // a letter beyond F
        "00010203-0405-0607-0809-0A0B0C D0E0F",  // a blank among the digits
        "{0010203-0405-0607-0809-0A0B0C0D0E0F",
        "000102030405060708090A0B0C0D0E0F----", // digits where the dashes belong, dashes at the end
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Util::Uuid::Parse(text).IsNil());
    }
    EXPECT_TRUE(Util::Uuid::Parse(String()).IsNil());
}

TEST(UuidTest, GeneratedIdentifiersAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const Util::Uuid uuid = Util::Uuid::Generate();
        const std::string text = Text(uuid);
        ASSERT_EQ(text.size(), Util::Uuid::kTextLength);
        EXPECT_EQ(text[14], '4') << text;                                         // version nibble
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text; // variant
        EXPECT_TRUE(seen.insert(text).second) << "repeated " << text;
    }
}

TEST(UuidTest, ComparisonLooksAtEveryByte)
{
    EXPECT_FALSE(Counting() != Counting());
    for (std::size_t i = 0; i < Util::Uuid::kByteCount; ++i) {
        Util::Uuid::Bytes bytes = Counting().GetBytes();
        bytes[i] ^= 0x01;
        EXPECT_TRUE(Util::Uuid(bytes) != Counting()) << "byte " << i;
    }
}

} // namespace
