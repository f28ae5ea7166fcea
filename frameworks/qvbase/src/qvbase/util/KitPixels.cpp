#include "qvbase/util/KitPixels.h"

#include <algorithm>
#include <cstddef>

namespace Util {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kColorBytes = 3; // the scaled bytes; the fourth is alpha
constexpr unsigned kScaleShift = 8;    // factor / 256
constexpr unsigned kHalf = 1u << (kScaleShift - 1);
constexpr unsigned kFraction = (1u << kScaleShift) - 1;
constexpr unsigned kByteMax = 255;

bool IsValidRect(const std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width, std::int32_t height)
{
    return pixels != nullptr && width > 0 && height > 0 && rowWidth >= width;
}

// Runs op on the bytes of each row of the rectangle.
template <typename Op>
void ForEachRow(std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width, std::int32_t height, Op op)
{
    auto* row = reinterpret_cast<std::uint8_t*>(pixels);
    const std::size_t step = static_cast<std::size_t>(rowWidth) * kBytesPerPixel;
    for (std::int32_t y = 0; y < height; ++y, row += step)
        op(row, static_cast<std::size_t>(width));
}

std::uint8_t ScaleByte(unsigned value, unsigned factor)
{
    const unsigned product = value * factor;
    unsigned scaled = product >> kScaleShift;
    const unsigned rest = product & kFraction;
    if (rest > kHalf || (rest == kHalf && (scaled & 1u) != 0))
        ++scaled;
    return static_cast<std::uint8_t>(scaled);
}

} // namespace

void AddColorToPixels(std::uint32_t color, std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width,
                      std::int32_t height)
{
    if (!IsValidRect(pixels, rowWidth, width, height))
        return;
    unsigned add[kBytesPerPixel];
    for (std::size_t k = 0; k < kBytesPerPixel; ++k)
        add[k] = (color >> (8 * k)) & 0xFFu;
    ForEachRow(pixels, rowWidth, width, height, [&](std::uint8_t* row, std::size_t count) {
        for (std::size_t x = 0; x < count; ++x)
            for (std::size_t k = 0; k < kBytesPerPixel; ++k) {
                std::uint8_t& byte = row[x * kBytesPerPixel + k];
                byte = static_cast<std::uint8_t>(std::min(byte + add[k], kByteMax));
            }
    });
}

void ScalePixelColors(std::int32_t factor, std::uint32_t* pixels, std::int32_t rowWidth, std::int32_t width,
                      std::int32_t height)
{
    if (!IsValidRect(pixels, rowWidth, width, height))
        return;
    const unsigned f = static_cast<unsigned>(factor) & 0xFFu;
    ForEachRow(pixels, rowWidth, width, height, [&](std::uint8_t* row, std::size_t count) {
        for (std::size_t x = 0; x < count; ++x)
            for (std::size_t k = 0; k < kColorBytes; ++k) {
                std::uint8_t& byte = row[x * kBytesPerPixel + k];
                byte = ScaleByte(byte, f);
            }
    });
}

} // namespace Util
