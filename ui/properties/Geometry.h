#pragma once

// Integer pixel geometry of the UI: Point, Size and the inclusive Rect (its right and bottom are the last
// pixel inside it). Plain values; the property system stores them and writes them as text.

#include <cstdint>

namespace UI {

struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// Members in the order left, right, top, bottom. A default Rect is the canonical empty one {0, -1, 0, -1}.
struct Rect
{
    std::int32_t left = 0;
    std::int32_t right = -1;
    std::int32_t top = 0;
    std::int32_t bottom = -1;

    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right < left || bottom < top; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace UI
