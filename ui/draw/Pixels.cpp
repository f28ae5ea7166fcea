#include "ui/draw/Pixels.h"

#include "ui/draw/DIBits.h"

#include <algorithm>

namespace UI {

namespace {

unsigned Channel(std::uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}

std::uint32_t Pack(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}

} // namespace

std::uint32_t MixPixel(std::uint32_t a, std::uint32_t b, unsigned factor)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::uint32_t{(Channel(a, shift) * (255 - factor) + Channel(b, shift) * factor + 127) / 255} << shift;
    return out;
}

std::uint32_t BlendPixel(std::uint32_t a, std::uint32_t b, int factor)
{
    return MixPixel(a, b, static_cast<unsigned>(std::clamp(factor, 0, 255))) | kOpaque;
}

std::uint32_t BlendOver(std::uint32_t destination, std::uint32_t rgb, unsigned alpha)
{
    if (alpha == 0)
        return destination;
    if (alpha >= 255)
        return rgb | kOpaque;
    const unsigned da = AlphaOf(destination);
    const unsigned outAlpha = alpha + da - MulDiv255(alpha, da);
    return (MixPixel(destination, rgb, alpha) & 0x00FFFFFFu) | (std::uint32_t{outAlpha} << 24);
}

std::uint32_t BlendStraight(std::uint32_t destination, std::uint32_t rgb, unsigned alpha)
{
    if (alpha == 0)
        return destination;
    const unsigned da = AlphaOf(destination);
    if (da == 0 || alpha >= 255)
        return (rgb & 0x00FFFFFFu) | (std::uint32_t{std::min(alpha, 255u)} << 24);
    if (da == 255)
        return BlendOver(destination, rgb, alpha);
    const unsigned outAlpha = 255 - (255 - da) * (255 - alpha) / 255;
    // Weights of source and destination colour, scaled by 255.
    const unsigned sourceWeight = alpha * 255;
    const unsigned destinationWeight = da * (255 - alpha);
    const unsigned total = sourceWeight + destinationWeight;
    auto mix = [&](int shift) {
        return (Channel(rgb, shift) * sourceWeight + Channel(destination, shift) * destinationWeight + total / 2) /
               total;
    };
    return Pack(outAlpha, mix(16), mix(8), mix(0));
}

void BlendSpan(DIBits& bits, const Rect& clip, int y, int left, int right, std::uint32_t colour, unsigned alpha)
{
    const Rect area = Intersect(Intersect(clip, bits.GetPixelBounds()), {left, right, y, y});
    if (area.IsEmpty() || alpha == 0)
        return;
    std::uint32_t* row = bits.Row(y);
    if (alpha >= 255) {
        std::fill(row + area.left, row + area.right + 1, (colour & 0x00FFFFFFu) | kOpaque);
        return;
    }
    for (int x = area.left; x <= area.right; ++x)
        row[x] = BlendStraight(row[x], colour, alpha);
}

void FillPixelsCopy(DIBits& bits, const Rect& rect, std::uint32_t colour)
{
    const Rect r = Intersect(rect, bits.GetPixelBounds());
    for (int y = r.top; y <= r.bottom; ++y)
        std::fill(bits.Row(y) + r.left, bits.Row(y) + r.right + 1, colour);
}

} // namespace UI
