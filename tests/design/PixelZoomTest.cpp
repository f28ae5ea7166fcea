// The Design Aid's loupe: its settings and their defaults, the view's geometry over the target frame, the
// magnified picture, freezing with a pending target, picking and measuring, the colour texts and menus,
// the wheel, the grid links, the layout of its controls, and letting go of a target frame that is
// destroyed.
#include "ui/design/PixelZoom.h"

#include "design/DesignTestSupport.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "qvbase/util/Clipboard.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/SimpleSliderGroup.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"
#include "ui/native/headless/HeadlessHostWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPicked = 0xFF0A00FFu;

// Every pixel tells where it is (x in the high bits, y in the low ones), but for one corner block in a
// known colour.
std::uint32_t PatternAt(int x, int y)
{
    if (x >= 300 && y >= 200)
        return kPicked;
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 12) | static_cast<std::uint32_t>(y);
}

class PatternWindow : public UI::Window
{
public:
    PatternWindow(UI::Frame* frame, UI::Size size) : Window(frame, nullptr, String("Pattern"))
    {
        SetRect(0, 0, size.width, size.height);
    }
    void Draw(UI::DrawContext& context) override
    {
        for (int y = 0; y < GetHeight(); ++y)
            for (int x = 0; x < GetWidth(); ++x)
                context.DrawPixel({x, y}, PatternAt(x, y), 255);
        Window::Draw(context);
    }
};

struct PixelZoomTest : DesignTest::DesignFixture
{
    PixelZoomTest()
    {
        DesignTest::UseNamedFonts(canvas);
        new PatternWindow(&frame, {400, 300});
        frame.SetActive(true);
        PaintTarget();
        TheAid().ShowDesignAid();
        Loupe().SetTargetFrame(&frame);
        RenderLoupe();       // the aid lays itself out once its window is up
        SizeLoupe(108, 314); // Wm 107, Hm 313
    }

    UI::DesignAid& TheAid() { return *canvas.GetDesignAid(); }
    UI::PixelZoom& Loupe() { return *TheAid().GetPixelZoom(); }
    UI::HeadlessHostWindow& AidHost()
    {
        return dynamic_cast<UI::HeadlessHostWindow&>(*canvas.GetDesignAidHostWindow());
    }
    std::int32_t Hm() { return Loupe().GetHeight() - 1; }

    void PaintTarget()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
    }
    void SizeLoupe(int width, int height) { Loupe().SetRect(0, 0, width, height); }
    void MouseAt(UI::Point point) { platform.SetCursorScreenPos(point); }

    // The aid's frame repainted; the loupe sits at its top-left.
    const UI::DIBits& RenderLoupe()
    {
        UI::Frame& aidFrame = AidHost().GetFrame();
        Loupe().Invalidate();
        AidHost().DispatchUpdate();
        return *aidFrame.GetDrawContext()->GetDIBSection();
    }
    std::uint32_t LoupePixel(int x, int y) { return RenderLoupe().GetPixel(x, y) | 0xFF000000u; }
    void SavePicture(const std::string& name)
    {
        const UI::DIBits& bits = RenderLoupe();
        const UI::Rect loupe{0, Loupe().GetWidth() - 1, 0, Loupe().GetHeight() - 1};
        UI::WritePNGFile(bits, loupe, FilePath(DesignTest::PicturePath(name).string().c_str()));
    }

    // A mouse event on the loupe, in loupe coordinates.
    bool LoupeMouse(int type, UI::Point point, std::int32_t extra = 0)
    {
        return AidHost().Mouse(type, point + Loupe().GetAbsolutePosition(), 0, extra);
    }

    // Centre of magnified cell (i, j) of the zoom area.
    UI::Point Cell(int i, int j)
    {
        const UI::Rect area = Loupe().GetZoomArea();
        const int z = Loupe().GetZoom();
        return {area.left + z * i + z / 2, area.top + z * j + z / 2};
    }

    std::string Clipboard()
    {
        const auto owner = static_cast<Util::Clipboard::Owner>(AidHost().GetFrame().GetNativeHandle());
        return Util::Clipboard::GetText(owner, 1 << 20).Bytes();
    }
};

// --- Settings ------------------------------------------------------------------------------------------

TEST_F(PixelZoomTest, StartsFromTheDocumentedDefaultsWithAnEmptyStore)
{
    UI::PixelZoom& zoom = Loupe();
    EXPECT_FLOAT_EQ(zoom.GetZoomParam()->LoadValue(), 8.0f);
    for (std::size_t grid = 0; grid < zoom.GetDesignGridCount(); ++grid) {
        EXPECT_FLOAT_EQ(zoom.GetDesignGridSizeParam(grid, 0)->LoadValue(), 10.0f) << grid;
        EXPECT_FLOAT_EQ(zoom.GetDesignGridSizeParam(grid, 1)->LoadValue(), 10.0f) << grid;
        EXPECT_TRUE(zoom.GetShowDesignGridParam(grid)->LoadValue()) << grid;
    }
    EXPECT_EQ(zoom.GetDesignGridCount(), 2u);
    EXPECT_EQ(zoom.GetShowDesignGridParam(2), nullptr);
    EXPECT_EQ(zoom.GetDesignGridSizeParam(0, 2), nullptr);
    EXPECT_FLOAT_EQ(zoom.GetDesignGridOpacityParam()->LoadValue(), 255.0f);
    EXPECT_FALSE(zoom.GetShowPixelGridParam()->LoadValue());
    EXPECT_FALSE(zoom.GetShowGridsOnWindowParam()->LoadValue());
    EXPECT_FALSE(zoom.IsFrozen());
    const auto* link = dynamic_cast<UI::CheckBox*>(zoom.FindChild(String("Link Grid 0 Dimensions CheckBox")));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->GetParam()->LoadValue()) << "grids start linked";

    zoom.GetZoomParam()->SetValue(12.0f);
    EXPECT_FLOAT_EQ(Store().GetFloat(String("PixelZoomFactor"), 0.0f), 12.0f) << "written at every change";
    zoom.GetZoomParam()->SetValue(40.0f);
    EXPECT_FLOAT_EQ(zoom.GetZoomParam()->LoadValue(), 32.0f) << "range 4 to 32";
}

TEST_F(PixelZoomTest, TheEffectiveZoomIsTheFactorRoundedHalfAwayFromZero)
{
    const struct
    {
        float factor;
        std::int32_t zoom;
    } cases[] = {{8.0f, 8}, {8.4f, 8}, {8.5f, 9}, {4.5f, 5}, {31.6f, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(UI::PixelZoom::EffectiveZoom(c.factor), c.zoom) << c.factor;
        Loupe().GetZoomParam()->SetValue(c.factor);
        ASSERT_TRUE(Loupe().UpdateZoomArea());
        EXPECT_EQ(Loupe().GetZoom(), c.zoom) << c.factor;
    }
}

// --- View geometry -------------------------------------------------------------------------------------

TEST_F(PixelZoomTest, A107By313ToolAtZoom8Shows12By10CellsWithTheAreaAt6And2)
{
    MouseAt({200, 150});
    ASSERT_TRUE(Loupe().UpdateZoomArea());
    const UI::Rect source = Loupe().GetSourceRect();
    EXPECT_EQ(source, (UI::Rect{194, 205, 145, 154})) << "12 columns, 10 rows around the mouse";
    RenderLoupe();
    EXPECT_EQ(Loupe().GetZoomArea(), (UI::Rect{6, 101, 2, 81})) << "96 x 80 at (6, 2)";
}

TEST_F(PixelZoomTest, TheViewStaysInsideTheSurfaceAndShrinksToANarrowOne)
{
    MouseAt({0, 0});
    ASSERT_TRUE(Loupe().UpdateZoomArea());
    EXPECT_EQ(Loupe().GetSourceRect(), (UI::Rect{0, 11, 0, 9})) << "starts at column 0";
    EXPECT_LT(Loupe().GetPointA().x, 6) << "the mouse pixel left of the view's centre";

    MouseAt({399, 299});
    ASSERT_TRUE(Loupe().UpdateZoomArea());
    EXPECT_EQ(Loupe().GetSourceRect(), (UI::Rect{388, 399, 290, 299}));

    auto narrow = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{5, 300});
    new PatternWindow(&narrow->GetFrame(), {5, 300});
    narrow->GetFrame().RefreshAll();
    narrow->DispatchUpdate();
    Loupe().SetTargetFrame(&narrow->GetFrame());
    RenderLoupe();
    EXPECT_EQ(Loupe().GetSourceRect().Width(), 5) << "the full surface width";
    EXPECT_EQ(Loupe().GetZoomArea(), (UI::Rect{34, 73, 2, 81})) << "40 px wide, still centred";
}

TEST_F(PixelZoomTest, ATooSmallToolShowsOnlyTheMessage)
{
    SizeLoupe(108, 240); // (239 - 233) / 8 < 1
    EXPECT_FALSE(Loupe().UpdateZoomArea());
    const UI::DIBits& bits = RenderLoupe();
    bool inked = false;
    for (int x = 0; x < 108 && !inked; ++x)
        inked = (bits.GetPixel(x, 240 / 2 - 7) | 0xFF000000u) == 0xFF000000u;
    EXPECT_TRUE(inked) << "the first line of the message";
    EXPECT_EQ(LoupePixel(12, 240 - 1 - 213), UI::PixelZoom::kBackgroundColor) << "no swatch, no controls";
    SavePicture("pixelzoom-too-small");
}

TEST_F(PixelZoomTest, WithoutATargetOnlyTheBackgroundIsDrawn)
{
    const UI::Point swatchFrame{5, Hm() - 221};
    ASSERT_EQ(LoupePixel(swatchFrame.x, swatchFrame.y), 0xFF000000u);
    Loupe().SetTargetFrame(nullptr);
    EXPECT_EQ(LoupePixel(50, 40), UI::PixelZoom::kBackgroundColor);
    EXPECT_EQ(LoupePixel(swatchFrame.x, swatchFrame.y), UI::PixelZoom::kBackgroundColor) << "no readout either";
}

// --- Picture -------------------------------------------------------------------------------------------

TEST_F(PixelZoomTest, EachCellShowsItsSourcePixelMagnified)
{
    MouseAt({200, 150});
    const UI::DIBits& bits = RenderLoupe();
    const UI::Rect source = Loupe().GetSourceRect();
    const UI::Rect area = Loupe().GetZoomArea();
    for (const UI::Point cell : {UI::Point{0, 0}, UI::Point{11, 0}, UI::Point{3, 7}, UI::Point{11, 9}}) {
        const std::uint32_t want = PatternAt(source.left + cell.x, source.top + cell.y);
        // Every pixel of the cell but the borders the measuring outline may take.
        for (int dy = 2; dy < 6; ++dy)
            for (int dx = 2; dx < 6; ++dx) {
                const int x = area.left + 8 * cell.x + dx, y = area.top + 8 * cell.y + dy;
                if (cell.x == 6 && cell.y == 5)
                    continue;
                ASSERT_EQ(bits.GetPixel(x, y) | 0xFF000000u, want) << cell.x << "," << cell.y;
            }
    }
    EXPECT_EQ(LoupePixel(12, Hm() - 213), PatternAt(200, 150)) << "the swatch shows the mouse pixel";
    Loupe().GetShowPixelGridParam()->SetValue(true);
    EXPECT_EQ(LoupePixel(area.left + 8, area.top + 3), 0xFF000000u) << "pixel grid line between cells";
    SavePicture("pixelzoom-live");
}

TEST_F(PixelZoomTest, CircleModeFlipsOnlyFromTheTopRightCorner)
{
    MouseAt({200, 150});
    RenderLoupe();
    EXPECT_FALSE(LoupeMouse(UI::Frame::kRightDown, {103, 5}));
    EXPECT_TRUE(Loupe().IsCircleMode());
    MouseAt({200, 150}); // the click moved the pointer
    const UI::Rect area = Loupe().GetZoomArea();
    EXPECT_EQ(LoupePixel(area.left + 1, area.top + 1), UI::PixelZoom::kBackgroundColor) << "background between circles";
    EXPECT_EQ(LoupePixel(area.left + 4, area.top + 4), PatternAt(194, 145)) << "circle centre";
    SavePicture("pixelzoom-circles");
    LoupeMouse(UI::Frame::kRightDown, {50, 100});
    EXPECT_TRUE(Loupe().IsCircleMode()) << "elsewhere nothing flips";

    Loupe().ToggleFreeze();
    LoupeMouse(UI::Frame::kLeftDown, Cell(1, 1));
    LoupeMouse(UI::Frame::kMouseMove, Cell(3, 2));
    LoupeMouse(UI::Frame::kLeftUp, Cell(3, 2));
    EXPECT_EQ(Loupe().GetPointB().x - Loupe().GetPointA().x, 2) << "measuring works over circles too";
    EXPECT_EQ(Loupe().GetPointB().y - Loupe().GetPointA().y, 1);
}

// --- Freeze and target ---------------------------------------------------------------------------------

TEST_F(PixelZoomTest, AFrozenLoupeKeepsItsTargetUntilItThaws)
{
    auto other = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{50, 50});
    Loupe().ToggleFreeze();
    ASSERT_TRUE(Loupe().IsFrozen());
    Loupe().SetTargetFrame(&other->GetFrame());
    EXPECT_EQ(Loupe().GetTargetFrame(), &frame) << "only recorded";
    Loupe().ToggleFreeze();
    EXPECT_EQ(Loupe().GetTargetFrame(), &other->GetFrame()) << "applied at the thaw";

    Loupe().ToggleFreeze();
    Loupe().ToggleFreeze();
    EXPECT_EQ(Loupe().GetTargetFrame(), &other->GetFrame()) << "no pending target: nothing changes";

    auto* freezeBox = dynamic_cast<UI::CheckBox*>(Loupe().FindChild(String("Freeze CheckBox")));
    ASSERT_NE(freezeBox, nullptr);
    Loupe().ToggleFreeze();
    EXPECT_TRUE(freezeBox->GetParam()->LoadValue()) << "the check box follows";
}

TEST_F(PixelZoomTest, TheMouseEnteringAnUndesignedFrameMakesItTheTarget)
{
    auto other = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{50, 50});
    other->Mouse(UI::Frame::kMouseMove, {10, 10});
    EXPECT_EQ(Loupe().GetTargetFrame(), &other->GetFrame());

    auto tool = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{50, 50});
    tool->GetFrame().SetDesignMode(true);
    tool->Mouse(UI::Frame::kMouseMove, {10, 10});
    EXPECT_EQ(Loupe().GetTargetFrame(), &other->GetFrame()) << "a tool's frame never becomes the target";
}

TEST_F(PixelZoomTest, AFrozenLoupeLetsGoOfATargetFrameThatIsDestroyed)
{
    auto doomed = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{60, 40});
    new PatternWindow(&doomed->GetFrame(), {60, 40});
    doomed->GetFrame().RefreshAll();
    doomed->DispatchUpdate();
    Loupe().SetTargetFrame(&doomed->GetFrame());
    RenderLoupe();
    Loupe().ToggleFreeze();
    Loupe().SetTargetFrame(nullptr); // the request to clear arrives while frozen
    doomed.reset();
    EXPECT_EQ(Loupe().GetTargetFrame(), nullptr);
    EXPECT_EQ(LoupePixel(50, 40), UI::PixelZoom::kBackgroundColor) << "paints without the dead frame";
    LoupeMouse(UI::Frame::kLeftDown, {50, 40});
    LoupeMouse(UI::Frame::kLeftUp, {50, 40});

    auto pending = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{60, 40});
    Loupe().SetTargetFrame(&pending->GetFrame());
    pending.reset();
    Loupe().ToggleFreeze();
    EXPECT_FALSE(Loupe().IsFrozen());
    EXPECT_EQ(Loupe().GetTargetFrame(), nullptr) << "a pending frame that died is not applied";
    RenderLoupe();
}

// --- Picking and measuring -----------------------------------------------------------------------------

TEST_F(PixelZoomTest, AFrozenDragMeasuresFromTheClickedPixel)
{
    MouseAt({200, 150});
    RenderLoupe();
    Loupe().ToggleFreeze();
    const UI::Rect source = Loupe().GetSourceRect();

    LoupeMouse(UI::Frame::kLeftDown, Cell(2, 3));
    EXPECT_EQ(Loupe().GetPointA(), (UI::Point{source.left + 2, source.top + 3}));
    EXPECT_EQ(Loupe().GetPointB(), Loupe().GetPointA());
    const UI::DIBits& single = RenderLoupe();
    const UI::Point labelSpot{Cell(2, 3).x, Loupe().GetZoomArea().top + 8 * 4 + 4};
    const std::uint32_t underSingle = single.GetPixel(labelSpot.x, labelSpot.y) | 0xFF000000u;
    EXPECT_EQ(underSingle, PatternAt(source.left + 2, source.top + 4)) << "one pixel: outlines, no label";

    LoupeMouse(UI::Frame::kMouseMove, Cell(5, 6));
    LoupeMouse(UI::Frame::kLeftUp, Cell(5, 6));
    EXPECT_EQ(Loupe().GetPointB(), (UI::Point{source.left + 5, source.top + 6}));
    RenderLoupe();
    EXPECT_EQ(Loupe().GetPickedColor() | 0xFF000000u, PatternAt(source.left + 2, source.top + 3))
        << "the readout shows the selection's top-left";
    const UI::Rect area = Loupe().GetZoomArea();
    EXPECT_NE(LoupePixel(area.left + 32, area.top + 59), PatternAt(source.left + 4, source.top + 7))
        << "the size label's box under the selection";
    SavePicture("pixelzoom-measure");

    LoupeMouse(UI::Frame::kLeftDown, Cell(0, 0));
    LoupeMouse(UI::Frame::kMouseMove, {-50, -50});
    EXPECT_EQ(Loupe().GetPointB(), (UI::Point{source.left, source.top})) << "a drag stops at the area's edge";
    LoupeMouse(UI::Frame::kLeftUp, {-50, -50});
}

TEST_F(PixelZoomTest, ZoomingInWhileFrozenKeepsTheSideOfTheSelection)
{
    MouseAt({200, 150});
    RenderLoupe();
    Loupe().ToggleFreeze();
    const UI::Rect before = Loupe().GetSourceRect();
    LoupeMouse(UI::Frame::kLeftDown, Cell(11, 9));
    LoupeMouse(UI::Frame::kLeftUp, Cell(11, 9));
    Loupe().GetZoomParam()->SetValue(16.0f);
    RenderLoupe();
    const UI::Rect after = Loupe().GetSourceRect();
    EXPECT_EQ(after.right, before.right) << "selection right of the centre";
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.Width(), 6);
    EXPECT_EQ(Loupe().GetPointA(), (UI::Point{before.right, before.bottom})) << "still in view";
}

// --- Colour texts and menus ----------------------------------------------------------------------------

TEST_F(PixelZoomTest, ThePickedColourComesInFiveTextForms)
{
    const std::array<String, 5> texts = UI::PixelZoom::ColorTexts(kPicked);
    const char* const expected[] = {"0A00FF", "0x0A, 0x00, 0xFF", "10, 0, 255", "MakePixel(0x0A, 0x00, 0xFF)",
                                    "MakePixel(10, 0, 255)"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].Bytes(), expected[i]) << i;

    // Picked live from the frame and copied through the readout band's menu.
    MouseAt({350, 250});
    RenderLoupe();
    ASSERT_EQ(Loupe().GetPickedColor() | 0xFF000000u, kPicked);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        textEntry.ScriptMenuChoice(static_cast<int>(i) + 1);
        EXPECT_TRUE(LoupeMouse(UI::Frame::kRightDown, {5, Hm() - 221}));
        EXPECT_EQ(Clipboard(), expected[i]) << i;
    }
    MouseAt({350, 250}); // the clicks moved the pointer
    SavePicture("pixelzoom-readout");
}

TEST_F(PixelZoomTest, RightClicksOpenTheMenuOfTheirPlace)
{
    MouseAt({200, 150});
    RenderLoupe();
    const int before = textEntry.GetMenuCount();
    textEntry.ScriptMenuChoice(0);
    EXPECT_TRUE(LoupeMouse(UI::Frame::kRightDown, {5, Hm() - 221}));
    EXPECT_EQ(textEntry.GetMenuCount(), before + 1) << "the readout band";
    EXPECT_FALSE(LoupeMouse(UI::Frame::kRightDown, {221, Hm() - 221}));
    EXPECT_EQ(textEntry.GetMenuCount(), before + 1) << "just past it";

    // "Copy zoom area to clipboard" first hands the zoom area to the tool frame's designer.
    textEntry.ScriptMenuChoice(1);
    EXPECT_TRUE(LoupeMouse(UI::Frame::kRightDown, Cell(4, 4)));
    EXPECT_EQ(textEntry.GetMenuCount(), before + 2);
    const auto* aidDesign = dynamic_cast<UI::Design*>(AidHost().GetFrame().GetDesign());
    ASSERT_NE(aidDesign, nullptr);
    EXPECT_EQ(aidDesign->GetCaptureRect(), Loupe().GetZoomArea());
}

// --- Wheel, links and layout ---------------------------------------------------------------------------

TEST_F(PixelZoomTest, OneWheelNotchOverThePictureChangesTheFactorBy3)
{
    MouseAt({200, 150});
    RenderLoupe();
    EXPECT_TRUE(LoupeMouse(UI::Frame::kMouseWheel, Cell(3, 3), 120));
    EXPECT_FLOAT_EQ(Loupe().GetZoomParam()->LoadValue(), 11.0f);
    EXPECT_FALSE(LoupeMouse(UI::Frame::kMouseWheel, {20, Hm() - 100}, 120));
    EXPECT_FLOAT_EQ(Loupe().GetZoomParam()->LoadValue(), 11.0f) << "over the controls nothing changes";
}

TEST_F(PixelZoomTest, LinkedGridStepsMoveTogether)
{
    auto* slider = dynamic_cast<UI::SimpleSliderGroup*>(Loupe().FindChild(String("Design Grid 1 Dim 0 Size Slider")));
    ASSERT_NE(slider, nullptr);
    slider->SetValue(16.0f);
    EXPECT_FLOAT_EQ(Loupe().GetDesignGridSizeParam(0, 0)->LoadValue(), 16.0f);
    EXPECT_FLOAT_EQ(Loupe().GetDesignGridSizeParam(0, 1)->LoadValue(), 16.0f) << "linked";
    EXPECT_FLOAT_EQ(Loupe().GetDesignGridSizeParam(1, 1)->LoadValue(), 10.0f) << "the other grid stays";

    auto* link = dynamic_cast<UI::CheckBox*>(Loupe().FindChild(String("Link Grid 0 Dimensions CheckBox")));
    ASSERT_NE(link, nullptr);
    link->GetParam()->SetValue(false);
    slider->SetValue(20.0f);
    EXPECT_FLOAT_EQ(Loupe().GetDesignGridSizeParam(0, 0)->LoadValue(), 20.0f);
    EXPECT_FLOAT_EQ(Loupe().GetDesignGridSizeParam(0, 1)->LoadValue(), 16.0f) << "unlinked";
}

TEST_F(PixelZoomTest, ControlsSitAtTheirOffsetsFromTheBottomAndRightEdges)
{
    SizeLoupe(250, 400);
    const std::int32_t wm = 249, hm = 399;
    const auto rect = [&](const char* name) {
        const UI::Window* child = Loupe().FindChild(String(name));
        EXPECT_NE(child, nullptr) << name;
        return child ? child->GetRect() : UI::Rect();
    };
    EXPECT_EQ(rect("Zoom Factor Slider"), (UI::Rect{220, 220 + 105 - 1, hm - 216, hm - 216 + 13}))
        << "min(Wm-144, 190)";
    EXPECT_EQ(rect("Design Grid 1 Dim 0 Size Slider").top, hm - 166);
    EXPECT_EQ(rect("Design Grid 1 Dim 1 Size Slider").top, hm - 166 + 13 + 20);
    EXPECT_EQ(rect("Design Grid 2 Dim 0 Size Slider").top, rect("Design Grid 1 Dim 1 Size Slider").bottom + 24);
    EXPECT_EQ(rect("Design Grid Opacity Slider").top, rect("Design Grid 2 Dim 1 Size Slider").bottom + 24);
    EXPECT_EQ(rect("Link Grid 1 Dimensions CheckBox").left, rect("Design Grid 2 Dim 0 Size Slider").right + 5);
    EXPECT_EQ(rect("Freeze CheckBox").top, hm - 85);
    EXPECT_EQ(rect("Show Design Grid 2 CheckBox").bottom, hm) << "the column ends at the bottom row";
    auto* widest = dynamic_cast<UI::CheckBox*>(Loupe().FindChild(String("Show Pixel Grid On Window CheckBox")));
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->GetLabel()->GetRect().right, wm - 1) << "its caption ends at Wm - 1";

    std::vector<UI::Window*> order;
    Loupe().AppendTabOrder(order);
    std::vector<std::string> names;
    for (const UI::Window* window : order)
        names.push_back(window->GetName().Bytes());
    EXPECT_EQ(names, (std::vector<std::string>{"Zoom Factor Slider", "Design Grid 1 Dim 0 Size Slider",
                                               "Design Grid 1 Dim 1 Size Slider", "Design Grid 2 Dim 0 Size Slider",
                                               "Design Grid 2 Dim 1 Size Slider", "Design Grid Opacity Slider",
                                               "Freeze CheckBox", "Show Pixel Grid CheckBox",
                                               "Show Design Grid 1 CheckBox", "Show Design Grid 2 CheckBox"}));
    SavePicture("pixelzoom-controls");
}

} // namespace
