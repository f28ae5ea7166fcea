// The clipboard's bitmap block of a surface rectangle: header fields, bottom-up rows, pixel bytes, and
// rectangles that reach past the surface.

#include "ui/draw/ClipboardDib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& block, std::size_t at)
{
    return std::uint32_t(block[at]) | std::uint32_t(block[at + 1]) << 8 | std::uint32_t(block[at + 2]) << 16 |
           std::uint32_t(block[at + 3]) << 24;
}

std::uint32_t U16(const std::vector<std::uint8_t>& block, std::size_t at)
{
    return std::uint32_t(block[at]) | std::uint32_t(block[at + 1]) << 8;
}

// Every pixel tells its own place: 0xFF, then x, then y, then a fixed byte.
std::shared_ptr<UI::DIBits> NumberedSurface(int width, int height)
{
    auto bits = UI::DIBits::CreateSized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits->Row(y)[x] = 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x5Au;
    return bits;
}

TEST(ClipboardDibTest, TenByFiveIsAFortyByteHeaderAndTwoHundredBytesBottomRowFirst)
{
    const auto surface = NumberedSurface(30, 20);
    const std::vector<std::uint8_t> block = UI::MakeClipboardDib(*surface, {3, 12, 4, 8});
    ASSERT_EQ(block.size(), 40u + 200u);

    const struct
    {
        std::size_t offset;
        int bytes;
        std::uint32_t value;
    } header[] = {
        {0, 4, 40},   {4, 4, 10},  {8, 4, 5},   {12, 2, 1}, {14, 2, 32}, {16, 4, 0},
        {20, 4, 200}, {24, 4, 72}, {28, 4, 72}, {32, 4, 0}, {36, 4, 0},
    };
    for (const auto& field : header)
        EXPECT_EQ(field.bytes == 4 ? U32(block, field.offset) : U16(block, field.offset), field.value)
            << "header byte " << field.offset;

    for (int i = 0; i < 5; ++i) {
        const int surfaceRow = 8 - i;
        for (int x = 0; x < 10; ++x) {
            const std::size_t at = 40 + std::size_t(i) * 40 + std::size_t(x) * 4;
            EXPECT_EQ(U32(block, at), surface->GetPixel(3 + x, surfaceRow)) << "block row " << i << " pixel " << x;
        }
    }
    // In memory each pixel is blue, green, red, alpha.
    EXPECT_EQ(block[40], 0x5A);
    EXPECT_EQ(block[41], 8); // y of the bottom row
    EXPECT_EQ(block[42], 3); // x of the first column
    EXPECT_EQ(block[43], 0xFF);
}

TEST(ClipboardDibTest, ARectangleReachingPastTheSurfaceIsCutAndOneOffItGivesNothing)
{
    const auto surface = NumberedSurface(8, 6);
    const std::vector<std::uint8_t> cut = UI::MakeClipboardDib(*surface, {-2, 3, 4, 9});
    ASSERT_EQ(cut.size(), 40u + 4u * 2u * 4u);
    EXPECT_EQ(U32(cut, 4), 4u);
    EXPECT_EQ(U32(cut, 8), 2u);
    EXPECT_EQ(U32(cut, 40), surface->GetPixel(0, 5));

    EXPECT_TRUE(UI::MakeClipboardDib(*surface, {8, 12, 0, 3}).empty());
    EXPECT_TRUE(UI::MakeClipboardDib(*surface, {3, 2, 0, 3}).empty()) << "an inverted rectangle";
}

} // namespace
