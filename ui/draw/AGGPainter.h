#pragma once

// UI::AGGPainter: an anti-aliased drawing session over a draw context's pixels, alive until destroyed.
// Coordinates are drawing coordinates of the context (its translation added), everything is cut to its
// clip. Colours are 0xAARRGGBB and here their alpha byte counts. Over a context without pixels it draws
// nothing. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DrawContext.h"

#include <cstdint>

namespace UI {

class AGGPainter
{
public:
    // Compositing options.
    static constexpr int kOptionSourceOver = 3;     // normal source-over (the default)
    static constexpr int kOptionStraightAlpha = 26; // straight (non-premultiplied) colour

    AGGPainter(const String& name, DrawContext& context);

    // Unknown options are ignored.
    void SetRendererOption(int option);
    int GetRendererOption() const { return m_option; }

    void FillCircle(float centreX, float centreY, float radius, std::uint32_t colour);
    void StrokeCircle(float centreX, float centreY, float strokeWidth, float radius, std::uint32_t colour,
                      double gamma = 1.0);
    void FillPolygon(const float* xs, const float* ys, int count, std::uint32_t colour);
    // Fills the polygon, then strokes its closed outline, both at the colour's alpha times alphaFactor.
    void FillAndStrokePolygon(const float* xs, const float* ys, int count, float lineWidth, std::uint32_t colour,
                              float alphaFactor);
    void FillRoundRect(const Rect& rect, float radius, std::uint32_t colour);
    // The open line through the points, first to last.
    void StrokeOutline(const float* xs, const float* ys, int count, float width, std::uint32_t colour,
                       double gamma = 1.0);

private:
    template <typename VertexSource>
    void Fill(VertexSource& path, std::uint32_t colour, double gamma = 1.0, float alphaFactor = 1.0f);

    String m_name;
    DrawContext& m_context;
    int m_option = kOptionSourceOver;
};

} // namespace UI
