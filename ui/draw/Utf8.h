#pragma once

// UTF-8 walking for text measuring and fitting. Bytes that do not start a well-formed sequence count as
// one character each (their byte value as the code point), so no byte is ever lost or split.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace UI {

// A byte of the form 10xxxxxx, which continues a sequence.
constexpr bool IsUtf8ContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The code point at text[index] and the length of its sequence (1 to 4).
std::uint32_t DecodeUtf8At(std::string_view text, std::size_t index, std::size_t& length);

std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

// Byte offsets where the characters start, with text.size() as the last element.
std::vector<std::size_t> Utf8CharacterStarts(std::string_view text);

} // namespace UI
