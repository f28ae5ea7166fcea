#pragma once

// UI::Native::AccessibilityServerRoot: what a frame tells the root of its accessibility tree about
// windows that come and go and about focus changes. UI thread.

namespace UI {

class Window;

namespace Native {

class AccessibilityServerRoot
{
public:
    virtual ~AccessibilityServerRoot() = default;
    virtual void OnWindowAdded(Window* window) = 0;
    virtual void OnWindowRemoved(Window* window, bool destroyed) = 0;
    virtual void OnFocusChanged(Window* window) = 0;
    virtual void Sync() = 0;
    virtual void DetachAll() = 0;
};

} // namespace Native
} // namespace UI
