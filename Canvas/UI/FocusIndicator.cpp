#include "Canvas/UI/FocusIndicator.h"

namespace UI {

void FocusIndicator::FollowWindow(const Rect& rect, std::int32_t style, bool)
{
    m_style = style;
    SetRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace UI
