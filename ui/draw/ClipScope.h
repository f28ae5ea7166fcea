#pragma once

// UI::ClipScope: narrows a draw context's clip to a rectangle (intersected with the current clip) for the
// life of the scope and puts the old clip back at its end. UI thread.

#include "ui/draw/DrawContext.h"

namespace UI {

class ClipScope
{
public:
    ClipScope(DrawContext& context, const Rect& rect) : m_context(context), m_saved(context.GetClipRect())
    {
        context.SetClipRect(Intersect(rect, m_saved));
    }
    ~ClipScope() { m_context.SetClipRect(m_saved); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    DrawContext& m_context;
    Rect m_saved;
};

} // namespace UI
