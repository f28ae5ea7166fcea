#include "ui/draw/DrawContext.h"

#include "ui/draw/Image.h"

#include <cmath>

namespace UI {

void DrawContext::Present(const std::vector<Rect>&, NativeWindow, NativeDeviceContext)
{
}

Rect DrawContext::GetSurfaceBounds()
{
    const DIBits* bits = GetDIBSection();
    return bits ? bits->GetPixelBounds() : Rect{};
}

void DrawContext::SetClipRect(const Rect& rect)
{
    m_clip = Intersect(rect, GetSurfaceBounds());
}

void DrawContext::SetScaleAndBounds(float scale)
{
    m_scale = scale > 0 ? scale : 1.0f;
    m_clip = GetSurfaceBounds();
}

void DrawContext::DrawBits(const std::shared_ptr<const DIBits>& bits, const Rect& sourceRect, Point destination,
                           int alpha)
{
    if (bits)
        DrawBits(*bits, sourceRect, destination, alpha);
}

void DrawContext::DrawBitsAt(const std::shared_ptr<const DIBits>& bits, Point destination, int alpha)
{
    if (bits)
        DrawBits(*bits, bits->GetPixelBounds(), destination, alpha);
}

void DrawContext::DrawImageAt(const std::shared_ptr<Image>& image, Point topLeft, int alpha)
{
    if (image)
        DrawBitsAt(image->GetBits(), topLeft, alpha);
}

void DrawContext::DrawImageIfAny(const std::shared_ptr<Image>& image, const Rect& sourceRect, Point topLeft, int alpha)
{
    if (!image)
        return;
    const std::shared_ptr<const DIBits> bits = image->GetBits();
    if (!bits)
        return;
    // The source rectangle is logical; the bits may carry another scale.
    const float s = bits->GetScale();
    const Rect pixels{static_cast<int>(std::lround(sourceRect.left * s)),
                      static_cast<int>(std::lround((sourceRect.right + 1) * s)) - 1,
                      static_cast<int>(std::lround(sourceRect.top * s)),
                      static_cast<int>(std::lround((sourceRect.bottom + 1) * s)) - 1};
    DrawBits(*bits, pixels, topLeft, alpha);
}

} // namespace UI
