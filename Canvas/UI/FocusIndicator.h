#pragma once

// UI::FocusIndicator: the window that frames the focus window while the keyboard-focus highlight is on.
// The frame keeps it topmost and never hands it the mouse. It glides to a new target with the frame
// animator and jumps when the focus style changes; this base draws nothing (the plain look shows no focus
// frame), the styled control set derives the drawn one. UI thread.

#include "Canvas/UI/Window.h"

#include <cstdint>

namespace UI {

class FocusIndicator : public Window
{
public:
    static constexpr const char* kWindowName = "FocusIndicator";
    static constexpr std::uint32_t kMoveDuration = 125;

    FocusIndicator(Frame* frame, Window* parent) : FocusIndicator(frame, parent, String(kWindowName)) {}
    FocusIndicator(Frame* frame, Window* parent, const String& name);
    ~FocusIndicator() override;

    // A subclass may grow or move the focus window's rectangle before the indicator follows it.
    virtual void AdjustFocusRect(Rect&) {}
    // Moves onto the target: at once for a new style, when immediate or with animations off, else
    // animated from where the indicator is.
    void FollowWindow(const Rect& target, std::int32_t focusStyle, bool immediate);
    // Stops a running move where it is.
    void CancelAnimation();
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    bool IsAnimating() const { return m_animating; }
    std::int32_t GetStyle() const { return m_focusStyle; }
    // The frame sets the style when it shows the indicator.
    void SetStyle(std::int32_t style) { m_focusStyle = style; }

    void Draw(DrawContext&) override {}

private:
    void JumpTo(const Rect& target) { SetRect(target.left, target.top, target.Width(), target.Height()); }

    std::int32_t m_focusStyle = 0;
    std::uint32_t m_animationId = 0;
    bool m_animating = false;
    bool m_highlighted = true;
};

} // namespace UI
