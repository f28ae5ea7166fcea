// Editor hosting: the canvas built once per instance, the editor opened in and closed from the host's
// window, the host's editor operations forwarded to it, the refresh and private messages posted to it.

#include "plugincore/Plugin.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "analytics/AnalyticsManager.h"
#include "plugincore/DSPFrame.h"
#include "plugincore/EditorCommands.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"
#include "plugincore/PluginUICodeToken.h"
#include "plugincore/TestAutomationCore.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/HostApplication.h"
#include "plugincore/HostCallbackBlocks.h"
#include "qvbase/util/File.h"
#include "qvbase/util/FileChangeChecker.h"
#include "qvbase/util/Module.h"
#include "qvbase/util/UseCount.h"
#include "ui/native/x11/PlatformSupportChoice.h"

namespace {

constexpr const char* kLayoutFolder = "UI/Layout";
constexpr const char* kReinstantiateFileName = "reinstantiate.txt";
constexpr int kReinstantiatePollMs = 100;
// Host opcode 21's message: the host wrapper is asked to re-instantiate the plug-in.
constexpr std::uint32_t kReinstantiateRequest = 0x800523BBu;

// The files the list names, relative to the folder: one a line (CR or LF ends a line), empty lines skipped.
std::vector<FilePath> ParseReinstantiateList(const FilePath& folder, const std::vector<std::uint8_t>& text)
{
    std::vector<FilePath> paths;
    std::string line;
    auto flush = [&] {
        if (!line.empty())
            paths.push_back(folder + ("/" + line).c_str());
        line.clear();
    };
    for (const std::uint8_t byte : text) {
        if (byte == '\r' || byte == '\n')
            flush();
        else
            line.push_back(static_cast<char>(byte));
    }
    flush();
    return paths;
}

// A host gives the module no platform layer: the first editor makes the process's own (X11 when a
// display opens, else a screen in memory), unless one is installed already.
void EnsurePlatformSupport()
{
    if (UI::Native::PlatformSupport::Get())
        return;
    static const std::unique_ptr<UI::Native::PlatformSupportFactoryImpl> support = UI::Native::CreatePlatformSupport();
}

} // namespace

bool Plugin::OpenEditor(std::uint64_t parentWindow, std::int32_t width, std::int32_t height, std::uint32_t minimumWidth,
                        bool canvasSetting, bool traceOption)
{
    return OpenEditor(EditorOpening{parentWindow, width, height, minimumWidth, canvasSetting, nullptr}, traceOption);
}

// The whole opening runs inside one use of the UI code token, so inside a UI-code bracket.
bool Plugin::OpenEditor(const EditorOpening& opening, bool traceOption)
{
    if (m_editor)
        return false;
    const Util::ScopedUse use(m_uiCodeToken);
    m_editorThread = std::this_thread::get_id();
    m_editorThreadSet = true;
    m_traceOption = traceOption;
    EnsurePlatformSupport();
    if (!m_canvas) {
        TestAutomation::StartAutomation(String(TestAutomation::kIdentityFormat).Arg(GetDefinition().GetShortName()),
                                        &TestAutomation::TestAutomationCore::RegisterRequestHandlers);
        CreateCanvas();
    }

    PluginFactory::EditorOpening creation;
    creation.parentWindow = opening.parentWindow;
    creation.width = opening.width;
    creation.height = opening.height;
    creation.plugin = this;
    creation.nativeState = opening.nativeState;
    m_editor.reset(PluginFactory::GetGlobalFactory()->NewMainWindow(m_canvas.get(), creation));
    if (!m_editor) {
        m_traceOption = false;
        return false;
    }
    m_editor->Open();
    m_editor->ResizeHostWindow(static_cast<std::int32_t>(opening.minimumWidth), 0);
    m_canvas->SetHostFocus(opening.canvasSetting);
    m_editorNativeWindow = m_editor->GetNativeWindow();
    m_editor->OnOpened();
    m_traceOption = false;
    return true;
}

void Plugin::CreateCanvas()
{
    const PluginDefinition& definition = GetDefinition();
    m_canvas = std::make_unique<UI::Canvas>(definition.GetShortName(), definition.GetBuildNumber(), 0, String(),
                                            String(kLayoutFolder));
    m_canvas->SetCodeToken(m_uiCodeToken);
    // The palette editor saves where the main window loads the custom palette from.
    if (m_settings)
        m_canvas->SetPaletteStoreKeyPath(m_settings->GetKeyPath());
    Command::CommandManager& commands = m_canvas->GetCommandManager();
    Util::ConnectTrackedSlot(
        commands.GetCommandSignal(String(EditorCommands::kEnableAnalytics)),
        [this](const Command::CommandInvocation& invocation, bool& handled) {
            const auto* command = dynamic_cast<const EditorCommands::EnableAnalyticsInvocation*>(&invocation);
            if (!command || !m_analytics)
                return;
            m_analytics->SetEnabled(command->enable);
            handled = true;
        },
        *this);
    Util::ConnectTrackedSlot(
        commands.GetCommandSignal(String(EditorCommands::kPostEvent)),
        [this](const Command::CommandInvocation& invocation, bool& handled) {
            const auto* command = dynamic_cast<const EditorCommands::PostEventInvocation*>(&invocation);
            if (!command || !m_analytics)
                return;
            m_analytics->PostEvent(command->event, command->sendNow);
            handled = true;
        },
        *this);
    if (Controller::StringParamConfigFile* overridePath = m_canvas->GetStringParam()) {
        Util::ConnectTrackedSlot(
            overridePath->GetValueSignal(), [this](const String& folder) { WatchReinstantiateFile(folder); }, *this);
        WatchReinstantiateFile(overridePath->LoadValue());
    }
    if (m_analytics) {
        const DSP::ChannelConfig channels = GetChannelConfig();
        m_analytics->PostEditorOpenEvents(
            definition.GetShortName(),
            Analytics::HostFacts{GetHostApplicationDisplayName(), Util::GetModulePath(), Util::GetFileVersion()},
            DSP::GetChannelConfigName(channels), DSP::GetChannelCount(channels));
    }
    PluginFactory::GetGlobalFactory()->SetupCanvas(m_canvas.get());
}

void Plugin::CloseEditor(bool savePersistedParams)
{
    if (!m_editor)
        return;
    const Util::ScopedUse use(m_uiCodeToken);
    if (savePersistedParams)
        SavePersistedParams();
    m_editorNativeWindow = 0;
    m_editor.reset();
    m_editorRefreshPending = false;
    if (DSP::ProductDSPSet* set = GetDSPSet())
        set->ServiceElements();
    CancelPendingCommands();
}

Plugin::EditorOpening Plugin::CaptureEditorOpening() const
{
    const UI::Size extent = m_editor->GetFrameExtent();
    return EditorOpening{m_editor->GetNativeParent(),
                         extent.width,
                         extent.height,
                         static_cast<std::uint32_t>(m_editor->GetMinimumWidth()),
                         m_canvas->GetHostFocus(),
                         m_editor->GetNativeState()};
}

void Plugin::ReopenEditor()
{
    if (!m_editor)
        return;
    const EditorOpening opening = CaptureEditorOpening();
    CloseEditor(false);
    m_processing.keptElements.clear();
    LoadPersistedParams();
    if (m_processing.hasPendingStateChunk) {
        const std::vector<std::uint8_t> chunk = std::exchange(m_processing.pendingStateChunk, {});
        m_processing.hasPendingStateChunk = false;
        if (!chunk.empty())
            RestoreStateChunk(static_cast<std::uint32_t>(chunk.size()), chunk.data(),
                              static_cast<std::uint32_t>(GetDefinition().GetBuildNumber()));
    }
    OpenEditor(opening, false);
}

bool Plugin::IsOnEditorThread() const
{
    return m_editorThreadSet && m_editorThread == std::this_thread::get_id();
}

void Plugin::EditorHookA()
{
}

void Plugin::EditorHookB()
{
}

void Plugin::EditorHookC()
{
}

bool Plugin::QueryEditorClose()
{
    return m_editor ? m_editor->AnswerHostQuery() : true;
}

std::uint64_t Plugin::GetEditorNativeWindow() const
{
    return m_editorNativeWindow;
}

bool Plugin::PaintEditor(std::uint32_t message, std::uint32_t, std::uint32_t)
{
    return m_editor && m_editor->HandlePaintMessage(message);
}

void Plugin::ResizeEditor(std::int32_t width, std::int32_t height)
{
    if (m_editor)
        m_editor->SetHostWindowSize(width, height);
}

void Plugin::MoveEditor(std::int32_t x, std::int32_t y)
{
    if (m_editor)
        m_editor->SetPresentOffset(x, y);
}

bool Plugin::EditorKey(EditorKeyBlock& key)
{
    key.handledOut = 0;
    if (!m_editor)
        return false;
    const bool handled =
        m_editor->GetFrame()->OnKey(static_cast<int>(key.value0), key.value4,
                                    static_cast<std::uint8_t>(key.value8 & 0xFFu), key.value12, key.flag != 0);
    key.handledOut = handled ? 1 : 0;
    return handled;
}

bool Plugin::EditorMouse(EditorMouseBlock& mouse)
{
    mouse.handledOut = 0;
    if (!m_editor)
        return false;
    UI::DSPFrame* frame = m_editor->GetFrame();
    const UI::Point point = mouse.useCurrentPosition ? frame->GetMousePosition() : UI::Point{mouse.x, mouse.y};
    const bool handled = frame->OnMouse(static_cast<int>(mouse.eventCode), point, mouse.value16,
                                        static_cast<std::int32_t>(mouse.value8));
    mouse.handledOut = handled ? 1 : 0;
    return handled;
}

std::int32_t Plugin::HandlePrivateMessage(std::int32_t context, std::uint32_t messageId, std::uint32_t size,
                                          const std::uint8_t* data)
{
    if (messageId == PrivateMessageIds::kIgnored)
        return PluginCoreResults::kDone;
    if (messageId == PrivateMessageIds::kConsoleCommand) {
        if (!m_editor)
            return PluginCoreResults::kNoEditor;
        m_editor->ExecuteConsoleCommand(data ? String(reinterpret_cast<const char*>(data), size) : String(""));
        return PluginCoreResults::kDone;
    }
    if (HandleTransformMessage(context, messageId, size, data))
        return PluginCoreResults::kDone;
    if (context == PluginLatency::kUIContext && m_editor && m_editor->HandlePrivateMessage(messageId, size, data))
        return PluginCoreResults::kDone;
    return PluginCoreResults::kUnsupported;
}

void Plugin::RequestEditorRefresh()
{
    if (!m_editorNativeWindow || m_editorRefreshPending.exchange(true))
        return;
    if (!UI::Native::PostHostWindowMessage(m_editorNativeWindow, UI::MainPluginWindow::GetEditorMessage(),
                                           UI::MainPluginWindow::kRefreshCode, 0))
        m_editorRefreshPending = false;
}

void Plugin::WatchReinstantiateFile(const String& overrideFolder)
{
    m_reinstantiateWatcher.reset();
    if (overrideFolder.IsEmpty())
        return;
    const FilePath folder(overrideFolder);
    const FilePath listPath = folder + (String("/") + kReinstantiateFileName);
    std::vector<FilePath> paths;
    if (Util::File(listPath).Exists()) {
        const Util::File::BytesResult text = Util::File::ReadAll(listPath);
        if (!text)
            return;
        paths = ParseReinstantiateList(folder, text.Value());
    }
    m_reinstantiateWatcher = std::make_unique<UI::FileChangeChecker>(kReinstantiatePollMs, std::move(paths));
    Util::ConnectTrackedSlot(
        m_reinstantiateWatcher->GetChangedSignal(),
        [this](const FilePath&) {
            HostPrivateMessageBlock request{kReinstantiateRequest, 0, 0};
            CallHost(HostOpcodes::kPrivateMessage, PluginLatency::kUIContext, &request);
        },
        *this);
}
