#include "DrawTestSupport.h"

#include "ui/draw/ImageCache.h"
#include "ui/draw/Pixels.h"

#include <cmath>

using namespace DrawTest;

TEST(Pixels, BlendPixelEndsAndRounding)
{
    struct Case
    {
        std::uint32_t a, b;
        int factor;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x00102030u, 0xFFFFFFFFu, 0, 0xFF102030u},   // the first, made opaque
        {0x00102030u, 0x80405060u, 255, 0xFF405060u}, // the second, made opaque
        {0xFF000000u, 0xFFFFFFFFu, 128, 0xFF808080u}, // 255 * 128 / 255 = 128
        {0xFF000000u, 0xFFFFFFFFu, 1, 0xFF010101u},   {0xFF0000FFu, 0xFFFF0000u, 64, 0xFF4000BFu},
        {0xFF102030u, 0xFF102030u, 77, 0xFF102030u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::BlendPixel(c.a, c.b, c.factor), c.expected) << std::hex << c.a << " " << c.b << " " << c.factor;
}

// Straight-alpha compositing: Da' = 255 - (255 - Da)(255 - Sa) / 255; colours weighted by Sa and
// Da (255 - Sa); replacing where the destination is transparent or the source opaque.
TEST(Pixels, StraightAlphaCompositing)
{
    struct Case
    {
        std::uint32_t destination, colour;
        unsigned alpha;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x00123456u, 0xFFFF0000u, 10, 0x0AFF0000u},  // transparent destination: replaced, alpha = Sa
        {0x80123456u, 0x00FF0000u, 255, 0xFFFF0000u}, // opaque source: replaced
        {0x80123456u, 0xFFFF0000u, 0, 0x80123456u},   // nothing
        {0xFF000000u, 0xFFFFFFFFu, 128, 0xFF808080u}, // opaque destination: a plain blend
        {0x80000000u, 0xFFFFFFFFu, 128, 0xC0AAAAAAu}, // Da' = 255 - 127 * 127 / 255 = 192; white weighs 255 against 127
        {0x40FF0000u, 0xFF0000FFu, 64, 0x706D0092u},  // Da' = 112; blue weighs 255 against 64 * 191 / 64
    };
    for (const Case& c : cases) {
        const std::uint32_t got = UI::BlendStraight(c.destination, c.colour, c.alpha);
        EXPECT_EQ(got, c.expected) << std::hex << c.destination << " " << c.colour << " " << std::dec << c.alpha
                                   << " got " << std::hex << got;
        const unsigned da = c.destination >> 24;
        if (c.alpha > 0 && c.alpha < 255 && da > 0) {
            EXPECT_EQ(got >> 24, 255 - (255 - da) * (255 - c.alpha) / 255);
        }
    }
}

TEST(Pixels, SourceOverKeepsTheNormalAlphaUnion)
{
    EXPECT_EQ(UI::BlendOver(0x00000000u, 0xFFFFFFFFu, 128) >> 24, 128u);
    EXPECT_EQ(UI::BlendOver(0x80000000u, 0xFFFFFFFFu, 128) >> 24, 128u + 128u - 64u);
    EXPECT_EQ(UI::BlendOver(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
}

TEST(Pixels, GammaTable)
{
    const UI::GammaTable identity = UI::MakeGammaTable(1.0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(identity[static_cast<std::size_t>(i)], i);
    EXPECT_DOUBLE_EQ(UI::GammaOfCorrection(0), 1.0);
    EXPECT_DOUBLE_EQ(UI::GammaOfCorrection(100), 0.6);
    EXPECT_DOUBLE_EQ(UI::GammaOfCorrection(-100), 1.4);
    const UI::GammaTable dark = UI::MakeGammaTable(1.4);
    EXPECT_EQ(dark[0], 0);
    EXPECT_EQ(dark[255], 255);
    EXPECT_EQ(dark[128], std::lround(std::pow(128 / 255.0, 1.4) * 255));

    auto bits = UI::DIBits::CreateSized(1, 1, 0x7F80C0FFu);
    UI::ApplyGammaTable(*bits, dark);
    EXPECT_EQ(bits->GetPixel(0, 0),
              0x7F000000u | (std::uint32_t{dark[0x80]} << 16) | (std::uint32_t{dark[0xC0]} << 8) | dark[0xFF]);
}
