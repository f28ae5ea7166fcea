#include "Canvas/UI/FocusIndicator.h"

#include "Canvas/UI/Frame.h"

namespace UI {

FocusIndicator::FocusIndicator(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    SetLayoutRole(LayoutRole::Unplaced);
}

FocusIndicator::~FocusIndicator() = default;

void FocusIndicator::CancelAnimation()
{
    if (m_animating)
        GetFrame()->GetAnimator().Stop(m_animationId, false);
}

void FocusIndicator::FollowWindow(const Rect& target, std::int32_t focusStyle, bool immediate)
{
    CancelAnimation();
    if (focusStyle != m_focusStyle) {
        m_focusStyle = focusStyle;
        JumpTo(target);
        return;
    }
    FrameAnimator& animator = GetFrame()->GetAnimator();
    if (immediate || !animator.AreAnimationsOn()) {
        JumpTo(target);
        return;
    }
    m_animating = true;
    m_animationId = animator.AnimateRect(
        {}, this, kMoveDuration, GetRect(), target, 0,
        [this] {
            m_animationId = 0;
            m_animating = false;
        },
        true);
    if (m_animating && m_animationId == 0)
        m_animating = false;
}

void FocusIndicator::SetHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    Invalidate();
}

} // namespace UI
