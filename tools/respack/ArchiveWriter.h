#pragma once

// Writes the embedded resource archive: a directory of entries, each the entry's name and a NUL, then
// its offset and size as little-endian 32-bit numbers (the offset counted from the archive's first
// byte), ended by an empty name; then the entries' bytes in directory order. Entries are written in
// byte order of their names. Header-only and free of the project's libraries, so that the host tool
// and the tests share it.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Respack {

struct ArchiveEntry
{
    std::string name;
    std::string bytes;
};

class ArchiveWriter
{
public:
    static constexpr std::size_t kFieldBytes = 4;

    // Throws std::invalid_argument for an empty name, a name holding a NUL, two equal names or an archive
    // too large for 32-bit offsets.
    static std::vector<std::uint8_t> Write(std::vector<ArchiveEntry> entries)
    {
        std::sort(entries.begin(), entries.end(),
                  [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
        CheckNames(entries);

        std::size_t directorySize = 1; // the empty name at the end
        std::size_t totalSize = 0;
        for (const ArchiveEntry& entry : entries) {
            directorySize += entry.name.size() + 1 + 2 * kFieldBytes;
            totalSize += entry.bytes.size();
        }
        totalSize += directorySize;
        if (totalSize > std::numeric_limits<std::uint32_t>::max())
            throw std::invalid_argument("archive larger than 4 GiB");

        std::vector<std::uint8_t> archive;
        archive.reserve(totalSize);
        std::size_t offset = directorySize;
        for (const ArchiveEntry& entry : entries) {
            archive.insert(archive.end(), entry.name.begin(), entry.name.end());
            archive.push_back(0);
            AppendLittleEndian32(archive, offset);
            AppendLittleEndian32(archive, entry.bytes.size());
            offset += entry.bytes.size();
        }
        archive.push_back(0);
        for (const ArchiveEntry& entry : entries)
            archive.insert(archive.end(), entry.bytes.begin(), entry.bytes.end());
        return archive;
    }

    static void AppendLittleEndian32(std::vector<std::uint8_t>& out, std::size_t value)
    {
        for (std::size_t i = 0; i < kFieldBytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

private:
    static void CheckNames(const std::vector<ArchiveEntry>& sorted)
    {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const std::string& name = sorted[i].name;
            if (name.empty())
                throw std::invalid_argument("empty entry name");
            if (name.find('\0') != std::string::npos)
                throw std::invalid_argument("entry name holds a NUL: " + name);
            if (i > 0 && name == sorted[i - 1].name)
                throw std::invalid_argument("duplicate entry name: " + name);
        }
    }
};

} // namespace Respack
