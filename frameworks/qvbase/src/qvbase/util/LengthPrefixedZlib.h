#pragma once

// Util::InflateLengthPrefixed: reads the stored form that state chunks and compressed presets share, the
// text's length as a little-endian u32 followed by a zlib stream of the text. Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Util {

struct InflatedText
{
    std::vector<std::uint8_t> text;
    // Bytes of the input the length field and the stream take; 0 when nothing was inflated.
    std::size_t consumed = 0;
};

// The stream must end within data and inflate to at most the stored length, which may be larger than
// the text (writers pad) but not above maxLength; bytes after the stream are left alone. A stored length
// of 0, a damaged or cut stream, or one longer than the stored length gives consumed 0.
InflatedText InflateLengthPrefixed(std::span<const std::uint8_t> data, std::uint32_t maxLength);

} // namespace Util
