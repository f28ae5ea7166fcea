#pragma once

// UI::HeadlessPlatformSupport: the platform support of the tests: a screen without a display. It makes
// headless host windows, keeps the z-order of the open ones (the last raised on top), the active and
// the focused window, the mouse position on the screen, scripted key states and one monitor work area
// (installed as the work-area source of UI::Native::ClampRectToWorkArea). Current from construction
// to destruction, which puts back what was there before. UI thread.

#include "Canvas/UI/PlatformSupport.h"

#include <vector>

namespace UI {

class HeadlessHostWindow;

class HeadlessPlatformSupport : public Native::PlatformSupportFactoryImpl
{
public:
    static constexpr Rect kDefaultWorkArea{0, 1919, 0, 1049};

    // The keys whose state a test scripts.
    struct KeyStates
    {
        bool control = false;
        bool shift = false;
        bool alt = false;
        bool windows = false;
        bool capsLock = false;
        bool scrollLock = false;
    };

    HeadlessPlatformSupport();
    ~HeadlessPlatformSupport() override;
    HeadlessPlatformSupport(const HeadlessPlatformSupport&) = delete;
    HeadlessPlatformSupport& operator=(const HeadlessPlatformSupport&) = delete;

    // The current support when it is a headless one.
    static HeadlessPlatformSupport* GetHeadless();

    std::unique_ptr<Native::HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                         Util::ConfigFile* config) override;
    bool HasFocus(NativeWindow window) const override { return window && window == m_focus; }
    NativeWindow SetFocus(NativeWindow window) override;
    NativeWindow GetActiveWindow() const override { return m_activeWindow; }
    void SetActiveWindow(NativeWindow window) { m_activeWindow = window; }
    NativeWindow WindowFromPoint(Point screenPoint) const override;
    bool IsControlDown() const override { return m_keys.control; }
    bool IsShiftDown() const override { return m_keys.shift; }
    bool IsAltDown() const override { return m_keys.alt; }
    bool IsWindowsKeyDown() const override { return m_keys.windows; }
    bool IsCapsLockOn() const override { return m_keys.capsLock; }
    bool IsScrollLockDown() const override { return m_keys.scrollLock; }
    void SetKeyStates(const KeyStates& keys) { m_keys = keys; }
    Point GetCursorScreenPos() const override { return m_cursor; }
    // Moves the mouse without an event reaching any window (as onto another application).
    void SetCursorScreenPos(Point point) { m_cursor = point; }
    const Rect& GetWorkArea() const { return m_workArea; }
    void SetWorkArea(const Rect& workArea) { m_workArea = workArea; }
    // The alpha last given to a native window's top-level window (255 when none was).
    void SetRootWindowOpacity(NativeWindow window, std::uint8_t alpha) override;
    std::uint8_t GetRootWindowAlpha(NativeWindow window) const;
    void RedrawNativeWindowTree(NativeWindow window) override { m_redrawnTrees.push_back(window); }
    // Every window a redraw of its tree was asked for, in order.
    const std::vector<NativeWindow>& GetRedrawnTrees() const { return m_redrawnTrees; }

    // Host windows join when made and leave when destroyed; raising puts one on top.
    void AddHostWindow(HeadlessHostWindow* host);
    void RemoveHostWindow(HeadlessHostWindow* host);
    void RaiseHostWindow(HeadlessHostWindow* host);
    // Bottom to top.
    const std::vector<HeadlessHostWindow*>& GetHostWindows() const { return m_hosts; }

private:
    Native::PlatformSupportFactoryImpl* m_previous;
    std::vector<HeadlessHostWindow*> m_hosts;
    NativeWindow m_activeWindow = 0;
    NativeWindow m_focus = 0;
    KeyStates m_keys;
    Point m_cursor;
    Rect m_workArea = kDefaultWorkArea;
    std::vector<std::pair<NativeWindow, std::uint8_t>> m_alphas;
    std::vector<NativeWindow> m_redrawnTrees;
};

} // namespace UI
