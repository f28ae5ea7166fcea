#pragma once

// UI::Native::X11::CursorCache: the X cursors of one display for UI::Cursor values: the system shapes
// from the cursor font, the built shapes from their masks through XCreatePixmapCursor, each made once
// and freed with the cache; anything without an image shows the arrow. UI thread.

#include "Canvas/UI/Cursor.h"

#include <X11/Xlib.h>
// X.h names a query class CursorShape, which would hide UI::CursorShape; this layer never uses it.
#undef CursorShape

#include <map>

namespace UI::Native::X11 {

class CursorCache
{
public:
    explicit CursorCache(::Display* display) : m_display(display) {}
    ~CursorCache();
    CursorCache(const CursorCache&) = delete;
    CursorCache& operator=(const CursorCache&) = delete;

    ::Cursor Get(const Cursor& cursor);

    // The cursor-font glyph of a system shape, or -1 for a built shape.
    static int FontShapeFor(CursorShape shape);

private:
    ::Cursor FromFont(unsigned int glyph);
    ::Cursor FromImage(const CustomCursorResource::Image& image);

    ::Display* m_display;
    std::map<unsigned int, ::Cursor> m_fontCursors;
    std::map<const CustomCursorResource*, ::Cursor> m_builtCursors;
};

} // namespace UI::Native::X11
