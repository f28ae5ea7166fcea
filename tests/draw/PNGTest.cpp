#include "DrawTestSupport.h"

#include "qvbase/util/File.h"
#include "ui/draw/PNG.h"

#include <cstring>

using namespace DrawTest;

namespace {

bool SamePixels(const UI::DIBits& a, const UI::DIBits& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<std::size_t>(a.GetWidth() * a.GetHeight()) * 4) == 0;
}

} // namespace

TEST(PNG, DecodeEncodeDecodeIsBitIdentical)
{
    const auto noise = MakeNoise(37, 19, 7); // every alpha value, odd sizes
    const std::vector<std::uint8_t> first = UI::EncodePNG(*noise);
    ASSERT_FALSE(first.empty());
    const auto decoded = UI::DecodePNG(first.data(), first.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(SamePixels(*decoded, *noise)) << "straight BGRA survives encoding";
    EXPECT_TRUE(decoded->HasPerPixelAlpha());
    const std::vector<std::uint8_t> second = UI::EncodePNG(*decoded);
    const auto again = UI::DecodePNG(second.data(), second.size());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(SamePixels(*again, *decoded));
}

TEST(PNG, ByteOrderIsBlueGreenRedAlpha)
{
    auto bits = UI::DIBits::CreateSized(1, 1, 0x80FF2010u);
    const std::vector<std::uint8_t> png = UI::EncodePNG(*bits);
    const auto decoded = UI::DecodePNG(png.data(), png.size());
    ASSERT_NE(decoded, nullptr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(decoded->GetPixels());
    EXPECT_EQ(bytes[0], 0x10); // blue
    EXPECT_EQ(bytes[1], 0x20); // green
    EXPECT_EQ(bytes[2], 0xFF); // red
    EXPECT_EQ(bytes[3], 0x80); // alpha
}

TEST(PNG, ScaleAndRectangle)
{
    const auto noise = MakeNoise(8, 6, 3);
    const std::vector<std::uint8_t> part = UI::EncodePNG(*noise, {2, 5, 1, 3});
    const auto decoded = UI::DecodePNGAtScale(part.data(), part.size(), 2.0f);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetWidth(), 4);
    EXPECT_EQ(decoded->GetHeight(), 3);
    EXPECT_EQ(decoded->GetScale(), 2.0f);
    EXPECT_EQ(decoded->GetLogicalWidth(), 2.0f);
    EXPECT_EQ(decoded->GetPixel(0, 0), noise->GetPixel(2, 1));
    EXPECT_EQ(decoded->GetPixel(3, 2), noise->GetPixel(5, 3));
    EXPECT_EQ(UI::DecodePNGAtScale(part.data(), part.size(), 0)->GetScale(), 1.0f);
    EXPECT_TRUE(UI::EncodePNG(*noise, {9, 12, 0, 3}).empty());
}

TEST(PNG, TruncatedOrCorruptDataGivesNull)
{
    const std::vector<std::uint8_t> png = UI::EncodePNG(*MakeNoise(16, 16, 5));
    EXPECT_EQ(UI::DecodePNG(nullptr, 0), nullptr);
    EXPECT_EQ(UI::DecodePNG(png.data(), 0), nullptr);
    for (std::size_t length :
         {std::size_t{1}, std::size_t{8}, std::size_t{20}, std::size_t{33}, png.size() / 2, png.size() - 13})
        EXPECT_EQ(UI::DecodePNG(png.data(), length), nullptr) << length;

    std::vector<std::uint8_t> damaged = png;
    for (std::size_t i = 41; i < damaged.size() - 12; i += 7)
        damaged[i] ^= 0x5A; // inside the image data: checksums and inflate fail
    EXPECT_EQ(UI::DecodePNG(damaged.data(), damaged.size()), nullptr);

    const std::uint8_t text[] = "not a png at all";
    EXPECT_EQ(UI::DecodePNG(text, sizeof text), nullptr);
}

TEST(PNG, WritesAFile)
{
    OverrideFolder folder;
    const auto noise = MakeNoise(5, 4, 9);
    const std::string path = (folder.GetPath() / "shot.png").string();
    ASSERT_TRUE(UI::WritePNGFile(*noise, noise->GetPixelBounds(), FilePath(path.c_str())));
    const auto bytes = UI::EncodePNG(*noise);
    Util::File::BytesResult read = Util::File::ReadAll(FilePath(path.c_str()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.Value(), bytes);
    EXPECT_FALSE(UI::WritePNGFile(*noise, noise->GetPixelBounds(), FilePath("/nonexistent-folder/x/shot.png")));
}
