#pragma once

// Integer pixel geometry of the UI: Point, Size and the inclusive Rect (its right and bottom are the last
// pixel inside it). Plain values; the property system stores them and writes them as text. Every
// operation is pure: it answers a new value and leaves its operands alone.

#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

// The range of every coordinate and size that comes from outside (layout files, style sheets, property
// texts, settings): far beyond any screen, and small enough that sums of a few of them, and their
// scaled values, stay within 32 bits.
constexpr std::int32_t kMaxOutsideCoordinate = 1 << 20;

constexpr bool IsOutsideCoordinateInRange(std::int64_t value)
{
    return value >= -kMaxOutsideCoordinate && value <= kMaxOutsideCoordinate;
}

// value limited to [-kMaxOutsideCoordinate, kMaxOutsideCoordinate].
constexpr std::int32_t ClampOutsideCoordinate(std::int64_t value)
{
    return static_cast<std::int32_t>(value < -kMaxOutsideCoordinate  ? -kMaxOutsideCoordinate
                                     : value > kMaxOutsideCoordinate ? kMaxOutsideCoordinate
                                                                     : value);
}

struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size
{
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// The platform's rectangle: {left, top, right, bottom} with right and bottom exclusive. Met only at the
// platform boundary.
struct NativeRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const NativeRect&, const NativeRect&) = default;
};

// Members in the order left, right, top, bottom. A default Rect is the canonical empty one {0, -1, 0, -1}.
struct Rect
{
    static constexpr const char* kTextFormat = "[(%1,%2)-(%3,%4) %5x%6]";

    std::int32_t left = 0;
    std::int32_t right = -1;
    std::int32_t top = 0;
    std::int32_t bottom = -1;

    constexpr Rect() = default;
    constexpr Rect(std::int32_t l, std::int32_t r, std::int32_t t, std::int32_t b)
        : left(l), right(r), top(t), bottom(b)
    {
    }
    explicit constexpr Rect(const NativeRect& r) : left(r.left), right(r.right - 1), top(r.top), bottom(r.bottom - 1) {}

    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right < left || bottom < top; }
    // Width x height when both are at least 0, else 0; 64-bit so that frame-sized sums cannot overflow.
    std::int64_t Area() const;
    bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    Point TopLeft() const { return {left, top}; }

    NativeRect ToRECT() const { return {left, top, right + 1, bottom + 1}; }
    Rect Offset(Point by) const { return {left + by.x, right + by.x, top + by.y, bottom + by.y}; }
    // The common part; an empty result keeps the overlap's left and top and has width or height 0.
    Rect Intersect(const Rect& other) const;
    // The bounding rectangle; an empty operand is ignored (the first one empty gives the second as it is).
    Rect Union(const Rect& other) const;
    // The rectangle in a grid scaled by factor: above 1 it keeps an exactly scaled size, below 1 it
    // covers every pixel any part of the input touches.
    Rect Scale(float factor) const;

    String ToString() const;
    // The canonical empty rectangle and a false flag unless the text holds six integers in the outside
    // range whose size matches the corners.
    static Rect FromString(const String& text, bool* ok = nullptr);

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace UI
