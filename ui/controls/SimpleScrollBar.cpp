#include "ui/controls/SimpleScrollBar.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/Image.h"

#include <algorithm>

namespace UI {

namespace {

// Archive names of the image style: vertical bar, horizontal bar.
struct ImageNames
{
    const char* vertical;
    const char* horizontal;
};

constexpr ImageNames kDecrementArrow{"UI/png/ScrollBar_ArrowUp.png", "UI/png/ScrollBar_ArrowLeft.png"};
constexpr ImageNames kIncrementArrow{"UI/png/ScrollBar_ArrowDown.png", "UI/png/ScrollBar_ArrowRight.png"};
constexpr ImageNames kTrackStart{"UI/png/ScrollBar_TrackTop.png", "UI/png/ScrollBar_TrackLeft.png"};
constexpr ImageNames kTrackEnd{"UI/png/ScrollBar_TrackBottom.png", "UI/png/ScrollBar_TrackRight.png"};
constexpr ImageNames kTrackTile{"UI/png/ScrollBar_TrackVFill.png", "UI/png/ScrollBar_TrackHFill.png"};
constexpr ImageNames kThumbStart{"UI/png/ScrollBar_ThumbTop.png", "UI/png/ScrollBar_ThumbLeft.png"};
constexpr ImageNames kThumbEnd{"UI/png/ScrollBar_ThumbBottom.png", "UI/png/ScrollBar_ThumbRight.png"};
constexpr ImageNames kThumbTile{"UI/png/ScrollBar_ThumbVFill.png", "UI/png/ScrollBar_ThumbHFill.png"};

} // namespace

SimpleScrollBar::SimpleScrollBar(Frame* frame, Window* parent, const String& name, int orientation, int style)
    : ScrollBar(frame, parent, name, orientation), m_style(style)
{
    int thickness = 0;
    if (m_style == SIMPLE_SCROLLBAR_IMAGES) {
        LoadImages();
        // Without its arrow image the bar keeps its size.
        if (!m_images.decrementArrow)
            return;
        const Size arrow = m_images.decrementArrow->GetSize();
        thickness = IsVertical() ? arrow.width : arrow.height;
    } else if (m_style == SIMPLE_SCROLLBAR_FLAT) {
        thickness = kFlatThickness;
    } else {
        return;
    }
    if (IsVertical())
        SetWidth(thickness);
    else
        SetHeight(thickness);
}

SimpleScrollBar::~SimpleScrollBar() = default;

void SimpleScrollBar::LoadImages()
{
    const auto load = [this](const ImageNames& names) {
        return Image::Create(IsVertical() ? names.vertical : names.horizontal);
    };
    m_images = {load(kDecrementArrow), load(kIncrementArrow), load(kTrackStart), load(kTrackEnd),
                load(kTrackTile),      load(kThumbStart),     load(kThumbEnd),   load(kThumbTile)};
}

int SimpleScrollBar::Along(const std::shared_ptr<Image>& image) const
{
    if (!image)
        return 0;
    const Size size = image->GetSize();
    return IsVertical() ? size.height : size.width;
}

// --- Geometry ---------------------------------------------------------------------------------------------

Rect SimpleScrollBar::GetDecrementArrowRect() const
{
    if (m_style != SIMPLE_SCROLLBAR_IMAGES || !m_images.decrementArrow)
        return kNoPart;
    const Size size = m_images.decrementArrow->GetSize();
    return {0, size.width - 1, 0, size.height - 1};
}

Rect SimpleScrollBar::GetIncrementArrowRect() const
{
    if (m_style != SIMPLE_SCROLLBAR_IMAGES || !m_images.incrementArrow)
        return kNoPart;
    const Size size = m_images.incrementArrow->GetSize();
    if (IsVertical())
        return {0, size.width - 1, GetHeight() - size.height, GetHeight() - 1};
    return {GetWidth() - size.width, GetWidth() - 1, 0, size.height - 1};
}

Rect SimpleScrollBar::GetTrackRect() const
{
    const int w = GetWidth();
    const int h = GetHeight();
    if (m_style == SIMPLE_SCROLLBAR_IMAGES) {
        const int start = Along(m_images.decrementArrow) + kArrowGap;
        const int end = (IsVertical() ? h : w) - 1 - Along(m_images.incrementArrow) - kArrowGap;
        return IsVertical() ? Rect{0, w - 1, start, end} : Rect{start, end, 0, h - 1};
    }
    return IsVertical() ? Rect{3, w - 4, 2, h - 3} : Rect{2, w - 3, 3, h - 4};
}

int SimpleScrollBar::GetMinThumbLength() const
{
    if (m_style == SIMPLE_SCROLLBAR_IMAGES)
        return Along(m_images.thumbStart) + Along(m_images.thumbEnd);
    return kFlatMinThumbLength;
}

// --- Drawing ----------------------------------------------------------------------------------------------

void SimpleScrollBar::Draw(DrawContext& context)
{
    if (m_style == SIMPLE_SCROLLBAR_IMAGES)
        DrawImages(context);
    else
        DrawFlat(context);
    Window::Draw(context);
}

void SimpleScrollBar::DrawFlat(DrawContext& context)
{
    const int w = GetWidth();
    const int h = GetHeight();
    const int alpha = GetEffectiveOpacity();
    const checked_value<std::uint32_t> track = LookUpPaletteColor(String(kTrackPaletteColor));
    context.DrawRoundRect(GetTrackRect(), kFlatRadius, DrawContext::kDrawModeFill, track ? *track : kDefaultTrackColor,
                          alpha);
    const int offset = GetThumbOffset();
    const int length = GetCurrentThumbLength();
    if (!HasRange() || length < 1)
        return;
    const checked_value<std::uint32_t> thumb = LookUpPaletteColor(String(kThumbPaletteColor));
    const Rect thumbRect = IsVertical() ? Rect{3, w - 4, offset + 2, offset + length + 1}
                                        : Rect{offset + 2, offset + length + 1, 3, h - 4};
    context.DrawRoundRect(thumbRect, kFlatRadius, DrawContext::kDrawModeFill, thumb ? *thumb : kDefaultThumbColor,
                          alpha);
}

void SimpleScrollBar::DrawAlong(DrawContext& context, const std::shared_ptr<Image>& image, int start, int inset,
                                int alpha) const
{
    if (image)
        context.DrawImageAt(image, IsVertical() ? Point{inset, start} : Point{start, inset}, alpha);
}

void SimpleScrollBar::DrawRun(DrawContext& context, const std::shared_ptr<Image>& startCap,
                              const std::shared_ptr<Image>& tile, const std::shared_ptr<Image>& endCap, int first,
                              int last, int inset, int alpha) const
{
    DrawAlong(context, startCap, first, inset, alpha);
    const int endStart = last + 1 - Along(endCap);
    if (tile)
        for (int at = first + Along(startCap); at < endStart; ++at)
            DrawAlong(context, tile, at, inset, alpha);
    DrawAlong(context, endCap, endStart, inset, alpha);
}

void SimpleScrollBar::DrawImages(DrawContext& context)
{
    const int opacity = GetEffectiveOpacity();
    const Rect decrement = GetDecrementArrowRect();
    const Rect increment = GetIncrementArrowRect();
    if (m_images.decrementArrow)
        context.DrawImageAt(m_images.decrementArrow, {decrement.left, decrement.top}, opacity);
    if (m_images.incrementArrow)
        context.DrawImageAt(m_images.incrementArrow, {increment.left, increment.top}, opacity);

    const Rect track = GetTrackRect();
    const int trackStart = IsVertical() ? track.top : track.left;
    const int trackEnd = IsVertical() ? track.bottom : track.right;
    DrawRun(context, m_images.trackStart, m_images.trackTile, m_images.trackEnd, trackStart - kTrackCapOverhang,
            trackEnd + kTrackCapOverhang, 0, opacity);

    const int length = GetCurrentThumbLength();
    if (!HasRange() || length < 1)
        return;
    const int thumbStart = trackStart + GetThumbOffset();
    DrawRun(context, m_images.thumbStart, m_images.thumbTile, m_images.thumbEnd, thumbStart, thumbStart + length - 1,
            kThumbInset, std::min(255, opacity + kThumbExtraAlpha));
}

} // namespace UI
