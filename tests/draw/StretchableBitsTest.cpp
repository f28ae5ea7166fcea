#include "DrawTestSupport.h"

#include "ui/draw/StretchableBits.h"

using namespace DrawTest;

namespace {

// Borders: left 3, right 2, top 2, bottom 4 on a 9 x 10 source of distinct pixels.
constexpr int kLeft = 3, kRight = 2, kTop = 2, kBottom = 4;

} // namespace

TEST(StretchableBits, CornersStayUnscaledAtEverySize)
{
    OverrideFolder folder;
    const auto source = MakeNoise(9, 10, 11);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 9; ++x)
            source->Row(y)[x] |= 0xFF000000u; // opaque, so the PNG keeps the colours exactly
    folder.WritePNG("png/panel.png", *source);
    UI::StretchableBits nine("png/panel.png", kLeft, kRight, kTop, kBottom);
    const UI::Size sizes[] = {{5, 6}, {9, 10}, {10, 11}, {40, 7}, {6, 33}, {101, 57}};
    for (UI::Size size : sizes) {
        nine.SetSize(size.width, size.height);
        ASSERT_NE(nine.GetImage(), nullptr);
        const auto out = nine.GetImage()->GetBits();
        ASSERT_EQ(out->GetWidth(), size.width);
        ASSERT_EQ(out->GetHeight(), size.height);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool left = x < kLeft, right = x >= 9 - kRight, top = y < kTop, bottom = y >= 10 - kBottom;
                if (!((left || right) && (top || bottom)))
                    continue;
                const int tx = right ? size.width - (9 - x) : x;
                const int ty = bottom ? size.height - (10 - y) : y;
                ASSERT_EQ(out->GetPixel(tx, ty), source->GetPixel(x, y))
                    << size.width << "x" << size.height << " corner pixel " << x << "," << y;
            }
        // An edge keeps its source across its thickness at the natural size.
        if (size == UI::Size{9, 10}) {
            EXPECT_EQ(out->GetPixel(5, 0), source->GetPixel(5, 0));
        }
    }
}

TEST(StretchableBits, RendersOnlyForANewSizeThatCoversTheBorders)
{
    OverrideFolder folder;
    folder.WritePNG("png/panel.png", *UI::DIBits::CreateSized(9, 10, kWhite));
    UI::StretchableBits nine("png/panel.png", kLeft, kRight, kTop, kBottom);
    nine.SetSize(4, 20); // narrower than left + right
    EXPECT_EQ(nine.GetImage(), nullptr);
    nine.SetSize(20, 5); // lower than top + bottom
    EXPECT_EQ(nine.GetImage(), nullptr);

    nine.SetSize(20, 20);
    const auto first = nine.GetImage();
    ASSERT_NE(first, nullptr);
    nine.SetSize(20, 20);
    EXPECT_EQ(nine.GetImage(), first) << "the same size is not rendered again";
    nine.SetSize(2, 2);
    EXPECT_EQ(nine.GetImage(), first) << "a size below the borders keeps the last rendering";

    UI::StretchableBits copy = nine;
    EXPECT_EQ(copy.GetImage(), first);
    EXPECT_EQ(copy.GetSourceBits(), nine.GetSourceBits());
    copy.SetSize(30, 30);
    EXPECT_EQ(copy.GetImage()->GetSize(), (UI::Size{30, 30}));
    EXPECT_EQ(nine.GetImage(), first);

    UI::StretchableBits missing("png/none.png", 1, 1, 1, 1);
    missing.SetSize(10, 10);
    EXPECT_EQ(missing.GetImage(), nullptr);
}
