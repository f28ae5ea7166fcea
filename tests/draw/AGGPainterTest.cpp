#include "DrawTestSupport.h"

#include "ui/draw/AGGPainter.h"

#include <cstdlib>

using namespace DrawTest;

namespace {

bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// A 4 x 4 opaque square covers whole pixels, so every covered pixel gets the full alpha.
void FillSquare(UI::AGGPainter& painter, std::uint32_t colour)
{
    const float xs[] = {0, 4, 4, 0};
    const float ys[] = {0, 0, 4, 4};
    painter.FillPolygon(xs, ys, 4, colour);
}

} // namespace

// Option 26 over every kind of destination: Da' = 255 - (255 - Da)(255 - Sa) / 255, colours by weight,
// replaced where the destination is transparent or the source opaque. Option 3 is normal source-over.
TEST(AGGPainter, CompositingOptions)
{
    struct Case
    {
        int option;
        std::uint32_t destination, colour, expected;
    };
    const Case cases[] = {
        {26, 0x00123456u, 0x40FF0000u, 0x40FF0000u}, // transparent destination: replaced
        {26, 0x80123456u, 0xFF00FF00u, 0xFF00FF00u}, // opaque source: replaced
        {26, 0xFF000000u, 0x80FFFFFFu, 0xFF808080u}, // opaque destination
        {26, 0x80000000u, 0x80FFFFFFu, 0xC0AAAAAAu}, // Da' = 192, white weighs 255 against 127
        {26, 0x40FF0000u, 0x400000FFu, 0x706D0092u}, // Da' = 112
        {3, 0x00123456u, 0x40FF0000u, 0x404D2740u},  // source-over mixes with the hidden colour
        {3, 0x80000000u, 0x80FFFFFFu, 0xC0808080u},  {3, 0xFF000000u, 0x80FFFFFFu, 0xFF808080u},
    };
    for (const Case& c : cases) {
        auto context = MakeSurface(4, 4, c.destination);
        UI::AGGPainter painter("test", *context);
        painter.SetRendererOption(c.option);
        FillSquare(painter, c.colour);
        EXPECT_EQ(PixelAt(*context, 1, 1), c.expected) << "option " << c.option << std::hex << " over " << c.destination
                                                       << " of " << c.colour << " got " << PixelAt(*context, 1, 1);
    }
}

TEST(AGGPainter, UnknownOptionsAreIgnored)
{
    auto context = MakeSurface(2, 2);
    UI::AGGPainter painter("test", *context);
    EXPECT_EQ(painter.GetRendererOption(), UI::AGGPainter::kOptionSourceOver);
    painter.SetRendererOption(26);
    painter.SetRendererOption(11);
    EXPECT_EQ(painter.GetRendererOption(), UI::AGGPainter::kOptionStraightAlpha);
}

TEST(AGGPainter, CircleIsAntiAliasedAndSymmetric)
{
    auto context = MakeSurface(20, 20, kBlack);
    UI::AGGPainter painter("test", *context);
    painter.FillCircle(10, 10, 6, kWhite);
    EXPECT_EQ(PixelAt(*context, 10, 10), kWhite);
    EXPECT_EQ(PixelAt(*context, 2, 10), kBlack);
    bool partial = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t p = PixelAt(*context, x, y);
            // Mirror images up to the polygon that stands for the circle.
            ASSERT_TRUE(Near(p, PixelAt(*context, 19 - x, y))) << x << "," << y;
            ASSERT_TRUE(Near(p, PixelAt(*context, x, 19 - y))) << x << "," << y;
            partial = partial || (p != kWhite && p != kBlack);
        }
    EXPECT_TRUE(partial) << "the edge is anti-aliased";
}

TEST(AGGPainter, StrokesLeaveTheInsideAlone)
{
    auto context = MakeSurface(30, 30, kBlack);
    UI::AGGPainter painter("test", *context);
    painter.StrokeCircle(15, 15, 2, 10, kWhite);
    EXPECT_EQ(PixelAt(*context, 15, 15), kBlack);
    EXPECT_NE(PixelAt(*context, 15, 5), kBlack);

    const float xs[] = {2, 27, 27};
    const float ys[] = {2, 2, 27};
    auto open = MakeSurface(30, 30, kBlack);
    UI::AGGPainter outline("test", *open);
    outline.StrokeOutline(xs, ys, 3, 1.0f, kRed);
    EXPECT_EQ(PixelAt(*open, 14, 14), kBlack) << "an open outline has no closing side";
    EXPECT_NE(PixelAt(*open, 14, 2), kBlack);
    EXPECT_NE(PixelAt(*open, 26, 20), kBlack);

    auto filled = MakeSurface(30, 30, kBlack);
    UI::AGGPainter second("test", *filled);
    second.FillAndStrokePolygon(xs, ys, 3, 2.0f, kWhite, 0.5f);
    EXPECT_EQ(PixelAt(*filled, 24, 8), UI::BlendPixel(kBlack, kWhite, 128)) << "inside, filled at half alpha";
    second.FillRoundRect({0, 9, 20, 29}, 3, kBlue);
    EXPECT_EQ(PixelAt(*filled, 5, 25), kBlue);
    EXPECT_LT(PixelAt(*filled, 0, 20) & 0xFF, 0x40u) << "the corner is rounded";
}

TEST(AGGPainter, FollowsTranslationAndClip)
{
    auto context = MakeSurface(20, 20, kBlack);
    context->SetTranslation({10, 10});
    context->SetClipRect({10, 13, 10, 19});
    UI::AGGPainter painter("test", *context);
    const float xs[] = {0, 8, 8, 0};
    const float ys[] = {0, 0, 8, 8};
    painter.FillPolygon(xs, ys, 4, kWhite);
    for (UI::Point p : PixelsNot(*context->GetDIBSection(), kBlack))
        ASSERT_TRUE(UI::Contains({10, 13, 10, 17}, p)) << p.x << "," << p.y;
    EXPECT_EQ(PixelsNot(*context->GetDIBSection(), kBlack).size(), 4u * 8u);

    UI::MemoryDrawContext empty("empty");
    UI::AGGPainter nothing("test", empty);
    nothing.FillCircle(1, 1, 1, kWhite); // no pixels: nothing, no crash
}
