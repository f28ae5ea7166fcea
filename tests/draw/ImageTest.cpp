#include "DrawTestSupport.h"

#include "ui/draw/Image.h"
#include "ui/draw/ImageCache.h"

using namespace DrawTest;

TEST(ImageCache, SameKeyGivesTheSameBitsAndGammaMakesAnotherEntry)
{
    OverrideFolder folder;
    const auto source = UI::DIBits::CreateSized(3, 2, 0x80406080u);
    folder.WritePNG("png/knob.png", *source);
    UI::ImageCache& cache = UI::ImageCache::Instance();
    const auto first = cache.Load("png/knob.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Load("png/knob.png"), first);
    EXPECT_EQ(cache.LoadAtScale("png/knob.png"), first);
    EXPECT_EQ(first->GetPixel(2, 1), 0x80406080u);

    const auto corrected = cache.Load("png/knob.png", 100);
    ASSERT_NE(corrected, nullptr);
    EXPECT_NE(corrected, first);
    EXPECT_EQ(cache.Load("png/knob.png", 100), corrected);
    const UI::GammaTable table = UI::MakeGammaTable(UI::GammaOfCorrection(100));
    EXPECT_EQ(corrected->GetPixel(0, 0),
              0x80000000u | (std::uint32_t{table[0x40]} << 16) | (std::uint32_t{table[0x60]} << 8) | table[0x80]);
    EXPECT_EQ(first->GetPixel(0, 0), 0x80406080u) << "the uncorrected entry is left alone";
}

TEST(ImageCache, MissingOrBrokenFilesGiveNull)
{
    OverrideFolder folder;
    folder.WriteBytes("png/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(UI::ImageCache::Instance().Load("png/none.png", 0, true), nullptr);
    EXPECT_EQ(UI::ImageCache::Instance().Load("png/broken.png"), nullptr);
    EXPECT_EQ(UI::ImageCache::Instance().Load(""), nullptr);
}

TEST(Image, CreateIsNullForAMissingNameAndLoadsLazily)
{
    OverrideFolder folder;
    EXPECT_EQ(UI::Image::Create("png/missing.png"), nullptr);
    folder.WriteBytes("png/broken.png", {1, 2, 3});
    const auto broken = UI::Image::Create("png/broken.png");
    ASSERT_NE(broken, nullptr) << "the entry exists";
    EXPECT_EQ(broken->GetBits(), nullptr);
    EXPECT_EQ(broken->GetSize(), (UI::Size{0, 0}));
    auto context = MakeSurface(4, 4, kBlack);
    context->DrawImageAtIfAny(broken, {0, 0}, 255);
    context->DrawImageAtIfAny(nullptr, {0, 0}, 255);
    EXPECT_TRUE(PixelsNot(*context->GetDIBSection(), kBlack).empty());

    auto bits = UI::DIBits::CreateSized(6, 4, kWhite);
    folder.WritePNG("png/icon.png", *bits);
    const auto image = UI::Image::Create("png/icon.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize(), (UI::Size{6, 4}));
    EXPECT_EQ(image->GetBounds(), (UI::Rect{0, 5, 0, 3}));
    EXPECT_EQ(image->GetBits(), UI::ImageCache::Instance().Load("png/icon.png"));
}

TEST(Image, ImageOfBitsTakesTheirScale)
{
    auto bits = UI::DIBits::CreateSized(8, 6, kWhite);
    bits->SetScale(2.0f);
    const UI::Image image(bits);
    EXPECT_EQ(image.GetSize(), (UI::Size{4, 3}));
    EXPECT_EQ(image.GetBounds(), (UI::Rect{0, 3, 0, 2}));
}

TEST(Image, TintRecoloursWithoutTouchingTheSharedBits)
{
    OverrideFolder folder;
    auto bits = UI::DIBits::CreateSized(2, 1);
    bits->Row(0)[0] = 0xFF000000u;
    bits->Row(0)[1] = 0x40FFFFFFu;
    folder.WritePNG("png/tint.png", *bits);
    const auto tinted = UI::Image::Create("png/tint.png");
    const auto plain = UI::Image::Create("png/tint.png");
    tinted->SetTint(0x80FF0000u, true);
    EXPECT_EQ(tinted->GetBits()->GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(tinted->GetBits()->GetPixel(1, 0), 0x20FF0000u);
    EXPECT_EQ(plain->GetBits()->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(UI::ImageCache::Instance().Load("png/tint.png")->GetPixel(1, 0), 0x40FFFFFFu);
}
