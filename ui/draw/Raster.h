#pragma once

// Renders AGG coverage (a rasterizer, or serialized glyph scanlines) onto 32-bit pixels inside a clip,
// in one colour at an alpha, with a chosen compositing rule. Used by the draw context, the painter and
// the text renderer.

#include "ui/draw/DIBits.h"
#include "ui/draw/Pixels.h"

#include <agg_basics.h>
#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <cstdlib>

namespace UI::Detail {

enum class Compositing {
    SourceOver, // BlendOver
    Straight,   // BlendStraight
};

// The renderer agg::render_scanlines drives.
class CoverageRenderer
{
public:
    CoverageRenderer(DIBits& bits, const Rect& clip, std::uint32_t rgb, unsigned alpha, Compositing compositing)
        : m_bits(bits),
          m_clip(Intersect(clip, bits.GetPixelBounds())),
          m_rgb(rgb),
          m_alpha(alpha),
          m_compositing(compositing)
    {
    }

    void prepare() {}

    template <typename Scanline>
    void render(const Scanline& scanline)
    {
        const int y = scanline.y();
        if (y < m_clip.top || y > m_clip.bottom)
            return;
        std::uint32_t* row = m_bits.Row(y);
        unsigned spans = scanline.num_spans();
        if (spans == 0)
            return;
        // Advanced only between spans: the serialized glyph scanlines read the next span's header on
        // each step, and there is none after the last.
        auto span = scanline.begin();
        for (;; ++span) {
            const int length = span->len;
            const bool solid = length < 0;
            const int count = std::abs(length);
            for (int i = 0; i < count; ++i) {
                const int x = span->x + i;
                if (x < m_clip.left || x > m_clip.right)
                    continue;
                const unsigned cover = solid ? span->covers[0] : span->covers[i];
                const unsigned a = MulDiv255(cover, m_alpha);
                row[x] = m_compositing == Compositing::Straight ? BlendStraight(row[x], m_rgb, a)
                                                                : BlendOver(row[x], m_rgb, a);
            }
            if (--spans == 0)
                break;
        }
    }

private:
    DIBits& m_bits;
    Rect m_clip;
    std::uint32_t m_rgb;
    unsigned m_alpha;
    Compositing m_compositing;
};

// Fills a vertex source (non-zero winding) with anti-aliasing shaped by the gamma. (GCC sees AGG's
// vertex reads through some adaptors as maybe uninitialised; they are not.)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <typename VertexSource>
void FillPath(DIBits& bits, const Rect& clip, VertexSource& path, std::uint32_t rgb, unsigned alpha,
              Compositing compositing, double gamma = 1.0)
{
    const Rect area = Intersect(clip, bits.GetPixelBounds());
    if (area.IsEmpty() || alpha == 0)
        return;
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.clip_box(area.left, area.top, area.right + 1, area.bottom + 1);
    if (gamma != 1.0 && gamma > 0)
        rasterizer.gamma(agg::gamma_power(gamma));
    rasterizer.add_path(path);
    agg::scanline_u8 scanline;
    CoverageRenderer renderer(bits, area, rgb, alpha, compositing);
    agg::render_scanlines(rasterizer, scanline, renderer);
}
#pragma GCC diagnostic pop

} // namespace UI::Detail
