#include "qvbase/util/Crc16.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bit-at-a-time CRC-16/ARC, independent of the table.
std::uint16_t BitwiseCrc(const std::uint8_t* data, std::size_t count)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

TEST(Crc16, CheckValueOfTheNineDigits)
{
    const char* digits = "123456789";
    std::uint16_t crc = 0;
    Util::Crc16::Update(crc, digits, std::strlen(digits));
    EXPECT_EQ(crc, 0xBB3D);

    // Fed in pieces and byte by byte, the running value ends the same.
    std::uint16_t pieces = 0;
    Util::Crc16::Update(pieces, digits, 4);
    Util::Crc16::Update(pieces, digits + 4, 0);
    for (const char* p = digits + 4; *p; ++p)
        Util::Crc16::UpdateByte(pieces, static_cast<std::uint8_t>(*p));
    EXPECT_EQ(pieces, 0xBB3D);
}

TEST(Crc16, TableHoldsTheRemainderOfEverySingleByte)
{
    const Util::Crc16::TableType& table = Util::Crc16::Table();
    EXPECT_EQ(&table, &Util::Crc16::Table());
    EXPECT_EQ(table[0], 0x0000);
    EXPECT_EQ(table[1], 0xC0C1);
    EXPECT_EQ(table[128], 0xA001);
    EXPECT_EQ(table[255], 0x4040);
    for (unsigned i = 0; i < table.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(i);
        EXPECT_EQ(table[i], BitwiseCrc(&byte, 1)) << "entry " << i;
    }
}

TEST(Crc16, AgreesWithTheBitwiseFormOverALongBuffer)
{
    std::uint8_t data[512];
    for (unsigned i = 0; i < sizeof(data); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::uint16_t crc = 0;
    Util::Crc16::Update(crc, data, sizeof(data));
    EXPECT_EQ(crc, BitwiseCrc(data, sizeof(data)));
}

} // namespace
