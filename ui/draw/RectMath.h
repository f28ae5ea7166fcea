#pragma once

// Small operations on the UI's inclusive rectangles.

#include "ui/properties/Geometry.h"

#include <algorithm>

namespace UI {

inline Rect Intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.top, b.top), std::min(a.bottom, b.bottom)};
}

inline Rect Offset(const Rect& r, const Point& by)
{
    return {r.left + by.x, r.right + by.x, r.top + by.y, r.bottom + by.y};
}

inline bool Contains(const Rect& r, const Point& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// {0, width - 1, 0, height - 1}.
inline Rect BoundsOfSize(int width, int height)
{
    return {0, width - 1, 0, height - 1};
}

} // namespace UI
