#include "ui/draw/AGGPainter.h"

#include "ui/draw/Raster.h"

#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

agg::path_storage MakePath(const float* xs, const float* ys, int count, bool close)
{
    agg::path_storage path;
    if (!xs || !ys || count <= 0)
        return path;
    path.move_to(xs[0], ys[0]);
    for (int i = 1; i < count; ++i)
        path.line_to(xs[i], ys[i]);
    if (close)
        path.close_polygon();
    return path;
}

// Enough segments for a smooth circle of the radius.
unsigned CircleSteps(double radius)
{
    return static_cast<unsigned>(std::clamp(radius * 2.0, 16.0, 720.0));
}

} // namespace

AGGPainter::AGGPainter(const String& name, DrawContext& context) : m_name(name), m_context(context)
{
}

void AGGPainter::SetRendererOption(int option)
{
    if (option == kOptionSourceOver || option == kOptionStraightAlpha)
        m_option = option;
}

template <typename VertexSource>
void AGGPainter::Fill(VertexSource& path, std::uint32_t colour, double gamma, float alphaFactor)
{
    DIBits* bits = m_context.GetDIBSection();
    if (!bits)
        return;
    const Point origin = m_context.GetTranslation();
    agg::trans_affine_translation move(origin.x, origin.y);
    agg::conv_transform<VertexSource> moved(path, move);
    const auto alpha = static_cast<unsigned>(std::lround(std::clamp(alphaFactor, 0.0f, 1.0f) * AlphaOf(colour)));
    const auto compositing =
        m_option == kOptionStraightAlpha ? Detail::Compositing::Straight : Detail::Compositing::SourceOver;
    Detail::FillPath(*bits, m_context.GetClipRect(), moved, colour & 0x00FFFFFFu, alpha, compositing, gamma);
}

void AGGPainter::FillCircle(float centreX, float centreY, float radius, std::uint32_t colour)
{
    if (radius <= 0)
        return;
    agg::ellipse circle(centreX, centreY, radius, radius, CircleSteps(radius));
    Fill(circle, colour);
}

void AGGPainter::StrokeCircle(float centreX, float centreY, float strokeWidth, float radius, std::uint32_t colour,
                              double gamma)
{
    if (radius <= 0 || strokeWidth <= 0)
        return;
    agg::ellipse circle(centreX, centreY, radius, radius, CircleSteps(radius));
    agg::conv_stroke<agg::ellipse> outline(circle);
    outline.width(strokeWidth);
    Fill(outline, colour, gamma);
}

void AGGPainter::FillPolygon(const float* xs, const float* ys, int count, std::uint32_t colour)
{
    if (count < 3)
        return;
    agg::path_storage path = MakePath(xs, ys, count, true);
    Fill(path, colour);
}

void AGGPainter::FillAndStrokePolygon(const float* xs, const float* ys, int count, float lineWidth,
                                      std::uint32_t colour, float alphaFactor)
{
    if (count < 2)
        return;
    agg::path_storage path = MakePath(xs, ys, count, true);
    if (count >= 3)
        Fill(path, colour, 1.0, alphaFactor);
    if (lineWidth <= 0)
        return;
    agg::conv_stroke<agg::path_storage> outline(path);
    outline.width(lineWidth);
    Fill(outline, colour, 1.0, alphaFactor);
}

void AGGPainter::FillRoundRect(const Rect& rect, float radius, std::uint32_t colour)
{
    if (rect.IsEmpty())
        return;
    agg::rounded_rect shape(rect.left, rect.top, rect.right + 1, rect.bottom + 1, std::max(0.0f, radius));
    shape.normalize_radius();
    Fill(shape, colour);
}

void AGGPainter::StrokeOutline(const float* xs, const float* ys, int count, float width, std::uint32_t colour,
                               double gamma)
{
    if (count < 2 || width <= 0)
        return;
    agg::path_storage path = MakePath(xs, ys, count, false);
    agg::conv_stroke<agg::path_storage> outline(path);
    outline.width(width);
    Fill(outline, colour, gamma);
}

} // namespace UI
