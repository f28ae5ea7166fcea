#pragma once

// UI::MemoryDrawContext: the draw context over 32-bit BGRA pixels in memory, rows top to bottom. Every
// window's surface is one, so a control may also write pixels straight into GetDIBSection. UI thread.

#include "ui/draw/DrawContext.h"

#include <cstdint>
#include <memory>

namespace UI {

// The hot-draw switches of the developer tools: while both are on, every text draw is followed by an
// opaque red fill of the text's rectangle (red 50 plus a random 0 to 204). Any thread.
// The console's repaint-visualisation mode: when marking is on (Off never, Caps while Caps Lock is on,
// Cursor while the pointer is in the screen's top-left 20 x 20 pixels, On always). The frames turn it
// into the active switch below before each paint. Any thread.
enum class HotDrawModes : std::uint32_t {
    Off = 0,
    Caps = 1,
    Cursor = 2,
    On = 3,
};
HotDrawModes GetHotDrawMode();
void SetHotDrawMode(HotDrawModes mode);
bool IsHotDrawActive();
void SetHotDrawActive(bool active);
bool HotDrawTextOnly();
void SetHotDrawTextOnly(bool textOnly);

class MemoryDrawContext : public DrawContext
{
public:
    explicit MemoryDrawContext(const String& printName) : DrawContext(printName) {}

    void SetSize(Size logicalSize, float scale) override;
    DIBits* GetDIBSection() override { return m_bits.get(); }
    // A copy of the whole surface carrying the context's scale; null before the surface has pixels.
    std::shared_ptr<DIBits> Snapshot() const;

    void FillRect(const Rect& rect, DrawMode mode, std::uint32_t colour, int alpha) override;
    void DrawRoundRect(const Rect& rect, int radius, DrawMode mode, std::uint32_t colour, int alpha) override;
    void DrawRoundFrame(const Rect& rect, int cornerRadius, int edgeWidth, std::uint32_t colour, int alpha) override;
    void DrawLine(Point from, Point to, std::uint32_t colour, bool antiAlias, int alpha) override;
    void DrawDottedLine(bool vertical, int position, int from, int to, std::uint32_t colour, int alpha) override;
    void DrawPixel(Point point, std::uint32_t colour, int alpha) override;
    void DrawTextAt(const Font& font, Point topLeft, const String& text, std::uint32_t colour, int alpha) override;
    void DrawTextInRect(const Font& font, const Rect& rect, Point offset, const String& text, std::uint32_t colour,
                        int alpha, bool centreHorizontally, bool centreVertically) override;
    void DrawBits(const DIBits& bits, const Rect& sourceRect, Point destination, int alpha) override;
    void DrawStretchableIfAny(const DIBits* bits, const Rect& sourceRect, const Rect& destination, int alpha) override;
    using DrawContext::DrawBits;

    // The text-draw hook: fills the text's rectangle in surface pixels while hot drawing text.
    void HotDrawText(const Rect& surfaceRect);

private:
    Point ToSurface(Point p) const { return {p.x + GetTranslation().x, p.y + GetTranslation().y}; }
    Rect ToSurface(const Rect& r) const { return Offset(r, GetTranslation()); }
    void Plot(int x, int y, std::uint32_t colour, unsigned alpha);
    void DrawText(const Font& font, Point surfaceTopLeft, const Rect& clip, const String& text, std::uint32_t colour,
                  int alpha);

    std::unique_ptr<DIBits> m_bits;
};

} // namespace UI
