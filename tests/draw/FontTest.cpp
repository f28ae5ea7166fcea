#include "DrawTestSupport.h"

#include "ui/draw/Font.h"
#include "ui/draw/FreeTypeFontFaceCache.h"
#include "ui/draw/StringWidthCache.h"
#include "ui/draw/Utf8.h"

using namespace DrawTest;

namespace {

UI::FontSpec FontOf(float size, int style = UI::kFontStylePlain, const char* family = "Arial")
{
    return {String(), family, "Arial Unicode MS", size, style};
}

} // namespace

TEST(Font, NamedFamiliesResolveToTheShippedFace)
{
    const UI::Font font(FontOf(11));
    ASSERT_FALSE(font.GetFile().IsEmpty()) << "fonts-dejavu-core is installed";
    EXPECT_TRUE(font.GetFile().EndsWith("DejaVuSans.ttf")) << font.GetFile().CStr();
    EXPECT_TRUE(UI::Font(FontOf(11, UI::kFontStyleBold)).GetFile().EndsWith("DejaVuSans-Bold.ttf"));
    EXPECT_TRUE(UI::Font(FontOf(11, UI::kFontStylePlain, "Courier New")).GetFile().EndsWith("DejaVuSansMono.ttf"));
    EXPECT_TRUE(UI::Font(FontOf(11, UI::kFontStylePlain, "No Such Family 123")).GetFile().EndsWith("DejaVuSans.ttf"));

    UI::FontSpec byFile = FontOf(11);
    byFile.filePath = font.GetFile();
    EXPECT_EQ(UI::Font(byFile).GetFile(), font.GetFile());
}

TEST(Font, MetricsGrowWithTheSize)
{
    const UI::Font small(FontOf(10)), large(FontOf(20));
    EXPECT_GT(small.GetAscent(), 0);
    EXPECT_GT(small.GetDescent(), 0);
    EXPECT_EQ(small.GetHeight(), small.GetAscent() + small.GetDescent());
    EXPECT_GT(large.GetHeight(), small.GetHeight());
    EXPECT_GE(large.GetHeight(), 20);
    EXPECT_LE(large.GetHeight(), 26);
}

TEST(Font, WidthsAreStableAdditiveAndScaled)
{
    const UI::Font font(FontOf(12));
    const int width = font.GetStringWidth("Strength");
    EXPECT_GT(width, 30);
    EXPECT_EQ(font.GetStringWidth("Strength"), width);
    EXPECT_EQ(font.GetStringWidthAtUnitSize("Strength"), width);
    EXPECT_EQ(font.GetStringWidth(""), 0);
    EXPECT_GT(font.GetStringWidth("WWWW"), font.GetStringWidth("iiii"));
    EXPECT_NEAR(font.GetStringWidth("Strength", 2.0f), 2 * width, 2 * width / 12) << "hinting rounds each advance";
    EXPECT_NEAR(font.GetStringWidth("abcabc"), 2 * font.GetStringWidth("abc"), 1);
}

TEST(Font, WidthsGoThroughTheCacheWhenThereIsOne)
{
    auto cache = std::make_shared<UI::StringWidthCache>();
    const UI::Font font(FontOf(12), cache);
    const UI::Font direct(FontOf(12));
    const int width = font.GetStringWidth("Cached");
    EXPECT_EQ(width, direct.GetStringWidth("Cached"));
    EXPECT_EQ(cache->GetCount(), 1u);
    font.GetStringWidth("Cached");
    EXPECT_EQ(cache->GetCount(), 1u);
    font.GetStringWidth("Cached", 2.0f);
    EXPECT_EQ(cache->GetCount(), 2u) << "another scale is another entry";

    // The answer comes from the cache: a planted width is what the font reports.
    cache->Store(font.GetWidthCacheKey(), "Planted", 999);
    EXPECT_EQ(font.GetStringWidth("Planted"), 999);
    EXPECT_NE(direct.GetStringWidth("Planted"), 999);

    // Fitting keeps the text and the ellipsis, not every shortened candidate it tried.
    const std::size_t before = cache->GetCount();
    const String fitted = font.FitTextToWidth("A rather long label for a small button", 60, 0);
    EXPECT_EQ(fitted, direct.FitTextToWidth("A rather long label for a small button", 60, 0));
    EXPECT_EQ(cache->GetCount(), before + 2);
}

TEST(Font, FitTextToWidth)
{
    const UI::Font font(FontOf(12));
    const String text = "Crackle level meter";
    const int full = font.GetStringWidth(text);
    const int dots = font.GetStringWidth("...");
    EXPECT_EQ(font.FitTextToWidth(text, full, 0), text);
    EXPECT_EQ(font.FitTextToWidth(text, full + 50, 1), text);
    EXPECT_EQ(font.FitTextToWidth(text, dots - 1, 0), "");
    EXPECT_EQ(font.FitTextToWidth(text, dots - 1, 1), "");
    EXPECT_EQ(font.FitTextToWidth(text, dots, 0), "...");

    const String head = font.FitTextToWidth(text, full / 2, 0);
    EXPECT_TRUE(head.EndsWith("...")) << head.CStr();
    EXPECT_TRUE(text.StartsWith(head.Left(head.Length() - 3)));
    EXPECT_LE(font.GetStringWidth(head), full / 2);
    const String longer =
        head.Left(head.Length() - 3) + String::FromStd(text.View().substr(head.Length() - 3, 1)) + "...";
    EXPECT_GT(font.GetStringWidth(longer), full / 2) << "the longest head that fits";

    const String both = font.FitTextToWidth(text, full / 2, 1);
    const auto at = both.Find("...");
    ASSERT_TRUE(at.IsPresent()) << both.CStr();
    EXPECT_TRUE(text.StartsWith(both.Left(*at)));
    EXPECT_TRUE(text.EndsWith(both.Mid(*at + 3)));
    EXPECT_FALSE(both.Mid(*at + 3).IsEmpty());
    EXPECT_LE(font.GetStringWidth(both), full / 2);

    EXPECT_EQ(font.FitTextToWidth(text, font.GetStringWidth("C~"), 0, String("~")), "C~");
}

TEST(Font, FitTextNeverSplitsACharacter)
{
    const UI::Font font(FontOf(12));
    const String text = "Ünïcödé ½ dB — ∑≈ ☃ 𝄞 done";
    const int full = font.GetStringWidth(text);
    for (int mode : {0, 1})
        for (int width = 0; width <= full; ++width) {
            const String fitted = font.FitTextToWidth(text, width, mode);
            ASSERT_LE(font.GetStringWidth(fitted), width) << width;
            // Every byte sequence is whole: re-encoding the decoded characters gives the same bytes.
            for (std::size_t start : UI::Utf8CharacterStarts(fitted.View())) {
                if (start == fitted.Length())
                    break;
                std::size_t length = 0;
                const std::uint32_t code = UI::DecodeUtf8At(fitted.View(), start, length);
                ASSERT_TRUE(code < 0x80 || length > 1) << "a broken sequence at " << start << " for width " << width;
            }
        }
}

TEST(Font, RenderedTextHasTheCoverageOfItsWidth)
{
    const UI::Font font(FontOf(14));
    auto context = MakeSurface(120, 30, kBlack);
    context->DrawTextAt(font, {5, 3}, "Hamburg", kWhite, 255);
    int left = 1000, right = -1;
    bool grey = false;
    for (UI::Point p : PixelsNot(*context->GetDIBSection(), kBlack)) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        const std::uint32_t pixel = PixelAt(*context, p.x, p.y);
        grey = grey || (pixel != kWhite);
        ASSERT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF) << "white text stays grey";
    }
    EXPECT_TRUE(grey) << "anti-aliased";
    EXPECT_LE(left, 7);
    EXPECT_NEAR(right - 5 + 1, font.GetStringWidth("Hamburg"), 3);

    // Accented capitals and descenders stay inside the line box of ascent + descent (rings such as
    // Å and acutes such as É may rise above the face's ascender by design).
    for (float size : {9.0f, 11.0f, 14.0f, 20.0f}) {
        const UI::Font sized(FontOf(size));
        auto box = MakeSurface(120, 40, kBlack);
        box->DrawTextAt(sized, {2, 5}, "ÜÖÄgjpy", kWhite, 255);
        for (UI::Point p : PixelsNot(*box->GetDIBSection(), kBlack)) {
            ASSERT_GE(p.y, 5) << size;
            ASSERT_LT(p.y, 5 + sized.GetHeight()) << size;
        }
    }

    // The underlined style draws a line across the width below the baseline.
    const UI::Font underlined(FontOf(14, UI::kFontStyleUnderline));
    auto lined = MakeSurface(120, 30, kBlack);
    lined->DrawTextAt(underlined, {5, 3}, "a a", kWhite, 255);
    EXPECT_EQ(PixelAt(*lined, 5 + underlined.GetStringWidth("a a") / 2, 3 + underlined.GetAscent() + 1), kWhite);
}

TEST(Utf8, MalformedBytesCountAsOneCharacterEach)
{
    struct Case
    {
        const char* text;
        std::vector<std::uint32_t> codes;
    };
    const Case cases[] = {
        {"a\xC3\xA9z", {'a', 0xE9, 'z'}},     {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9D\x84\x9E", {0x1D11E}},      {"\xC3", {0xC3}}, // truncated
        {"\xE2\x82z", {0xE2, 0x82, 'z'}},                       // broken continuation
        {"\xC0\xAF", {0xC0, 0xAF}},                             // overlong
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},                   // surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::DecodeUtf8(c.text), c.codes) << c.text;
}
