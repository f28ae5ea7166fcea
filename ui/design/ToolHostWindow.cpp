#include "ui/design/ToolHostWindow.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"

namespace UI {

void OpenToolHostWindow(Window& tool, const ToolHostSettings& settings)
{
    Native::HostWindow* host = tool.GetFrame()->GetHostWindow();
    if (!host)
        return;
    const Native::HostWindowPlacement placement = Native::HostWindowPlacement::ResizableToolWindow();
    const Rect rect = Native::PlatformSupport::ClientToWindowRect(settings.defaultClientRect, false, placement);
    const Native::HostWindow* owner = settings.owner ? settings.owner->GetHostWindow() : nullptr;
    if (settings.geometryName)
        host->SetGeometryName(settings.geometryName);
    host->OpenWithSavedGeometry(owner ? owner->GetNativeWindow() : 0, 0, settings.title, rect, false, true, placement,
                                false, true);
    host->SetMinClientSize(settings.minimumSize.width, settings.minimumSize.height);
    host->SizeLimitsChanged()();
    host->SetTitle(settings.title, false);
}

} // namespace UI
