#pragma once

// UI::FocusIndicator: the window that frames the focus window while the keyboard-focus highlight is on.
// The frame keeps it topmost and never hands it the mouse. The styled control set derives the drawn one;
// this base places itself on the rectangle at once. UI thread.

#include "Canvas/UI/Window.h"

namespace UI {

class FocusIndicator : public Window
{
public:
    FocusIndicator(Frame* frame, Window* parent) : FocusIndicator(frame, parent, "FocusIndicator") {}
    FocusIndicator(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
    {
        SetLayoutRole(LayoutRole::Unplaced);
    }

    // Told of the focus window's rectangle before the indicator moves there.
    virtual void SetTargetRect(const Rect&) {}
    // Moves to the rectangle (animated unless immediate, in a derived indicator) and takes the style.
    virtual void FollowWindow(const Rect& rect, std::int32_t style, bool immediate);
    virtual void CancelAnimation() {}
    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }

private:
    std::int32_t m_style = 0;
};

} // namespace UI
