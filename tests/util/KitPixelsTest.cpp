#include "qvbase/util/KitPixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

std::uint32_t Pack(const Pixel& p)
{
    std::uint32_t v;
    std::memcpy(&v, p.data(), 4);
    return v;
}

Pixel Unpack(std::uint32_t v)
{
    Pixel p;
    std::memcpy(p.data(), &v, 4);
    return p;
}

TEST(KitPixelsTest, ScaleRoundsHalvesToEvenAndKeepsTheFourthByte)
{
    struct Case
    {
        std::int32_t factor;
        Pixel before;
        Pixel after;
    };
    const Case cases[] = {
        {128, {255, 3, 1, 200}, {128, 2, 0, 200}},   // 127.5, 1.5 and 0.5 go to the even neighbour
        {128, {5, 7, 9, 0}, {2, 4, 4, 0}},           // 2.5 -> 2, 3.5 -> 4, 4.5 -> 4
        {255, {255, 128, 1, 17}, {254, 128, 1, 17}}, // 254.00, 127.50, 1.00
        {0, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {0x180, {255, 3, 1, 9}, {128, 2, 0, 9}}, // only the low byte of the factor counts
        {64, {3, 6, 10, 1}, {1, 2, 2, 1}},       // 0.75 -> 1, 1.5 -> 2, 2.5 -> 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        std::uint32_t pixel = Pack(c.before);
        Util::ScalePixelColors(c.factor, &pixel, 1, 1, 1);
        EXPECT_EQ(Unpack(pixel), c.after);
    }
}

TEST(KitPixelsTest, AddColorSaturatesEachByte)
{
    std::uint32_t pixel = Pack({250, 10, 0, 255});
    Util::AddColorToPixels(Pack({16, 3, 2, 1}), &pixel, 1, 1, 1);
    EXPECT_EQ(Unpack(pixel), (Pixel{255, 13, 2, 255}));

    // The colour's low byte goes to each pixel's first byte.
    pixel = 0;
    Util::AddColorToPixels(0x04030201u, &pixel, 1, 1, 1);
    EXPECT_EQ(Unpack(pixel), (Pixel{1, 2, 3, 4}));
}

// A 2 × 3 rectangle inside rows of 5 pixels: only its pixels change.
TEST(KitPixelsTest, OnlyTheRectangleChanges)
{
    constexpr std::int32_t kRowWidth = 5, kWidth = 2, kHeight = 3, kRows = 4;
    const std::uint32_t start = Pack({100, 100, 100, 100});
    std::vector<std::uint32_t> scaled(kRowWidth * kRows, start), added(kRowWidth * kRows, start);
    Util::ScalePixelColors(128, scaled.data(), kRowWidth, kWidth, kHeight);
    Util::AddColorToPixels(Pack({1, 1, 1, 1}), added.data(), kRowWidth, kWidth, kHeight);
    for (std::int32_t y = 0; y < kRows; ++y)
        for (std::int32_t x = 0; x < kRowWidth; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inside = x < kWidth && y < kHeight;
            const Pixel scaledPixel = inside ? Pixel{50, 50, 50, 100} : Unpack(start);
            const Pixel addedPixel = inside ? Pixel{101, 101, 101, 101} : Unpack(start);
            EXPECT_EQ(Unpack(scaled[y * kRowWidth + x]), scaledPixel);
            EXPECT_EQ(Unpack(added[y * kRowWidth + x]), addedPixel);
        }
}

TEST(KitPixelsTest, EmptyOrInvalidRectanglesAreLeftAlone)
{
    struct Case
    {
        std::int32_t rowWidth, width, height;
    };
    const Case cases[] = {{4, 0, 2}, {4, 2, 0}, {4, -1, 2}, {4, 2, -3}, {1, 2, 2}};
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(16, 0x80808080u);
        Util::ScalePixelColors(0, pixels.data(), c.rowWidth, c.width, c.height);
        Util::AddColorToPixels(0xFFFFFFFFu, pixels.data(), c.rowWidth, c.width, c.height);
        for (std::uint32_t p : pixels)
            ASSERT_EQ(p, 0x80808080u);
    }
    Util::ScalePixelColors(0, nullptr, 1, 1, 1);
    Util::AddColorToPixels(0, nullptr, 1, 1, 1);
}

} // namespace
