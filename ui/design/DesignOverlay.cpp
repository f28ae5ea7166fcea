#include "ui/design/DesignOverlay.h"

#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/draw/Image.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/design/PixelZoom.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI::DesignOverlay {

namespace {

constexpr DrawContext::DrawMode kOutline = DrawContext::kDrawModeOutline;
constexpr DrawContext::DrawMode kFill = DrawContext::kDrawModeFill;

constexpr const char* kPromptTexts[] = {
    "Align to minimum (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight, (V)ertical center, or horizontal "
    "(C)enter?",
    "Align to maximum (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight, (V)ertical center, or horizontal "
    "(C)enter?",
    "Space windows evenly (H)orizontally, evenly (V)ertically, by a specific (X) value, or by a specific (Y) value?",
    "Enter the desired horizontal space between windows.",
    "Enter the desired vertical space between windows.",
    "Click to place the new %1 '%2'",
    "Select a window to use as the new parent of %1",
};
constexpr const char* kNoWindowsSelectedText = "No windows selected";
constexpr const char* kWindowInfoFormat = "%1 [%2,%3 %4x%5]";
constexpr const char* kWindowsInfoFormat = "%1 windows [%2,%3 %4x%5]";

// W's outline rectangle: one pixel outside its absolute rectangle.
Rect OutlineOf(const Window& window)
{
    const Rect r = window.GetAbsoluteRect();
    return {r.left - 1, r.right + 1, r.top - 1, r.bottom + 1};
}

std::int32_t Middle(std::int32_t low, std::int32_t high)
{
    return low + (high - low + 1) / 2;
}

Font* CanvasFont(const Frame& frame, std::optional<DefaultFont> id)
{
    Canvas* canvas = frame.GetCanvas();
    return canvas ? canvas->GetFont(id, false) : nullptr;
}

void DrawGuides(DrawContext& context, const State& state)
{
    const std::int32_t width = state.frame->GetWidth(), height = state.frame->GetHeight();
    for (std::size_t i = 0; i < state.verticalGuides.size(); ++i) {
        const std::int32_t x = state.verticalGuides[i];
        const bool selected = state.selectedVerticalGuides.count(unsigned(i)) != 0;
        const std::uint32_t colour = selected ? kSelectedGuideColor : kWhite;
        context.DrawLine({x, 0}, {x, height}, colour, false, kOpaque);
        if (selected) {
            context.FillRect({x - 2, x + 2, 0, 4}, kFill, colour, kOpaque);
            context.FillRect({x - 2, x + 2, height - 5, height - 1}, kFill, colour, kOpaque);
        }
    }
    for (std::size_t i = 0; i < state.horizontalGuides.size(); ++i) {
        const std::int32_t y = state.horizontalGuides[i];
        const bool selected = state.selectedHorizontalGuides.count(unsigned(i)) != 0;
        const std::uint32_t colour = selected ? kSelectedGuideColor : kWhite;
        context.DrawLine({0, y}, {width, y}, colour, false, kOpaque);
        if (selected) {
            context.FillRect({0, 4, y - 2, y + 2}, kFill, colour, kOpaque);
            context.FillRect({width - 5, width - 1, y - 2, y + 2}, kFill, colour, kOpaque);
        }
    }
}

void DrawDesignGrids(DrawContext& context, const State& state)
{
    const PixelZoom* zoom = state.pixelZoom;
    Controller::BoolParam* onWindow = zoom ? zoom->GetShowGridsOnWindowParam() : nullptr;
    if (!onWindow || !onWindow->LoadValue())
        return;
    const int alpha = static_cast<int>(zoom->GetDesignGridOpacityParam()->LoadValue());
    const std::int32_t width = state.frame->GetWidth(), height = state.frame->GetHeight();
    for (std::size_t grid = 0; grid < zoom->GetDesignGridCount(); ++grid) {
        Controller::BoolParam* shown = zoom->GetShowDesignGridParam(grid);
        if (!shown || !shown->LoadValue())
            continue;
        const auto step = [&](std::size_t dimension) {
            Controller::FloatParam* size = zoom->GetDesignGridSizeParam(grid, dimension);
            return size ? static_cast<std::int32_t>(std::lround(size->LoadValue())) : 0;
        };
        const std::int32_t stepX = step(0), stepY = step(1);
        if (stepX < 1 || stepY < 1)
            continue; // a step below one pixel would never reach the frame's edge
        const std::uint32_t colour = grid == 0 ? kFirstGridColor : kWhite;
        for (std::int32_t x = 0; x < width; x += stepX)
            context.DrawLine({x, 0}, {x, height}, colour, true, alpha);
        for (std::int32_t y = 0; y < height; y += stepY)
            context.DrawLine({0, y}, {width, y}, colour, true, alpha);
    }
}

void DrawSelectionFrame(DrawContext& context, const State& state, const Window& window)
{
    const std::int32_t width = state.frame->GetWidth(), height = state.frame->GetHeight();
    const Rect o = OutlineOf(window);
    const Rect r = window.GetAbsoluteRect();
    if (state.centreLines) {
        const std::int32_t y = Middle(o.top, o.bottom), x = Middle(o.left, o.right);
        context.DrawDottedLine(false, y, 0, o.left, kWhite, kLineAlpha);
        context.DrawDottedLine(false, y, o.right, width, kWhite, kLineAlpha);
        context.DrawDottedLine(true, x, 0, o.top, kWhite, kLineAlpha);
        context.DrawDottedLine(true, x, o.bottom, height, kWhite, kLineAlpha);
    }
    if (state.edgeLines) {
        for (const std::int32_t y : {r.top, r.bottom}) {
            context.DrawDottedLine(false, y, 0, o.left, kWhite, kLineAlpha);
            context.DrawDottedLine(false, y, o.right, width, kWhite, kLineAlpha);
        }
        for (const std::int32_t x : {r.left, r.right}) {
            context.DrawDottedLine(true, x, 0, o.top, kWhite, kLineAlpha);
            context.DrawDottedLine(true, x, o.bottom, height, kWhite, kLineAlpha);
        }
    }
    if (!state.selectionFrames)
        return;
    const std::uint32_t colour = FrameColorOf(window);
    const int h = kHandleSize;
    context.FillRect(o, kOutline, colour, kOpaque);
    context.FillRect({o.left, o.left + h, o.top, o.top + h}, kFill, colour, kOpaque);
    context.FillRect({o.left, o.left + h, o.bottom - h, o.bottom}, kFill, colour, kOpaque);
    context.FillRect({o.right - h, o.right, o.bottom - h, o.bottom}, kFill, colour, kOpaque);
    context.FillRect({o.right - h, o.right, o.top, o.top + h}, kFill, colour, kOpaque);
    if (!window.IsWidthLocked()) {
        const std::int32_t v = Middle(o.top, o.bottom) - 2;
        context.FillRect({o.left, o.left + h, v, v + h}, kFill, colour, kOpaque);
        context.FillRect({o.right - h, o.right, v, v + h}, kFill, colour, kOpaque);
    }
    if (!window.IsHeightLocked()) {
        const std::int32_t u = Middle(o.left, o.right) - 2;
        context.FillRect({u, u + h, o.top, o.top + h}, kFill, colour, kOpaque);
        context.FillRect({u, u + h, o.bottom - h, o.bottom}, kFill, colour, kOpaque);
    }
}

// Edges of an absolute rectangle along one axis (0: x, 1: y), as the mouse editing measures them.
struct Extent
{
    std::int32_t nearEdge, centre, farEdge;
};

Extent ExtentOf(const Rect& r, int axis)
{
    const std::int32_t nearEdge = axis == 0 ? r.left : r.top;
    const std::int32_t farEdge = axis == 0 ? r.right : r.bottom;
    return {nearEdge, nearEdge + (farEdge - nearEdge + 1) / 2, farEdge};
}

void DrawMarkers(DrawContext& context, const State& state)
{
    const Window* q = state.singleDrag ? state.singleDrag : state.hover;
    if (!q)
        return;
    const Rect qr = q->GetAbsoluteRect();
    Font* font = CanvasFont(*state.frame, DEFAULTFONT_SMALL);
    for (int axis = 0; axis < 2; ++axis) {
        for (const Window* s : state.selection) {
            if (s == q)
                continue;
            const Rect sr = s->GetAbsoluteRect();
            // The span between the two windows across the axis.
            const std::int32_t from = axis == 0 ? std::min(sr.bottom, qr.bottom) + 1 : std::min(sr.right, qr.right) + 1;
            const std::int32_t to = axis == 0 ? std::max(sr.top, qr.top) - 1 : std::max(sr.left, qr.left) - 1;
            const Extent se = ExtentOf(sr, axis), qe = ExtentOf(qr, axis);
            std::vector<std::int32_t> aligned;
            if (se.nearEdge == qe.nearEdge)
                aligned.push_back(se.nearEdge);
            if (se.centre == qe.centre)
                aligned.push_back(se.centre);
            if (se.farEdge == qe.farEdge)
                aligned.push_back(se.farEdge);
            std::vector<std::int32_t> positions = aligned;
            const bool overlapAlongAxis = se.nearEdge <= qe.farEdge && qe.nearEdge <= se.farEdge;
            const Rect common = qr.Intersect(sr);
            if (aligned.empty() && overlapAlongAxis && common.IsEmpty())
                positions.push_back(std::clamp(qe.centre, se.nearEdge, se.farEdge));
            const std::uint32_t colour = aligned.empty() ? kWhite : kAlignmentColor;
            for (const std::int32_t p : positions) {
                if (!aligned.empty())
                    context.DrawLine(axis == 0 ? Point{p, from} : Point{from, p},
                                     axis == 0 ? Point{p, to} : Point{to, p}, colour, false, kOpaque);
                else
                    context.DrawDottedLine(axis == 0, p, from, to, colour, kOpaque);
            }
            if (positions.empty() || !font || common == qr || common == sr)
                continue;
            const String number = String(kDistanceFormat).Arg(int(to - from + 1));
            const int tw = font->GetStringWidth(number);
            const int fh = font->GetHeight();
            const std::int32_t m = (from + to) / 2;
            const std::int32_t p = positions.front();
            const Point origin = axis == 0 ? Point{p - tw - 5, m - fh / 2} : Point{m - tw / 2, p - fh - 2};
            context.FillRect({origin.x - 2, origin.x + tw + 1, origin.y, origin.y + fh - 1}, kFill, kLabelBackground,
                             kMarkerLabelAlpha);
            context.DrawTextAt(*font, origin, number, colour, kOpaque);
        }
    }
}

void DrawMarquee(DrawContext& context, const State& state)
{
    const Rect marquee(
        std::min(state.marqueeStart.x, state.marqueeEnd.x), std::max(state.marqueeStart.x, state.marqueeEnd.x),
        std::min(state.marqueeStart.y, state.marqueeEnd.y), std::max(state.marqueeStart.y, state.marqueeEnd.y));
    context.FillRect(marquee, kOutline, kMarqueeColor, kOpaque);
    if (marquee.Width() < 2 && marquee.Height() < 2)
        return;
    Font* font = CanvasFont(*state.frame, std::nullopt);
    if (!font)
        return;
    const String text = String(kMarqueeSizeFormat).Arg(int(marquee.Width())).Arg(int(marquee.Height()));
    const Rect label = MarqueeLabelRect(marquee, font->GetStringWidth(text, context.GetScale()));
    context.FillRect(label, kFill, kLabelBackground, kReadoutBackgroundAlpha);
    context.DrawTextAt(*font, {label.left + 2, label.top}, text, kWhite, kOpaque);
}

} // namespace

std::uint32_t FrameColorOf(const Window& window)
{
    if (window.GetLayoutRole() == LayoutRole::Unplaced)
        return kTransientFrameColor;
    return window.IsCreatedByFactory() ? kCreatedFrameColor : kFrameColor;
}

Rect MarqueeLabelRect(const Rect& marquee, int textWidth)
{
    const std::int32_t c = marquee.left + (marquee.right - marquee.left + 1) / 2;
    const std::int32_t left = c - (textWidth + 4) / 2;
    return {left, left + textWidth + 3, marquee.bottom + 2, marquee.bottom + 14};
}

void Draw(DrawContext& context, const State& state)
{
    if (!state.frame)
        return;
    if (state.guideImage)
        context.DrawImageAt(state.guideImage, {0, 0}, state.guideImageAlpha);
    if (state.crossHair) {
        context.FillRect(state.crossHairVertical, kFill, kWhite, kOpaque);
        context.FillRect(state.crossHairHorizontal, kFill, kWhite, kOpaque);
    }
    DrawGuides(context, state);
    DrawDesignGrids(context, state);
    for (const Window* window : state.selection)
        DrawSelectionFrame(context, state, *window);
    if (state.hover && !state.dragging)
        context.FillRect(OutlineOf(*state.hover), kOutline, kWhite, kOpaque);
    DrawMarkers(context, state);
    if (state.marqueeActive)
        DrawMarquee(context, state);
}

String InfoText(const State& state, const Prompt& prompt)
{
    if (prompt.pending && prompt.kind >= 0 && prompt.kind < static_cast<int>(std::size(kPromptTexts))) {
        const String text(kPromptTexts[prompt.kind]);
        if (prompt.kind == Design::kPromptPlaceWindow)
            return text.Arg(prompt.newWindowType).Arg(prompt.newWindowName);
        if (prompt.kind == Design::kPromptReparent)
            return text.Arg(prompt.reparentNames);
        return text;
    }
    if (state.selection.empty() && !state.hover)
        return String(kNoWindowsSelectedText);
    if (state.hover || state.selection.size() == 1) {
        const Window* window = state.hover ? state.hover : state.selection.front();
        const Rect& r = window->GetRect();
        return String(kWindowInfoFormat)
            .Arg(window->GetName())
            .Arg(int(r.left))
            .Arg(int(r.top))
            .Arg(int(r.Width()))
            .Arg(int(r.Height()));
    }
    Rect box = state.selection.front()->GetAbsoluteRect();
    for (const Window* window : state.selection)
        box = box.Union(window->GetAbsoluteRect());
    const Window* ancestor = state.selection.front()->GetParent();
    const auto containsAll = [&](const Window* candidate) {
        return std::all_of(state.selection.begin(), state.selection.end(),
                           [candidate](const Window* w) { return w->IsDescendantOf(candidate, false); });
    };
    while (ancestor && !containsAll(ancestor))
        ancestor = ancestor->GetParent();
    if (ancestor)
        box = box.Offset({-ancestor->GetAbsolutePosition().x, -ancestor->GetAbsolutePosition().y});
    return String(kWindowsInfoFormat)
        .Arg(unsigned(state.selection.size()))
        .Arg(int(box.left))
        .Arg(int(box.top))
        .Arg(int(box.Width()))
        .Arg(int(box.Height()));
}

} // namespace UI::DesignOverlay

namespace UI {

namespace {

DesignOverlay::State OverlayStateOf(const Design& design)
{
    DesignOverlay::State state;
    state.frame = &design.GetFrame();
    state.selectionFrames = design.AreSelectionFramesShown();
    state.centreLines = design.AreCentreLinesShown();
    state.edgeLines = design.AreEdgeLinesShown();
    state.crossHair = design.IsCrossHairShown();
    state.crossHairVertical = design.GetCrossHairRect(0);
    state.crossHairHorizontal = design.GetCrossHairRect(1);
    state.guideImage = design.GetGuideImage();
    state.guideImageAlpha = design.GetGuideImageOpacity();
    state.verticalGuides = design.GetGuides(0);
    state.horizontalGuides = design.GetGuides(1);
    state.selectedVerticalGuides.insert(design.GetSelectedGuides(0).begin(), design.GetSelectedGuides(0).end());
    state.selectedHorizontalGuides.insert(design.GetSelectedGuides(1).begin(), design.GetSelectedGuides(1).end());
    state.selection = design.GetSelection();
    state.hover = design.GetHoverWindow();
    state.singleDrag = design.GetSingleDragWindow();
    state.dragging = design.IsDragging();
    state.marqueeActive = design.IsMarqueeActive();
    const Rect marquee = design.GetMarqueeRect();
    state.marqueeStart = {marquee.left, marquee.top};
    state.marqueeEnd = {marquee.right, marquee.bottom};
    state.pixelZoom = design.GetDesignAid() ? design.GetDesignAid()->GetPixelZoom() : nullptr;
    return state;
}

Rect BoundsOf(const std::shared_ptr<Image>& image)
{
    return image ? image->GetBounds() : Rect();
}

} // namespace

void Design::DrawOverlay(DrawContext& context)
{
    DesignOverlay::Draw(context, OverlayStateOf(*this));
}

void Design::UpdateInfoText()
{
    if (!m_designAid)
        return;
    DesignOverlay::Prompt prompt;
    prompt.pending = m_promptPending;
    prompt.kind = m_promptKind;
    prompt.newWindowType = m_newWindowType;
    prompt.newWindowName = m_newWindowName;
    prompt.reparentNames = JoinWindowNames(m_reparentList);
    SetInfoText(DesignOverlay::InfoText(OverlayStateOf(*this), prompt));
}

void Design::ToggleCrossHair()
{
    m_frame->InvalidateRect(m_crossHair[0], true);
    m_frame->InvalidateRect(m_crossHair[1], true);
    m_showCrossHair = !m_showCrossHair;
    SetCrossHair(m_frame->GetMousePosition());
    m_frame->InvalidateRect(m_crossHair[0], true);
    m_frame->InvalidateRect(m_crossHair[1], true);
}

void Design::ToggleSelectionFrames()
{
    m_showSelectionFrames = !m_showSelectionFrames;
    InvalidateAroundSelection();
}

void Design::ToggleCentreLines()
{
    InvalidateAroundSelection();
    m_showCentreLines = !m_showCentreLines;
    InvalidateAroundSelection();
}

void Design::ToggleEdgeLines()
{
    InvalidateAroundSelection();
    m_showEdgeLines = !m_showEdgeLines;
    InvalidateAroundSelection();
}

void Design::SetCrossHair(Point point)
{
    m_crossHair[0] = {point.x, point.x, 0, m_frame->GetHeight() - 1};
    m_crossHair[1] = {0, m_frame->GetWidth() - 1, point.y, point.y};
}

void Design::SetGuideImage(const std::shared_ptr<Image>& image)
{
    m_frame->InvalidateRect(BoundsOf(m_guideImage).Union(BoundsOf(image)), true);
    m_guideImage = image;
}

void Design::SetGuideImageOpacity(std::uint8_t alpha)
{
    m_guideImageAlpha = alpha;
    if (m_guideImage)
        m_frame->InvalidateRect(BoundsOf(m_guideImage), true);
}

} // namespace UI
