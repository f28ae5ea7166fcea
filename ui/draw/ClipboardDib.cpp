#include "ui/draw/ClipboardDib.h"

namespace UI {

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        block[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> MakeClipboardDib(const DIBits& surface, const Rect& rect)
{
    const Rect cut = rect.Intersect(surface.GetPixelBounds());
    if (cut.IsEmpty())
        return {};
    const auto width = static_cast<std::uint32_t>(cut.Width());
    const auto height = static_cast<std::uint32_t>(cut.Height());
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint8_t> block(ClipboardDib::kHeaderSize + rowBytes * height, 0);

    PutLittleEndian(block, 0, ClipboardDib::kHeaderSize, 4);
    PutLittleEndian(block, 4, width, 4);
    PutLittleEndian(block, 8, height, 4); // positive: bottom-up rows
    PutLittleEndian(block, 12, ClipboardDib::kPlanes, 2);
    PutLittleEndian(block, 14, ClipboardDib::kBitCount, 2);
    PutLittleEndian(block, 16, ClipboardDib::kCompressionRgb, 4);
    PutLittleEndian(block, 20, static_cast<std::uint32_t>(rowBytes * height), 4);
    PutLittleEndian(block, 24, static_cast<std::uint32_t>(ClipboardDib::kPelsPerMeter), 4);
    PutLittleEndian(block, 28, static_cast<std::uint32_t>(ClipboardDib::kPelsPerMeter), 4);
    // Colours used and important stay 0.

    std::size_t at = ClipboardDib::kHeaderSize;
    for (std::int32_t y = cut.bottom; y >= cut.top; --y) {
        const std::uint32_t* row = surface.Row(y) + cut.left;
        for (std::uint32_t x = 0; x < width; ++x, at += 4)
            PutLittleEndian(block, at, row[x], 4);
    }
    return block;
}

} // namespace UI
