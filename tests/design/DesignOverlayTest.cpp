// The designer's overlay: selection frames and handles by kind of window, guides, the marquee's size
// readout, the alignment and distance markers; and the info line for prompts and selections.

#include "ui/design/DesignOverlay.h"

#include "design/DesignTestSupport.h"
#include "ui/draw/Font.h"
#include "ui/draw/PNG.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DesignTest::FilledWindow;
using UI::Rect;
namespace Overlay = UI::DesignOverlay;

struct DesignOverlayTest : DesignTest::HostFixture
{
    Overlay::State State()
    {
        Overlay::State state;
        state.frame = &frame;
        return state;
    }
    void DrawOverlay(const Overlay::State& state)
    {
        Render();
        Overlay::Draw(OverlayContext(), state);
    }
    UI::Font& DefaultFont() { return *canvas.GetFont(std::nullopt, false); }
};

TEST_F(DesignOverlayTest, SelectionFramesTakeTheColourOfTheirKindAndFixedSidesHaveNoHandles)
{
    auto* plain = new FilledWindow(&frame, nullptr, "Plain", {10, 49, 10, 39});
    auto* created = new FilledWindow(&frame, nullptr, "Created", {70, 109, 10, 39});
    created->SetCreatedByFactory(true);
    auto* popup = new FilledWindow(&frame, nullptr, "Popup", {130, 169, 10, 39});
    popup->SetLayoutRole(UI::LayoutRole::Unplaced);
    auto* fixed = new FilledWindow(&frame, nullptr, "Fixed", {10, 49, 60, 89});
    fixed->SetWidth(40);

    Overlay::State state = State();
    state.selection = {plain, created, popup, fixed};
    DrawOverlay(state);

    const struct
    {
        const char* what;
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {"plain outline, one pixel outside the window", 9, 25, Overlay::kFrameColor},
        {"plain top-left handle", 12, 11, Overlay::kFrameColor},
        {"plain left side handle", 11, 25, Overlay::kFrameColor},
        {"plain inside stays the window", 25, 25, 0xFF406080u},
        {"created by the factory", 69, 25, Overlay::kCreatedFrameColor},
        {"transient role", 129, 25, Overlay::kTransientFrameColor},
        {"fixed width keeps its top handle", 30, 61, Overlay::kFrameColor},
        {"fixed width has no left side handle", 11, 75, 0xFF406080u},
        {"fixed width has no right side handle", 48, 75, 0xFF406080u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;

    state.selectionFrames = false;
    DrawOverlay(state);
    EXPECT_EQ(Pixel(9, 25), DesignTest::kBackground) << "selection frames switched off";
}

TEST_F(DesignOverlayTest, SelectedGuidesAreCyanWithEndSquaresOthersWhite)
{
    Overlay::State state = State();
    state.verticalGuides = {20, 60};
    state.horizontalGuides = {50};
    state.selectedVerticalGuides = {1};
    DrawOverlay(state);
    EXPECT_EQ(Pixel(20, 30), Overlay::kWhite);
    EXPECT_EQ(Pixel(22, 2), DesignTest::kBackground) << "no squares on an unselected guide";
    EXPECT_EQ(Pixel(60, 30), Overlay::kSelectedGuideColor);
    EXPECT_EQ(Pixel(62, 2), Overlay::kSelectedGuideColor) << "top square";
    EXPECT_EQ(Pixel(58, 117), Overlay::kSelectedGuideColor) << "bottom square";
    EXPECT_EQ(Pixel(150, 50), Overlay::kWhite);
}

TEST_F(DesignOverlayTest, TheMarqueeShowsItsSizeInABlackLabelTwoPixelsBelowAndCentred)
{
    Overlay::State state = State();
    state.marqueeActive = true;
    state.marqueeStart = {59, 29};
    state.marqueeEnd = {10, 10};
    DrawOverlay(state);
    EXPECT_EQ(Pixel(10, 20), Overlay::kMarqueeColor);
    EXPECT_EQ(Pixel(59, 29), Overlay::kMarqueeColor);

    const int tw = DefaultFont().GetStringWidth(String("50 x 20"));
    const Rect label = Overlay::MarqueeLabelRect({10, 59, 10, 29}, tw);
    EXPECT_EQ(label.top, 31);
    EXPECT_EQ(label.bottom, 43);
    EXPECT_EQ(label.Width(), tw + 4) << "the label fits the text \"50 x 20\"";
    EXPECT_LE(std::abs((label.left + label.right) - (10 + 59)), 1) << "centred under the marquee";
    // The label's background darkens exactly its own pixels: dark at both ends, untouched just outside.
    const auto darkened = [this](int x, int y) { return Pixel(x, y) != DesignTest::kBackground; };
    EXPECT_TRUE(darkened(label.left, label.bottom));
    EXPECT_TRUE(darkened(label.right, label.bottom));
    EXPECT_FALSE(darkened(label.left - 1, label.bottom));
    EXPECT_FALSE(darkened(label.right + 1, label.bottom));
    bool whiteText = false;
    for (int x = label.left; x <= label.right; ++x)
        for (int y = label.top; y <= label.bottom; ++y)
            whiteText = whiteText || (Pixel(x, y) & 0xFFFFFF) > 0x808080;
    EXPECT_TRUE(whiteText);
    UI::WritePNGFile(*frame.GetDrawContext()->GetDIBSection(), {0, 199, 0, 119},
                     FilePath(DesignTest::PicturePath("design_marquee").string().c_str()));

    state.marqueeStart = state.marqueeEnd = {100, 60};
    DrawOverlay(state);
    EXPECT_EQ(Pixel(100, 60), Overlay::kMarqueeColor);
    for (int y = 61; y < 80; ++y)
        EXPECT_EQ(Pixel(100, y), DesignTest::kBackground) << "a 1 x 1 marquee has no readout";
}

TEST_F(DesignOverlayTest, AWindowAlignedWithTheHoverOneIsJoinedByALabelledGreenLine)
{
    auto* upper = new FilledWindow(&frame, nullptr, "Upper", {30, 69, 10, 29});
    auto* lower = new FilledWindow(&frame, nullptr, "Lower", {30, 89, 60, 79});
    Overlay::State state = State();
    state.selection = {upper, lower};
    state.hover = lower;
    state.selectionFrames = false;
    DrawOverlay(state);
    for (int y = 30; y <= 59; ++y)
        EXPECT_EQ(Pixel(30, y), Overlay::kAlignmentColor) << "the shared left edge, y " << y;
    EXPECT_EQ(Pixel(69, 45), DesignTest::kBackground) << "right edges differ";
    // The number of pixels between them, 30, left of the line on a dark label.
    UI::Font& small = *canvas.GetFont(UI::DEFAULTFONT_SMALL, false);
    const int tw = small.GetStringWidth(String("30"));
    const int originY = (30 + 59) / 2 - small.GetHeight() / 2;
    EXPECT_NE(Pixel(30 - tw - 5, originY), DesignTest::kBackground);
    EXPECT_EQ(Pixel(30 - tw - 8, originY), DesignTest::kBackground);

    // Unaligned windows that overlap across the axis get a dotted white distance line from the hover
    // window's centre.
    auto* right = new FilledWindow(&frame, nullptr, "Right", {120, 159, 14, 23});
    state.selection = {right, upper};
    state.hover = upper;
    DrawOverlay(state);
    EXPECT_EQ(Pixel(70, 20), Overlay::kWhite) << "dotted from the hover window's right edge";
    EXPECT_EQ(Pixel(71, 20), DesignTest::kBackground);
    EXPECT_EQ(Pixel(72, 20), Overlay::kWhite);
    EXPECT_EQ(Pixel(30, 45), DesignTest::kBackground) << "the lower window is no longer selected";
}

TEST_F(DesignOverlayTest, InfoTextForPromptsAndSelections)
{
    auto* panel = new FilledWindow(&frame, nullptr, "Panel", {20, 179, 10, 109});
    auto* a = new FilledWindow(&frame, panel, "Knob A", {5, 24, 6, 15});
    auto* b = new FilledWindow(&frame, panel, "Knob B", {40, 49, 30, 44});

    Overlay::Prompt none;
    Overlay::State state = State();
    EXPECT_EQ(Overlay::InfoText(state, none), "No windows selected");
    state.selection = {a};
    EXPECT_EQ(Overlay::InfoText(state, none), "Knob A [5,6 20x10]") << "own position, parent-relative";
    state.selection = {a, b};
    EXPECT_EQ(Overlay::InfoText(state, none), "2 windows [5,6 45x39]") << "the box relative to the common parent";
    state.selection = {panel, a};
    EXPECT_EQ(Overlay::InfoText(state, none), "2 windows [20,10 160x100]") << "no common ancestor: absolute";
    state.hover = b;
    EXPECT_EQ(Overlay::InfoText(state, none), "Knob B [40,30 10x15]") << "the hover window goes first";

    const struct
    {
        int kind;
        const char* text;
    } prompts[] = {
        {0, "Align to minimum (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight, (V)ertical center, or horizontal "
            "(C)enter?"},
        {1, "Align to maximum (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight, (V)ertical center, or horizontal "
            "(C)enter?"},
        {2, "Space windows evenly (H)orizontally, evenly (V)ertically, by a specific (X) value, or by a specific (Y) "
            "value?"},
        {3, "Enter the desired horizontal space between windows."},
        {4, "Enter the desired vertical space between windows."},
        {5, "Click to place the new Knob 'Gain Knob'"},
        {6, "Select a window to use as the new parent of A, B and C"},
    };
    for (const auto& p : prompts) {
        Overlay::Prompt prompt;
        prompt.pending = true;
        prompt.kind = p.kind;
        prompt.newWindowType = String("Knob");
        prompt.newWindowName = String("Gain Knob");
        prompt.reparentNames = String("A, B and C");
        EXPECT_EQ(Overlay::InfoText(state, prompt), p.text) << "prompt " << p.kind;
    }
}

} // namespace

namespace {

struct DesignedFrameTest : DesignTest::DesignFixture
{
    DesignedFrameTest()
    {
        DesignTest::UseNamedFonts(canvas);
        frame.SetBackgroundColor(DesignTest::kBackground, true);
    }
    std::uint32_t Screen(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(DesignedFrameTest, TheDesignerPaintsItsOverlayOverTheFramesWindows)
{
    auto* panel = new DesignTest::FilledWindow(&frame, nullptr, "Panel", {20, 219, 20, 179}, 0xFF305070u);
    auto* knob = new DesignTest::FilledWindow(&frame, panel, "Knob", {20, 79, 30, 69}, 0xFF708030u);
    auto* slider = new DesignTest::FilledWindow(&frame, panel, "Slider", {20, 139, 100, 119}, 0xFF804040u);
    slider->SetCreatedByFactory(true);
    EnableDesign();
    design.SetSelection({knob, slider});
    design.ToggleCentreLines();
    host->Mouse(UI::Frame::kMouseMove, {300, 150});
    host->Mouse(UI::Frame::kLeftDoubleClick, {300, 150});
    design.SetSelection({knob, slider});
    frame.RefreshAll();
    host->DispatchUpdate();
    host->SaveScreenPNG(FilePath(DesignTest::PicturePath("design_overlay").string().c_str()));

    EXPECT_EQ(Screen(39, 60), Overlay::kFrameColor) << "the knob's frame";
    EXPECT_EQ(Screen(39, 130), Overlay::kCreatedFrameColor) << "the factory-made slider's frame";
    EXPECT_EQ(Screen(300, 10), Overlay::kSelectedGuideColor) << "the new guide, selected";
    EXPECT_EQ(Screen(60, 60), 0xFF708030u) << "the knob itself";
}

} // namespace
