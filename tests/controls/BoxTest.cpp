#include "ControlsTestSupport.h"

#include "ui/controls/Box.h"
#include "ui/controls/Line.h"
#include "ui/properties/Palette.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A window that counts the presses it gets.
class PressCounter : public UI::Window
{
public:
    using Window::Window;
    bool OnLeftButtonDown(UI::Point, std::uint32_t) override
    {
        ++presses;
        return true;
    }
    int presses = 0;
};

struct BoxTest : ControlsTest::HostFixture
{
    UI::Box* MakeBordered(UI::Box::Settings settings, UI::Rect r)
    {
        auto* box = new UI::Box(&frame, nullptr, "Bordered", settings);
        box->SetRect(r.left, r.top, r.Width(), r.Height());
        return box;
    }
    std::uint32_t At(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(BoxTest, ABorderedBoxDrawsNestedOutlinesAndLeavesItsMiddleAloneWithoutBackground)
{
    MakeBordered({{}, kRed, 3, 0}, {10, 49, 10, 39});
    MakeBordered({{}, kRed, 0, 0}, {60, 99, 10, 39});
    Render();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At(10 + i, 25), kRed) << "left edge, ring " << i;
        EXPECT_EQ(At(49 - i, 25), kRed) << "right edge, ring " << i;
        EXPECT_EQ(At(30, 10 + i), kRed) << "top edge, ring " << i;
        EXPECT_EQ(At(30, 39 - i), kRed) << "bottom edge, ring " << i;
    }
    EXPECT_EQ(At(13, 25), kBlack) << "three rings only";
    EXPECT_EQ(At(30, 25), kBlack) << "the middle stays transparent";
    EXPECT_EQ(At(60, 10), kBlack) << "a border colour with width 0 draws no border";
    EXPECT_EQ(At(80, 25), kBlack);
}

TEST_F(BoxTest, TheCornerRadiusPropertySwitchesBetweenRoundedAndSquareDrawing)
{
    UI::Box* box = MakeBordered({kBlue, {}, 0, 0}, {10, 49, 10, 49});
    Render();
    EXPECT_EQ(At(10, 10), kBlue) << "square corner";
    box->SetPropertyValue("Rounded Corner Radius", Util::ValueHolder::Of(std::uint32_t{6}));
    Render();
    EXPECT_EQ(At(10, 10), kBlack) << "rounded corner";
    EXPECT_EQ(At(30, 30), kBlue);
    box->SetPropertyValue("Rounded Corner Radius", Util::ValueHolder::Of(std::uint32_t{0}));
    Render();
    EXPECT_EQ(At(10, 10), kBlue) << "square again";
}

TEST_F(BoxTest, GammaCorrectionDarkensAndBrightensEachChannelAndKeepsAlpha)
{
    struct Case
    {
        float v;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{0.0f, 0x80808080u}, Case{-100.0f, 0x80616161u}, Case{100.0f, 0x80A9A9A9u}})
        EXPECT_EQ(UI::Box::GammaCorrect(0x80808080u, c.v), c.expected) << c.v;
    EXPECT_EQ(UI::Box::GammaCorrect(0xFF00FF00u, -100.0f), 0xFF00FF00u) << "0 and 255 are fixed points";

    UI::Box* box = MakeBordered({0xFF808080u, {}, 0, 0}, {0, 19, 0, 19});
    box->SetGammaCorrection(-100.0f);
    Render();
    EXPECT_EQ(At(5, 5), 0xFF616161u) << "the drawn fill is corrected";
}

TEST_F(BoxTest, APlainBoxFillsOrOutlinesInItsOwnColourClippedWhenAsked)
{
    new UI::Box(&frame, nullptr, "Outline", true, 4, kWhite, UI::Rect{10, 29, 10, 29});
    auto* filled = new UI::Box(&frame, nullptr, "Filled", false, 4, kRed, UI::Rect{40, 59, 10, 29});
    EXPECT_EQ(filled->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(filled->GetClassName(), String("Box"));
    auto* clipped = new UI::Box(&frame, nullptr, "Clipped", false, 4, kBlue, UI::Rect{70, 89, 10, 29});
    clipped->SetClipRect(UI::Rect{70, 79, 10, 29});
    Render();
    EXPECT_EQ(At(10, 20), kWhite);
    EXPECT_EQ(At(29, 29), kWhite);
    EXPECT_EQ(At(20, 20), kBlack) << "an outline-only box is a one-pixel frame";
    EXPECT_EQ(At(50, 20), kRed);
    EXPECT_EQ(At(75, 20), kBlue);
    EXPECT_EQ(At(85, 20), kBlack) << "outside the clip rectangle";

    auto* sized = new UI::Box(&frame, nullptr, "Default size");
    EXPECT_EQ(sized->GetWidth(), 100);
    EXPECT_EQ(sized->GetHeight(), 100);
}

TEST_F(BoxTest, APlainBoxFollowsItsPaletteColourWithItsAlpha)
{
    canvas.SetPalette(std::make_unique<UI::Palette>());
    canvas.SetPaletteColor("Panel", 0x80102030u);
    auto* box = new UI::Box(&frame, nullptr, "Panel", false, 4, kRed, {}, String("Panel"));
    EXPECT_EQ(box->GetColor() & 0xFFFFFFu, 0x102030u) << "the palette wins over the colour";
    EXPECT_EQ(box->GetAlpha(), 0x80);
    canvas.SetPaletteColor("Panel", 0xFF405060u);
    box->ApplyPalette();
    EXPECT_EQ(box->GetColor() & 0xFFFFFFu, 0x405060u);
    EXPECT_EQ(box->GetAlpha(), 0xFF);
    auto* missing = new UI::Box(&frame, nullptr, "Missing", false, 4, kRed, {}, String("Nowhere"));
    missing->ApplyPalette();
    EXPECT_EQ(missing->GetAlpha(), 0xFF) << "a name the palette lacks changes nothing";
}

TEST_F(BoxTest, TheWindowColourBecomesTheBorderedBoxsBackground)
{
    UI::Box* box = MakeBordered({kBlue, {}, 0, 0}, {0, 19, 0, 19});
    box->SetColor(kRed);
    const auto background = box->GetPropertyValue<checked_value<std::uint32_t>>("Background Color");
    ASSERT_TRUE(background);
    EXPECT_EQ(*background, checked_value<std::uint32_t>(kRed));
    Render();
    EXPECT_EQ(At(5, 5), kRed);
}

TEST_F(BoxTest, OnlyABlockingBoxKeepsPressesFromTheWindowBehindIt)
{
    auto* behind = new PressCounter(&frame, nullptr, "Behind");
    behind->SetRect(0, 0, 100, 50);
    auto* box = new UI::Box(&frame, nullptr, "Cover", false, 4, kRed, UI::Rect{0, 99, 0, 49});
    host->Mouse(UI::Frame::kLeftDown, {20, 20}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {20, 20});
    EXPECT_EQ(behind->presses, 1) << "not blocking: the press passes";
    box->SetPropertyValue("Block Mouse Clicks", Util::ValueHolder::Of(true));
    host->Mouse(UI::Frame::kLeftDown, {20, 20}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {20, 20});
    EXPECT_EQ(behind->presses, 1) << "blocking: the box consumes it";
    EXPECT_TRUE(box->OnMouseMove({1, 1}, 0));
    EXPECT_TRUE(box->OnRightButtonUp({1, 1}, 0));
}

TEST_F(BoxTest, ALineRunsFromTheTopLeftToTheBottomRightPixel)
{
    auto* rule = new UI::Line(&frame, nullptr, "Rule", 4, UI::Rect{0, 199, 5, 5}, kWhite);
    new UI::Line(&frame, nullptr, "Vertical", 4, UI::Rect{210, 210, 0, 79}, kWhite);
    new UI::Line(&frame, nullptr, "Diagonal", 4, UI::Rect{20, 69, 20, 69}, kWhite);
    EXPECT_FALSE(rule->IsEnabled()) << "lines let the mouse through";
    EXPECT_TRUE(rule->IsSliderLike());
    Render();
    EXPECT_EQ(At(0, 5), kWhite);
    EXPECT_EQ(At(199, 5), kWhite);
    EXPECT_EQ(At(100, 4), kBlack);
    EXPECT_EQ(At(210, 0), kWhite);
    EXPECT_EQ(At(210, 79), kWhite);
    EXPECT_EQ(At(211, 40), kBlack);
    EXPECT_EQ(At(20, 20), kWhite);
    EXPECT_EQ(At(45, 45), kWhite);
    EXPECT_EQ(At(69, 69), kWhite);
    EXPECT_EQ(At(45, 50), kBlack);
    SavePicture("box-and-line");

    auto* square = new UI::Line(&frame, nullptr, "Default");
    EXPECT_EQ(square->GetRect(), (UI::Rect{0, 99, 0, 99}));
}

TEST_F(BoxTest, RendersPanelsFramesAndRules)
{
    MakeBordered({0xFF303840u, 0xFFC0C0C0u, 2, 8}, {6, 105, 6, 73});
    MakeBordered({{}, 0xFF40A0FFu, 3, 0}, {116, 175, 6, 45});
    auto* corrected = MakeBordered({0xFF808080u, {}, 0, 0}, {186, 233, 6, 45});
    corrected->SetGammaCorrection(100.0f);
    new UI::Box(&frame, nullptr, "Outline", true, 4, 0xFFFFC040u, UI::Rect{116, 233, 52, 73});
    new UI::Line(&frame, nullptr, "Rule", 4, UI::Rect{16, 95, 40, 40}, kWhite);
    Render();
    SavePicture("boxes");
    EXPECT_EQ(At(56, 20), 0xFF303840u);
}

TEST_F(BoxTest, ALineTakesItsPaletteColourAndHidesForAMissingName)
{
    canvas.SetPalette(std::make_unique<UI::Palette>());
    canvas.SetPaletteColor("Rule", 0xC0112233u);
    auto* line = new UI::Line(&frame, nullptr, "Rule", 4, {}, kWhite, String("Rule"));
    EXPECT_EQ(line->GetColor() & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(line->GetAlpha(), 0xC0);
    auto* missing = new UI::Line(&frame, nullptr, "Missing", 4, {}, kWhite, String("Nowhere"));
    EXPECT_EQ(missing->GetColor(), 0u);
    EXPECT_EQ(missing->GetAlpha(), 0);
}

} // namespace
