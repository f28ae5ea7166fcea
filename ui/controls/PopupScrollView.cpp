#include "ui/controls/PopupScrollView.h"

#include <algorithm>

namespace UI {

PopupScrollView::PopupScrollView(Frame* frame, Window* parent, const String& name, std::uint32_t borderColour)
    : Window(frame, parent, name), m_borderColour(borderColour)
{
}

void PopupScrollView::InsertChildAt(Window* child, Point position)
{
    if (!child)
        return;
    if (child->GetParent() != this)
        child->SetParent(this, GetFrame());
    m_content = child;
    m_contentPosition = position;
    PlaceContent();
}

void PopupScrollView::SetContentSize(Size size)
{
    m_contentSize = size;
    ScrollTo(m_scrollOffset);
}

void PopupScrollView::ScrollTo(std::int32_t offset)
{
    const std::int32_t maximum = std::max(0, m_contentSize.height - GetHeight());
    m_scrollOffset = std::clamp(offset, 0, maximum);
    PlaceContent();
}

bool PopupScrollView::OnMouseWheel(Point, std::int32_t delta, std::uint32_t)
{
    ScrollTo(m_scrollOffset - delta * kWheelStep / kWheelDelta);
    Invalidate();
    return true;
}

void PopupScrollView::PlaceContent()
{
    if (m_content && HasChild(m_content))
        m_content->MoveTo(m_contentPosition.x, m_contentPosition.y - m_scrollOffset);
}

} // namespace UI
