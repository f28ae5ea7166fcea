#include "ui/native/x11/X11Cursors.h"

#include <X11/cursorfont.h>

#include <array>

namespace UI::Native::X11 {

CursorCache::~CursorCache()
{
    for (const auto& entry : m_fontCursors)
        XFreeCursor(m_display, entry.second);
    for (const auto& entry : m_builtCursors)
        XFreeCursor(m_display, entry.second);
}

int CursorCache::FontShapeFor(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow:
        return XC_left_ptr;
    case CursorShape::Hourglass:
        return XC_watch;
    case CursorShape::Hand:
        return XC_hand2;
    case CursorShape::ArrowAll:
        return XC_fleur;
    case CursorShape::ArrowNESW:
        return XC_bottom_left_corner;
    case CursorShape::ArrowNS:
        return XC_sb_v_double_arrow;
    case CursorShape::ArrowNWSE:
        return XC_bottom_right_corner;
    case CursorShape::ArrowWE:
        return XC_sb_h_double_arrow;
    case CursorShape::IBeam:
        return XC_xterm;
    case CursorShape::Cross:
        return XC_crosshair;
    default:
        return -1;
    }
}

::Cursor CursorCache::Get(const Cursor& cursor)
{
    if (const CustomCursorResource::Image* image = cursor.GetImage()) {
        const CustomCursorResource* resource = cursor.GetResource().get();
        const auto found = m_builtCursors.find(resource);
        if (found != m_builtCursors.end())
            return found->second;
        const ::Cursor made = FromImage(*image);
        if (made != 0) {
            m_builtCursors[resource] = made;
            return made;
        }
    }
    const int glyph = FontShapeFor(cursor.GetShape());
    return FromFont(static_cast<unsigned int>(glyph >= 0 ? glyph : XC_left_ptr));
}

::Cursor CursorCache::FromFont(unsigned int glyph)
{
    const auto found = m_fontCursors.find(glyph);
    if (found != m_fontCursors.end())
        return found->second;
    const ::Cursor made = XCreateFontCursor(m_display, glyph);
    m_fontCursors[glyph] = made;
    return made;
}

::Cursor CursorCache::FromImage(const CustomCursorResource::Image& image)
{
    // X bitmaps run least significant bit first. The core cursor has two colours and no inverting
    // pixels: those show in the foreground colour, black.
    constexpr int kSize = CustomCursorResource::kSize;
    constexpr int kRowBytes = kSize / 8;
    std::array<char, CustomCursorResource::kMaskBytes> source{};
    std::array<char, CustomCursorResource::kMaskBytes> mask{};
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            const bool andBit = CustomCursorResource::GetBit(image.andMask, c, r);
            const bool xorBit = CustomCursorResource::GetBit(image.xorMask, c, r);
            const bool shown = !andBit || xorBit;
            const bool black = shown && !(xorBit && !andBit);
            const int byte = r * kRowBytes + c / 8;
            const char bit = static_cast<char>(1 << (c % 8));
            if (shown)
                mask[static_cast<std::size_t>(byte)] |= bit;
            if (black)
                source[static_cast<std::size_t>(byte)] |= bit;
        }
    }
    const ::Window root = DefaultRootWindow(m_display);
    const Pixmap sourcePixmap = XCreateBitmapFromData(m_display, root, source.data(), kSize, kSize);
    const Pixmap maskPixmap = XCreateBitmapFromData(m_display, root, mask.data(), kSize, kSize);
    ::Cursor made = 0;
    if (sourcePixmap && maskPixmap) {
        XColor black{};
        XColor white{};
        white.red = white.green = white.blue = 0xFFFF;
        made =
            XCreatePixmapCursor(m_display, sourcePixmap, maskPixmap, &black, &white,
                                static_cast<unsigned int>(image.hotSpot.x), static_cast<unsigned int>(image.hotSpot.y));
    }
    if (sourcePixmap)
        XFreePixmap(m_display, sourcePixmap);
    if (maskPixmap)
        XFreePixmap(m_display, maskPixmap);
    return made;
}

} // namespace UI::Native::X11
