#include "ui/native/headless/HeadlessPlatformSupport.h"

#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <utility>

namespace UI {

HeadlessPlatformSupport::HeadlessPlatformSupport() : m_previous(Native::PlatformSupport::Install(this))
{
    Native::SetWorkAreaSource([this](const Rect&, Rect& workArea) {
        workArea = m_workArea;
        return true;
    });
}

HeadlessPlatformSupport::~HeadlessPlatformSupport()
{
    Native::SetWorkAreaSource({});
    Native::PlatformSupport::Install(m_previous);
}

HeadlessPlatformSupport* HeadlessPlatformSupport::GetHeadless()
{
    return dynamic_cast<HeadlessPlatformSupport*>(Native::PlatformSupport::Get());
}

std::unique_ptr<Native::HostWindow> HeadlessPlatformSupport::CreateHostWindow(Canvas* canvas, const String& name,
                                                                              Frame* frame, Util::ConfigFile* config)
{
    if (!canvas)
        return nullptr;
    return std::make_unique<HeadlessHostWindow>(*canvas, name, frame, config);
}

NativeWindow HeadlessPlatformSupport::SetFocus(NativeWindow window)
{
    return std::exchange(m_focus, window);
}

void HeadlessPlatformSupport::SetRootWindowOpacity(NativeWindow window, std::uint8_t alpha)
{
    std::erase_if(m_alphas, [window](const auto& entry) { return entry.first == window; });
    m_alphas.emplace_back(window, alpha);
}

std::uint8_t HeadlessPlatformSupport::GetRootWindowAlpha(NativeWindow window) const
{
    for (const auto& [native, alpha] : m_alphas) {
        if (native == window)
            return alpha;
    }
    return 255;
}

NativeWindow HeadlessPlatformSupport::WindowFromPoint(Point screenPoint) const
{
    for (auto it = m_hosts.rbegin(); it != m_hosts.rend(); ++it) {
        const HeadlessHostWindow* host = *it;
        if (host->GetNativeWindow() && host->IsVisible() && host->GetWindowRect().Contains(screenPoint))
            return host->GetNativeWindow();
    }
    return 0;
}

void HeadlessPlatformSupport::AddHostWindow(HeadlessHostWindow* host)
{
    if (std::find(m_hosts.begin(), m_hosts.end(), host) == m_hosts.end())
        m_hosts.push_back(host);
}

void HeadlessPlatformSupport::RemoveHostWindow(HeadlessHostWindow* host)
{
    std::erase(m_hosts, host);
    if (m_activeWindow && host->GetNativeWindow() == m_activeWindow)
        m_activeWindow = 0;
}

void HeadlessPlatformSupport::RaiseHostWindow(HeadlessHostWindow* host)
{
    std::erase(m_hosts, host);
    m_hosts.push_back(host);
}

} // namespace UI
