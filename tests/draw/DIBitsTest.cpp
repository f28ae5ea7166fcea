#include "DrawTestSupport.h"

#include "ui/draw/DIBits.h"

using namespace DrawTest;

TEST(DIBits, CreateCloneAndBounds)
{
    auto bits = UI::DIBits::CreateSized(3, 2, 0xFF112233u);
    EXPECT_EQ(bits->GetPixelBounds(), (UI::Rect{0, 2, 0, 1}));
    EXPECT_EQ(bits->GetPixel(2, 1), 0xFF112233u);
    EXPECT_EQ(UI::DIBits::Create({4, 5})->GetPixel(3, 4), 0u);
    EXPECT_EQ(UI::DIBits::CreateSized(-2, 3)->GetWidth(), 0);
    bits->SetScale(2.0f);
    auto copy = bits->Clone();
    copy->Row(0)[0] = 0;
    EXPECT_EQ(bits->GetPixel(0, 0), 0xFF112233u) << "a deep copy";
    EXPECT_EQ(copy->GetScale(), 2.0f);
    EXPECT_EQ(copy->GetLogicalWidth(), 1.5f);
}

TEST(DIBits, ColorizeKeepsAlpha)
{
    auto bits = UI::DIBits::CreateSized(3, 1);
    bits->Row(0)[0] = 0xFF102030u;
    bits->Row(0)[1] = 0x80FFFFFFu;
    bits->Row(0)[2] = 0x00ABCDEFu;
    auto scaled = bits->Clone();
    bits->Colorize(0x80FF8000u, false);
    EXPECT_EQ(bits->GetPixel(0, 0), 0xFFFF8000u);
    EXPECT_EQ(bits->GetPixel(1, 0), 0x80FF8000u);
    EXPECT_EQ(bits->GetPixel(2, 0), 0x00FF8000u);
    scaled->Colorize(0x80FF8000u, true);
    EXPECT_EQ(scaled->GetPixel(0, 0), 0x80FF8000u);
    EXPECT_EQ(scaled->GetPixel(1, 0), 0x40FF8000u);
}

TEST(DIBits, CopyRectAtTheSameSizeIsExact)
{
    const auto noise = MakeNoise(10, 10, 2);
    auto target = UI::DIBits::CreateSized(10, 10, kBlack);
    UI::DIBits::CopyRectFrom(*noise, {2, 6, 3, 8}, *target, {0, 4, 0, 5});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(target->GetPixel(x, y), noise->GetPixel(x + 2, y + 3)) << x << "," << y;
    EXPECT_EQ(target->GetPixel(5, 0), kBlack);
    EXPECT_EQ(target->GetPixel(0, 6), kBlack);

    // A source rectangle outside the source copies nothing.
    auto untouched = UI::DIBits::CreateSized(4, 4, kBlack);
    UI::DIBits::CopyRectFrom(*noise, {8, 11, 0, 3}, *untouched, {0, 3, 0, 3});
    EXPECT_TRUE(PixelsNot(*untouched, kBlack).empty());
}

TEST(DIBits, CopyRectStretchesToFit)
{
    auto source = UI::DIBits::CreateSized(2, 1);
    source->Row(0)[0] = 0xFF000000u;
    source->Row(0)[1] = 0xFFFFFFFFu;
    auto target = UI::DIBits::CreateSized(8, 2);
    UI::DIBits::CopyRectFromShared(source, source->GetPixelBounds(), target, target->GetPixelBounds(), true);
    EXPECT_EQ(target->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(target->GetPixel(7, 1), 0xFFFFFFFFu);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(target->GetPixel(x, 0) & 0xFF, target->GetPixel(x - 1, 0) & 0xFF) << "a smooth ramp";
    auto nearest = UI::DIBits::CreateSized(8, 1);
    UI::DIBits::CopyRectFromShared(source, source->GetPixelBounds(), nearest, nearest->GetPixelBounds(), false);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(nearest->GetPixel(x, 0), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
    UI::DIBits::CopyRectFromShared(nullptr, {0, 1, 0, 0}, nearest, {0, 1, 0, 0}, false); // no crash

    // Smooth sampling weighs colours by alpha: a transparent neighbour does not darken the edge.
    auto edge = UI::DIBits::CreateSized(2, 1);
    edge->Row(0)[0] = 0xFFFFFFFFu;
    edge->Row(0)[1] = 0x00000000u;
    auto wide = UI::DIBits::CreateSized(8, 1);
    UI::DIBits::CopyRectFromShared(edge, edge->GetPixelBounds(), wide, wide->GetPixelBounds(), true);
    for (int x = 0; x < 8; ++x)
        if (wide->GetPixel(x, 0) >> 24) {
            EXPECT_EQ(wide->GetPixel(x, 0) & 0x00FFFFFFu, 0x00FFFFFFu) << x;
        }
}

TEST(DIBits, BlitBlendsInsideTheClip)
{
    auto source = UI::DIBits::CreateSized(4, 4, 0xFFFFFFFFu);
    auto target = UI::DIBits::CreateSized(6, 6, kBlack);
    target->BlitAt(*source, source->GetPixelBounds(), {-2, 3}, 128, {0, 5, 0, 4});
    EXPECT_EQ(target->GetPixel(0, 3), UI::BlendPixel(kBlack, kWhite, 128));
    EXPECT_EQ(target->GetPixel(1, 4), UI::BlendPixel(kBlack, kWhite, 128));
    EXPECT_EQ(target->GetPixel(1, 5), kBlack) << "outside the clip";
    EXPECT_EQ(target->GetPixel(2, 3), kBlack) << "outside the source";
    EXPECT_EQ(PixelsNot(*target, kBlack).size(), 4u);

    // Without per-pixel alpha the source's alpha bytes are not looked at.
    auto opaque = UI::DIBits::CreateSized(1, 1, 0x00FFFFFFu);
    opaque->SetPerPixelAlpha(false);
    auto onto = UI::DIBits::CreateSized(1, 1, kBlack);
    onto->BlitAt(*opaque, {0, 0}, 255);
    EXPECT_EQ(onto->GetPixel(0, 0), kWhite);
}
