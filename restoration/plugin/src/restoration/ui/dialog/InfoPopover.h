#pragma once

// UI::Dialog::InfoPopover: the common part of the small readout popovers of the settings (latency,
// buffer sizes, host sync): a background without arrow, growing out of the mouse, a Close button at
// the top right that accepts the popover, and a frame timer that fires on every pass of the frame's
// timer service from the opening to the end of the closing (subclasses refresh in OnTimer). UI thread.

#include "restoration/ui/dialog/BackgroundPopover.h"

#include <cstdint>

namespace UI::Rodudod {
class MouseOverButton;
}

namespace UI::Dialog {

class InfoPopover : public BackgroundPopover
{
public:
    static constexpr std::int32_t kCloseRightInset = 18;
    static constexpr std::int32_t kCloseTop = 5;

    Rodudod::MouseOverButton* GetCloseButton() const { return m_closeButton; }
    bool IsRefreshTimerRunning() const { return m_timerRunning; }
    std::uint32_t GetRefreshTimer() const { return m_timerId; }

protected:
    // The background is named "<name> Popover Background".
    InfoPopover(Frame* frame, Window* parent, const String& name, const String& caption);

    void OnResize() override;

private:
    void StartRefreshTimer();
    void StopRefreshTimer();

    Rodudod::MouseOverButton* m_closeButton;
    std::uint32_t m_timerId = 0;
    bool m_timerRunning = false;
};

} // namespace UI::Dialog
