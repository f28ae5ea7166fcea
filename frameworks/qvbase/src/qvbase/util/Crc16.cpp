#include "qvbase/util/Crc16.h"

namespace Util::Crc16 {

namespace {

// Remainder of the byte 1; each next single-bit remainder is (previous * 2) XOR this step.
constexpr std::uint16_t kFirstBitEntry = 0xC0C1;
constexpr std::uint16_t kBitStep = 0x4003;

TableType BuildTable()
{
    std::array<std::uint16_t, 8> bitEntries{};
    bitEntries[0] = kFirstBitEntry;
    for (std::size_t b = 1; b < bitEntries.size(); ++b)
        bitEntries[b] = static_cast<std::uint16_t>((bitEntries[b - 1] << 1) ^ kBitStep);

    TableType table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t b = 0; b < bitEntries.size(); ++b) {
            if (i & (std::size_t{1} << b))
                table[i] ^= bitEntries[b];
        }
    }
    return table;
}

} // namespace

const TableType& Table()
{
    static const TableType table = BuildTable();
    return table;
}

void UpdateByte(std::uint16_t& crc, std::uint8_t byte)
{
    crc = static_cast<std::uint16_t>(Table()[(crc ^ byte) & 0xFF] ^ (crc >> 8));
}

void Update(std::uint16_t& crc, const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i)
        UpdateByte(crc, bytes[i]);
}

} // namespace Util::Crc16
