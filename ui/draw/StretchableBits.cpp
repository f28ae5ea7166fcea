#include "ui/draw/StretchableBits.h"

#include "ui/draw/ImageCache.h"

namespace UI {

StretchableBits::StretchableBits(const String& imageName, int left, int right, int top, int bottom, float factor,
                                 int gammaCorrection)
    : m_name(imageName),
      m_left(left),
      m_right(right),
      m_top(top),
      m_bottom(bottom),
      m_factor(factor),
      m_source(ImageCache::Instance().Load(imageName, gammaCorrection))
{
}

void StretchableBits::SetSize(int width, int height)
{
    if (!m_source || width < m_left + m_right || height < m_top + m_bottom)
        return;
    if (Size{width, height} == m_renderedSize)
        return;
    std::shared_ptr<DIBits> bits = Render(*m_source, m_left, m_right, m_top, m_bottom, width, height);
    if (!bits)
        return;
    m_rendered = std::make_shared<Image>(std::move(bits));
    m_renderedSize = {width, height};
}

std::shared_ptr<DIBits> StretchableBits::Render(const DIBits& source, int left, int right, int top, int bottom,
                                                int width, int height)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    if (left < 0 || right < 0 || top < 0 || bottom < 0 || width < left + right || height < top + bottom ||
        sw < left + right || sh < top + bottom || width <= 0 || height <= 0)
        return nullptr;
    auto out = std::make_shared<DIBits>(width, height);
    out->SetPerPixelAlpha(source.HasPerPixelAlpha());
    // Column and row bands: {source start, source end, target start, target end}, inclusive.
    const int xs[3][4] = {{0, left - 1, 0, left - 1},
                          {left, sw - right - 1, left, width - right - 1},
                          {sw - right, sw - 1, width - right, width - 1}};
    const int ys[3][4] = {{0, top - 1, 0, top - 1},
                          {top, sh - bottom - 1, top, height - bottom - 1},
                          {sh - bottom, sh - 1, height - bottom, height - 1}};
    for (const auto& row : ys)
        for (const auto& column : xs) {
            const Rect from{column[0], column[1], row[0], row[1]};
            const Rect to{column[2], column[3], row[2], row[3]};
            if (!from.IsEmpty() && !to.IsEmpty())
                DIBits::CopyRectFrom(source, from, *out, to);
        }
    return out;
}

} // namespace UI
