#pragma once

// UI::DIBits: a 32-bit pixel buffer (0xAARRGGBB words, the bytes blue, green, red, alpha in memory), rows
// from top to bottom, with a display scale and a per-pixel-alpha flag. Shared as std::shared_ptr where
// images, caches and snapshots hand it on. Not locked: one thread at a time.

#include "qvbase/util/CheckedValue.h"
#include "ui/draw/RectMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class DIBits
{
public:
    // Transparent black pixels of that size (a negative size counts as 0).
    DIBits(int width, int height);

    static std::shared_ptr<DIBits> Create(Size size);
    // Filled with the colour when one is given, else transparent black.
    static std::shared_ptr<DIBits> CreateSized(int width, int height, checked_value<std::uint32_t> fill = {});
    std::shared_ptr<DIBits> Clone() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Row length in pixels.
    int GetRowPixels() const { return m_width; }
    Rect GetPixelBounds() const { return BoundsOfSize(m_width, m_height); }

    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale > 0 ? scale : 1.0f; }
    float GetLogicalWidth() const { return static_cast<float>(m_width) / m_scale; }
    float GetLogicalHeight() const { return static_cast<float>(m_height) / m_scale; }

    bool HasPerPixelAlpha() const { return m_perPixelAlpha; }
    void SetPerPixelAlpha(bool on) { m_perPixelAlpha = on; }

    std::uint32_t* GetPixels() { return m_pixels.data(); }
    const std::uint32_t* GetPixels() const { return m_pixels.data(); }
    std::uint32_t* Row(int y)
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    const std::uint32_t* Row(int y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    std::uint32_t GetPixel(int x, int y) const { return Row(y)[x]; }

    // Every pixel takes the colour's red, green and blue and keeps its alpha, scaled by the colour's
    // alpha when scaleAlpha is set.
    void Colorize(std::uint32_t colour, bool scaleAlpha);

    // Copies the source rectangle onto the target rectangle, resampling when the sizes differ (bilinear,
    // edges clamped to the source rectangle), cut to the target; a source rectangle that is not inside
    // the source copies nothing. Alpha 255 replaces the target pixels,
    // alpha bytes included; a lower alpha mixes every byte toward the source by alpha / 255.
    static void CopyRectFrom(const DIBits& source, const Rect& sourceRect, DIBits& target, const Rect& targetRect,
                             int alpha = 255);
    // The same on shared buffers, replacing; smooth false samples the nearest pixel instead. Null buffers
    // are left alone.
    static void CopyRectFromShared(const std::shared_ptr<const DIBits>& source, const Rect& sourceRect,
                                   const std::shared_ptr<DIBits>& target, const Rect& targetRect, bool smooth);

    // Blends the source rectangle over these pixels with its top-left at the point, at the alpha times each
    // source pixel's alpha (opaque when the source has no per-pixel alpha), only inside clip.
    void BlitAt(const DIBits& source, const Rect& sourceRect, Point at, int alpha, const Rect& clip);
    void BlitAt(const DIBits& source, Point at, int alpha)
    {
        BlitAt(source, source.GetPixelBounds(), at, alpha, GetPixelBounds());
    }

private:
    int m_width;
    int m_height;
    float m_scale = 1.0f;
    bool m_perPixelAlpha = true;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace UI
