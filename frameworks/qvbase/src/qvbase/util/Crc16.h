#pragma once

// CRC-16 in its ARC form (reflected polynomial 0xA001, start value 0, no final XOR). The caller keeps
// the running value and feeds bytes through Update or UpdateByte.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Util::Crc16 {

using TableType = std::array<std::uint16_t, 256>;

// The 256 remainders of the single bytes; built on first use, lives to the end of the process.
const TableType& Table();

void UpdateByte(std::uint16_t& crc, std::uint8_t byte);
void Update(std::uint16_t& crc, const void* data, std::size_t count);

} // namespace Util::Crc16
