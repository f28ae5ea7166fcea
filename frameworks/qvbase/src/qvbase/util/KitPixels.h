#pragma once

// In-place operations on rectangles of 32-bit pixels (four bytes each; rows rowWidth pixels apart).
// Together they blend a solid colour over premultiplied pixels: scale every pixel by 256 - alpha, then
// add the colour premultiplied by alpha / 255. A rectangle with no area, a row width below the width
// or null pixels is left alone. Stateless; any thread.

#include <cstdint>

namespace Util {

// Adds the colour's four bytes (low byte to the first byte of each pixel) byte by byte, saturating
// at 255.
void AddColorToPixels(std::uint32_t color, std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width,
                      std::int32_t height);

// Multiplies the first three bytes of every pixel by (factor & 0xFF) / 256, rounding halves to even;
// the fourth byte stays.
void ScalePixelColors(std::int32_t factor, std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width,
                      std::int32_t height);

} // namespace Util
