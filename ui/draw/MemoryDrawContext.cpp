#include "ui/draw/MemoryDrawContext.h"

#include "ui/draw/Font.h"
#include "ui/draw/Pixels.h"
#include "ui/draw/Raster.h"
#include "ui/draw/Resample.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <utility>

namespace UI {

namespace {

std::atomic<HotDrawModes> g_hotDrawMode{HotDrawModes::Off};
std::atomic<bool> g_hotDrawActive{false};
std::atomic<bool> g_hotDrawTextOnly{false};

unsigned ClampAlpha(int alpha)
{
    return static_cast<unsigned>(std::clamp(alpha, 0, 255));
}
std::uint32_t Rgb(std::uint32_t colour)
{
    return colour & 0x00FFFFFFu;
}

} // namespace

HotDrawModes GetHotDrawMode()
{
    return g_hotDrawMode.load();
}
void SetHotDrawMode(HotDrawModes mode)
{
    g_hotDrawMode.store(mode);
}
bool IsHotDrawActive()
{
    return g_hotDrawActive.load();
}
void SetHotDrawActive(bool active)
{
    g_hotDrawActive.store(active);
}
bool HotDrawTextOnly()
{
    return g_hotDrawTextOnly.load();
}
void SetHotDrawTextOnly(bool textOnly)
{
    g_hotDrawTextOnly.store(textOnly);
}

void MemoryDrawContext::SetSize(Size logicalSize, float scale)
{
    if (scale <= 0)
        scale = 1.0f;
    const int width = std::max(0, static_cast<int>(std::lround(logicalSize.width * scale)));
    const int height = std::max(0, static_cast<int>(std::lround(logicalSize.height * scale)));
    if (!m_bits || m_bits->GetWidth() != width || m_bits->GetHeight() != height || scale != GetScale()) {
        m_bits = std::make_unique<DIBits>(width, height);
        m_bits->SetScale(scale);
    }
    SetScaleAndBounds(scale);
}

std::shared_ptr<DIBits> MemoryDrawContext::Snapshot() const
{
    if (!m_bits)
        return nullptr;
    auto copy = std::make_shared<DIBits>(*m_bits);
    copy->SetScale(GetScale());
    return copy;
}

void MemoryDrawContext::Plot(int x, int y, std::uint32_t colour, unsigned alpha)
{
    if (m_bits && Contains(GetClipRect(), {x, y}))
        m_bits->Row(y)[x] = BlendStraight(m_bits->Row(y)[x], colour, alpha);
}

void MemoryDrawContext::FillRect(const Rect& rect, DrawMode mode, std::uint32_t colour, int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    const Rect r = ToSurface(rect);
    if (!m_bits || a == 0 || r.IsEmpty())
        return;
    const Rect clip = GetClipRect();
    // Only the rows inside the clip are visited, however large the rectangle.
    const int firstRow = std::max(r.top, clip.top), lastRow = std::min(r.bottom, clip.bottom);
    if (mode == kDrawModeFill) {
        for (int y = firstRow; y <= lastRow; ++y)
            UI::BlendSpan(*m_bits, clip, y, r.left, r.right, colour, a);
        return;
    }
    if (mode != kDrawModeOutline)
        return;
    UI::BlendSpan(*m_bits, clip, r.top, r.left, r.right, colour, a);
    if (r.bottom != r.top)
        UI::BlendSpan(*m_bits, clip, r.bottom, r.left, r.right, colour, a);
    for (int y = std::max(r.top + 1, firstRow); y <= std::min(r.bottom - 1, lastRow); ++y) {
        if (r.left >= clip.left && r.left <= clip.right)
            Plot(r.left, y, colour, a);
        if (r.right != r.left && r.right >= clip.left && r.right <= clip.right)
            Plot(r.right, y, colour, a);
    }
}

void MemoryDrawContext::DrawRoundRect(const Rect& rect, int radius, DrawMode mode, std::uint32_t colour, int alpha)
{
    const Rect r = ToSurface(rect);
    if (radius <= 0 || r.IsEmpty() || (mode != kDrawModeFill && mode != kDrawModeOutline)) {
        FillRect(rect, mode, colour, alpha);
        return;
    }
    if (!m_bits)
        return;
    if (mode == kDrawModeFill) {
        agg::rounded_rect shape(r.left, r.top, r.right + 1, r.bottom + 1, radius);
        shape.normalize_radius();
        Detail::FillPath(*m_bits, GetClipRect(), shape, Rgb(colour), ClampAlpha(alpha), Detail::Compositing::Straight);
        return;
    }
    agg::rounded_rect shape(r.left + 0.5, r.top + 0.5, r.right + 0.5, r.bottom + 0.5, radius);
    shape.normalize_radius();
    agg::conv_stroke<agg::rounded_rect> outline(shape);
    outline.width(1.0);
    Detail::FillPath(*m_bits, GetClipRect(), outline, Rgb(colour), ClampAlpha(alpha), Detail::Compositing::Straight);
}

void MemoryDrawContext::DrawRoundFrame(const Rect& rect, int cornerRadius, int edgeWidth, std::uint32_t colour,
                                       int alpha)
{
    const Rect r = ToSurface(rect);
    if (!m_bits || r.IsEmpty() || edgeWidth <= 0)
        return;
    const double s = GetScale();
    const double left = r.left * s, top = r.top * s, right = (r.right + 1) * s, bottom = (r.bottom + 1) * s;
    const double edge = edgeWidth * s;
    const double outerRadius = std::max(0, cornerRadius) * s;
    agg::rounded_rect outer(left, top, right, bottom, outerRadius);
    outer.normalize_radius();
    agg::path_storage path;
    path.concat_path(outer);
    if (right - left > 2 * edge && bottom - top > 2 * edge) {
        agg::rounded_rect inner(left + edge, top + edge, right - edge, bottom - edge,
                                std::max(0.0, outerRadius - edge));
        inner.normalize_radius();
        agg::path_storage innerPath;
        innerPath.concat_path(inner);
        innerPath.invert_polygon(0);
        path.concat_path(innerPath);
    }
    Detail::FillPath(*m_bits, GetClipRect(), path, Rgb(colour), ClampAlpha(alpha), Detail::Compositing::Straight);
}

void MemoryDrawContext::DrawLine(Point from, Point to, std::uint32_t colour, bool antiAlias, int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    if (!m_bits || a == 0)
        return;
    const Point p = ToSurface(from), q = ToSurface(to);
    if (antiAlias) {
        agg::path_storage path;
        path.move_to(p.x + 0.5, p.y + 0.5);
        path.line_to(q.x + 0.5, q.y + 0.5);
        agg::conv_stroke<agg::path_storage> stroke(path);
        stroke.width(1.0);
        stroke.line_cap(agg::square_cap);
        Detail::FillPath(*m_bits, GetClipRect(), stroke, Rgb(colour), a, Detail::Compositing::Straight);
        return;
    }
    // Bresenham, both ends included.
    const int dx = std::abs(q.x - p.x), dy = -std::abs(q.y - p.y);
    const int sx = p.x < q.x ? 1 : -1, sy = p.y < q.y ? 1 : -1;
    int error = dx + dy;
    for (int x = p.x, y = p.y;;) {
        Plot(x, y, colour, a);
        if (x == q.x && y == q.y)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void MemoryDrawContext::DrawDottedLine(bool vertical, int position, int from, int to, std::uint32_t colour, int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    if (a == 0)
        return;
    if (from > to)
        std::swap(from, to);
    // Walk only the part inside the clip, keeping the dots' parity.
    const Rect clip = GetClipRect();
    const std::int64_t shift = vertical ? GetTranslation().y : GetTranslation().x;
    const std::int64_t low = (vertical ? clip.top : clip.left) - shift;
    const std::int64_t high = std::min<std::int64_t>(to, (vertical ? clip.bottom : clip.right) - shift);
    std::int64_t i = from;
    if (i < low)
        i += (low - i + 1) / 2 * 2;
    for (; i <= high; i += 2) {
        const auto at = static_cast<int>(i);
        const Point p = ToSurface(vertical ? Point{position, at} : Point{at, position});
        Plot(p.x, p.y, colour, a);
    }
}

void MemoryDrawContext::DrawPixel(Point point, std::uint32_t colour, int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    const Point p = ToSurface(point);
    if (a > 0)
        Plot(p.x, p.y, colour, a);
}

void MemoryDrawContext::DrawText(const Font& font, Point surfaceTopLeft, const Rect& clip, const String& text,
                                 std::uint32_t colour, int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    if (!m_bits || a == 0 || text.IsEmpty())
        return;
    font.Render(*m_bits, clip, surfaceTopLeft, text, Rgb(colour), a, GetScale());
    if (IsHotDrawActive() && HotDrawTextOnly()) {
        const int width = font.GetStringWidth(text, GetScale());
        const int height = static_cast<int>(std::lround(font.GetHeight() * GetScale()));
        HotDrawText(Intersect(
            {surfaceTopLeft.x, surfaceTopLeft.x + width - 1, surfaceTopLeft.y, surfaceTopLeft.y + height - 1}, clip));
    }
}

void MemoryDrawContext::DrawTextAt(const Font& font, Point topLeft, const String& text, std::uint32_t colour, int alpha)
{
    DrawText(font, ToSurface(topLeft), GetClipRect(), text, colour, alpha);
}

void MemoryDrawContext::DrawTextInRect(const Font& font, const Rect& rect, Point offset, const String& text,
                                       std::uint32_t colour, int alpha, bool centreHorizontally, bool centreVertically)
{
    const Rect r = ToSurface(rect);
    Point at{r.left + offset.x, r.top + offset.y};
    if (centreHorizontally)
        at.x += (r.Width() - font.GetStringWidth(text, GetScale())) / 2;
    if (centreVertically)
        at.y += (r.Height() - static_cast<int>(std::lround(font.GetHeight() * GetScale()))) / 2;
    DrawText(font, at, Intersect(r, GetClipRect()), text, colour, alpha);
}

void MemoryDrawContext::HotDrawText(const Rect& surfaceRect)
{
    thread_local std::minstd_rand random{std::random_device{}()};
    const auto red = static_cast<std::uint32_t>(50 + std::uniform_int_distribution<int>(0, 204)(random));
    if (m_bits)
        FillPixelsCopy(*m_bits, Intersect(surfaceRect, GetClipRect()), kOpaque | (red << 16));
}

void MemoryDrawContext::DrawBits(const DIBits& bits, const Rect& sourceRect, Point destination, int alpha)
{
    const Point at = ToSurface(destination);
    if (!m_bits || alpha <= 0)
        return;
    if (bits.GetScale() == GetScale()) {
        m_bits->BlitAt(bits, sourceRect, at, alpha, GetClipRect());
        return;
    }
    const Rect from = Intersect(sourceRect, bits.GetPixelBounds());
    if (from.IsEmpty())
        return;
    const float factor = GetScale() / bits.GetScale();
    const int width = static_cast<int>(std::lround(from.Width() * factor));
    const int height = static_cast<int>(std::lround(from.Height() * factor));
    DrawStretchableIfAny(&bits, from, Offset(BoundsOfSize(width, height), destination), alpha);
}

void MemoryDrawContext::DrawStretchableIfAny(const DIBits* bits, const Rect& sourceRect, const Rect& destination,
                                             int alpha)
{
    const unsigned a = ClampAlpha(alpha);
    if (!bits || !m_bits || a == 0 || destination.IsEmpty())
        return;
    const Rect from = Intersect(sourceRect, bits->GetPixelBounds());
    if (from != sourceRect || from.IsEmpty())
        return;
    const bool perPixel = bits->HasPerPixelAlpha();
    Resample(*bits, from, ToSurface(destination), GetClipRect(), true, [&](int x, int y, std::uint32_t pixel) {
        std::uint32_t& out = m_bits->Row(y)[x];
        out = BlendStraight(out, pixel, perPixel ? MulDiv255(AlphaOf(pixel), a) : a);
    });
}

} // namespace UI
