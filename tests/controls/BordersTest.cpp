#include "controls/ControlsTestSupport.h"

#include "Canvas/UI/Window.h"
#include "ui/controls/Borders.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/draw/Pixels.h"
#include "ui/properties/Palette.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Borders;
using UI::Point;
using UI::Rect;

// One drawing call the painter made.
struct Call
{
    std::string kind; // "line", "outline" or "round frame"
    Rect rect;        // a line's end points as {from.x, to.x, from.y, to.y}
    std::uint32_t colour = 0;
    int alpha = 0;
};

// A memory surface that also records the calls a painter makes.
class RecordingContext : public UI::MemoryDrawContext
{
public:
    RecordingContext() : MemoryDrawContext("Borders test") { SetSize({120, 120}, 1.0f); }

    std::vector<Call> calls;

    void DrawLine(Point from, Point to, std::uint32_t colour, bool antiAlias, int alpha) override
    {
        EXPECT_FALSE(antiAlias);
        calls.push_back({"line", {from.x, to.x, from.y, to.y}, colour, alpha});
        MemoryDrawContext::DrawLine(from, to, colour, antiAlias, alpha);
    }
    void FillRect(const Rect& rect, DrawMode mode, std::uint32_t colour, int alpha) override
    {
        calls.push_back({mode == kDrawModeOutline ? "outline" : "fill", rect, colour, alpha});
        MemoryDrawContext::FillRect(rect, mode, colour, alpha);
    }
    void DrawRoundFrame(const Rect& rect, int cornerRadius, int edgeWidth, std::uint32_t colour, int alpha) override
    {
        EXPECT_EQ(cornerRadius, 2);
        EXPECT_EQ(edgeWidth, 1);
        calls.push_back({"round frame", rect, colour, alpha});
        MemoryDrawContext::DrawRoundFrame(rect, cornerRadius, edgeWidth, colour, alpha);
    }

    std::vector<int> Alphas() const
    {
        std::vector<int> out;
        for (const Call& c : calls)
            out.push_back(c.alpha);
        return out;
    }
    std::vector<Rect> Rects() const
    {
        std::vector<Rect> out;
        for (const Call& c : calls)
            out.push_back(c.rect);
        return out;
    }
};

struct BordersTest : ControlsTest::HostFixture
{
    UI::Window owner{&frame, nullptr, "Owner"};
    RecordingContext context;

    BordersTest() { owner.SetRect(10, 10, 100, 60); }

    std::vector<Call> Draw(Borders::BorderStyle style, std::uint32_t colour, Rect rect = {0, 19, 0, 9})
    {
        Borders borders(&owner, style, colour, rect);
        context.calls.clear();
        borders.Draw(context);
        return context.calls;
    }
};

TEST_F(BordersTest, ShadowFromTopDrawsTenLinesWithItsShadingAtFullOpacity)
{
    Draw(Borders::BORDER_SHADOW_FROM_TOP, 0xFF000000u);
    EXPECT_EQ(context.Alphas(), (std::vector<int>{220, 255, 117, 29, 91, 26, 170, 56, 170, 56}));
    // {0, 19, 0, 9}: rows 0-3 and 9, 8 across, then columns 0, 1, 19, 18 down.
    EXPECT_EQ(context.Rects(), (std::vector<Rect>{{0, 19, 0, 0},
                                                  {0, 19, 1, 1},
                                                  {0, 19, 2, 2},
                                                  {0, 19, 3, 3},
                                                  {0, 19, 9, 9},
                                                  {0, 19, 8, 8},
                                                  {0, 0, 0, 9},
                                                  {1, 1, 0, 9},
                                                  {19, 19, 0, 9},
                                                  {18, 18, 0, 9}}));
    for (const Call& c : context.calls)
        EXPECT_EQ(c.colour, 0xFF000000u);
}

// The colour's alpha and the owner's opacity enter in two roundings: the colour's alpha scaled by the
// shading factor first, then by the opacity.
TEST_F(BordersTest, ShadingAlphasRoundTwiceThroughColourAlphaAndOwnerOpacity)
{
    struct Case
    {
        std::uint32_t colourAlpha;
        std::uint8_t opacity;
        std::vector<int> alphas; // the ten lines of "Shadow From Top"
    };
    const Case cases[] = {
        {128, 200, {86, 100, 46, 12, 36, 10, 67, 22, 67, 22}},
        {255, 128, {110, 128, 59, 15, 46, 13, 85, 28, 85, 28}},
        {100, 255, {86, 100, 46, 11, 36, 10, 67, 22, 67, 22}},
        {200, 60, {41, 47, 22, 5, 17, 5, 31, 10, 31, 10}},
        {255, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        owner.SetOpacity(c.opacity);
        ASSERT_EQ(owner.GetEffectiveOpacity(), c.opacity);
        Draw(Borders::BORDER_SHADOW_FROM_TOP, (c.colourAlpha << 24) | 0x204060u);
        EXPECT_EQ(context.Alphas(), c.alphas) << "colour alpha " << c.colourAlpha << ", opacity " << int(c.opacity);
    }
}

TEST_F(BordersTest, ShadowFromTopLeftStepsItsBandsInward)
{
    Draw(Borders::BORDER_SHADOW_FROM_TOP_LEFT, 0xFF000000u, {5, 24, 2, 11});
    EXPECT_EQ(context.Alphas(), (std::vector<int>{128, 64, 21, 21, 128, 64, 21, 21}));
    EXPECT_EQ(context.Rects(), (std::vector<Rect>{{6, 24, 2, 2},
                                                  {7, 24, 3, 3},
                                                  {8, 24, 4, 4},
                                                  {5, 23, 11, 11},
                                                  {5, 5, 2, 11},
                                                  {6, 6, 3, 11},
                                                  {7, 7, 4, 11},
                                                  {24, 24, 2, 11}}));
}

TEST_F(BordersTest, OutlineAndRoundedRectUseTheColourAtFullAlpha)
{
    owner.SetOpacity(128);
    Draw(Borders::BORDER_OUTLINE, 0xFF336699u);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].kind, "outline");
    EXPECT_EQ(context.calls[0].rect, (Rect{0, 19, 0, 9}));
    EXPECT_EQ(context.calls[0].alpha, 128);

    Draw(Borders::BORDER_ROUNDED_RECT, 0x80336699u);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].kind, "round frame");
    EXPECT_EQ(context.calls[0].rect, (Rect{0, 19, 0, 9}));
    EXPECT_EQ(context.calls[0].alpha, 64);
}

TEST_F(BordersTest, RoundedShadowIsBlackAndIgnoresTheColoursAlpha)
{
    Draw(Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT, 0x00FF0000u);
    ASSERT_EQ(context.calls.size(), 6u);
    EXPECT_EQ(context.calls[0].kind, "round frame");
    EXPECT_EQ(context.calls[0].rect, (Rect{0, 17, 0, 7})) << "two pixels free at the right and bottom";
    EXPECT_EQ(context.calls[0].alpha, 0) << "the frame has the colour's alpha";
    EXPECT_EQ(context.Alphas(), (std::vector<int>{0, 12, 39, 12, 39, 39}));
    EXPECT_EQ(context.Rects(),
              (std::vector<Rect>{
                  {0, 17, 0, 7}, {4, 15, 9, 9}, {3, 16, 8, 8}, {19, 19, 4, 6}, {18, 18, 3, 6}, {17, 17, 7, 7}}));
    for (std::size_t i = 1; i < context.calls.size(); ++i)
        EXPECT_EQ(context.calls[i].colour, 0xFF000000u);

    owner.SetOpacity(128);
    Draw(Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT, 0xFFFF0000u);
    EXPECT_EQ(context.Alphas(), (std::vector<int>{128, 6, 20, 6, 20, 20}));
}

TEST_F(BordersTest, NothingIsDrawnWithoutAColourOrAStyle)
{
    for (int style = 0; style <= 6; ++style) {
        Borders borders(&owner, static_cast<Borders::BorderStyle>(style), {}, Rect{0, 19, 0, 9});
        context.calls.clear();
        borders.Draw(context);
        EXPECT_TRUE(context.calls.empty()) << "unset colour, style " << style;
    }
    for (int style : {0, 6, -1}) {
        Draw(static_cast<Borders::BorderStyle>(style), 0xFF000000u);
        EXPECT_TRUE(context.calls.empty()) << "style " << style;
    }

    Borders borders(&owner, Borders::BORDER_OUTLINE, {});
    borders.Draw(context);
    borders.SetColor(0xFF000000u);
    EXPECT_TRUE(context.calls.empty()) << "setting a colour draws nothing by itself";
    borders.Draw(context);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].rect, (Rect{0, 99, 0, 99})) << "the square until SetRect";
    borders.SetColor({});
    EXPECT_FALSE(borders.FramesContent());
}

TEST_F(BordersTest, ABandLargerThanTheRectangleStillDrawsEveryLine)
{
    Draw(Borders::BORDER_SHADOW_FROM_TOP, 0xFF000000u, {0, 19, 0, 2});
    ASSERT_EQ(context.calls.size(), 10u);
    EXPECT_EQ(context.calls[3].rect, (Rect{0, 19, 3, 3})) << "below the rectangle";
    EXPECT_EQ(context.calls[5].rect, (Rect{0, 19, 1, 1}));
}

TEST_F(BordersTest, APaletteColourReplacesTheGivenOneWhenThePaletteHasIt)
{
    canvas.SetPalette(std::make_unique<UI::Palette>());
    canvas.SetPaletteColor("Frame", 0xFF123456u);
    Borders known(&owner, Borders::BORDER_OUTLINE, 0xFF000000u, {}, String("Frame"));
    EXPECT_EQ(*known.GetColor(), 0xFF123456u);
    canvas.SetPaletteColor("Frame", 0xFF654321u);
    EXPECT_EQ(*known.GetColor(), 0xFF123456u) << "until the owner asks";
    known.UpdateColorFromPalette();
    EXPECT_EQ(*known.GetColor(), 0xFF654321u);

    Borders unknown(&owner, Borders::BORDER_OUTLINE, 0xFF000000u, {}, String("Missing"));
    EXPECT_EQ(*unknown.GetColor(), 0xFF000000u);
    unknown.UpdateColorFromPalette();
    EXPECT_EQ(*unknown.GetColor(), 0xFF000000u);

    Borders unnamed(&owner, Borders::BORDER_OUTLINE, 0xFF000000u);
    unnamed.UpdateColorFromPalette();
    EXPECT_EQ(*unnamed.GetColor(), 0xFF000000u);
}

TEST_F(BordersTest, TheStyleTypeIsRegisteredOncePerCanvas)
{
    UI::PropertyTypeRegistry& registry = canvas.GetPropertyTypeRegistry();
    Borders first(&owner, Borders::BORDER_OUTLINE, 0xFF000000u);
    Borders second(&owner, Borders::BORDER_OUTLINE, 0xFF000000u);
    ASSERT_TRUE(registry.HasType("Border Style"));
    EXPECT_EQ(registry.GetEnumValueNames("Border Style"),
              (std::vector<String>{"None", "Outline", "Shadow From Top", "Shadow From Top Left", "Rounded Rect",
                                   "Rounded Rect Shadow Bottom Right"}));
    const Util::ValueHolder value = registry.FromText("Border Style", "shadow from top LEFT");
    ASSERT_NE(value.Get<Borders::BorderStyle>(), nullptr);
    EXPECT_EQ(*value.Get<Borders::BorderStyle>(), Borders::BORDER_SHADOW_FROM_TOP_LEFT);
    EXPECT_TRUE(registry.FromText("Border Style", "Dotted").IsEmpty());
    EXPECT_EQ(*registry.ToText("Border Style", Util::ValueHolder::Of(Borders::BORDER_ROUNDED_RECT)),
              String("Rounded Rect"));

    UI::Canvas otherCanvas;
    UI::HeadlessHostWindow otherHost(otherCanvas, UI::Size{40, 40});
    UI::Window otherOwner(&otherHost.GetFrame(), nullptr, "Other");
    EXPECT_FALSE(otherCanvas.GetPropertyTypeRegistry().HasType("Border Style"));
    Borders third(&otherOwner, Borders::BORDER_OUTLINE, 0xFF000000u);
    EXPECT_TRUE(otherCanvas.GetPropertyTypeRegistry().HasType("Border Style"));
}

// On screen: a black border of each style on a light grey face, 40 x 30 each, in a row.
TEST_F(BordersTest, EveryStyleOnScreen)
{
    constexpr unsigned kFace = 0xD0;
    struct Framed : UI::Window
    {
        Borders borders;
        Framed(UI::Frame* frame, UI::Window* parent, Borders::BorderStyle style)
            : Window(frame, parent, String("Framed %1").Arg(static_cast<int>(style))), borders(this, style, 0xFF000000u)
        {
        }
        void OnResize() override { borders.SetRect({0, GetWidth() - 1, 0, GetHeight() - 1}); }
        void Draw(UI::DrawContext& c) override
        {
            c.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, 0xFFD0D0D0u, 255);
            borders.Draw(c);
        }
    };
    owner.SetRect(0, 0, 240, 80);
    std::vector<std::unique_ptr<Framed>> framed;
    framed.push_back(std::make_unique<Framed>(&frame, &owner, Borders::BORDER_NONE));
    framed.back()->SetRect(0, 0, 240, 80);
    for (int style = 1; style <= 5; ++style) {
        framed.push_back(std::make_unique<Framed>(&frame, &owner, static_cast<Borders::BorderStyle>(style)));
        framed.back()->SetRect(5 + (style - 1) * 46, 20, 40, 30);
    }
    const UI::DIBits& screen = Render();
    SavePicture("borders_all_styles");
    auto at = [&](int x, int y) { return static_cast<int>(ControlsTest::Red(screen.GetPixel(x, y))); };
    // Black at alpha a over the face.
    auto shaded = [](int a) { return static_cast<int>(kFace) * (255 - a) / 255; };
    // Outline at x 5..44, y 20..49.
    EXPECT_EQ(at(5, 20), 0);
    EXPECT_EQ(at(44, 49), 0);
    EXPECT_EQ(at(6, 21), int(kFace));
    // Shadow from top at x 51..90: the second row is the darkest, the shadow fades below it.
    EXPECT_EQ(at(70, 21), 0);
    for (const auto& [y, a] : {std::pair{20, 220}, {22, 117}, {23, 29}, {24, 0}, {49, 91}, {48, 26}})
        EXPECT_NEAR(at(70, y), shaded(a), 1) << "row " << y;
    for (const auto& [x, a] : {std::pair{51, 170}, {52, 56}, {90, 170}, {89, 56}, {53, 0}})
        EXPECT_NEAR(at(x, 35), shaded(a), 1) << "column " << x;
    // Shadow from top-left at x 97..136: the top band starts one pixel further in on each row.
    EXPECT_NEAR(at(120, 20), shaded(128), 1);
    EXPECT_NEAR(at(97, 35), shaded(128), 1);
    EXPECT_NEAR(at(136, 35), shaded(21), 1);
    EXPECT_NEAR(at(120, 49), shaded(21), 1);
    // Rounded rect at x 143..182: the corner pixel is only partly covered, the edge fully.
    EXPECT_GT(at(143, 20), 0);
    EXPECT_EQ(at(160, 20), 0);
    EXPECT_EQ(at(160, 21), int(kFace));
    // Rounded rect with shadow at x 189..228: the frame ends at x 226 and y 47, the shadow lies beyond.
    EXPECT_EQ(at(226, 35), 0);
    EXPECT_NEAR(at(227, 35), shaded(39), 1);
    EXPECT_NEAR(at(228, 35), shaded(12), 1);
    EXPECT_NEAR(at(205, 48), shaded(39), 1);
    EXPECT_NEAR(at(205, 49), shaded(12), 1);
    EXPECT_EQ(at(228, 21), int(kFace)) << "the shadow starts four pixels down";
    EXPECT_EQ(at(220, 40), int(kFace)) << "inside the frame";
}

// Style 4 on a rectangle two pixels smaller draws exactly the frame of style 5, so a pressed look can
// drop the shadow and keep the frame.
TEST_F(BordersTest, TheShadowedFrameIsTheRoundedRectTwoPixelsSmaller)
{
    auto frameOf = [&](Borders::BorderStyle style, Rect rect) {
        auto surface = std::make_unique<RecordingContext>();
        UI::FillPixelsCopy(*surface->GetDIBSection(), surface->GetSurfaceBounds(), 0xFF808080u);
        Borders borders(&owner, style, 0xFFFFFFFFu, rect);
        borders.Draw(*surface);
        return surface;
    };
    const auto shadowed = frameOf(Borders::BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT, {0, 39, 0, 29});
    const auto flat = frameOf(Borders::BORDER_ROUNDED_RECT, {0, 37, 0, 27});
    // The shadow's inner-corner pixel (37, 27) lies on the frame's corner.
    for (int y = 0; y <= 27; ++y) {
        for (int x = 0; x <= 37; ++x) {
            if (x == 37 && y == 27)
                continue;
            ASSERT_EQ(shadowed->GetDIBSection()->GetPixel(x, y), flat->GetDIBSection()->GetPixel(x, y))
                << x << ", " << y;
        }
    }
    EXPECT_NE(shadowed->GetDIBSection()->GetPixel(39, 15), flat->GetDIBSection()->GetPixel(39, 15))
        << "the shadow column";
}

} // namespace
