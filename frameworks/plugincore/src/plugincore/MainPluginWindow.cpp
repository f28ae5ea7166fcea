#include "plugincore/MainPluginWindow.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/TestAutomationRecords.h"
#include "Canvas/UI/TickCount.h"
#include "console/Manager.h"
#include "plugincore/DSPFrame.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "ui/controls/PulseOverlayTimer.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "qvbase/util/Module.h"
#include "qvbase/util/SystemInfo.h"
#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/properties/CanvasMessages.h"

#include <array>
#include <cmath>

namespace UI {

namespace {

constexpr const char* kDSPKey = "dsp";
constexpr const char* kPluginInfoQuery = "GetPluginInfo";
// The frame's eight default colours (0xAARRGGBB, in entry order).
constexpr std::array<std::uint32_t, 8> kFrameColors{0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FFFFu,
                                                    0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFFFFFFu};
constexpr std::uint8_t kOpaque = 255;

// p / 100 x 255 rounded half away from zero; anything outside 0..255 is opaque.
std::uint8_t AlphaOfPercent(float percent)
{
    const float scaled = percent / 100.0f * 255.0f;
    const float rounded = std::trunc(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
    if (!(rounded >= 0.0f && rounded <= 255.0f))
        return kOpaque;
    return static_cast<std::uint8_t>(rounded);
}

} // namespace

std::int32_t MainPluginWindow::GetEditorMessage()
{
    static const std::int32_t message = static_cast<std::int32_t>(RegisterWindowMessage(String(kEditorMessageName)));
    return message;
}

MainPluginWindow::MainPluginWindow(Canvas* canvas, std::uint64_t parentWindow, Point offset, Plugin* plugin,
                                   std::shared_ptr<MainPluginWindowNativeState> nativeState)
    : m_definition(PluginFactory::GetGlobalDefinition()),
      m_canvas(canvas),
      m_nativeParent(parentWindow),
      m_plugin(plugin),
      m_nativeState(std::move(nativeState))
{
    const Rect rect(0, m_definition->GetEditorWidth() - 1, 0, m_definition->GetEditorHeight() - 1);
    m_frame = new DSPFrame(canvas, 0, nullptr, offset, plugin, String(DSPFrame::kName), rect, this);
    for (std::size_t i = 0; i < kFrameColors.size(); ++i)
        m_frame->SetDefaultColor(i, kFrameColors[i]);

    if (m_nativeState && m_nativeState->hostWindow) {
        m_hostWindow = m_nativeState->hostWindow.get();
        m_hostWindow->SetFrame(m_frame);
    } else {
        CreateHostWindow(offset);
    }
    m_hostWindow->SetUpdateCallback(&MainPluginWindow::TickHook, this);
    m_hostWindow->SetKeyboardMessageHandlers(this, this);
    // The user cannot resize the editor: every limit is the definition's.
    m_hostWindow->SetSizeLimits(m_definition->GetEditorMinimumWidth(), m_definition->GetEditorMinimumHeight(),
                                m_definition->GetEditorMaximumWidth(), m_definition->GetEditorMaximumHeight());

    canvas->SetMainFrame(m_frame);
    canvas->SetActiveFrame(m_frame);
    if (DSP::ProductDSPSet* set = plugin->GetDSPSet())
        canvas->SetKeyValueChild(String(kDSPKey), static_cast<Controller::KeyValueCoding*>(set));
    m_pulseOverlayTimer = new PulseOverlayTimer(m_frame, nullptr, String(kPulseOverlayTimerName));

    m_hostWindow->SetMessageHook(
        [this](std::uintptr_t code, std::intptr_t data) { return OnEditorMessage(code, data); }, {GetEditorMessage()});

    if (DSP::ProductDSPSet* set = plugin->GetDSPSet())
        set->PollElements();
    m_console = std::make_unique<ConsoleCommand::Manager>(*this);
    TestAutomation::SetMainPluginWindow(this);
}

void MainPluginWindow::CreateHostWindow(Point offset)
{
    m_nativeState = std::make_shared<MainPluginWindowNativeState>();
    m_nativeState->hostWindow =
        Native::PlatformSupport::CreateHostWindow(m_canvas, String(kHostWindowName), m_frame, nullptr);
    m_hostWindow = m_nativeState->hostWindow.get();
    const Rect rect(offset.x, offset.x + m_definition->GetEditorWidth() - 1, offset.y,
                    offset.y + m_definition->GetEditorHeight() - 1);
    m_hostWindow->Open(0, m_nativeParent, String(kHostWindowTitleFormat).Arg(m_definition->GetShortName()), rect, false,
                       true, Native::HostWindowPlacement{}, false);
    // One host family takes Ctrl+Alt clicks at its own top-level window.
    const std::int32_t format = m_plugin->GetHostFormat();
    const String executable = Util::GetModulePath().ToLower();
    if ((format == kPassThroughFormatA || format == kPassThroughFormatB) && executable.Find("pro") &&
        executable.Find("tools"))
        m_hostWindow->SetForwardClicksToRoot(true);
}

// The frame goes with every window of the editor; the host window stays while another holder of the
// native state keeps it.
MainPluginWindow::~MainPluginWindow()
{
    m_console.reset();
    if (m_pulseOverlayTimer)
        m_pulseOverlayTimer->BringToFront();
    if (m_hostWindow) {
        m_hostWindow->SetMessageHook(Native::HostWindow::MessageHookFunction(), {});
        m_hostWindow->SetKeyboardMessageHandlers(nullptr, nullptr);
        m_hostWindow->SetUpdateCallback(nullptr, nullptr);
        if (m_canvas->GetMainFrame() == m_frame)
            m_canvas->SetMainFrame(nullptr);
        if (m_canvas->GetActiveFrame() == m_frame)
            m_canvas->SetActiveFrame(nullptr);
        m_hostWindow->SetFrame(nullptr);
    }
    TestAutomation::SetMainPluginWindow(nullptr);
    m_frame = nullptr;
    m_hostWindow = nullptr;
    m_nativeState.reset();
}

void MainPluginWindow::Open()
{
    BuildLayout();
    m_opened();
    SyncBypassButton();
    m_paintSuppressed = false;
    m_frame->SetActive(true);
    m_hostWindow->SetRefreshInterval(GetRefreshInterval());
}

std::uint64_t MainPluginWindow::GetNativeWindow() const
{
    const std::uint64_t own = m_hostWindow ? m_hostWindow->GetNativeWindow() : 0;
    return own ? own : m_nativeParent;
}

void MainPluginWindow::ResizeHostWindow(std::int32_t minimumWidth, std::int32_t minimumHeight)
{
    m_hostWindow->SetMinClientSize(minimumWidth, minimumHeight);
}

std::int32_t MainPluginWindow::GetMinimumWidth() const
{
    return m_hostWindow->GetMinClientWidth().value_or(0);
}

Size MainPluginWindow::GetFrameExtent() const
{
    return Size{m_frame->GetWidth(), m_frame->GetHeight()};
}

bool MainPluginWindow::HandlePaintMessage(std::uint32_t message)
{
    switch (message) {
    case kPaintMessage:
        if (!m_paintSuppressed)
            m_frame->PaintRect(m_frame->GetRect());
        return true;
    case kEraseBackgroundMessage:
    case kSetCursorMessage:
        return true;
    default:
        return false;
    }
}

void MainPluginWindow::SetHostWindowSize(std::int32_t width, std::int32_t height)
{
    const Point origin = m_hostWindow->GetClientScreenOrigin();
    m_hostWindow->SetRect(origin.x, origin.y, width, height);
    OnHostWindowResized(Size{width, height});
}

void MainPluginWindow::SetPresentOffset(std::int32_t x, std::int32_t y)
{
    m_frame->SetOrigin(Point{x, y});
}

Point MainPluginWindow::GetPresentOffset() const
{
    return m_frame->GetOrigin();
}

void MainPluginWindow::SetKeyForwardDepth(std::uint32_t levels)
{
    m_hostWindow->SetUnhandledKeyForwarding(levels, false);
}

std::uint32_t MainPluginWindow::GetKeyForwardDepth() const
{
    return m_hostWindow ? m_hostWindow->GetForwardingLevels() : 0;
}

void MainPluginWindow::NotifyHostStateChange(std::uint8_t state)
{
    OnHostStateChangedAnyThread(state);
    m_pendingHostState.store(state, std::memory_order_release);
}

void MainPluginWindow::SetOpacityPercent(float percent)
{
    const std::uint8_t alpha = AlphaOfPercent(percent);
    if (alpha == m_opacity)
        return;
    Native::SetRootWindowOpacity(m_hostWindow->GetNativeWindow(), alpha);
    m_opacity = alpha;
}

bool MainPluginWindow::HandleAutomationQuery(const String& query, const TestAutomation::Request*,
                                             const TestAutomation::Answer& answer)
{
    if (!(query == String(kPluginInfoQuery)))
        return false;
    answer.SetUInt(static_cast<std::uint32_t>(m_definition->GetRevisionNumber()), "BuildNumber");
    answer.SetUInt(static_cast<std::uint32_t>(m_definition->GetBuildNumber()), "VersionNumber");
    answer.SetString(m_definition->GetFullName(), "FullName");
    answer.SetString(m_definition->GetShortName(), "ShortName");
    // The times the host reports; 0 when it does not answer.
    answer.SetFloat(m_plugin ? m_plugin->QueryProcessingTime() : 0.0f, "DSP seconds");
    answer.SetFloat(m_plugin ? m_plugin->QueryUITime() : 0.0f, "UI seconds");
    return true;
}

void MainPluginWindow::ExecuteConsoleCommand(const String& line)
{
    if (m_console)
        m_console->ExecuteCommand(line);
    else
        m_unknownCommand(line);
}

void MainPluginWindow::OpenConsoleEntry()
{
    if (!m_frame)
        return;
    String line("");
    if (Native::RunTextEdit(*m_frame, kConsoleEntryPoint, line, kConsoleEntryWidth, 0))
        ExecuteConsoleCommand(line.IsNull() ? String("") : line);
}

Util::ConfigFile* MainPluginWindow::GetConfigFile()
{
    return m_plugin ? m_plugin->GetSettings() : nullptr;
}

void MainPluginWindow::ShowPaletteEditor()
{
    if (m_canvas)
        m_canvas->ShowPaletteEditor();
}

void MainPluginWindow::SetResourceOverrideFolder(const checked_value<FilePath>& folder)
{
    if (Controller::StringParamConfigFile* path = m_canvas ? m_canvas->GetStringParam() : nullptr)
        path->SetValue(folder ? folder.Value().ToNative() : String(""));
}

String MainPluginWindow::GetVersionText()
{
    const String hostFormat = m_plugin ? m_plugin->GetHostFormatName() : String("");
    String text = String("%1%2 %3\n")
                      .Arg(m_definition->GetShortName())
                      .Arg(" Advanced")
                      .Arg(m_plugin ? m_plugin->GetVersionString(false) : String(""));
    text += String("%1%2 %3\n")
                .Arg(Util::GetFileDescription())
                .Arg(hostFormat == PluginCore::GetHostFormatName(0) ? " SA Hook" : "")
                .Arg(Util::GetFileVersion());
    text += String("%1\n").Arg(Util::GetOSVersionString(false));
    return text.ReplaceAll(String("\n"), String("\r\n"));
}

DSP::DSPSetBase* MainPluginWindow::GetDSPSet()
{
    return m_plugin ? m_plugin->GetDSPSet() : nullptr;
}

DSP::ParamSetBase* MainPluginWindow::GetParamSet()
{
    return m_plugin ? m_plugin->GetParamSet() : nullptr;
}

void MainPluginWindow::GetInfoFields(std::map<String, String>& fields)
{
    fields["build"] = String::Number(m_definition->GetBuildNumber());
    fields["format"] = m_plugin ? m_plugin->GetHostFormatName() : String("");
    fields["host"] = Util::GetFileDescription();
    fields["version"] = m_definition->GetVersionText();
}

bool MainPluginWindow::HandleKeyboardMessage(int phase, int type, std::uint32_t key, std::uint8_t,
                                             std::uint32_t modifiers, bool repeat, bool*)
{
    return HandleKeyMessage(phase, type, key, 0, modifiers, repeat);
}

void MainPluginWindow::TickHook(void* self)
{
    static_cast<MainPluginWindow*>(self)->OnTick();
}

void MainPluginWindow::OnTick()
{
    const std::int32_t hostState = m_pendingHostState.exchange(kNoHostState, std::memory_order_acq_rel);
    if (hostState != kNoHostState)
        OnHostStateChanged(static_cast<std::uint8_t>(hostState), false);
    if (m_plugin->IsEditorRecreationPending())
        return;
    // Once per editor: the host's window drawn again over the newly placed editor.
    if (!m_parentRedrawn && m_nativeParent) {
        Native::RedrawNativeWindowTree(m_nativeParent);
        m_parentRedrawn = true;
    }
    if (DSP::ProductDSPSet* set = m_plugin->GetDSPSet())
        set->ServiceElements();
    const std::uint32_t now = GetTickCount();
    if (now - m_lastTickTime >= static_cast<std::uint32_t>(kRefreshIntervalMs)) {
        m_lastTickTime = now;
        OnPeriodicTick();
    }
    TestAutomation::Poll();
}

std::intptr_t MainPluginWindow::OnEditorMessage(std::uintptr_t code, std::intptr_t data)
{
    if (code == kRefreshCode) {
        m_plugin->ClearEditorRefreshPending();
        SyncBypassButton();
        return 1;
    }
    return HandleEditorMessage(code, data) ? 1 : 0;
}

} // namespace UI
