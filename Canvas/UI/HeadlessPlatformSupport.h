#pragma once

// UI::HeadlessPlatformSupport: the platform support of the tests: a screen without a display. It makes
// headless host windows, keeps the z-order of the open ones (the last raised on top), the active
// window, the mouse position on the screen and one monitor work area (installed as the work-area source
// of UI::Native::ClampRectToWorkArea). Current from construction to destruction, which puts back what
// was there before. UI thread.

#include "Canvas/UI/PlatformSupport.h"

#include <vector>

namespace UI {

class HeadlessHostWindow;

class HeadlessPlatformSupport : public Native::PlatformSupport
{
public:
    static constexpr Rect kDefaultWorkArea{0, 1919, 0, 1049};

    HeadlessPlatformSupport();
    ~HeadlessPlatformSupport() override;
    HeadlessPlatformSupport(const HeadlessPlatformSupport&) = delete;
    HeadlessPlatformSupport& operator=(const HeadlessPlatformSupport&) = delete;

    // The current support when it is a headless one.
    static HeadlessPlatformSupport* GetHeadless();

    std::unique_ptr<Native::HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                         Util::ConfigFile* config) override;
    NativeWindow GetActiveWindow() const override { return m_activeWindow; }
    void SetActiveWindow(NativeWindow window) { m_activeWindow = window; }
    NativeWindow WindowFromPoint(Point screenPoint) const override;
    Point GetCursorScreenPos() const override { return m_cursor; }
    // Moves the mouse without an event reaching any window (as onto another application).
    void SetCursorScreenPos(Point point) { m_cursor = point; }
    const Rect& GetWorkArea() const { return m_workArea; }
    void SetWorkArea(const Rect& workArea) { m_workArea = workArea; }

    // Host windows join when made and leave when destroyed; raising puts one on top.
    void AddHostWindow(HeadlessHostWindow* host);
    void RemoveHostWindow(HeadlessHostWindow* host);
    void RaiseHostWindow(HeadlessHostWindow* host);
    // Bottom to top.
    const std::vector<HeadlessHostWindow*>& GetHostWindows() const { return m_hosts; }

private:
    Native::PlatformSupport* m_previous;
    std::vector<HeadlessHostWindow*> m_hosts;
    NativeWindow m_activeWindow = 0;
    Point m_cursor;
    Rect m_workArea = kDefaultWorkArea;
};

} // namespace UI
