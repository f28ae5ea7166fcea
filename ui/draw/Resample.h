#pragma once

// Resampling of a rectangle of pixels onto a rectangle of another size: for every target pixel inside
// a clip, the source colour at the matching place (pixel centres matched, 16.16 fixed point). Smooth
// sampling interpolates the four neighbours with premultiplied weights, edges clamped to the source
// rectangle; the other samples the nearest pixel. Equal sizes reproduce the source exactly.

#include "ui/draw/DIBits.h"

#include <cstdint>

namespace UI {

namespace Detail {

// Source coordinate of target index i in 16.16: ((2i + 1) * sourceLength / (2 * targetLength)) - 0.5,
// clamped to [0, sourceLength - 1].
inline std::int64_t SourcePosition(int i, int sourceLength, int targetLength)
{
    const std::int64_t numerator = (2 * std::int64_t{i} + 1) * std::int64_t{sourceLength} << 16;
    std::int64_t position = numerator / (2 * std::int64_t{targetLength}) - 0x8000;
    const std::int64_t last = std::int64_t{sourceLength - 1} << 16;
    return position < 0 ? 0 : (position > last ? last : position);
}

inline std::uint32_t Bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned fx,
                              unsigned fy)
{
    // Weights in 0..256 each way.
    const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    const std::uint64_t a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
    const std::uint64_t alphaSum = a00 * w00 + a10 * w10 + a01 * w01 + a11 * w11; // alpha * 65536
    if (alphaSum == 0)
        return 0;
    auto channel = [&](int shift) {
        const std::uint64_t sum = ((p00 >> shift) & 0xFF) * a00 * w00 + ((p10 >> shift) & 0xFF) * a10 * w10 +
                                  ((p01 >> shift) & 0xFF) * a01 * w01 + ((p11 >> shift) & 0xFF) * a11 * w11;
        return static_cast<std::uint32_t>((sum + alphaSum / 2) / alphaSum);
    };
    const auto alpha = static_cast<std::uint32_t>((alphaSum + 32768) >> 16);
    return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

} // namespace Detail

// Calls put(x, y, pixel) for every pixel of targetRect inside clip, in rows. sourceRect must lie inside
// the source and be non-empty.
template <typename Put>
void Resample(const DIBits& source, const Rect& sourceRect, const Rect& targetRect, const Rect& clip, bool smooth,
              Put&& put)
{
    const Rect area = Intersect(targetRect, clip);
    if (area.IsEmpty() || sourceRect.IsEmpty() || targetRect.IsEmpty())
        return;
    const int sw = sourceRect.Width(), sh = sourceRect.Height();
    const int tw = targetRect.Width(), th = targetRect.Height();
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::int64_t py = Detail::SourcePosition(y - targetRect.top, sh, th);
        const int sy = sourceRect.top + static_cast<int>(py >> 16);
        const auto fy = static_cast<unsigned>((py & 0xFFFF) >> 8);
        const std::uint32_t* row0 = source.Row(sy);
        const std::uint32_t* row1 = source.Row(sy < sourceRect.bottom ? sy + 1 : sy);
        for (int x = area.left; x <= area.right; ++x) {
            const std::int64_t px = Detail::SourcePosition(x - targetRect.left, sw, tw);
            const int sx = sourceRect.left + static_cast<int>(px >> 16);
            const auto fx = static_cast<unsigned>((px & 0xFFFF) >> 8);
            if (!smooth) {
                const int nx = fx >= 128 && sx < sourceRect.right ? sx + 1 : sx;
                put(x, y, (fy >= 128 ? row1 : row0)[nx]);
                continue;
            }
            if (fx == 0 && fy == 0) {
                put(x, y, row0[sx]);
                continue;
            }
            const int sx1 = sx < sourceRect.right ? sx + 1 : sx;
            put(x, y, Detail::Bilinear(row0[sx], row0[sx1], row1[sx], row1[sx1], fx, fy));
        }
    }
}

} // namespace UI
