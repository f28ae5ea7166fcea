#pragma once

// UI::WindowDrawContext: the drawing surface of one host window: a memory draw context whose listed
// rectangles a presenter copies to the window. The platform layer supplies the presenters (X11, and the
// headless one of the tests); without one, presenting does nothing. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "ui/draw/MemoryDrawContext.h"

#include <memory>
#include <vector>

namespace UI {

class SurfacePresenter
{
public:
    virtual ~SurfacePresenter() = default;
    // Shows the rectangles of the surface in the window, shifted by the present offset.
    virtual void Present(const DIBits& surface, const std::vector<Rect>& rects, Point presentOffset,
                         NativeWindow window, NativeDeviceContext dc) = 0;
    // The display's refresh rate in hertz; absent where no display mode is known.
    virtual checked_value<float> GetRefreshRate() const { return {}; }
};

class WindowDrawContext : public MemoryDrawContext
{
public:
    WindowDrawContext(const String& printName, NativeWindow window, std::unique_ptr<SurfacePresenter> presenter)
        : MemoryDrawContext(printName), m_window(window), m_presenter(std::move(presenter))
    {
    }
    // The presenter goes before the surface.
    ~WindowDrawContext() override { m_presenter.reset(); }

    // A window of 0 presents to the context's own window.
    void Present(const std::vector<Rect>& rects, NativeWindow window, NativeDeviceContext dc) override;
    checked_value<float> GetRefreshRate() const;
    NativeWindow GetWindow() const { return m_window; }

private:
    NativeWindow m_window;
    std::unique_ptr<SurfacePresenter> m_presenter;
};

} // namespace UI
