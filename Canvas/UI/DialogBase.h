#pragma once

// UI::Dialog::Base: the popover dialog window: a window with an open or close state and an exclusive
// flag (while it is its frame's current dialog and visible, only its subtree receives the mouse). A
// visible popover over a point keeps the canvas's tool tip from windows below it. UI thread.

#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/Window.h"

namespace UI::Dialog {

class Base : public Window, public Marker
{
public:
    enum State : int
    {
        kHidden = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
    };

    Base(Frame* frame, Window* parent, const String& name, bool exclusive = false)
        : Window(frame, parent, name), m_exclusive(exclusive)
    {
    }

    State GetState() const { return m_state; }
    bool IsExclusive() const { return m_exclusive; }

protected:
    void SetState(State state) { m_state = state; }

private:
    State m_state = kHidden;
    bool m_exclusive;
};

} // namespace UI::Dialog
