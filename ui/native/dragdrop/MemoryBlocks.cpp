#include "ui/native/dragdrop/MemoryBlocks.h"

#include "ui/native/dragdrop/DataTypes.h"

#include <cstring>
#include <string>
#include <utility>

namespace UI::Native {

namespace {

constexpr std::uint32_t kWideFlag = 1;
// Offsets of the header's fields: the list offset, the drop point, the non-client flag, the wide flag.
constexpr std::size_t kWideFlagOffset = 16;

std::u16string ToUtf16(const String& text)
{
    const String::WideText wide = text.ToWide();
    return std::u16string(wide.get(), Util::WideStringLength(wide.get()));
}

void PutUnits(MemoryBlock& block, std::size_t at, const std::u16string& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        block[at + 2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        block[at + 2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
}

void PutU32(MemoryBlock& block, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const MemoryBlock& block, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(block[at + i]) << (8 * i);
    return value;
}

char16_t UnitAt(const MemoryBlock& block, std::size_t byte)
{
    const std::uint8_t high = byte + 1 < block.size() ? block[byte + 1] : 0;
    return static_cast<char16_t>(block[byte] | (high << 8));
}

std::vector<String> ReadWideNames(const MemoryBlock& block, std::size_t at)
{
    std::vector<String> names;
    std::u16string name;
    for (; at < block.size(); at += 2) {
        const char16_t unit = UnitAt(block, at);
        if (unit != 0) {
            name.push_back(unit);
            continue;
        }
        if (name.empty())
            return names;
        name.push_back(0);
        names.emplace_back(name.c_str(), String::kEncodingUtf8);
        name.clear();
    }
    if (!name.empty()) {
        name.push_back(0);
        names.emplace_back(name.c_str(), String::kEncodingUtf8);
    }
    return names;
}

std::vector<String> ReadNarrowNames(const MemoryBlock& block, std::size_t at)
{
    std::vector<String> names;
    while (at < block.size() && block[at] != 0) {
        std::size_t end = at;
        while (end < block.size() && block[end] != 0)
            ++end;
        names.push_back(String::FromBytes(block.data() + at, end - at));
        at = end + 1;
    }
    return names;
}

} // namespace

MemoryBlock MakeTextBlock(const String& text)
{
    const std::u16string units = ToUtf16(text);
    MemoryBlock block(2 * units.size() + 2, 0);
    PutUnits(block, 0, units);
    return block;
}

MemoryBlock MakeByteBlock(const std::vector<char>& bytes)
{
    MemoryBlock block(bytes.size() + kByteBlockHeader, 0);
    const std::uint64_t length = bytes.size();
    for (std::size_t i = 0; i < kByteBlockHeader; ++i)
        block[i] = static_cast<std::uint8_t>(length >> (8 * i));
    if (!bytes.empty())
        std::memcpy(block.data() + kByteBlockHeader, bytes.data(), bytes.size());
    return block;
}

MemoryBlock MakeFileListBlock(const std::vector<String>& paths)
{
    std::vector<std::u16string> names;
    std::size_t size = kFileListHeader + 2 + 2; // the closing NUL and one spare unit
    for (const String& path : paths) {
        names.push_back(ToUtf16(path));
        size += 2 * names.back().size() + 2;
    }
    MemoryBlock block(size, 0);
    PutU32(block, 0, kFileListHeader);
    PutU32(block, kWideFlagOffset, kWideFlag);
    std::size_t at = kFileListHeader;
    for (const std::u16string& name : names) {
        PutUnits(block, at, name);
        at += 2 * name.size() + 2;
    }
    return block;
}

Medium MakeBlockMedium(MemoryBlock block)
{
    Medium medium;
    medium.tymed = Ole::kMediumGlobal;
    medium.block = std::make_shared<MemoryBlock>(std::move(block));
    return medium;
}

DataEntry MakeTextEntry(const String& type, const String& text)
{
    return {FormatEtcForType(type), MakeBlockMedium(MakeTextBlock(text))};
}

DataEntry MakeByteEntry(const String& type, const std::vector<char>& bytes)
{
    return {FormatEtcForType(type), MakeBlockMedium(MakeByteBlock(bytes))};
}

DataEntry MakeFileListEntry(const std::vector<String>& paths)
{
    return {FormatEtcForType(String(kFilePathsType)), MakeBlockMedium(MakeFileListBlock(paths))};
}

String ReadTextBlock(const MemoryBlock& block)
{
    std::u16string units((block.size() + 1) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = UnitAt(block, 2 * i);
    if (units.empty())
        units.push_back(0);
    units.back() = 0;
    return String(units.c_str(), String::kEncodingUtf8);
}

std::optional<std::uint64_t> ReadByteBlockLength(const MemoryBlock& block)
{
    if (block.size() < kByteBlockHeader)
        return std::nullopt;
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < kByteBlockHeader; ++i)
        length |= static_cast<std::uint64_t>(block[i]) << (8 * i);
    if (length > block.size() - kByteBlockHeader)
        return std::nullopt;
    return length;
}

std::optional<std::vector<String>> ReadFileListBlock(const MemoryBlock& block)
{
    if (block.size() < kFileListHeader)
        return std::nullopt;
    const std::uint32_t offset = GetU32(block, 0);
    if (offset < kFileListHeader || offset > block.size())
        return std::nullopt;
    return GetU32(block, kWideFlagOffset) != 0 ? ReadWideNames(block, offset) : ReadNarrowNames(block, offset);
}

} // namespace UI::Native
