#pragma once

// UI::DrawContext: the drawing surface every window draws into. Coordinates are frame pixels (the
// translation is added to each of them), rectangles inclusive, colours 0xAARRGGBB whose own alpha byte
// is ignored: every operation takes a separate 8-bit alpha (255 replaces the pixels). Everything is cut
// to the clip, which is kept in surface pixels and always lies inside the surface. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Font;
class Image;

// A host's window and device context, opaque to the drawing layer (an X11 window id on Linux).
using NativeWindow = std::uintptr_t;
using NativeDeviceContext = std::uintptr_t;

class DrawContext
{
public:
    using DrawMode = int;
    static constexpr DrawMode kDrawModeOutline = 0; // the one-pixel outline; edges cut off by the clip are skipped
    static constexpr DrawMode kDrawModeFill = 1;

    explicit DrawContext(const String& printName) : m_printName(printName) {}
    virtual ~DrawContext() = default;
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    const String& GetPrintName() const { return m_printName; }

    // Makes the surface size x scale pixels; recreates it only when the pixel size or the scale changed.
    // The clip becomes the whole surface.
    virtual void SetSize(Size logicalSize, float scale) = 0;
    // Shows the listed rectangles of the surface in the window (nothing in a surface without a window).
    virtual void Present(const std::vector<Rect>& rects, NativeWindow window, NativeDeviceContext dc);

    void SetPresentOffset(Point offset) { m_presentOffset = offset; }
    Point GetPresentOffset() const { return m_presentOffset; }
    void SetClipRect(const Rect& rect);
    Rect GetClipRect() const { return m_clip; }
    void SetTranslation(Point origin) { m_translation = origin; }
    Point GetTranslation() const { return m_translation; }
    void SetAuxiliaryRect(const Rect& rect, bool flag)
    {
        m_auxiliaryRect = rect;
        m_auxiliaryFlag = flag;
    }
    Rect GetAuxiliaryRect() const { return m_auxiliaryRect; }
    bool GetAuxiliaryFlag() const { return m_auxiliaryFlag; }
    float GetScale() const { return m_scale; }

    // The surface's pixels; null before it has any.
    virtual DIBits* GetDIBSection() = 0;
    Rect GetSurfaceBounds();

    virtual void FillRect(const Rect& rect, DrawMode mode, std::uint32_t colour, int alpha) = 0;
    virtual void DrawRoundRect(const Rect& rect, int radius, DrawMode mode, std::uint32_t colour, int alpha) = 0;
    // A frame of edgeWidth pixels with anti-aliased quarter-circle corners; the rectangle is scaled by
    // the context's scale first.
    virtual void DrawRoundFrame(const Rect& rect, int cornerRadius, int edgeWidth, std::uint32_t colour, int alpha) = 0;
    // Both end points included.
    virtual void DrawLine(Point from, Point to, std::uint32_t colour, bool antiAlias, int alpha) = 0;
    // Every second pixel from from to to, both included, on the row (or column) position.
    virtual void DrawDottedLine(bool vertical, int position, int from, int to, std::uint32_t colour, int alpha) = 0;
    virtual void DrawPixel(Point point, std::uint32_t colour, int alpha) = 0;
    virtual void DrawTextAt(const Font& font, Point topLeft, const String& text, std::uint32_t colour, int alpha) = 0;
    // The text inside the rectangle (and cut to it), moved by the offset, centred on either axis when asked.
    virtual void DrawTextInRect(const Font& font, const Rect& rect, Point offset, const String& text,
                                std::uint32_t colour, int alpha, bool centreHorizontally, bool centreVertically) = 0;
    // The source rectangle at the bits' own size (resampled when their scale differs from the surface's)
    // with its top-left at the point.
    virtual void DrawBits(const DIBits& bits, const Rect& sourceRect, Point destination, int alpha) = 0;
    // Resamples the source rectangle onto the destination; an inverted destination draws nothing.
    virtual void DrawStretchableIfAny(const DIBits* bits, const Rect& sourceRect, const Rect& destination,
                                      int alpha) = 0;

    void DrawBits(const std::shared_ptr<const DIBits>& bits, const Rect& sourceRect, Point destination, int alpha);
    void DrawBitsAt(const std::shared_ptr<const DIBits>& bits, Point destination, int alpha);
    // Image helpers: nothing for a null image or one that did not decode.
    void DrawImageAt(const std::shared_ptr<Image>& image, Point topLeft, int alpha);
    void DrawImageAtIfAny(const std::shared_ptr<Image>& image, Point topLeft, int alpha)
    {
        DrawImageAt(image, topLeft, alpha);
    }
    void DrawImageIfAny(const std::shared_ptr<Image>& image, const Rect& sourceRect, Point topLeft, int alpha);

protected:
    void SetScaleAndBounds(float scale);

private:
    String m_printName;
    Point m_presentOffset;
    Point m_translation;
    Rect m_clip;
    Rect m_auxiliaryRect;
    bool m_auxiliaryFlag = false;
    float m_scale = 1.0f;
};

} // namespace UI
