#include "restoration/ui/dialog/BackgroundPopover.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "ui/controls/Text.h"

namespace UI::Dialog {

BackgroundPopover::BackgroundPopover(Frame* frame, Window* parent, const String& name, const String& caption,
                                     std::int32_t placementMode, const String& backgroundName,
                                     Rodudod::PopoverBackground::ArrowStyle arrow, std::int32_t arrowOffset)
    : Base(frame, parent, name, caption, placementMode, false, false),
      m_background(new Rodudod::PopoverBackground(frame, this, backgroundName, arrow, arrowOffset))
{
    UseOwnBackground();
    m_background->SendToBack();
}

void BackgroundPopover::OnResize()
{
    Base::OnResize();
    m_background->SetRect(0, 0, GetWidth(), GetHeight());
    GetCaptionText()->MoveTo(kCaptionLeft, kCaptionTop);
}

void BackgroundPopover::FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeIn(tag, m_background, duration, after);
}

void BackgroundPopover::FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeOut(tag, m_background, duration, after);
}

} // namespace UI::Dialog
