#include "console/Manager.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "console/ParamPanel.h"

namespace ConsoleCommand {

namespace {

constexpr const char* kPanelHostName = "ParamPanel HostWindow";
constexpr const char* kPanelTitle = "Param Panel";
constexpr std::int32_t kPanelMinWidth = 680;
constexpr std::int32_t kPanelMinHeight = 400;
// Inclusive corners: 850 x 600 at (100, 100).
constexpr UI::Rect kPanelDefaultRect{100, 949, 100, 699};

} // namespace

void Manager::ParamPanelCommand(const String&)
{
    UI::Frame* editorFrame = m_delegate.GetFrame();
    if (!m_paramPanel) {
        m_paramPanelOptions = std::make_unique<UI::Native::HostWindowPlacement>();
        m_paramPanelOptions->toolWindow = true;
        m_paramPanelOptions->resizable = true;
        m_paramPanelOptions->maximizeBox = true;
        m_paramPanelOptions->minimizeBox = false;
        m_paramPanelHost.reset();
        m_paramPanelHost = UI::Native::PlatformSupport::CreateHostWindow(
            editorFrame ? editorFrame->GetCanvas() : nullptr, kPanelHostName, nullptr, m_delegate.GetConfigFile());
        if (!m_paramPanelHost || !m_paramPanelHost->GetHostFrame())
            return;
        UI::Frame* frame = m_paramPanelHost->GetHostFrame();
        m_paramPanel = new UI::ParamPanel(frame, nullptr, m_delegate.GetDSPSet(), m_delegate.GetParamSet(),
                                          m_delegate.GetConfigFile());
        frame->SetRootWindow(m_paramPanel);
        m_paramPanelHost->SetSizeLimits(kPanelMinWidth, kPanelMinHeight, {}, {});
        frame->SetActive(true);
    }
    if (m_paramPanelHost->GetNativeWindow()) {
        m_paramPanelHost->Close();
        return;
    }
    m_paramPanelHost->OpenWithSavedGeometry(GetOwnerWindow(), 0, kPanelTitle, kPanelDefaultRect, false, true,
                                            *m_paramPanelOptions, false, true);
}

} // namespace ConsoleCommand
