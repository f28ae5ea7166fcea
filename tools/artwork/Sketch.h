#pragma once

// Artwork::Sketch: a small drawing surface for the generated artwork: crisp pixel fills and frames, and
// anti-aliased shapes through the AGG painter, all in straight alpha over transparent pixels, so that the
// images blend over whatever the controls draw behind them. Deterministic: the same calls give the same
// pixels on every machine (no fonts, no clocks).

#include "ui/draw/DIBits.h"
#include "ui/draw/MemoryDrawContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Artwork {

struct Dot
{
    float x = 0;
    float y = 0;
};

class Sketch
{
public:
    Sketch(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Replaces the pixels of the rectangle (x, y, w, h) with the colour, alpha included.
    void Fill(int x, int y, int w, int h, std::uint32_t colour);
    // A one-pixel outline of the rectangle.
    void Frame(int x, int y, int w, int h, std::uint32_t colour);
    // A rounded rectangle of the colour covering the pixels (x, y, w, h).
    void Round(int x, int y, int w, int h, float radius, std::uint32_t colour);
    // A rounded panel: a one-pixel edge of one colour around a fill of another.
    void Panel(int x, int y, int w, int h, float radius, std::uint32_t edge, std::uint32_t fill);
    void Polygon(const std::vector<Dot>& dots, std::uint32_t colour);
    void Line(const std::vector<Dot>& dots, float width, std::uint32_t colour);
    void Disc(float cx, float cy, float radius, std::uint32_t colour);
    void Ring(float cx, float cy, float radius, float width, std::uint32_t colour);
    // Clears a disc, its rim anti-aliased: the pixels keep their colour and lose alpha by the coverage.
    void Erase(float cx, float cy, float radius);

    std::shared_ptr<UI::DIBits> Bits() const { return m_context.Snapshot(); }
    // A copy of the rectangle (x, y, w, h).
    std::shared_ptr<UI::DIBits> Crop(int x, int y, int w, int h) const;

private:
    int m_width;
    int m_height;
    UI::MemoryDrawContext m_context;
};

// The points of an arc around (cx, cy), angles in degrees clockwise from three o'clock (y grows down).
std::vector<Dot> Arc(float cx, float cy, float radius, float fromDegrees, float toDegrees);

} // namespace Artwork
