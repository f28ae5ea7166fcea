#include "Sketch.h"

#include "ui/draw/AGGPainter.h"
#include "ui/draw/Pixels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Artwork {

namespace {

UI::Rect Box(int x, int y, int w, int h)
{
    return {x, x + w - 1, y, y + h - 1};
}

// The painter takes the points as two arrays.
struct Coordinates
{
    std::vector<float> xs;
    std::vector<float> ys;
};

Coordinates Split(const std::vector<Dot>& dots)
{
    Coordinates c;
    for (const Dot& dot : dots) {
        c.xs.push_back(dot.x);
        c.ys.push_back(dot.y);
    }
    return c;
}

} // namespace

Sketch::Sketch(int width, int height) : m_width(width), m_height(height), m_context("Artwork")
{
    m_context.SetSize({width, height}, 1.0f);
}

void Sketch::Fill(int x, int y, int w, int h, std::uint32_t colour)
{
    if (UI::DIBits* bits = m_context.GetDIBSection())
        UI::FillPixelsCopy(*bits, Box(x, y, w, h), colour);
}

void Sketch::Frame(int x, int y, int w, int h, std::uint32_t colour)
{
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

void Sketch::Round(int x, int y, int w, int h, float radius, std::uint32_t colour)
{
    if (radius <= 0) {
        Fill(x, y, w, h, colour);
        return;
    }
    UI::AGGPainter painter("Artwork", m_context);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.FillRoundRect(Box(x, y, w, h), radius, colour);
}

void Sketch::Panel(int x, int y, int w, int h, float radius, std::uint32_t edge, std::uint32_t fill)
{
    Round(x, y, w, h, radius, edge);
    Round(x + 1, y + 1, w - 2, h - 2, radius > 1 ? radius - 1 : 0, fill);
}

void Sketch::Polygon(const std::vector<Dot>& dots, std::uint32_t colour)
{
    const Coordinates c = Split(dots);
    UI::AGGPainter painter("Artwork", m_context);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.FillPolygon(c.xs.data(), c.ys.data(), static_cast<int>(dots.size()), colour);
}

void Sketch::Line(const std::vector<Dot>& dots, float width, std::uint32_t colour)
{
    const Coordinates c = Split(dots);
    UI::AGGPainter painter("Artwork", m_context);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.StrokeOutline(c.xs.data(), c.ys.data(), static_cast<int>(dots.size()), width, colour);
}

void Sketch::Disc(float cx, float cy, float radius, std::uint32_t colour)
{
    UI::AGGPainter painter("Artwork", m_context);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.FillCircle(cx, cy, radius, colour);
}

void Sketch::Ring(float cx, float cy, float radius, float width, std::uint32_t colour)
{
    UI::AGGPainter painter("Artwork", m_context);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.StrokeCircle(cx, cy, width, radius, colour);
}

void Sketch::Erase(float cx, float cy, float radius)
{
    UI::DIBits* bits = m_context.GetDIBSection();
    if (!bits)
        return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float keep = std::clamp(distance - radius + 0.5f, 0.0f, 1.0f);
            std::uint32_t& pixel = bits->Row(y)[x];
            const auto alpha = static_cast<std::uint32_t>(std::lround((pixel >> 24) * keep));
            pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
        }
}

std::shared_ptr<UI::DIBits> Sketch::Crop(int x, int y, int w, int h) const
{
    const std::shared_ptr<UI::DIBits> all = Bits();
    auto part = std::make_shared<UI::DIBits>(w, h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            part->Row(row)[column] = all->GetPixel(x + column, y + row);
    return part;
}

std::vector<Dot> Arc(float cx, float cy, float radius, float fromDegrees, float toDegrees)
{
    const int steps = std::max(4, static_cast<int>(std::fabs(toDegrees - fromDegrees) / 10.0f));
    std::vector<Dot> dots;
    for (int i = 0; i <= steps; ++i) {
        const float degrees = fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / steps;
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        dots.push_back({cx + radius * std::cos(radians), cy + radius * std::sin(radians)});
    }
    return dots;
}

} // namespace Artwork
