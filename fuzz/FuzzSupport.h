#pragma once

// Helpers of the fuzz targets. Sandbox() makes, once per process (every target's LLVMFuzzerInitialize
// calls it), a private folder that stands in for
// the user's home, settings database, configuration, data, cache and temporary folders (the variables
// are set before any store or path is made), and removes it when the process exits. Inputs become
// files inside it; nothing of the user's is read or written.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Fuzz {

using Bytes = std::span<const std::uint8_t>;

// The sandbox folder; the first call makes it and points the environment at it.
const std::filesystem::path& Sandbox();

// Writes the bytes to path, replacing what is there.
void WriteFile(const std::filesystem::path& path, Bytes bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// The stored form of state chunks and compressed presets: the text's length (32-bit little-endian),
// then a zlib stream of the text.
std::vector<std::uint8_t> Compress(Bytes text);

// A fault the sanitizers cannot see: the message goes to stderr and the process aborts, which
// libFuzzer reports as a crash with the input kept.
[[noreturn]] void Fail(const std::string& message);
inline void Check(bool condition, const char* message)
{
    if (!condition)
        Fail(message);
}

// Takes the input apart: leading bytes as small choices, the rest as it comes.
class Reader
{
public:
    explicit Reader(Bytes bytes) : m_bytes(bytes) {}

    std::uint8_t Byte() { return m_bytes.empty() ? 0 : Take(1)[0]; }
    std::uint32_t U32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return value;
    }
    // Up to count bytes.
    Bytes Take(std::size_t count)
    {
        count = std::min(count, m_bytes.size());
        const Bytes taken = m_bytes.first(count);
        m_bytes = m_bytes.subspan(count);
        return taken;
    }
    // A text up to the next zero byte (dropped) or the end.
    std::string Text()
    {
        std::string text;
        while (!m_bytes.empty()) {
            const std::uint8_t c = Take(1)[0];
            if (c == 0)
                break;
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    Bytes Rest() { return Take(m_bytes.size()); }
    bool Empty() const { return m_bytes.empty(); }

private:
    Bytes m_bytes;
};

} // namespace Fuzz
