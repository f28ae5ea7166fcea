#include "ui/draw/WindowDrawContext.h"

namespace UI {

void WindowDrawContext::Present(const std::vector<Rect>& rects, NativeWindow window, NativeDeviceContext dc)
{
    const DIBits* surface = GetDIBSection();
    if (!m_presenter || !surface)
        return;
    std::vector<Rect> visible;
    visible.reserve(rects.size());
    for (const Rect& rect : rects)
        if (const Rect r = Intersect(rect, surface->GetPixelBounds()); !r.IsEmpty())
            visible.push_back(r);
    if (!visible.empty())
        m_presenter->Present(*surface, visible, GetPresentOffset(), window ? window : m_window, dc);
}

checked_value<float> WindowDrawContext::GetRefreshRate() const
{
    return m_presenter ? m_presenter->GetRefreshRate() : checked_value<float>{};
}

} // namespace UI
