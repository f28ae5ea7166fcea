#include "ControlsTestSupport.h"

#include "ui/controls/ColorPickerGradient.h"
#include "ui/controls/HSV.h"
#include "ui/draw/MemoryDrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A plain reference of the conversions, written from the colour model rather than from the code: chroma
// and the position inside the hue's sixth.
void ReferenceHSVToRGB(double h, double s, double v, double& r, double& g, double& b)
{
    const double hh = (h - std::floor(h)) * 6.0;
    const double c = v * s;
    const double x = c * (1.0 - std::fabs(std::fmod(hh, 2.0) - 1.0));
    const double m = v - c;
    double rgb[3] = {0, 0, 0};
    if (hh < 1)
        rgb[0] = c, rgb[1] = x;
    else if (hh < 2)
        rgb[0] = x, rgb[1] = c;
    else if (hh < 3)
        rgb[1] = c, rgb[2] = x;
    else if (hh < 4)
        rgb[1] = x, rgb[2] = c;
    else if (hh < 5)
        rgb[0] = x, rgb[2] = c;
    else
        rgb[0] = c, rgb[2] = x;
    r = std::clamp((rgb[0] + m) * 255.0, 0.0, 255.0);
    g = std::clamp((rgb[1] + m) * 255.0, 0.0, 255.0);
    b = std::clamp((rgb[2] + m) * 255.0, 0.0, 255.0);
}

void ReferenceRGBToHSV(double r, double g, double b, double& h, double& s, double& v)
{
    const double c[3] = {r / 255.0, g / 255.0, b / 255.0};
    const int top = static_cast<int>(std::max_element(c, c + 3) - c);
    const double hi = c[top], lo = std::min({c[0], c[1], c[2]});
    v = hi;
    s = hi > 0 ? (hi - lo) / hi : 0;
    if (hi == lo) {
        h = 0;
        return;
    }
    // Degrees from the top channel's primary, towards the next primary.
    const double next = c[(top + 1) % 3], previous = c[(top + 2) % 3];
    double degrees = 120.0 * top + 60.0 * (next - previous) / (hi - lo);
    if (degrees < 0)
        degrees += 360.0;
    h = degrees / 360.0;
}

std::uint32_t ReferencePixel(double h, double s, double v)
{
    double r = 0, g = 0, b = 0;
    ReferenceHSVToRGB(h, s, v, r, g, b);
    return 0xFF000000u | (static_cast<std::uint32_t>(std::lround(r)) << 16) |
           (static_cast<std::uint32_t>(std::lround(g)) << 8) | static_cast<std::uint32_t>(std::lround(b));
}

struct ColourCase
{
    double h, s, v;
    double r, g, b;
};

// Both ways: HSV to RGB, and RGB back to the same HSV (the hue of a grey is 0).
const ColourCase kColours[] = {
    {0.0, 1.0, 1.0, 255, 0, 0},
    {1.0 / 6, 1.0, 1.0, 255, 255, 0},
    {1.0 / 3, 1.0, 1.0, 0, 255, 0},
    {0.5, 1.0, 1.0, 0, 255, 255},
    {2.0 / 3, 1.0, 1.0, 0, 0, 255},
    {5.0 / 6, 1.0, 1.0, 255, 0, 255},
    {1.0 / 12, 1.0, 1.0, 255, 127.5, 0},
    {7.0 / 12, 0.5, 0.8, 102, 153, 204},
    {0.0, 0.0, 1.0, 255, 255, 255},
    {0.0, 0.0, 0.0, 0, 0, 0},
    {0.0, 0.0, 128.0 / 255, 128, 128, 128},
};

TEST(HSVTest, TheTableOfColoursConvertsBothWays)
{
    for (const ColourCase& c : kColours) {
        double r = -1, g = -1, b = -1;
        UI::HSVToRGB(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-9) << "h " << c.h << " s " << c.s << " v " << c.v;
        EXPECT_NEAR(g, c.g, 1e-9) << "h " << c.h << " s " << c.s << " v " << c.v;
        EXPECT_NEAR(b, c.b, 1e-9) << "h " << c.h << " s " << c.s << " v " << c.v;
        double h = -1, s = -1, v = -1;
        UI::RGBToHSV(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-9) << "rgb " << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.s, 1e-9) << "rgb " << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(v, c.v, 1e-9) << "rgb " << c.r << " " << c.g << " " << c.b;
    }
}

TEST(HSVTest, HueOneIsHueZeroAndAGreyIgnoresTheHue)
{
    double r = 0, g = 0, b = 0;
    UI::HSVToRGB(1.0, 1.0, 1.0, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(255.0, 0.0, 0.0));
    for (double h : {0.0, 0.1, 0.45, 0.99, 1.0}) {
        UI::HSVToRGB(h, 0.0, 0.4, r, g, b);
        EXPECT_DOUBLE_EQ(r, 102.0) << h;
        EXPECT_DOUBLE_EQ(g, 102.0) << h;
        EXPECT_DOUBLE_EQ(b, 102.0) << h;
    }
    // Out-of-range inputs are clamped to bytes, not wrapped.
    UI::HSVToRGB(0.0, 1.0, 2.0, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(255.0, 0.0, 0.0));
}

TEST(HSVTest, AGridAgreesWithThePlainReferenceBothWays)
{
    for (int hi = 0; hi <= 60; ++hi)
        for (int si = 0; si <= 10; ++si)
            for (int vi = 0; vi <= 10; ++vi) {
                const double h = hi / 60.0, s = si / 10.0, v = vi / 10.0;
                double r, g, b, rr, rg, rb;
                UI::HSVToRGB(h, s, v, r, g, b);
                ReferenceHSVToRGB(h, s, v, rr, rg, rb);
                ASSERT_NEAR(r, rr, 1e-9) << h << " " << s << " " << v;
                ASSERT_NEAR(g, rg, 1e-9) << h << " " << s << " " << v;
                ASSERT_NEAR(b, rb, 1e-9) << h << " " << s << " " << v;
            }
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                double h, s, v, rh, rs, rv;
                UI::RGBToHSV(r, g, b, h, s, v);
                ReferenceRGBToHSV(r, g, b, rh, rs, rv);
                ASSERT_NEAR(h, rh, 1e-9) << r << " " << g << " " << b;
                ASSERT_NEAR(s, rs, 1e-9) << r << " " << g << " " << b;
                ASSERT_NEAR(v, rv, 1e-9) << r << " " << g << " " << b;
            }
}

struct GradientTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{300, 200});
    UI::Frame& frame = host->GetFrame();
    Trackable tracker;
    std::vector<std::tuple<double, bool>> values1D;
    std::vector<std::tuple<double, double, bool>> values2D;

    UI::ColorPickerGradient1D* Make1D(int x, int y, int w, int h)
    {
        auto* g = new UI::ColorPickerGradient1D(&frame, nullptr, "Strip");
        g->SetRect(x, y, w, h);
        Util::ConnectTrackedSlot(
            g->valueChanged, [this](double v, bool user) { values1D.emplace_back(v, user); }, tracker);
        return g;
    }
    UI::ColorPickerGradient2D* Make2D(int x, int y, int w, int h, UI::Window* parent = nullptr)
    {
        auto* g = new UI::ColorPickerGradient2D(&frame, parent, "Rectangle");
        g->SetRect(x, y, w, h);
        Util::ConnectTrackedSlot(
            g->valueChanged, [this](double u, double v, bool user) { values2D.emplace_back(u, v, user); }, tracker);
        return g;
    }
    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return host->GetScreen();
    }
    std::uint32_t At(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(GradientTest, TheHueStripIgnoresAJumpFromOneEndToTheOther)
{
    auto* strip = Make1D(10, 10, 15, 101);
    strip->SetPosition(0, false);
    values1D.clear();
    strip->SetPosition(100, true);
    EXPECT_EQ(strip->GetMarkerPosition(), 0);
    EXPECT_TRUE(values1D.empty());
    strip->SetPosition(50, true);
    strip->SetPosition(50, true);
    EXPECT_EQ(values1D, (std::vector<std::tuple<double, bool>>{{0.5, true}, {0.5, true}})) << "repeats are emitted";
    strip->SetComponentMode(UI::kHSVValue);
    strip->SetPosition(0, false);
    strip->SetPosition(100, false);
    EXPECT_EQ(strip->GetMarkerPosition(), 100) << "other components do move end to end";
    strip->SetValue(0.257);
    EXPECT_EQ(strip->GetMarkerPosition(), 25) << "the value's row is truncated";
    EXPECT_EQ(values1D.back(), std::make_tuple(0.25, false));
}

TEST_F(GradientTest, PressesTakeTheMouseClampToTheWindowAndPlainMovesDoNothing)
{
    auto* strip = Make1D(10, 10, 15, 101);
    auto* square = Make2D(100, 10, 101, 101);
    strip->SetComponentMode(UI::kHSVSaturation);
    host->Mouse(UI::Frame::kMouseMove, {17, 30});
    host->Mouse(UI::Frame::kMouseMove, {150, 60});
    EXPECT_TRUE(values1D.empty());
    EXPECT_TRUE(values2D.empty());

    host->Mouse(UI::Frame::kLeftDown, {17, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(strip->GetMarkerPosition(), 90);
    host->Mouse(UI::Frame::kMouseMove, {17, 150}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(strip->GetMarkerPosition(), 0) << "below the bottom edge is row 0";
    EXPECT_EQ(frame.GetCaptureWindow(), strip);
    host->Mouse(UI::Frame::kMouseMove, {200, 10}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(strip->GetMarkerPosition(), 100) << "captured moves follow anywhere";
    host->Mouse(UI::Frame::kLeftUp, {200, 10});
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_EQ(values1D, (std::vector<std::tuple<double, bool>>{{0.9, true}, {0.0, true}, {1.0, true}}));
    strip->OnLeftButtonDown({7, 400}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(strip->GetMarkerPosition(), 0) << "a press reported below the window";
    strip->OnLeftButtonUp({7, 400}, 0);

    host->Mouse(UI::Frame::kLeftDown, {150, 10 + 100 - 25}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(square->GetMarkerPoint(), (UI::Point{50, 25}));
    host->Mouse(UI::Frame::kMouseMove, {50, 300}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(square->GetMarkerPoint(), (UI::Point{0, 0}));
    host->Mouse(UI::Frame::kLeftUp, {50, 300});
    ASSERT_EQ(values2D.size(), 2u);
    EXPECT_EQ(values2D[0], std::make_tuple(0.5, 0.25, true)) << "column 50 of 101 is x 0.5";
    EXPECT_EQ(values2D[1], std::make_tuple(0.0, 0.0, true));
}

TEST_F(GradientTest, SetValuesRoundsToTheNearestPixel)
{
    auto* square = Make2D(0, 0, 101, 101);
    square->SetValues(0.5, 0.5);
    EXPECT_EQ(square->GetMarkerPoint(), (UI::Point{50, 50}));
    EXPECT_EQ(values2D.back(), std::make_tuple(0.5, 0.5, false));
    square->SetValues(0.005, 0.995);
    EXPECT_EQ(square->GetMarkerPoint(), (UI::Point{1, 100})) << "halves away from zero";
    auto* line = Make2D(0, 0, 1, 1);
    line->SetValues(0.7, 0.7);
    EXPECT_EQ(values2D.back(), std::make_tuple(0.0, 0.0, false)) << "a single pixel gives 0";
}

TEST_F(GradientTest, TheRectangleShowsTheReferenceColoursInEveryMode)
{
    auto* square = Make2D(10, 10, 64, 48);
    for (int mode : {UI::kHSVHue, UI::kHSVSaturation, UI::kHSVValue}) {
        square->SetComponentMode(mode);
        square->SetFixedComponent(0.6, false);
        square->SetPosition(200, 200, false); // the cross-hair goes to the top-right corner
        Render();
        for (int i = 0; i < 48; i += 7)
            for (int j = 0; j < 58; j += 5) {
                const double u = j / 63.0, t = (47 - i) / 47.0;
                const std::uint32_t expected = mode == UI::kHSVHue          ? ReferencePixel(0.6, u, t)
                                               : mode == UI::kHSVSaturation ? ReferencePixel(u, 0.6, t)
                                                                            : ReferencePixel(u, t, 0.6);
                if (i <= 6 && j >= 53)
                    continue; // the cross-hair
                ASSERT_EQ(At(10 + j, 10 + i), expected) << "mode " << mode << " column " << j << " row " << i;
            }
    }
}

TEST_F(GradientTest, TheRectangleClipsToItsSurfaceAndHonoursTheScale)
{
    auto* panel = new UI::Window(&frame, nullptr, "Panel");
    panel->SetRect(20, 20, 40, 30);
    auto* square = Make2D(-30, -30, 200, 200, panel);
    square->SetComponentMode(UI::kHSVValue);
    square->SetFixedComponent(1.0, false);
    square->SetValues(1.0, 1.0);
    Render();
    EXPECT_EQ(At(19, 30), 0xFF000000u) << "left of the parent";
    EXPECT_EQ(At(60, 30), 0xFF000000u) << "right of the parent";
    EXPECT_EQ(At(30, 50), 0xFF000000u) << "below the parent";
    EXPECT_EQ(At(250, 100), 0xFF000000u) << "the rest of the gradient";
    EXPECT_EQ(At(20, 20), *square->ColorAt(30, 30)) << "inside the parent";

    // Drawn on its own at scale 2 each window pixel covers two by two surface pixels, cut to the clip.
    UI::ColorPickerGradient2D* small = Make2D(0, 0, 8, 6);
    small->SetComponentMode(UI::kHSVHue);
    small->SetFixedComponent(0.25, false);
    UI::MemoryDrawContext context("Scaled");
    context.SetSize({40, 40}, 2.0f);
    context.SetTranslation({4, 2});
    context.SetClipRect({0, 15, 0, 79});
    small->Draw(context);
    const UI::DIBits& bits = *context.GetDIBSection();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 8; ++j)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = 4 + 2 * j + dx, y = 2 + 2 * i + dy;
                    // The cross-hair's lines are drawn unscaled around the marker at (0, 5).
                    const bool crossHair = y == 7 || y == 8 || x == 4 || x == 5;
                    if (crossHair)
                        continue;
                    ASSERT_EQ(bits.GetPixel(x, y), x <= 15 ? *small->ColorAt(j, i) : 0u) << x << "," << y;
                }
    EXPECT_EQ(bits.GetPixel(20, 20), 0u) << "nothing beyond the scaled window";
}

TEST_F(GradientTest, TheStripDrawsOneLinePerRowAndTheMarker)
{
    auto* strip = Make1D(10, 10, 15, 51);
    strip->SetPosition(10, false);
    Render();
    EXPECT_EQ(At(10, 10 + 50), 0xFF000000u) << "the strip leaves three pixels on each side";
    EXPECT_EQ(At(13, 10 + 50), 0xFF7F0000u) << "hue 0 at value 0.5, truncated";
    for (int k : {0, 12, 25, 49}) {
        double r, g, b;
        ReferenceHSVToRGB(k / 50.0, 1.0, 0.5, r, g, b);
        const std::uint32_t expected = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
                                       (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
        EXPECT_EQ(At(17, 10 + 50 - k), expected) << "row " << k;
    }
    EXPECT_EQ(At(10, 10 + 50 - 10), 0xFFFFFFFFu) << "the marker spans the full width";
    EXPECT_EQ(At(24, 10 + 50 - 10), 0xFFFFFFFFu);

    strip->SetComponentMode(UI::kHSVSaturation);
    strip->SetFixedComponents(2.0 / 3, 1.0, false);
    auto* square = Make2D(40, 10, 120, 100);
    square->SetComponentMode(UI::kHSVHue);
    square->SetFixedComponent(0.0, false);
    square->SetValues(0.7, 0.4);
    auto* strip2 = Make1D(170, 10, 15, 100);
    strip2->SetPosition(70, false);
    Render();
    EXPECT_EQ(At(17, 10), 0xFF0000FFu) << "full saturation of blue at the top";
    EXPECT_EQ(At(17, 60), 0xFFFFFFFFu) << "no saturation at the bottom";
    ControlsTest::SavePicture(*host, "ColorPickerGradients");
}

} // namespace
