#include "ui/properties/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UI {

namespace {

// A half goes away from zero.
std::int32_t Nearest(float value)
{
    return static_cast<std::int32_t>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

} // namespace

std::int64_t Rect::Area() const
{
    const std::int64_t width = Width();
    const std::int64_t height = Height();
    return width >= 0 && height >= 0 ? width * height : 0;
}

Rect Rect::Intersect(const Rect& other) const
{
    Rect r(std::max(left, other.left), std::min(right, other.right), std::max(top, other.top),
           std::min(bottom, other.bottom));
    if (r.right < r.left - 1)
        r.right = r.left - 1;
    if (r.bottom < r.top - 1)
        r.bottom = r.top - 1;
    return r;
}

Rect Rect::Union(const Rect& other) const
{
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return {std::min(left, other.left), std::max(right, other.right), std::min(top, other.top),
            std::max(bottom, other.bottom)};
}

Rect Rect::Scale(float factor) const
{
    if (factor == 1.0f)
        return *this;
    if (factor > 1.0f) {
        const std::int32_t l = Nearest(static_cast<float>(left) * factor);
        const std::int32_t t = Nearest(static_cast<float>(top) * factor);
        return {l, l + Nearest(static_cast<float>(Width()) * factor) - 1, t,
                t + Nearest(static_cast<float>(Height()) * factor) - 1};
    }
    const auto lo = [factor](std::int32_t v) {
        return static_cast<std::int32_t>(std::floor(static_cast<float>(v) * factor));
    };
    const auto hi = [factor](std::int32_t v) {
        return static_cast<std::int32_t>(std::ceil(static_cast<float>(v) * factor));
    };
    const std::int32_t l = lo(left), r = hi(right + 1), t = lo(top), b = hi(bottom + 1);
    return {std::min(l, r), std::max(l, r), std::min(t, b), std::max(t, b)};
}

String Rect::ToString() const
{
    return String(kTextFormat).Arg(left).Arg(top).Arg(right).Arg(bottom).Arg(Width()).Arg(Height());
}

Rect Rect::FromString(const String& text, bool* ok)
{
    if (ok)
        *ok = false;
    if (text.IsEmpty())
        return {};
    // Read wide, so that no number overflows on the way in.
    long long x1 = 0, y1 = 0, x2 = 0, y2 = 0, w = 0, h = 0;
    if (std::sscanf(text.CStr(), "[(%lld,%lld)-(%lld,%lld) %lldx%lld]", &x1, &y1, &x2, &y2, &w, &h) != 6)
        return {};
    for (const long long value : {x1, y1, x2, y2, w, h}) {
        if (!IsOutsideCoordinateInRange(value))
            return {};
    }
    if (w != x2 - x1 + 1 || h != y2 - y1 + 1)
        return {};
    if (ok)
        *ok = true;
    return {static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y1),
            static_cast<std::int32_t>(y2)};
}

} // namespace UI
