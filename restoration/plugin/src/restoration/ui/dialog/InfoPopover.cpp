#include "restoration/ui/dialog/InfoPopover.h"

#include "Canvas/UI/Frame.h"
#include "ui/rodudod/MouseOverButton.h"

namespace UI::Dialog {

InfoPopover::InfoPopover(Frame* frame, Window* parent, const String& name, const String& caption)
    : BackgroundPopover(frame, parent, name, caption, kGrow, name + " Popover Background",
                        Rodudod::PopoverBackground::ArrowStyle::None, 0),
      m_closeButton(new Rodudod::MouseOverButton(frame, this, String("Close Button"),
                                                 Rodudod::MouseOverButton::Style::CloseLight))
{
    ConnectTrackedSlot(
        m_closeButton->clicked, [this] { Accept(); }, *this);
    ConnectTrackedSlot(
        Shown(), [this] { StartRefreshTimer(); }, *this);
    ConnectTrackedSlot(
        Hidden(), [this] { StopRefreshTimer(); }, *this);
}

void InfoPopover::OnResize()
{
    m_closeButton->MoveTo(GetWidth() - kCloseRightInset, kCloseTop);
    BackgroundPopover::OnResize();
}

void InfoPopover::StartRefreshTimer()
{
    if (m_timerRunning)
        GetFrame()->KillTimer(m_timerId);
    m_timerId = GetFrame()->StartTimer(this, 0, false);
    m_timerRunning = true;
}

void InfoPopover::StopRefreshTimer()
{
    if (!m_timerRunning)
        return;
    GetFrame()->KillTimer(m_timerId);
    m_timerId = 0;
    m_timerRunning = false;
}

} // namespace UI::Dialog
