#include "Recipes.h"

#include "Sketch.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Artwork {

namespace {

// The look: charcoal panels, light grey text and glyphs, one teal accent, one-pixel edges.
namespace Colour {
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kWell = 0xFF18191B;      // recessed fields
constexpr std::uint32_t kBase = 0xFF202224;      // darkest panel
constexpr std::uint32_t kPanel = 0xFF2A2D30;     // charcoal panel
constexpr std::uint32_t kRaised = 0xFF34383B;    // button face
constexpr std::uint32_t kRaisedHi = 0xFF3D4145;  // button face, top line
constexpr std::uint32_t kEdge = 0xFF4A4F53;      // one-pixel edges
constexpr std::uint32_t kEdgeDark = 0xFF111213;  // edges of recessed fields
constexpr std::uint32_t kGlyph = 0xFF9BA1A5;     // glyphs at rest
constexpr std::uint32_t kGlyphHi = 0xFFE2E5E7;   // glyphs under the mouse
constexpr std::uint32_t kWhite = 0xFFFFFFFF;     // recoloured by the controls
constexpr std::uint32_t kAccent = 0xFF2DB3A4;    // teal
constexpr std::uint32_t kAccentHi = 0xFF5FD3C6;  // teal under the mouse
constexpr std::uint32_t kAccentLow = 0xFF1C7A70; // teal, pressed face
constexpr std::uint32_t kPlum = 0xFF3E3540;
constexpr std::uint32_t kPlumEdge = 0xFF5A4C5D;
constexpr std::uint32_t kRed = 0xFFC2544C;
constexpr std::uint32_t kRedEdge = 0xFFE0766E;
// The light face of the drop-down boxes, whose text is black.
constexpr std::uint32_t kLightFace = 0xFFC4C9CC;
constexpr std::uint32_t kLightFaceHi = 0xFFD8DCDE; // top line
constexpr std::uint32_t kLightEdge = 0xFF7D8488;
constexpr std::uint32_t kLightFacePressed = 0xFFB0B6BA;
constexpr std::uint32_t kDarkGlyph = 0xFF1A1C1E; // glyphs on the light face
} // namespace Colour

// The settings popover's tab view, a shade above the popover's own panel.
constexpr std::uint32_t kPopoverViewFill = 0xFF33373A;

using Draw = std::function<void(Sketch&)>;

class Table
{
public:
    void Add(std::string name, int width, int height, Draw draw)
    {
        AddPart(std::move(name), width, height, std::move(draw), 0, 0, width, height);
    }

    // One part (x, y, w, h) of a larger drawing.
    void AddPart(std::string name, int width, int height, Draw draw, int x, int y, int w, int h)
    {
        m_recipes.push_back({std::move(name), [=] {
                                 Sketch sketch(width, height);
                                 draw(sketch);
                                 return sketch.Crop(x, y, w, h);
                             }});
    }

    // The nine parts "<base>_TopLeft.png" ... "<base>_BottomRight.png" of a panel drawn at the size of
    // two corners and a fill of four pixels each way.
    void AddNinePart(const std::string& base, int corner, Draw draw)
    {
        constexpr int kFill = 4;
        const int size = 2 * corner + kFill;
        static const char* const kNames[3][3] = {{"TopLeft", "TopFill", "TopRight"},
                                                 {"LeftFill", "CenterFill", "RightFill"},
                                                 {"BottomLeft", "BottomFill", "BottomRight"}};
        const int starts[3] = {0, corner, corner + kFill};
        const int lengths[3] = {corner, kFill, corner};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                AddPart(base + "_" + kNames[row][column] + ".png", size, size, draw, starts[column], starts[row],
                        lengths[column], lengths[row]);
    }

    // "<prefix>Left<suffix>", "<prefix>Center<suffix>", "<prefix>Right<suffix>" of a face drawn at the
    // size of two caps and a centre of two pixels.
    void AddThreePart(const std::string& left, const std::string& centre, const std::string& right, int cap, int height,
                      Draw draw)
    {
        constexpr int kCentre = 2;
        const int width = 2 * cap + kCentre;
        AddPart(left, width, height, draw, 0, 0, cap, height);
        AddPart(centre, width, height, draw, cap, 0, kCentre, height);
        AddPart(right, width, height, draw, cap + kCentre, 0, cap, height);
    }

    std::vector<Recipe> Take() { return std::move(m_recipes); }

private:
    std::vector<Recipe> m_recipes;
};

// --- Faces --------------------------------------------------------------------------------------------

// A button face across the whole sketch; square sides keep their corners.
Draw Face(std::uint32_t edge, std::uint32_t fill, std::uint32_t topLine, bool squareLeft = false,
          bool squareRight = false)
{
    return [=](Sketch& s) {
        const int w = s.Width();
        const int h = s.Height();
        s.Panel(0, 0, w, h, 3, edge, fill);
        if (squareLeft) {
            s.Fill(0, 0, 4, h, edge);
            s.Fill(1, 1, 3, h - 2, fill);
        }
        if (squareRight) {
            s.Fill(w - 4, 0, 4, h, edge);
            s.Fill(w - 4, 1, 3, h - 2, fill);
        }
        if (topLine != fill)
            s.Fill(squareLeft ? 1 : 3, 1, w - (squareLeft ? 1 : 3) - (squareRight ? 1 : 3), 1, topLine);
    };
}

Draw PanelOf(float radius, std::uint32_t edge, std::uint32_t fill)
{
    return [=](Sketch& s) { s.Panel(0, 0, s.Width(), s.Height(), radius, edge, fill); };
}

// --- Glyphs, drawn in a box (x, y, size) ---------------------------------------------------------------

void QuestionMark(Sketch& s, float x, float y, float size, std::uint32_t colour)
{
    const float u = size / 21.0f;
    s.Ring(x + 10.5f * u, y + 10.5f * u, 9.0f * u, 1.4f * u, colour);
    std::vector<Dot> hook = Arc(x + 10.5f * u, y + 8.5f * u, 3.0f * u, 190, 400);
    hook.push_back({x + 10.5f * u, y + 12.6f * u});
    s.Line(hook, 1.8f * u, colour);
    s.Disc(x + 10.5f * u, y + 15.5f * u, 1.2f * u, colour);
}

void Gear(Sketch& s, float x, float y, float size, std::uint32_t colour)
{
    const float c = size / 2.0f;
    std::vector<Dot> teeth;
    for (int i = 0; i < 8; ++i) {
        const std::vector<Dot> outer = Arc(x + c, y + c, size * 0.46f, i * 45.0f - 10, i * 45.0f + 10);
        const std::vector<Dot> inner = Arc(x + c, y + c, size * 0.34f, i * 45.0f + 14, i * 45.0f + 31);
        teeth.push_back(outer.front());
        teeth.push_back(outer.back());
        teeth.insert(teeth.end(), inner.begin(), inner.end());
    }
    s.Polygon(teeth, colour);
    s.Erase(x + c, y + c, size * 0.14f);
}

void Cross(Sketch& s, float x, float y, float size, float width, std::uint32_t colour)
{
    s.Line({{x, y}, {x + size, y + size}}, width, colour);
    s.Line({{x + size, y}, {x, y + size}}, width, colour);
}

// A triangle pointing down (or up) inside (x, y, w, h).
void Triangle(Sketch& s, float x, float y, float w, float h, bool up, std::uint32_t colour)
{
    if (up)
        s.Polygon({{x, y + h}, {x + w, y + h}, {x + w / 2, y}}, colour);
    else
        s.Polygon({{x, y}, {x + w, y}, {x + w / 2, y + h}}, colour);
}

void Chevron(Sketch& s, float cx, float cy, float half, bool up, std::uint32_t colour)
{
    const float dy = up ? -half / 2 : half / 2;
    s.Line({{cx - half, cy - dy}, {cx, cy + dy}, {cx + half, cy - dy}}, 1.6f, colour);
}

void PresetsIcon(Sketch& s, std::uint32_t colour)
{
    for (int i = 0; i < 3; ++i) {
        s.Fill(5, 6 + 4 * i, 2, 2, colour);
        s.Fill(9, 6 + 4 * i, 8, 2, colour);
    }
}

void HistoryIcon(Sketch& s, std::uint32_t colour)
{
    s.Line(Arc(10.5f, 10.5f, 7.0f, -150, 180), 1.5f, colour);
    s.Polygon({{1.8f, 8.0f}, {6.8f, 8.0f}, {4.3f, 12.0f}}, colour);
    s.Line({{10.5f, 6.0f}, {10.5f, 10.8f}, {13.5f, 12.8f}}, 1.5f, colour);
}

void TrashIcon(Sketch& s, std::uint32_t colour)
{
    s.Fill(4, 4, 13, 2, colour);
    s.Fill(8, 2, 5, 2, colour);
    s.Frame(5, 7, 11, 13, colour);
    s.Fill(8, 9, 1, 9, colour);
    s.Fill(12, 9, 1, 9, colour);
}

void PaperPlane(Sketch& s, std::uint32_t colour)
{
    s.Polygon({{8, 9}, {41, 2}, {20, 12}}, colour);
    s.Polygon({{20, 12}, {41, 2}, {26, 18}}, colour);
    s.Line({{20, 12}, {21, 17}}, 1.5f, colour);
}

// The four states of a mouse-over icon button: Normal, Pressed, MouseOverNormal, MouseOverPressed.
void AddMouseOver(Table& table, const std::string& base, int w, int h,
                  const std::function<void(Sketch&, std::uint32_t)>& glyph)
{
    const std::pair<const char*, std::uint32_t> states[] = {{"Normal", Colour::kGlyph},
                                                            {"Pressed", Colour::kAccent},
                                                            {"MouseOverNormal", Colour::kGlyphHi},
                                                            {"MouseOverPressed", Colour::kAccentHi}};
    for (const auto& [state, colour] : states)
        table.Add(base + state + ".png", w, h, [glyph, colour = colour](Sketch& s) { glyph(s, colour); });
}

std::uint32_t LightFace(std::uint32_t glyph)
{
    return glyph == Colour::kGlyphHi || glyph == Colour::kAccentHi ? Colour::kEdge : Colour::kRaised;
}

std::uint32_t LightGlyph(std::uint32_t glyph)
{
    if (glyph == Colour::kGlyph)
        return Colour::kGlyphHi;
    return glyph == Colour::kGlyphHi ? Colour::kWhite : glyph;
}

// --- The table ----------------------------------------------------------------------------------------

void AddMouseOverButtons(Table& t)
{
    using Glyph = std::function<void(Sketch&, std::uint32_t)>;
    const Glyph question = [](Sketch& s, std::uint32_t c) { QuestionMark(s, 0, 0, static_cast<float>(s.Width()), c); };
    AddMouseOver(t, "png/Help/QuestionMark", 21, 21, question);
    AddMouseOver(t, "png/Options/Gear", 21, 21, [](Sketch& s, std::uint32_t c) { Gear(s, 2, 2, 17, c); });
    AddMouseOver(t, "png/CloseButton", 13, 13, [](Sketch& s, std::uint32_t c) { Cross(s, 3, 3, 7, 1.6f, c); });
    // The light variants stand on a face that brightens under the mouse; their glyph is a step lighter.
    AddMouseOver(t, "png/CloseButtonLight", 13, 13, [](Sketch& s, std::uint32_t c) {
        s.Disc(6.5f, 6.5f, 6.5f, LightFace(c));
        Cross(s, 4, 4, 5, 1.5f, LightGlyph(c));
    });
    AddMouseOver(t, "png/MoreTabsButton", 17, 17, [](Sketch& s, std::uint32_t c) {
        s.Panel(0, 0, 17, 17, 3, Colour::kEdge, LightFace(c));
        Chevron(s, 8.5f, 8.5f, 4, false, LightGlyph(c));
    });
    AddMouseOver(t, "png/MoreTabsButtonDark", 17, 17,
                 [](Sketch& s, std::uint32_t c) { Chevron(s, 8.5f, 8.5f, 4, false, c); });
    AddMouseOver(t, "png/BatchAddButton", 14, 14, [](Sketch& s, std::uint32_t c) {
        s.Fill(6, 2, 2, 10, c);
        s.Fill(2, 6, 10, 2, c);
    });
    AddMouseOver(t, "png/BatchRemoveButton", 14, 14, [](Sketch& s, std::uint32_t c) { s.Fill(2, 6, 10, 2, c); });
    AddMouseOver(t, "png/BatchCancelButton", 14, 14, [](Sketch& s, std::uint32_t c) {
        s.Ring(7, 7, 6, 1.3f, c);
        Cross(s, 4.5f, 4.5f, 5, 1.4f, c);
    });
    AddMouseOver(t, "png/ShuttleHelp", 26, 26, question);
    AddMouseOver(t, "png/ShuttleTrash", 21, 22, TrashIcon);
    AddMouseOver(t, "png/PaperAirplane", 49, 20, PaperPlane);
    AddMouseOver(t, "png/ShuttleDownArrow", 11, 16, [](Sketch& s, std::uint32_t c) {
        s.Fill(4, 1, 3, 8, c);
        Triangle(s, 0.5f, 9, 10, 6, false, c);
    });
    AddMouseOver(t, "png/CommonControls/Presets", 21, 21, PresetsIcon);
    AddMouseOver(t, "png/CommonControls/History", 21, 21, HistoryIcon);
    // Single images, recoloured by the button's overlays.
    t.Add("png/MainWindow/ICO TabCollapse.png", 21, 21,
          [](Sketch& s) { Chevron(s, 10.5f, 10.5f, 5, true, Colour::kWhite); });
    t.Add("png/MainWindow/ICO TabExpand.png", 21, 21,
          [](Sketch& s) { Chevron(s, 10.5f, 10.5f, 5, false, Colour::kWhite); });
}

void AddPushButtons(Table& t)
{
    // The plain, plum, blue and red faces are 25 high (the push button's "Dark" and "Light" styles and the
    // on/off buttons), the popover faces 18.
    constexpr int kCap = 4;
    struct Set
    {
        const char* name;
        std::uint32_t edge, fill, topLine;
        bool square;
        int height;
    };
    const Set sets[] = {
        {"PushButton_Unpressed", Colour::kEdge, Colour::kRaised, Colour::kRaisedHi, true, 25},
        {"PushButton_Pressed", Colour::kEdge, Colour::kBase, Colour::kBase, true, 25},
        {"PushButton_Plum_Unpressed", Colour::kPlumEdge, Colour::kPlum, 0xFF463C48, true, 25},
        {"PushButton_Plum_Pressed", Colour::kPlumEdge, 0xFF2C262E, 0xFF2C262E, true, 25},
        {"PushButton_Popover_Unpressed", Colour::kEdge, Colour::kRaisedHi, 0xFF464B4F, false, 18},
        {"PushButton_Popover_Pressed", Colour::kEdge, Colour::kPanel, Colour::kPanel, false, 18},
        // On faces carry the dark caption of an on/off button: a light teal and a clear red.
        {"PushButton_Blue_Unpressed", Colour::kAccentHi, Colour::kAccent, 0xFF45C2B4, false, 25},
        {"PushButton_Blue_Pressed", Colour::kAccent, 0xFF23998C, 0xFF23998C, false, 25},
        {"PushButton_Red_Unpressed", Colour::kRedEdge, Colour::kRed, 0xFFCC5D55, true, 25},
        {"PushButton_Red_Pressed", Colour::kRedEdge, 0xFFA0433C, 0xFFA0433C, true, 25},
    };
    for (const Set& set : sets) {
        const std::string base = std::string("png/") + set.name;
        t.AddThreePart(base + "_Left.png", base + "_Center.png", base + "_Right.png", kCap, set.height,
                       Face(set.edge, set.fill, set.topLine));
        if (set.square) {
            const int width = 2 * kCap + 2;
            const Draw square = Face(set.edge, set.fill, set.topLine, true, true);
            t.AddPart(base + "_Left_Square.png", width, set.height, square, 0, 0, kCap, set.height);
            t.AddPart(base + "_Right_Square.png", width, set.height, square, kCap + 2, 0, kCap, set.height);
        }
    }
    // The popover slider's track (button background state 6).
    t.AddThreePart("png/PopoverSlider_Track_Left.png", "png/PopoverSlider_Track_Center.png",
                   "png/PopoverSlider_Track_Right.png", kCap, 15,
                   Face(Colour::kEdgeDark, Colour::kWell, Colour::kWell));
    // Stretchable faces with two-pixel borders.
    const std::pair<const char*, Draw> small[] = {
        {"Unpressed", Face(Colour::kEdge, Colour::kRaised, Colour::kRaisedHi)},
        {"Pressed", Face(Colour::kEdge, Colour::kBase, Colour::kBase)},
        {"Blue_Unpressed", Face(Colour::kAccent, Colour::kAccentLow, 0xFF238A7F)},
        {"Blue_Pressed", Face(Colour::kAccent, 0xFF155A53, 0xFF155A53)},
    };
    for (const auto& [name, draw] : small)
        t.Add(std::string("png/PushButton_StretchableBits/") + name + ".png", 8, 8, draw);
}

void AddPanels(Table& t)
{
    t.AddNinePart("png/ControlBackground/ControlBackground", 4, PanelOf(3, Colour::kEdgeDark, Colour::kWell));
    t.AddNinePart("png/ControlBackground/ControlBackgroundHighlight", 4, PanelOf(3, Colour::kAccent, Colour::kWell));
    t.AddNinePart("png/ControlBackground/TolvaneStyle_ControlBackground", 4,
                  Face(Colour::kLightEdge, Colour::kLightFace, Colour::kLightFaceHi));
    t.AddNinePart("png/ControlBackground/TolvaneStyle_ControlBackgroundHighlight", 4,
                  Face(Colour::kAccent, Colour::kLightFace, Colour::kLightFaceHi));
    t.AddNinePart("png/IndentedBackground", 3, PanelOf(2, Colour::kEdgeDark, Colour::kWell));
    t.AddNinePart("png/TarnwickPluginBackgroundPanel", 5, PanelOf(4, Colour::kEdge, Colour::kPanel));
    // The popover's frame: a dark outline, the light edge and the panel.
    t.AddNinePart("png/PopoverBackground", 8, [](Sketch& s) {
        s.Round(0, 0, s.Width(), s.Height(), 6, 0xFF0B0C0D);
        s.Panel(1, 1, s.Width() - 2, s.Height() - 2, 5, Colour::kEdge, Colour::kPanel);
    });
    t.AddNinePart("png/PopoverPanel", 4, PanelOf(3, Colour::kEdge, 0xFF303337));
    t.AddNinePart("png/TabView", 4, PanelOf(3, Colour::kEdge, Colour::kPanel));
    t.AddNinePart("png/TabView_Popover", 4, PanelOf(3, Colour::kEdge, kPopoverViewFill));
    t.Add("png/DialogBackground.png", 8, 8, [](Sketch& s) { s.Fill(0, 0, 8, 8, Colour::kPanel); });
    // A faint grid over the X-Y meter's dark fill.
    t.Add("png/Background_OVERLAY.png", 16, 16, [](Sketch& s) {
        s.Fill(0, 0, 16, 1, 0x14FFFFFF);
        s.Fill(0, 1, 1, 15, 0x14FFFFFF);
    });
}

void AddTabs(Table& t)
{
    // The active tab takes its tab view's fill and leaves its bottom open, with a teal line on top; the
    // inactive one is darker and sits behind the tab view's top edge.
    struct Style
    {
        const char* prefix;
        std::uint32_t viewFill;
        std::uint32_t inactiveFill;
    };
    const Style styles[] = {{"", Colour::kPanel, Colour::kBase},
                            {"Popover_", kPopoverViewFill, Colour::kBase},
                            {"File_", Colour::kPanel, Colour::kBase}};
    for (const Style& style : styles) {
        const std::string base = std::string("png/Tab_") + style.prefix;
        const std::uint32_t viewFill = style.viewFill;
        const std::uint32_t inactiveFill = style.inactiveFill;
        const Draw active = [viewFill](Sketch& s) {
            s.Panel(0, 0, s.Width(), s.Height() + 4, 3, Colour::kEdge, viewFill);
            s.Fill(3, 1, s.Width() - 6, 1, Colour::kAccent);
        };
        const Draw inactive = [inactiveFill](Sketch& s) {
            s.Panel(0, 2, s.Width(), s.Height() + 2, 3, 0xFF3A3E42, inactiveFill);
            s.Fill(0, s.Height() - 1, s.Width(), 1, Colour::kEdge);
        };
        t.AddThreePart(base + "Active_Left.png", base + "Active_Center.png", base + "Active_Right.png", 5, 23, active);
        t.AddThreePart(base + "Inactive_Left.png", base + "Inactive_Center.png", base + "Inactive_Right.png", 5, 23,
                       inactive);
    }
}

void AddScrollBars(Table& t)
{
    constexpr int kThickness = 7;
    constexpr int kCap = 4;
    const Draw track = PanelOf(3, Colour::kEdgeDark, Colour::kWell);
    struct Look
    {
        const char* prefix;
        bool track;
        Draw handle;
    };
    const Look looks[] = {{"Light_", true, PanelOf(3, 0xFF6A7075, 0xFF5A6065)},
                          {"", true, PanelOf(3, Colour::kEdge, 0xFF464B4F)},
                          {"Fancy_", false, PanelOf(3, Colour::kEdge, 0xFF464B4F)}};
    const int length = 2 * kCap + 2;
    for (const Look& look : looks) {
        const std::string base = std::string("png/ScrollBar_") + look.prefix;
        const auto addParts = [&](const std::string& stem, const Draw& draw) {
            t.AddPart(stem + "Top.png", kThickness, length, draw, 0, 0, kThickness, kCap);
            t.AddPart(stem + "VertMiddle.png", kThickness, length, draw, 0, kCap, kThickness, 2);
            t.AddPart(stem + "Bottom.png", kThickness, length, draw, 0, kCap + 2, kThickness, kCap);
            t.AddPart(stem + "Left.png", length, kThickness, draw, 0, 0, kCap, kThickness);
            t.AddPart(stem + "HorizMiddle.png", length, kThickness, draw, kCap, 0, 2, kThickness);
            t.AddPart(stem + "Right.png", length, kThickness, draw, kCap + 2, 0, kCap, kThickness);
        };
        if (look.track)
            addParts(base, track);
        addParts(base + "Handle_", look.handle);
    }
    const Draw clicked = PanelOf(3, Colour::kAccent, Colour::kAccentLow);
    t.AddPart("png/ScrollBar_Fancy_Clicked_Top.png", kThickness, length, clicked, 0, 0, kThickness, kCap);
    t.AddPart("png/ScrollBar_Fancy_Clicked_VertMiddle.png", kThickness, length, clicked, 0, kCap, kThickness, 2);
    t.AddPart("png/ScrollBar_Fancy_Clicked_Bottom.png", kThickness, length, clicked, 0, kCap + 2, kThickness, kCap);
    const std::pair<const char*, std::uint32_t> arrows[] = {{"", Colour::kGlyph}, {"_Clicked", Colour::kAccent}};
    for (const auto& [suffix, colour] : arrows) {
        const std::uint32_t c = colour;
        t.Add(std::string("png/ScrollBar_Fancy_UpArrow") + suffix + ".png", 7, 12,
              [c](Sketch& s) { Triangle(s, 0.5f, 4, 6, 4, true, c); });
        t.Add(std::string("png/ScrollBar_Fancy_DownArrow") + suffix + ".png", 7, 12,
              [c](Sketch& s) { Triangle(s, 0.5f, 4, 6, 4, false, c); });
    }
}

void AddSliders(Table& t)
{
    // A light grip with a teal centre line.
    const auto handle = [](bool horizontal) {
        return [horizontal](Sketch& s) {
            const int w = s.Width();
            const int h = s.Height();
            s.Panel(0, 0, w, h, 3, Colour::kEdgeDark, 0xFFC4C9CC);
            if (horizontal)
                s.Fill(w / 2, 3, 1, h - 6, Colour::kAccent);
            else
                s.Fill(3, h / 2, w - 6, 1, Colour::kAccent);
        };
    };
    t.Add("png/SliderHandleHorizontal.png", 15, 20, handle(true));
    t.Add("png/SliderHandleVertical.png", 21, 15, handle(false));
    t.Add("png/SliderHandleVertical_Fat.png", 30, 15, handle(false));
    t.Add("png/SliderHandleHorizontal_Popover.png", 15, 15, [](Sketch& s) {
        s.Disc(7.5f, 7.5f, 7.0f, Colour::kEdgeDark);
        s.Disc(7.5f, 7.5f, 6.0f, 0xFFC4C9CC);
        s.Disc(7.5f, 7.5f, 2.0f, Colour::kAccent);
    });
}

void AddChecksAndArrows(Table& t)
{
    t.Add("png/Checkmark_Blue.png", 15, 15, [](Sketch& s) {
        s.Line({{3.5f, 7.5f}, {6.5f, 10.5f}, {11.5f, 4.0f}}, 2.0f, Colour::kAccent);
    });
    t.Add("png/Checkbox_Popover_On.png", 12, 12, [](Sketch& s) {
        s.Panel(0, 0, 12, 12, 2, Colour::kAccent, Colour::kAccentLow);
        s.Line({{3.0f, 6.0f}, {5.0f, 8.0f}, {9.0f, 3.5f}}, 1.6f, Colour::kGlyphHi);
    });
    t.Add("png/Checkbox_Popover_Off.png", 12, 12, PanelOf(2, Colour::kEdge, Colour::kWell));
    t.Add("png/AlteredSelectionState.png", 11, 2, [](Sketch& s) { s.Fill(0, 0, 11, 2, Colour::kAccent); });
    t.Add("png/MDL MNU Arrow Black.png", 16, 10, [](Sketch& s) { Triangle(s, 4, 3, 7, 4, false, Colour::kDarkGlyph); });
    t.Add("png/ComboBox_SpinButton_Up.png", 15, 10, [](Sketch& s) { Triangle(s, 4, 3, 7, 4, true, Colour::kWhite); });
    t.Add("png/ComboBox_SpinButton_Down.png", 15, 10,
          [](Sketch& s) { Triangle(s, 4, 3, 7, 4, false, Colour::kWhite); });
    const Draw right = [](Sketch& s) { s.Polygon({{0.5f, 0.5f}, {4.5f, 4.5f}, {0.5f, 8.5f}}, Colour::kWhite); };
    t.Add("png/ContextMenu_RightArrowSelected.png", 5, 9, right);
    t.Add("png/ContextMenu_RightArrowUnselected.png", 5, 9, right);
    t.Add("png/MoreOnOffButton_Icon_Closed.png", 9, 9, [](Sketch& s) {
        s.Polygon({{2.5f, 1}, {7, 4.5f}, {2.5f, 8}}, Colour::kGlyph);
    });
    t.Add("png/MoreOnOffButton_Icon_Open.png", 9, 9,
          [](Sketch& s) { Triangle(s, 1, 2.5f, 7, 4.5f, false, Colour::kAccent); });
    // The popover's arrows continue its edge and its panel.
    t.Add("png/Popover_Arrow_Left.png", 13, 24, [](Sketch& s) {
        s.Polygon({{1, 12}, {14, 0}, {14, 24}}, Colour::kEdge);
        s.Polygon({{3, 12}, {14, 2}, {14, 22}}, Colour::kPanel);
    });
    t.Add("png/Popover_Arrow_Right.png", 13, 24, [](Sketch& s) {
        s.Polygon({{12, 12}, {-1, 0}, {-1, 24}}, Colour::kEdge);
        s.Polygon({{10, 12}, {-1, 2}, {-1, 22}}, Colour::kPanel);
    });
    const Draw down = [](Sketch& s) {
        s.Polygon({{0, -1}, {24, -1}, {12, 11}}, Colour::kEdge);
        s.Polygon({{2, -1}, {22, -1}, {12, 9}}, Colour::kPanel);
    };
    t.Add("png/Popover_Arrow_Down.png", 24, 12, down);
    t.Add("png/Popover_Arrow_DownRight.png", 24, 12, down);
}

void AddComboParts(Table& t)
{
    // The popover's drop-down box: black text too, on the light face (a shade darker while pressed).
    const std::pair<const char*, Draw> states[] = {
        {"Unpressed", Face(Colour::kLightEdge, Colour::kLightFace, Colour::kLightFaceHi)},
        {"Pressed", Face(Colour::kLightEdge, Colour::kLightFacePressed, Colour::kLightFacePressed)}};
    for (const auto& [state, draw] : states) {
        const std::string suffix = std::string("_") + state + ".png";
        t.AddThreePart("png/ComboBox_Popover_Left" + suffix, "png/ComboBox_Popover_Center" + suffix,
                       "png/ComboBox_Popover_Right" + suffix, 4, 18, draw);
    }
    t.Add("png/ComboBoxPopup_Divider.png", 4, 1, [](Sketch& s) { s.Fill(0, 0, 4, 1, 0xFF3A3E42); });
    t.Add("png/CommonControls/MDL Header ICO Presets.png", 31, 21,
          [](Sketch& s) { Gear(s, 9, 4, 13, Colour::kGlyph); });
    // Fade shapes: logarithmic, linear, cosine and equal power, rising and falling.
    const char* const shapes[] = {"0Log", "1Lin", "2Cos", "3EqP"};
    for (int shape = 0; shape < 4; ++shape)
        for (const bool in : {true, false}) {
            const std::string name = std::string("png/FadeCurve_") + (in ? "In" : "Out") + shapes[shape] + ".png";
            t.Add(name, 16, 16, [shape, in](Sketch& s) {
                std::vector<Dot> curve;
                for (int i = 0; i <= 12; ++i) {
                    const float x = i / 12.0f;
                    const float p = in ? x : 1 - x;
                    const float values[] = {p * (2 - p), p, 0.5f - 0.5f * std::cos(p * 3.14159265f),
                                            std::sin(p * 1.5707963f)};
                    curve.push_back({2 + 12 * x, 14 - 12 * values[shape]});
                }
                s.Line(curve, 1.4f, Colour::kGlyphHi);
            });
        }
}

void AddSmallParts(Table& t)
{
    const auto link = [](std::uint32_t colour) {
        return [colour](Sketch& s) {
            s.Round(0, 0, 11, 8, 3.5f, colour);
            s.Round(9, 0, 11, 8, 3.5f, colour);
            s.Fill(2, 2, 7, 4, Colour::kClear);
            s.Fill(11, 2, 7, 4, Colour::kClear);
            s.Fill(6, 3, 8, 2, colour);
        };
    };
    t.Add("png/Link_Off.png", 20, 8, link(Colour::kGlyph));
    t.Add("png/Link_Off_MouseOver.png", 20, 8, link(Colour::kGlyphHi));
    t.Add("png/Link_On.png", 20, 8, link(Colour::kAccent));
    t.Add("png/Link_On_MouseOver.png", 20, 8, link(Colour::kAccentHi));
    t.Add("png/SearchEditboxZoom.png", 12, 12, [](Sketch& s) {
        s.Ring(5, 5, 3.5f, 1.4f, Colour::kGlyph);
        s.Line({{7.7f, 7.7f}, {11, 11}}, 1.8f, Colour::kGlyph);
    });
    const auto alert = [](std::uint32_t colour) {
        return [colour](Sketch& s) {
            s.Polygon({{8.5f, 1}, {16.5f, 16.5f}, {0.5f, 16.5f}}, colour);
            s.Fill(8, 6, 1, 6, Colour::kBase);
            s.Fill(8, 13, 1, 2, Colour::kBase);
        };
    };
    t.Add("UI/png/Alert_Icon_Normal.png", 17, 18, alert(Colour::kGlyph));
    t.Add("UI/png/Alert_Icon_Pressed.png", 17, 18, alert(Colour::kAccent));
}

void AddLogos(Table& t)
{
    // The product mark: a teal ring broken by a clean waveform with one removed click.
    t.Add("png/WXLogo.png", 24, 24, [](Sketch& s) {
        s.Ring(12, 12, 10.5f, 2.0f, Colour::kAccent);
        s.Line({{4, 12}, {7, 12}, {9, 8}, {11, 16}, {13, 9}, {15, 14}, {17, 12}, {20, 12}}, 1.6f, Colour::kGlyphHi);
    });
    // The maker's mark: a chevron and three bars of falling height, light so that a tint shows.
    t.Add("png/VendaroLogo.png", 40, 14, [](Sketch& s) {
        s.Line({{1, 1.5f}, {6.5f, 12}, {12, 1.5f}}, 2.2f, Colour::kGlyphHi);
        s.Fill(17, 1, 3, 12, Colour::kGlyphHi);
        s.Fill(23, 4, 3, 9, Colour::kGlyphHi);
        s.Fill(29, 7, 3, 6, Colour::kGlyphHi);
        s.Fill(35, 10, 3, 3, Colour::kGlyphHi);
    });
}

} // namespace

std::vector<Recipe> Recipes()
{
    Table table;
    AddMouseOverButtons(table);
    AddPushButtons(table);
    AddPanels(table);
    AddTabs(table);
    AddScrollBars(table);
    AddSliders(table);
    AddChecksAndArrows(table);
    AddComboParts(table);
    AddSmallParts(table);
    AddLogos(table);
    return table.Take();
}

} // namespace Artwork
