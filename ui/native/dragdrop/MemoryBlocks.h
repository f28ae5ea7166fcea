#pragma once

// The layouts of dragged data in memory blocks: text (UTF-16 with one NUL unit), byte blocks of custom
// types (a 64-bit little-endian length, then that many bytes) and file lists (a 20-byte file-list header,
// then the paths as NUL-terminated UTF-16 and one more NUL), and reading them back with every length
// checked against the block. Free functions without shared state.

#include "ui/native/dragdrop/OleTypes.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace UI::Native {

inline constexpr std::size_t kByteBlockHeader = 8;
inline constexpr std::uint32_t kFileListHeader = 20;

MemoryBlock MakeTextBlock(const String& text);
MemoryBlock MakeByteBlock(const std::vector<char>& bytes);
MemoryBlock MakeFileListBlock(const std::vector<String>& paths);

// A memory-block medium without a release object.
Medium MakeBlockMedium(MemoryBlock block);
// The entry of a type with its block: the type's format entry and a memory-block medium.
struct DataEntry
{
    FormatEtc format;
    Medium medium;
};
DataEntry MakeTextEntry(const String& type, const String& text);
DataEntry MakeByteEntry(const String& type, const std::vector<char>& bytes);
DataEntry MakeFileListEntry(const std::vector<String>& paths);

// The whole block as UTF-16 units, (size + 1) / 2 of them with the last one forced to NUL.
String ReadTextBlock(const MemoryBlock& block);
// The announced length n when the block holds at least n + 8 bytes.
std::optional<std::uint64_t> ReadByteBlockLength(const MemoryBlock& block);
// The paths of a file-list block (wide or 8-bit names, from the header's offset to the empty name);
// none when the header or the offset lies outside the block. A list without its closing NUL ends at
// the block's end.
std::optional<std::vector<String>> ReadFileListBlock(const MemoryBlock& block);

} // namespace UI::Native
