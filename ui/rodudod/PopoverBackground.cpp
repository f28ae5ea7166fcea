#include "ui/rodudod/PopoverBackground.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"
#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/StyleProperties.h"

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kDefaultSize = 100;

const char* ArrowImageName(PopoverBackground::ArrowStyle style)
{
    using ArrowStyle = PopoverBackground::ArrowStyle;
    switch (style) {
    case ArrowStyle::Left:
        return "png/Popover_Arrow_Left.png";
    case ArrowStyle::Right:
        return "png/Popover_Arrow_Right.png";
    case ArrowStyle::Bottom:
        return "png/Popover_Arrow_Down.png";
    case ArrowStyle::BottomRight:
        return "png/Popover_Arrow_DownRight.png";
    default:
        return nullptr;
    }
}

} // namespace

PopoverBackground::PopoverBackground(Frame* frame, Window* parent, const String& name, ArrowStyle arrow,
                                     std::int32_t arrowOffset)
    : Window(frame, parent, name),
      m_arrow(arrow),
      m_arrowOffset(arrowOffset),
      m_main(new NinePartImage(frame, this, name + String(" Main Background"), String("png/PopoverBackground"), 1))
{
    AddEnumStyleProperty<ArrowStyle>(
        String(kArrowTypeName),
        {String("None"), String("Left"), String("Right"), String("Bottom"), String("Bottom Right")}, *this,
        String(kArrowProperty), arrow, &PopoverBackground::ApplyArrow);
    if (Property* offset = AddIntProperty(kArrowOffsetProperty, "Int", arrowOffset))
        Util::ConnectTrackedSlot(
            offset->Changed(), [this] { OnArrowOffsetChanged(); }, *this);
    m_arrowOffset = GetPropertyValue<std::int32_t>(kArrowOffsetProperty).ValueOr(arrowOffset);
    SetRect(0, 0, kDefaultSize, kDefaultSize);
}

PopoverBackground::~PopoverBackground() = default;

void PopoverBackground::ApplyArrow()
{
    m_arrow = GetEnumProperty(*this, String(kArrowProperty), ArrowStyle::None);
    const char* image = ArrowImageName(m_arrow);
    m_arrowImage = image ? ImageCache::Instance().Load(String(image), 0, true) : nullptr;
}

void PopoverBackground::OnArrowOffsetChanged()
{
    m_arrowOffset = GetPropertyValue<std::int32_t>(kArrowOffsetProperty).ValueOr(0);
    OnResize();
}

void PopoverBackground::OnResize()
{
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    switch (m_arrow) {
    case ArrowStyle::Left:
        m_main->SetRect(kSideReserve, 0, W - kSideReserve, H);
        break;
    case ArrowStyle::Right:
        m_main->SetRect(0, 0, W - kSideReserve, H);
        break;
    case ArrowStyle::Bottom:
    case ArrowStyle::BottomRight:
        m_main->SetRect(0, 0, W, H - kBottomReserve);
        break;
    default:
        m_main->SetRect(0, 0, W, H);
        break;
    }
}

void PopoverBackground::Draw(DrawContext& context)
{
    Window::Draw(context);
    if (m_arrow == ArrowStyle::None || !m_arrowImage)
        return;
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    const std::int32_t aw = m_arrowImage->GetWidth();
    const std::int32_t ah = m_arrowImage->GetHeight();
    Point at{m_arrowOffset, H - ah};
    if (m_arrow == ArrowStyle::Left)
        at = {0, m_arrowOffset};
    else if (m_arrow == ArrowStyle::Right)
        at = {W - aw, m_arrowOffset};
    const int alpha = GetEffectiveOpacity();
    context.DrawBitsAt(m_arrowImage, at, alpha);
    if (m_arrow != ArrowStyle::BottomRight)
        return;
    if (const std::shared_ptr<DIBits> fill = m_main->GetPartImage(2, 1))
        context.DrawBitsAt(fill, {W - fill->GetWidth(), H - ah - 1}, alpha);
}

} // namespace UI::Rodudod
