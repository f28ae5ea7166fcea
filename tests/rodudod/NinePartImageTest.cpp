#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/NinePartImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using UI::Rodudod::NinePartImage;

constexpr std::uint32_t kCorner = 0xFFFF0000u;
constexpr std::uint32_t kTop = 0xFF00FF00u;
constexpr std::uint32_t kSide = 0xFF0000FFu;
constexpr std::uint32_t kBottom = 0xFFFFFF00u;
constexpr std::uint32_t kCentre = 0xFF00FFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Nine solid images under "png/Nine": 4 x 4 corners, 3-row top and bottom fills, 2-column side fills.
struct NinePartFixture : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;

    void WriteImage(const std::string& name, int width, int height, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(width, height, colour));
    }
    void WriteNine(const std::string& base)
    {
        for (const char* corner : {"_TopLeft", "_TopRight", "_BottomLeft", "_BottomRight"})
            WriteImage(base + corner + ".png", 4, 4, kCorner);
        WriteImage(base + "_TopFill.png", 1, 3, kTop);
        WriteImage(base + "_BottomFill.png", 1, 3, kBottom);
        WriteImage(base + "_LeftFill.png", 2, 1, kSide);
        WriteImage(base + "_RightFill.png", 2, 1, kSide);
        WriteImage(base + "_CenterFill.png", 1, 1, kCentre);
    }
    NinePartImage* MakeImage(int x, int y, int w, int h)
    {
        WriteNine("png/Nine");
        auto* image = new NinePartImage(&frame, nullptr, "Nine", "png/Nine", 1);
        image->SetRect(x, y, w, h);
        return image;
    }
};

TEST_F(NinePartFixture, CornersKeepTheirSizeWhileEdgesAndCentreStretch)
{
    NinePartImage* image = MakeImage(10, 10, 30, 20);
    EXPECT_EQ(image->GetLayoutRole(), UI::LayoutRole::Unplaced);
    Render();
    struct Case
    {
        int x, y;
        std::uint32_t colour;
        const char* what;
    };
    const Case cases[] = {
        {10, 10, kCorner, "top left"},
        {13, 13, kCorner, "top left's last pixel"},
        {36, 10, kCorner, "top right"},
        {39, 29, kCorner, "bottom right"},
        {14, 10, kTop, "top fill start"},
        {35, 12, kTop, "top fill end, row 2"},
        {20, 13, kBlack, "between the 3-row fill and the centre at row 4"},
        {10, 14, kSide, "left fill"},
        {11, 25, kSide, "left fill's end"},
        {38, 20, kSide, "right fill"},
        {20, 27, kBottom, "bottom fill"},
        {20, 20, kCentre, "centre"},
        {9, 10, kBlack, "outside"},
        {40, 20, kBlack, "outside right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.colour) << c.what;
}

TEST_F(NinePartFixture, GetPartImageAnswersByColumnAndRow)
{
    NinePartImage* image = MakeImage(0, 0, 20, 20);
    ASSERT_TRUE(image->GetPartImage(1, 1));
    EXPECT_EQ(image->GetPartImage(1, 1)->GetPixel(0, 0) | 0xFF000000u, kCentre);
    EXPECT_EQ(image->GetPartImage(2, 1)->GetWidth(), 2) << "the right fill";
    EXPECT_FALSE(image->GetPartImage(3, 0));
    EXPECT_FALSE(image->GetPartImage(0, -1));
    EXPECT_EQ(image->GetImageName(NinePartImage::kBottomRight), String("png/Nine_BottomRight.png"));
}

TEST_F(NinePartFixture, TheAnchorLeavesAGapInTheTopEdgeOrRedrawsItWithoutTheTopRows)
{
    WriteNine("png/Gap");
    // The fill's last row differs, so that a redraw from source row 2 shows.
    auto fill = UI::DIBits::CreateSized(1, 3, kTop);
    fill->Row(2)[0] = kBottom;
    folder.WritePNG("png/Gap_TopFill.png", *fill);
    auto* image = new NinePartImage(&frame, nullptr, "Gap", "png/Gap", 1);
    image->SetRect(10, 10, 40, 20);
    image->SetArrowAnchor({20, 29}, {});
    Render();
    EXPECT_EQ(At(19, 10), kTop) << "left part ends before the gap";
    EXPECT_EQ(At(20, 10), kBlack) << "gap from, relative to the window";
    EXPECT_EQ(At(29, 12), kBlack) << "gap to";
    EXPECT_EQ(At(30, 10), kTop) << "right part";

    // Redraw the gap from source row 2: the top two rows of the fill are left out there, so the one row
    // that remains is stretched over the edge's three rows.
    image->SetArrowAnchor({20, 29}, {2, true});
    Render();
    EXPECT_EQ(At(25, 10), kBottom) << "gap drawn from the image's last row";
    EXPECT_EQ(At(25, 12), kBottom);
    EXPECT_EQ(At(15, 10), kTop) << "outside the gap the whole fill is drawn";
}

TEST_F(NinePartFixture, AWindowNarrowerThanItsCornersStillDrawsTheOrderedFills)
{
    MakeImage(10, 10, 6, 20);
    Render();
    // The top fill runs from 4 to 6 - 1 - 4 = 1, put in order: x 1..4, painted over the corners.
    EXPECT_EQ(At(10, 10), kCorner);
    EXPECT_EQ(At(11, 10), kTop);
    EXPECT_EQ(At(14, 10), kTop);
    EXPECT_EQ(At(15, 10), kCorner) << "the top right corner's last column";
}

TEST_F(NinePartFixture, AMissingPartIsSkipped)
{
    WriteNine("png/Nine");
    std::filesystem::remove(folder.GetPath() / "png/Nine_CenterFill.png");
    UI::ImageCache::Instance().Clear();
    auto* image = new NinePartImage(&frame, nullptr, "Nine", "png/Nine", 1);
    image->SetRect(10, 10, 30, 20);
    Render();
    EXPECT_FALSE(image->GetPartImage(1, 1));
    EXPECT_EQ(At(20, 20), kBlack);
    EXPECT_EQ(At(10, 10), kCorner);
}

} // namespace
