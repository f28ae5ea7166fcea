#include "DrawTestSupport.h"

#include "ui/draw/ClipScope.h"
#include "ui/draw/Font.h"
#include "ui/draw/FontSpec.h"
#include "ui/draw/Image.h"
#include "ui/draw/Pixels.h"

#include <cstdlib>
#include <functional>

using namespace DrawTest;
using UI::Point;
using UI::Rect;

TEST(MemoryDrawContext, SizeScaleAndSnapshot)
{
    UI::MemoryDrawContext context("surface");
    EXPECT_EQ(context.GetDIBSection(), nullptr);
    EXPECT_EQ(context.Snapshot(), nullptr);
    context.SetSize({20, 10}, 2.0f);
    ASSERT_NE(context.GetDIBSection(), nullptr);
    EXPECT_EQ(context.GetDIBSection()->GetWidth(), 40);
    EXPECT_EQ(context.GetDIBSection()->GetHeight(), 20);
    EXPECT_EQ(context.GetScale(), 2.0f);
    EXPECT_EQ(context.GetClipRect(), (Rect{0, 39, 0, 19}));

    context.FillRect({0, 0, 0, 0}, UI::DrawContext::kDrawModeFill, kRed, 255);
    const UI::DIBits* before = context.GetDIBSection();
    context.SetSize({20, 10}, 2.0f); // same pixel size and scale: the surface stays
    EXPECT_EQ(context.GetDIBSection(), before);
    EXPECT_EQ(PixelAt(context, 0, 0), kRed);

    std::shared_ptr<UI::DIBits> snapshot = context.Snapshot();
    EXPECT_EQ(snapshot->GetScale(), 2.0f);
    EXPECT_EQ(snapshot->GetPixel(0, 0), kRed);
    context.FillRect({0, 0, 0, 0}, UI::DrawContext::kDrawModeFill, kBlue, 255);
    EXPECT_EQ(snapshot->GetPixel(0, 0), kRed) << "a snapshot is a copy";
}

TEST(MemoryDrawContext, ClipIsIntersectedWithTheSurface)
{
    auto context = MakeSurface(10, 8);
    context->SetClipRect({-5, 3, 6, 20});
    EXPECT_EQ(context->GetClipRect(), (Rect{0, 3, 6, 7}));
    {
        UI::ClipScope scope(*context, {2, 9, 0, 9});
        EXPECT_EQ(context->GetClipRect(), (Rect{2, 3, 6, 7}));
    }
    EXPECT_EQ(context->GetClipRect(), (Rect{0, 3, 6, 7}));
}

TEST(MemoryDrawContext, FillModeReplacesAtFullAlphaAndBlendsBelow)
{
    auto context = MakeSurface(4, 4, kBlack);
    context->FillRect({0, 3, 0, 3}, UI::DrawContext::kDrawModeFill, 0x00FF0000u, 255); // colour's alpha byte ignored
    EXPECT_EQ(PixelAt(*context, 2, 2), kRed);
    context->FillRect({1, 1, 1, 1}, UI::DrawContext::kDrawModeFill, kBlue, 128);
    EXPECT_EQ(PixelAt(*context, 1, 1), UI::BlendPixel(kRed, kBlue, 128));
    EXPECT_EQ(PixelAt(*context, 1, 1), 0xFF7F0080u);
    context->FillRect({0, 3, 0, 3}, 7, kBlue, 255); // unknown mode: nothing
    EXPECT_EQ(PixelAt(*context, 0, 0), kRed);
}

TEST(MemoryDrawContext, OutlineDrawsEachEdgeOnceAndSkipsClippedEdges)
{
    auto context = MakeSurface(8, 8, kBlack);
    context->FillRect({1, 5, 1, 4}, UI::DrawContext::kDrawModeOutline, kWhite, 128);
    const std::uint32_t half = UI::BlendPixel(kBlack, kWhite, 128);
    for (Point p : {Point{1, 1}, Point{5, 1}, Point{1, 4}, Point{5, 4}, Point{3, 1}, Point{1, 3}, Point{5, 2}})
        EXPECT_EQ(PixelAt(*context, p.x, p.y), half) << p.x << "," << p.y; // corners blended once
    EXPECT_EQ(PixelAt(*context, 3, 3), kBlack);
    EXPECT_EQ(PixelsNot(*context->GetDIBSection(), kBlack).size(), 14u);

    // The left and top edges lie outside the clip: only the right and bottom edges are drawn.
    auto clipped = MakeSurface(8, 8, kBlack);
    clipped->SetClipRect({2, 7, 2, 7});
    clipped->FillRect({1, 5, 1, 4}, UI::DrawContext::kDrawModeOutline, kWhite, 255);
    const auto drawn = PixelsNot(*clipped->GetDIBSection(), kBlack);
    for (Point p : drawn)
        EXPECT_TRUE(p.x == 5 || p.y == 4) << p.x << "," << p.y;
    EXPECT_EQ(drawn.size(), 3u + 4u - 1u);
}

TEST(MemoryDrawContext, LinesIncludeBothEnds)
{
    struct Case
    {
        Point from, to;
        std::size_t pixels;
    };
    const Case cases[] = {
        {{1, 1}, {1, 1}, 1}, {{0, 2}, {7, 2}, 8}, {{7, 2}, {0, 2}, 8}, {{3, 0}, {3, 6}, 7},
        {{0, 0}, {6, 6}, 7}, {{6, 0}, {0, 3}, 7}, {{0, 7}, {7, 0}, 8},
    };
    for (const Case& c : cases) {
        auto context = MakeSurface(8, 8, kBlack);
        context->DrawLine(c.from, c.to, kWhite, false, 255);
        EXPECT_EQ(PixelAt(*context, c.from.x, c.from.y), kWhite);
        EXPECT_EQ(PixelAt(*context, c.to.x, c.to.y), kWhite);
        EXPECT_EQ(PixelsNot(*context->GetDIBSection(), kBlack).size(), c.pixels)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
    auto smooth = MakeSurface(10, 10, kBlack);
    smooth->DrawLine({1, 5}, {8, 5}, kWhite, true, 255);
    EXPECT_EQ(PixelAt(*smooth, 1, 5), kWhite);
    EXPECT_EQ(PixelAt(*smooth, 8, 5), kWhite);
    EXPECT_EQ(PixelAt(*smooth, 0, 5), kBlack);
    EXPECT_EQ(PixelAt(*smooth, 9, 5), kBlack);
}

TEST(MemoryDrawContext, DottedLineDrawsEverySecondPixel)
{
    auto context = MakeSurface(10, 10, kBlack);
    context->DrawDottedLine(false, 9, 1, 7, kWhite, 255);
    context->DrawDottedLine(true, 8, 6, 0, kWhite, 255); // from > to: the same pixels as 0..6
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(PixelAt(*context, i, 9), i >= 1 && i <= 7 && i % 2 == 1 ? kWhite : kBlack) << i;
        EXPECT_EQ(PixelAt(*context, 8, i), i <= 6 && i % 2 == 0 ? kWhite : kBlack) << i;
    }
}

// Every operation, drawn with a translation and a clip: nothing outside the clip changes, something
// inside does (the shapes are placed across the clip's edge).
TEST(MemoryDrawContext, ClipAndTranslationHoldForEveryOperation)
{
    const UI::Font font(UI::FontSpec{String(), "DejaVu Sans", String(), 12.0f, UI::kFontStylePlain});
    auto image = std::make_shared<UI::Image>(UI::DIBits::CreateSized(12, 12, kRed));
    const std::shared_ptr<const UI::DIBits> bits = image->GetBits();
    using Operation = std::function<void(UI::DrawContext&)>;
    const std::pair<const char*, Operation> operations[] = {
        {"fill",
         [](UI::DrawContext& c) {
             c.FillRect({0, 11, 0, 11}, 1, kRed, 255);
         }},
        {"outline",
         [](UI::DrawContext& c) {
             c.FillRect({0, 7, 0, 7}, 0, kRed, 255);
         }},
        {"round rect",
         [](UI::DrawContext& c) {
             c.DrawRoundRect({0, 11, 0, 11}, 3, 1, kRed, 255);
         }},
        {"round outline",
         [](UI::DrawContext& c) {
             c.DrawRoundRect({0, 7, 0, 7}, 3, 0, kRed, 255);
         }},
        {"round frame",
         [](UI::DrawContext& c) {
             c.DrawRoundFrame({0, 11, 0, 11}, 4, 2, kRed, 255);
         }},
        {"line",
         [](UI::DrawContext& c) {
             c.DrawLine({0, 0}, {11, 11}, kRed, false, 255);
         }},
        {"smooth line",
         [](UI::DrawContext& c) {
             c.DrawLine({0, 0}, {11, 11}, kRed, true, 255);
         }},
        {"dotted", [](UI::DrawContext& c) { c.DrawDottedLine(false, 6, 0, 11, kRed, 255); }},
        {"pixel",
         [](UI::DrawContext& c) {
             c.DrawPixel({6, 6}, kRed, 255);
         }},
        {"text",
         [&](UI::DrawContext& c) {
             c.DrawTextAt(font, {0, 0}, "WWW", kRed, 255);
         }},
        {"text in rect",
         [&](UI::DrawContext& c) {
             c.DrawTextInRect(font, {0, 11, 0, 11}, {0, 0}, "WW", kRed, 255, true, true);
         }},
        {"bits",
         [&](UI::DrawContext& c) {
             c.DrawBits(bits, bits->GetPixelBounds(), {0, 0}, 255);
         }},
        {"image",
         [&](UI::DrawContext& c) {
             c.DrawImageAtIfAny(image, {0, 0}, 255);
         }},
        {"image part",
         [&](UI::DrawContext& c) {
             c.DrawImageIfAny(image, {2, 9, 2, 9}, {2, 2}, 255);
         }},
        {"stretch",
         [&](UI::DrawContext& c) {
             c.DrawStretchableIfAny(bits.get(), {0, 3, 0, 3}, {0, 11, 0, 11}, 255);
         }},
    };
    const Rect clip{10, 15, 10, 15}; // the outlines (6..13) cross it with their right and bottom edges
    for (const auto& [name, draw] : operations) {
        auto context = MakeSurface(24, 24, kBlack);
        context->SetTranslation({6, 6}); // the shapes cover 6..17 on the surface
        context->SetClipRect(clip);
        draw(*context);
        const auto changed = PixelsNot(*context->GetDIBSection(), kBlack);
        EXPECT_FALSE(changed.empty()) << name;
        for (Point p : changed)
            ASSERT_TRUE(UI::Contains(clip, p)) << name << " drew " << p.x << "," << p.y;
    }
}

TEST(MemoryDrawContext, TextAtAlphaZeroDrawsNothing)
{
    const UI::Font font(UI::FontSpec{String(), "DejaVu Sans", String(), 14.0f, UI::kFontStylePlain});
    auto context = MakeSurface(60, 20, kBlack);
    context->DrawTextAt(font, {2, 2}, "Hello", kWhite, 0);
    EXPECT_TRUE(PixelsNot(*context->GetDIBSection(), kBlack).empty());
    context->DrawTextAt(font, {2, 2}, "Hello", kWhite, 255);
    const auto drawn = PixelsNot(*context->GetDIBSection(), kBlack);
    ASSERT_FALSE(drawn.empty());
    for (Point p : drawn) {
        EXPECT_GE(p.x, 2);
        EXPECT_LT(p.x, 2 + font.GetStringWidth("Hello") + 1);
        EXPECT_GE(p.y, 2);
        EXPECT_LT(p.y, 2 + font.GetHeight());
    }
}

TEST(MemoryDrawContext, HotDrawFillsTheTextRectangleInRed)
{
    const UI::Font font(UI::FontSpec{String(), "DejaVu Sans", String(), 12.0f, UI::kFontStylePlain});
    auto context = MakeSurface(80, 20, kBlack);
    UI::SetHotDrawActive(true);
    UI::SetHotDrawTextOnly(true);
    context->DrawTextAt(font, {1, 1}, "Hot", kWhite, 255);
    UI::SetHotDrawActive(false);
    UI::SetHotDrawTextOnly(false);
    const std::uint32_t pixel = PixelAt(*context, 1 + font.GetStringWidth("Hot") / 2, 1 + font.GetHeight() / 2);
    EXPECT_EQ(pixel & 0xFF00FFFFu, 0xFF000000u);
    EXPECT_GE((pixel >> 16) & 0xFF, 50u);
    EXPECT_EQ(PixelAt(*context, 79, 19), kBlack);
}

TEST(MemoryDrawContext, BitsBlendByTheirAlphaAndScaleToTheSurface)
{
    auto source = UI::DIBits::CreateSized(2, 1);
    source->Row(0)[0] = 0x80FFFFFFu; // half-transparent white
    source->Row(0)[1] = 0x00FFFFFFu; // transparent
    auto context = MakeSurface(4, 2, kBlack);
    context->DrawBits(*source, source->GetPixelBounds(), {1, 0}, 255);
    EXPECT_EQ(PixelAt(*context, 1, 0), UI::BlendPixel(kBlack, kWhite, 0x80));
    EXPECT_EQ(PixelAt(*context, 2, 0), kBlack);

    // Bits at scale 2 on a surface at scale 1 are drawn at half their pixel size.
    auto big = UI::DIBits::CreateSized(4, 4, kWhite);
    big->SetScale(2.0f);
    auto small = MakeSurface(4, 4, kBlack);
    small->DrawBits(*big, big->GetPixelBounds(), {0, 0}, 255);
    EXPECT_EQ(PixelsNot(*small->GetDIBSection(), kBlack).size(), 4u);
    EXPECT_EQ(PixelAt(*small, 1, 1), kWhite);

    auto inverted = MakeSurface(4, 4, kBlack);
    inverted->DrawStretchableIfAny(big.get(), big->GetPixelBounds(), {3, 0, 0, 3}, 255);
    inverted->DrawStretchableIfAny(nullptr, big->GetPixelBounds(), {0, 3, 0, 3}, 255);
    EXPECT_TRUE(PixelsNot(*inverted->GetDIBSection(), kBlack).empty());
}

TEST(MemoryDrawContext, ShapesFarLargerThanTheSurfaceVisitOnlyTheClip)
{
    auto context = MakeSurface(8, 8, kBlack);
    context->SetClipRect({2, 5, 2, 5});
    constexpr int kFar = 1 << 29; // two billion rows would never finish
    context->FillRect({-kFar, kFar, -kFar, kFar}, UI::DrawContext::kDrawModeFill, kWhite, 255);
    context->FillRect({-kFar, kFar, -kFar, kFar}, UI::DrawContext::kDrawModeOutline, kRed, 255);
    EXPECT_EQ(PixelsNot(*context->GetDIBSection(), kBlack).size(), 16u);
    EXPECT_TRUE(PixelsNot(*context->GetDIBSection(), kRed).size() == 64u) << "the outline lies outside";

    // Dots keep their parity where the clip cuts into the line.
    auto dots = MakeSurface(12, 2, kBlack);
    dots->SetTranslation({1, 0});
    dots->SetClipRect({4, 11, 0, 1});
    dots->DrawDottedLine(false, 0, -kFar + 1, kFar, kWhite, 255); // odd start: dots at odd positions
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(PixelAt(*dots, x, 0), x >= 4 && (x - 1) % 2 != 0 ? kWhite : kBlack) << x;
}

// A caption rendered once into a transparent memory surface and then drawn looks like the text drawn
// straight onto the window: no dark fringes from the transparent pixels it was rendered over.
TEST(MemoryDrawContext, PreRenderedCaptionMatchesDirectText)
{
    const UI::Font font(UI::FontSpec{String(), "DejaVu Sans", String(), 13.0f, UI::kFontStylePlain});
    UI::MemoryDrawContext caption("caption");
    caption.SetSize({70, 20}, 1.0f); // transparent black
    caption.DrawTextAt(font, {1, 1}, "Caption", 0xFFFFD080u, 255);
    const std::shared_ptr<UI::DIBits> bits = caption.Snapshot();

    const std::uint32_t background = 0xFF203040u;
    auto viaCaption = MakeSurface(70, 20, background);
    viaCaption->DrawBits(*bits, bits->GetPixelBounds(), {0, 0}, 255);
    auto direct = MakeSurface(70, 20, background);
    direct->DrawTextAt(font, {1, 1}, "Caption", 0xFFFFD080u, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((PixelAt(*viaCaption, x, y) >> shift) & 0xFF);
                const int b = static_cast<int>((PixelAt(*direct, x, y) >> shift) & 0xFF);
                ASSERT_LE(std::abs(a - b), 2) << x << "," << y;
            }
}

TEST(MemoryDrawContext, RoundFrameHasEdgesOfTheWidthAndSmoothCorners)
{
    auto context = MakeSurface(20, 20, kBlack);
    context->DrawRoundFrame({0, 19, 0, 19}, 5, 2, kWhite, 255);
    for (int i : {0, 1, 18, 19}) {
        EXPECT_EQ(PixelAt(*context, i, 10), kWhite) << i;
        EXPECT_EQ(PixelAt(*context, 10, i), kWhite) << i;
    }
    for (int i : {2, 10, 17}) {
        EXPECT_EQ(PixelAt(*context, i, 10), kBlack) << i;
        EXPECT_EQ(PixelAt(*context, 10, i), kBlack) << i;
    }
    EXPECT_EQ(PixelAt(*context, 0, 0), kBlack) << "outside the rounded corner";
    bool partial = false;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            partial = partial || (PixelAt(*context, x, y) != kBlack && PixelAt(*context, x, y) != kWhite);
    EXPECT_TRUE(partial) << "the corner is anti-aliased";

    // At scale 2 the rectangle, radius and width are scaled first.
    UI::MemoryDrawContext scaled("scaled");
    scaled.SetSize({10, 10}, 2.0f);
    scaled.DrawRoundFrame({0, 9, 0, 9}, 2, 1, kWhite, 255);
    EXPECT_EQ(scaled.GetDIBSection()->GetPixel(1, 10), kWhite);
    EXPECT_EQ(scaled.GetDIBSection()->GetPixel(2, 10), 0u);
    EXPECT_EQ(scaled.GetDIBSection()->GetPixel(19, 10), kWhite);
}
