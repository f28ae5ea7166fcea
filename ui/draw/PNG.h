#pragma once

// PNG decoding and encoding of 32-bit pixels through libpng. Any thread.

#include "qvbase/util/FilePath.h"
#include "ui/draw/DIBits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

// Decodes PNG bytes into straight BGRA pixels carrying the scale (0 = the default, 1.0). Null for empty,
// truncated or corrupt data.
std::shared_ptr<DIBits> DecodePNGAtScale(const std::uint8_t* data, std::size_t size, float scale = 0);
inline std::shared_ptr<DIBits> DecodePNG(const std::uint8_t* data, std::size_t size)
{
    return DecodePNGAtScale(data, size, 0);
}

// The rectangle of the bits (cut to them) as an 8-bit RGBA PNG; empty when there is nothing to encode.
std::vector<std::uint8_t> EncodePNG(const DIBits& bits, const Rect& rect);
inline std::vector<std::uint8_t> EncodePNG(const DIBits& bits)
{
    return EncodePNG(bits, bits.GetPixelBounds());
}

// Writes EncodePNG's bytes to the file, replacing it. False when there is nothing to write or the file
// cannot be written.
bool WritePNGFile(const DIBits& bits, const Rect& rect, const FilePath& path);

} // namespace UI
