#include "ui/rodudod/ScrollBar.h"

#include "ui/draw/AGGPainter.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"

#include <algorithm>

namespace UI::Rodudod {

namespace {

std::shared_ptr<DIBits> Load(const String& name)
{
    return ImageCache::Instance().Load(name, 0, true);
}
std::shared_ptr<DIBits> Load(const char* name)
{
    return Load(String(name));
}

int WidthOf(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetWidth() : 0;
}
int HeightOf(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetHeight() : 0;
}

const char* Prefix(ScrollBar::Look look)
{
    switch (look) {
    case ScrollBar::kPlain:
        return "";
    case ScrollBar::kFancy:
        return "Fancy_";
    default:
        return "Light_";
    }
}

struct PartNames
{
    const char* first;
    const char* middle;
    const char* last;
};

PartNames PartsFor(bool vertical)
{
    return vertical ? PartNames{"Top", "VertMiddle", "Bottom"} : PartNames{"Left", "HorizMiddle", "Right"};
}

String HandleImageName(ScrollBar::Look look, const char* part)
{
    return String("png/ScrollBar_%1Handle_%2.png").Arg(Prefix(look)).Arg(part);
}

} // namespace

// --- Scroll bar -------------------------------------------------------------------------------------------

ScrollBar::ScrollBar(Frame* frame, Window* parent, const String& name, int orientation, int look)
    : UI::ScrollBar(frame, parent, name, orientation == 1 ? 1 : 0),
      m_look(look == kPlain || look == kFancy ? static_cast<Look>(look) : kLight)
{
    const PartNames parts = PartsFor(IsVertical());
    auto image = [this](const char* property, const char* part, Bits& target) {
        if (Property* p = AddStringProperty(property, "Image", HandleImageName(m_look, part)))
            Util::ConnectTrackedSlot(
                p->Changed(), [this, property, &target] { ReloadHandle(property, target); }, *this);
        target = Load(GetStringProperty(property).ValueOr(String("")));
    };
    image(kTopImageProperty, parts.first, m_handle.first);
    image(kMiddleImageProperty, parts.middle, m_handle.middle);
    image(kBottomImageProperty, parts.last, m_handle.last);

    if (Property* p = AddBoolProperty(kDrawTrackProperty, "Bool", false)) {
        Util::ConnectTrackedSlot(
            p->Changed(),
            [this] {
                m_drawTrack = GetPropertyValue<bool>(kDrawTrackProperty).ValueOr(false);
                Invalidate();
            },
            *this);
    }
    m_drawTrack = GetPropertyValue<bool>(kDrawTrackProperty).ValueOr(false);
    if (Property* p = AddBoolProperty(kFixedDimensionsProperty, "Bool", true))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { ApplyFixedDimensions(); }, *this);

    if (m_look == kFancy) {
        m_pressedHandle = {Load("png/ScrollBar_Fancy_Clicked_Top.png"),
                           Load("png/ScrollBar_Fancy_Clicked_VertMiddle.png"),
                           Load("png/ScrollBar_Fancy_Clicked_Bottom.png")};
        m_upArrow = Load("png/ScrollBar_Fancy_UpArrow.png");
        m_downArrow = Load("png/ScrollBar_Fancy_DownArrow.png");
        m_upArrowPressed = Load("png/ScrollBar_Fancy_UpArrow_Clicked.png");
        m_downArrowPressed = Load("png/ScrollBar_Fancy_DownArrow_Clicked.png");
    } else {
        auto track = [this](const char* part) {
            return Load(String("png/ScrollBar_%1%2.png").Arg(Prefix(m_look)).Arg(part));
        };
        m_track = {track(parts.first), track(parts.middle), track(parts.last)};
    }
    ApplyFixedDimensions();
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::ReloadHandle(const char* property, Bits& target)
{
    target = Load(GetStringProperty(property).ValueOr(String("")));
    Invalidate();
}

void ScrollBar::ApplyFixedDimensions()
{
    if (!GetPropertyValue<bool>(kFixedDimensionsProperty).ValueOr(true)) {
        UnlockWidth();
        UnlockHeight();
        return;
    }
    const int thickness = m_look == kFancy ? kFancyThickness : kThickness;
    const Rect& r = GetRect();
    if (IsVertical())
        SetRect(r.left, r.top, thickness, GetHeight());
    else
        SetRect(r.left, r.top, GetWidth(), thickness);
}

void ScrollBar::OnPropertiesChanged()
{
    ApplyFixedDimensions();
}

Rect ScrollBar::GetDecrementArrowRect() const
{
    if (!IsFancyVertical() || !m_upArrow)
        return kNoPart;
    return {kInset, m_upArrow->GetWidth() + kInset - 1, 0, m_upArrow->GetHeight() - 1};
}

Rect ScrollBar::GetIncrementArrowRect() const
{
    if (!IsFancyVertical() || !m_downArrow)
        return kNoPart;
    const int h = m_downArrow->GetHeight();
    return {kInset, m_downArrow->GetWidth() + kInset - 1, GetHeight() - h, GetHeight() - 1};
}

Rect ScrollBar::GetTrackRect() const
{
    if (IsVertical()) {
        const int t = m_look == kFancy ? kFancyTrackInset : 0;
        return {kInset, WidthOf(m_handle.middle) + kInset - 1, t, GetHeight() - 1 - t};
    }
    return {0, GetWidth() - 1, kInset, HeightOf(m_handle.middle) + kInset - 1};
}

void ScrollBar::DrawStrip(DrawContext& context, const Strip& strip, Point start, int length, int alpha) const
{
    const bool vertical = IsVertical();
    auto along = [vertical](const Bits& bits) { return vertical ? HeightOf(bits) : WidthOf(bits); };
    auto at = [vertical, start](int offset) {
        return vertical ? Point{start.x, start.y + offset} : Point{start.x + offset, start.y};
    };
    const int lastStart = length - along(strip.last);
    if (strip.first)
        context.DrawBits(*strip.first, strip.first->GetPixelBounds(), at(0), alpha);
    if (const int tile = along(strip.middle); tile > 0) {
        for (int offset = along(strip.first); offset < lastStart; offset += tile) {
            const int cut = std::min(tile, lastStart - offset);
            const Rect source = vertical ? Rect{0, strip.middle->GetWidth() - 1, 0, cut - 1}
                                         : Rect{0, cut - 1, 0, strip.middle->GetHeight() - 1};
            context.DrawBits(*strip.middle, source, at(offset), alpha);
        }
    }
    if (strip.last)
        context.DrawBits(*strip.last, strip.last->GetPixelBounds(), at(lastStart), alpha);
}

void ScrollBar::Draw(DrawContext& context)
{
    const int alpha = GetEffectiveOpacity();
    if (IsVertical())
        DrawVertical(context, alpha);
    else
        DrawHorizontal(context, alpha);
    Window::Draw(context);
}

void ScrollBar::DrawVertical(DrawContext& context, int alpha)
{
    const int position = GetThumbOffset();
    const int length = GetCurrentThumbLength();
    if (m_look == kFancy) {
        const PressMode pressed = GetPressMode();
        // The arrows stay opaque while the bar fades.
        const Bits& up = pressed == PRESS_DECREMENT_ARROW ? m_upArrowPressed : m_upArrow;
        const Bits& down = pressed == PRESS_INCREMENT_ARROW ? m_downArrowPressed : m_downArrow;
        if (up)
            context.DrawBits(*up, up->GetPixelBounds(), {kInset, 0}, 255);
        if (down)
            context.DrawBits(*down, down->GetPixelBounds(), {kInset, GetHeight() - HeightOf(m_downArrow)}, 255);
        const Strip& handle = pressed == PRESS_THUMB ? m_pressedHandle : m_handle;
        DrawStrip(context, handle, {kInset, position + kFancyTrackInset}, length, alpha);
        return;
    }
    if (m_drawTrack)
        DrawStrip(context, m_track, {4, 0}, GetHeight(), alpha);
    const int w = GetWidth();
    FillThumb(context, {kInset, w - 2, position + 1, position + length}, static_cast<float>(w - 4) / 2.0f, alpha);
}

void ScrollBar::DrawHorizontal(DrawContext& context, int alpha)
{
    if (m_drawTrack)
        DrawStrip(context, m_track, {0, 4}, GetWidth(), alpha);
    const int position = GetThumbOffset();
    const int h = GetHeight();
    FillThumb(context, {position + 1, position + GetCurrentThumbLength(), kInset, h - 2},
              static_cast<float>(h - 4) / 2.0f, alpha);
}

void ScrollBar::FillThumb(DrawContext& context, const Rect& rect, float radius, int alpha) const
{
    AGGPainter painter(String(kRendererName), context);
    painter.SetRendererOption(AGGPainter::kOptionStraightAlpha);
    painter.FillRoundRect(rect, radius, (kThumbColor & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24));
}

// --- Focus indicator --------------------------------------------------------------------------------------

FocusIndicator::FocusIndicator(Frame* frame, Window* parent) : UI::FocusIndicator(frame, parent)
{
}

void FocusIndicator::AdjustFocusRect(Rect& rect)
{
    rect.left -= kGrowth;
    rect.right += kGrowth;
    rect.top -= kGrowth;
    rect.bottom += kGrowth;
}

void FocusIndicator::Draw(DrawContext& context)
{
    if (GetStyle() != 0)
        return;
    const std::uint32_t colour = GetPaletteColor(String(kPaletteColor)).ValueOr(kDefaultColor);
    const int alpha = static_cast<int>(colour >> 24);
    const int w = GetWidth();
    const int h = GetHeight();
    const int tick = kTickLength - 1;
    auto line = [&](Point from, Point to) { context.DrawLine(from, to, colour, false, alpha); };
    line({0, 0}, {0, h - 1});
    line({w - 1, 0}, {w - 1, h - 1});
    line({0, 0}, {tick, 0});
    line({0, h - 1}, {tick, h - 1});
    line({w - 1 - tick, 0}, {w - 1, 0});
    line({w - 1 - tick, h - 1}, {w - 1, h - 1});
}

} // namespace UI::Rodudod
