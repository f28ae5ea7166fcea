#pragma once

// Pixel arithmetic of the drawing layer. A pixel is a 32-bit word 0xAARRGGBB: in memory the bytes blue,
// green, red, alpha. Colours are kept straight (not premultiplied). Stateless; any thread.

#include <cstdint>

namespace UI {

class DIBits;
struct Rect;

// Every byte of a moved toward b by factor / 255 (0..255), rounded.
std::uint32_t MixPixel(std::uint32_t a, std::uint32_t b, unsigned factor);

// 0 gives a, 255 gives b; otherwise each of red, green and blue blended with rounding. The result is
// opaque.
std::uint32_t BlendPixel(std::uint32_t a, std::uint32_t b, int factor);

// Normal source-over of a straight colour at an 8-bit coverage (the colour's own alpha byte is ignored):
// red, green and blue move toward the colour by alpha / 255, the alpha becomes Sa + Da - Sa Da / 255.
std::uint32_t BlendOver(std::uint32_t destination, std::uint32_t rgb, unsigned alpha);

// Straight-alpha compositing: the source replaces the pixel where the destination is transparent or the
// alpha is 255; otherwise the colours mix by their weights and the alpha becomes
// 255 - (255 - Da)(255 - Sa) / 255.
std::uint32_t BlendStraight(std::uint32_t destination, std::uint32_t rgb, unsigned alpha);

// Blends the colour at the alpha (BlendStraight) over row y from left to right, cut to the clip and the
// bits; alpha 255 writes the opaque colour.
void BlendSpan(DIBits& bits, const Rect& clip, int y, int left, int right, std::uint32_t colour, unsigned alpha);

// Fills the rectangle (cut to the bits) with the colour, replacing the pixels, alpha byte included.
void FillPixelsCopy(DIBits& bits, const Rect& rect, std::uint32_t colour);

constexpr std::uint32_t kOpaque = 0xFF000000u;

constexpr unsigned AlphaOf(std::uint32_t pixel)
{
    return pixel >> 24;
}

// x * y / 255 rounded, for x and y in 0..255.
constexpr unsigned MulDiv255(unsigned x, unsigned y)
{
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace UI
