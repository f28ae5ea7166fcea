#include "ui/rodudod/NinePartImage.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"

#include <algorithm>

namespace UI::Rodudod {

namespace {

constexpr std::array<const char*, NinePartImage::kPartCount> kPartSuffixes = {
    "_TopLeft.png",   "_TopFill.png",    "_TopRight.png",   "_LeftFill.png",   "_CenterFill.png",
    "_RightFill.png", "_BottomLeft.png", "_BottomFill.png", "_BottomRight.png"};

constexpr std::int32_t kDefaultSize = 100;

float LogicalWidth(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetLogicalWidth() : 0.0f;
}
float LogicalHeight(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetLogicalHeight() : 0.0f;
}
std::int32_t PixelWidth(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetWidth() : 0;
}
std::int32_t PixelHeight(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetHeight() : 0;
}

std::int32_t Trunc(float value)
{
    return static_cast<std::int32_t>(value);
}

// The inclusive rectangle x1..x2, y1..y2, each pair put in order.
Rect Ordered(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2)
{
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

Rect WholeImage(const DIBits& bits)
{
    return {0, bits.GetWidth() - 1, 0, bits.GetHeight() - 1};
}

void DrawCorner(DrawContext& context, const std::shared_ptr<DIBits>& bits, Point at, int alpha)
{
    if (bits)
        context.DrawBits(*bits, WholeImage(*bits), at, alpha);
}

void DrawStretched(DrawContext& context, const std::shared_ptr<DIBits>& bits, const Rect& destination, int alpha)
{
    if (bits)
        context.DrawStretchableIfAny(bits.get(), WholeImage(*bits), destination, alpha);
}

} // namespace

NinePartImage::NinePartImage(Frame* frame, Window* parent, const String& name, const String& basePath, int gammaMode)
    : Window(frame, parent, name), m_gamma(std::make_shared<GammaHandler>(gammaMode != 1, frame))
{
    Util::ConnectTrackedSlot(
        m_gamma->changed, [this] { ReloadImages(); }, *this);
    SetImageBaseName(basePath);
    SetLayoutRole(LayoutRole::Unplaced);
}

NinePartImage::~NinePartImage() = default;

void NinePartImage::SetImageBaseName(const String& basePath)
{
    for (int part = 0; part < kPartCount; ++part)
        m_names[static_cast<std::size_t>(part)] = basePath + String(kPartSuffixes[static_cast<std::size_t>(part)]);
    ReloadImages();
}

void NinePartImage::ReloadImages()
{
    ImageCache& cache = ImageCache::Instance();
    for (std::size_t part = 0; part < m_names.size(); ++part)
        m_images[part] = cache.Load(m_names[part], m_gamma->GetImageValue(), true);
    Invalidate();
}

std::shared_ptr<DIBits> NinePartImage::GetPartImage(int column, int row) const
{
    if (column < 0 || column > 2 || row < 0 || row > 2)
        return nullptr;
    return m_images[static_cast<std::size_t>(row * 3 + column)];
}

void NinePartImage::SetArrowAnchor(std::pair<std::int32_t, std::int32_t> range, AnchorOptions options)
{
    const std::int32_t x = GetAbsolutePosition().x;
    m_gapFrom = range.first - x;
    m_gapTo = range.second - x;
    m_sourceRowOffset = options.sourceRowOffset;
    m_drawGap = options.drawGap;
    m_anchorSet = true;
    Invalidate();
}

void NinePartImage::Draw(DrawContext& context)
{
    DrawParts(context);
    Window::Draw(context);
}

void NinePartImage::DrawParts(DrawContext& context)
{
    const int alpha = GetEffectiveOpacity();
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    const auto& img = m_images;
    const auto& tl = img[kTopLeft];
    const auto& tr = img[kTopRight];
    const auto& bl = img[kBottomLeft];
    const auto& br = img[kBottomRight];

    DrawCorner(context, tl, {0, 0}, alpha);
    DrawCorner(context, tr, {W - PixelWidth(tr), 0}, alpha);
    DrawCorner(context, bl, {0, H - PixelHeight(bl)}, alpha);
    DrawCorner(context, br, {W - PixelWidth(br), H - PixelHeight(br)}, alpha);

    const float fW = static_cast<float>(W);
    const float fH = static_cast<float>(H);
    const Rect top = Ordered(Trunc(LogicalWidth(tl)), Trunc((fW - 1) - LogicalWidth(tr)), 0,
                             Trunc(LogicalHeight(img[kTopFill]) - 1));
    if (m_anchorSet)
        DrawTopEdge(context, top);
    else
        DrawStretched(context, img[kTopFill], top, alpha);
    DrawStretched(context, img[kBottomFill],
                  Ordered(Trunc(LogicalWidth(bl)), Trunc((fW - 1) - LogicalWidth(br)),
                          Trunc(fH - LogicalHeight(img[kBottomFill])), H - 1),
                  alpha);
    DrawStretched(context, img[kLeftFill],
                  Ordered(0, Trunc(LogicalWidth(img[kLeftFill]) - 1), Trunc(LogicalHeight(tl)),
                          Trunc((fH - 1) - LogicalHeight(bl))),
                  alpha);
    DrawStretched(context, img[kRightFill],
                  Ordered(Trunc(fW - LogicalWidth(img[kRightFill])), W - 1, Trunc(LogicalHeight(tr)),
                          Trunc((fH - 1) - LogicalHeight(br))),
                  alpha);
    DrawStretched(context, img[kCenterFill],
                  Ordered(Trunc(LogicalWidth(tl)), Trunc((fW - 1) - LogicalWidth(br)), Trunc(LogicalHeight(tl)),
                          Trunc((fH - 1) - LogicalHeight(br))),
                  alpha);
}

void NinePartImage::DrawTopEdge(DrawContext& context, const Rect& edge)
{
    const std::shared_ptr<DIBits>& fill = m_images[kTopFill];
    if (!fill)
        return;
    const int alpha = GetEffectiveOpacity();
    // The left and right parts are not put in order: one whose end lies before its start draws nothing.
    const Rect right{m_gapTo + 1, edge.right, edge.top, edge.bottom};
    if (!right.IsEmpty())
        DrawStretched(context, fill, right, alpha);
    if (m_drawGap) {
        Rect source = WholeImage(*fill);
        source.top = Trunc(fill->GetScale() * static_cast<float>(m_sourceRowOffset));
        const Rect gap{std::min(m_gapFrom, m_gapTo), std::max(m_gapFrom, m_gapTo), edge.top, edge.bottom};
        if (!source.IsEmpty())
            context.DrawStretchableIfAny(fill.get(), source, gap, alpha);
    }
    const Rect left{edge.left, m_gapFrom - 1, edge.top, edge.bottom};
    if (!left.IsEmpty())
        DrawStretched(context, fill, left, alpha);
}

PopoverPanel::PopoverPanel(Frame* frame, Window* parent, const String& name)
    : NinePartImage(frame, parent, name, String("png/PopoverPanel"), 1)
{
    SetRect(0, 0, kDefaultSize, kDefaultSize);
    SetLayoutRole(LayoutRole::Placed);
}

TabView::TabView(Frame* frame, Window* parent, const String& name, int style)
    : NinePartImage(frame, parent, name, String(style == 1 ? "png/TabView_Popover" : "png/TabView"), 1), m_style(style)
{
    SetRect(0, 0, kDefaultSize, kDefaultSize);
    SetLayoutRole(LayoutRole::Placed);
}

} // namespace UI::Rodudod
