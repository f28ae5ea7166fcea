#include "ui/draw/DIBits.h"

#include "ui/draw/Pixels.h"
#include "ui/draw/Resample.h"

#include <algorithm>

namespace UI {

DIBits::DIBits(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0u)
{
}

std::shared_ptr<DIBits> DIBits::Create(Size size)
{
    return std::make_shared<DIBits>(size.width, size.height);
}

std::shared_ptr<DIBits> DIBits::CreateSized(int width, int height, checked_value<std::uint32_t> fill)
{
    auto bits = std::make_shared<DIBits>(width, height);
    if (fill)
        std::fill(bits->m_pixels.begin(), bits->m_pixels.end(), *fill);
    return bits;
}

std::shared_ptr<DIBits> DIBits::Clone() const
{
    return std::make_shared<DIBits>(*this);
}

void DIBits::Colorize(std::uint32_t colour, bool scaleAlpha)
{
    const std::uint32_t rgb = colour & 0x00FFFFFFu;
    const unsigned colourAlpha = AlphaOf(colour);
    for (std::uint32_t& pixel : m_pixels) {
        unsigned alpha = AlphaOf(pixel);
        if (scaleAlpha)
            alpha = MulDiv255(alpha, colourAlpha);
        pixel = rgb | (std::uint32_t{alpha} << 24);
    }
}

void DIBits::CopyRectFrom(const DIBits& source, const Rect& sourceRect, DIBits& target, const Rect& targetRect,
                          int alpha)
{
    const Rect from = Intersect(sourceRect, source.GetPixelBounds());
    if (alpha <= 0 || from != sourceRect)
        return;
    const auto factor = static_cast<unsigned>(std::min(alpha, 255));
    Resample(source, from, targetRect, target.GetPixelBounds(), true, [&](int x, int y, std::uint32_t pixel) {
        std::uint32_t& to = target.Row(y)[x];
        to = factor == 255 ? pixel : MixPixel(to, pixel, factor);
    });
}

void DIBits::CopyRectFromShared(const std::shared_ptr<const DIBits>& source, const Rect& sourceRect,
                                const std::shared_ptr<DIBits>& target, const Rect& targetRect, bool smooth)
{
    if (!source || !target)
        return;
    const Rect from = Intersect(sourceRect, source->GetPixelBounds());
    if (from != sourceRect)
        return;
    Resample(*source, from, targetRect, target->GetPixelBounds(), smooth,
             [&](int x, int y, std::uint32_t pixel) { target->Row(y)[x] = pixel; });
}

void DIBits::BlitAt(const DIBits& source, const Rect& sourceRect, Point at, int alpha, const Rect& clip)
{
    const Rect from = Intersect(sourceRect, source.GetPixelBounds());
    if (alpha <= 0 || from.IsEmpty())
        return;
    const auto factor = static_cast<unsigned>(std::min(alpha, 255));
    const Point to{at.x + from.left - sourceRect.left, at.y + from.top - sourceRect.top};
    const Rect area = Intersect(Intersect(Offset(from, {to.x - from.left, to.y - from.top}), clip), GetPixelBounds());
    const bool perPixel = source.HasPerPixelAlpha();
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::uint32_t* in = source.Row(y - to.y + from.top) + (area.left - to.x + from.left);
        std::uint32_t* out = Row(y) + area.left;
        for (int x = area.left; x <= area.right; ++x, ++in, ++out) {
            const unsigned a = perPixel ? MulDiv255(AlphaOf(*in), factor) : factor;
            *out = BlendStraight(*out, *in, a);
        }
    }
}

} // namespace UI
