#include "EditorScreenshot.h"

#include "HostError.h"
#include "PluginInstance.h"
#include "PluginModule.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "plugincore/PluginCoreDispatch.h"
#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/draw/PNG.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

namespace OfflineHost {

namespace {

constexpr const char* kLinkedCoreName = "the core built into vendaro_host";

int LinkedRunLoopFd()
{
    return UI::RunLoop::Current()->GetFd();
}

std::int32_t LinkedRunLoopDispatch()
{
    return UI::RunLoop::Current()->Dispatch();
}

} // namespace

EditorScreenshot::EditorScreenshot()
    : m_screen(std::make_unique<UI::HeadlessPlatformSupport>()),
      m_core(std::make_unique<PluginModule>(kLinkedCoreName, &DispatchPluginCoreCall, &LinkedRunLoopFd,
                                            &LinkedRunLoopDispatch))
{
    UI::MainWindow::InstallInFactory();
}

EditorScreenshot::~EditorScreenshot() = default;

std::vector<std::uint8_t> EditorScreenshot::Render(PluginInstance& plugin, std::uint32_t width, std::uint32_t height)
{
    plugin.OpenEditor(0, width, height);
    // The first UI tick runs the editor's deferred work before the picture is taken.
    m_core->DispatchUIWork();
    auto* host =
        dynamic_cast<UI::HeadlessHostWindow*>(UI::Native::HostWindow::FromNativeWindow(plugin.GetEditorWindow()));
    if (!host) {
        plugin.CloseEditor();
        throw HostError("the editor did not open on the in-memory screen");
    }
    host->GetFrame().RefreshAll();
    host->DispatchUpdate();
    std::vector<std::uint8_t> png = UI::EncodePNG(host->GetScreen());
    plugin.CloseEditor();
    m_core->DispatchUIWork();
    if (png.empty())
        throw HostError("the editor's picture cannot be encoded as PNG");
    return png;
}

} // namespace OfflineHost
