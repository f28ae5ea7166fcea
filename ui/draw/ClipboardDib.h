#pragma once

// UI::MakeClipboardDib: a rectangle of a 32-bit surface as the clipboard's device-independent bitmap
// block (format 8): a 40-byte BITMAPINFOHEADER, no colour table, then the rows bottom-up, each pixel's
// bytes blue, green, red, alpha as the surface holds them. Any thread, one buffer at a time.

#include "ui/draw/DIBits.h"

#include <cstdint>
#include <vector>

namespace UI {

namespace ClipboardDib {

inline constexpr std::uint32_t kFormat = 8;
inline constexpr std::uint32_t kHeaderSize = 40;
inline constexpr std::uint16_t kPlanes = 1;
inline constexpr std::uint16_t kBitCount = 32;
inline constexpr std::uint32_t kCompressionRgb = 0;
// Written as 72 per metre, the figure of a 72-dots-per-inch image taken per inch.
inline constexpr std::int32_t kPelsPerMeter = 72;

} // namespace ClipboardDib

// The block for the rectangle, cut to the surface first; empty when nothing of it lies on the surface.
std::vector<std::uint8_t> MakeClipboardDib(const DIBits& surface, const Rect& rect);

} // namespace UI
