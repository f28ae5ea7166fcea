#include "Canvas/UI/MapRange.h"

namespace UI {

std::int32_t RoundHalfAwayFromZero(float x)
{
    return static_cast<std::int32_t>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

std::int32_t MapRangeSigned(std::int32_t v, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    const float h = a != b ? static_cast<float>(v - a) / static_cast<float>(b - a) * static_cast<float>(d - c) +
                                 static_cast<float>(c)
                           : static_cast<float>(c);
    return RoundHalfAwayFromZero(h);
}

std::uint32_t MapRange(std::uint32_t v, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // The differences are taken as signed, so that falling ranges (d < c) map as they do in MapRangeSigned.
    const float h = a != b ? (static_cast<float>(v) - static_cast<float>(a)) /
                                     (static_cast<float>(b) - static_cast<float>(a)) *
                                     (static_cast<float>(d) - static_cast<float>(c)) +
                                 static_cast<float>(c)
                           : static_cast<float>(c);
    // Outside the target range of an unsigned result the answer is held at its ends.
    if (h <= 0.0f)
        return 0;
    if (h >= 4294967295.0f)
        return 0xFFFFFFFFu;
    // h is positive here, and may lie beyond the signed range.
    return static_cast<std::uint32_t>(h + 0.5f);
}

} // namespace UI
