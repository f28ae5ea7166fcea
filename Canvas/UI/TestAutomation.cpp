#include "Canvas/UI/TestAutomation.h"

#include "Canvas/UI/Frame.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/DialogLogScope.h"
#include "qvbase/util/DynamicLibrary.h"
#include "qvbase/util/MessageBox.h"

#include <array>
#include <memory>
#include <utility>

namespace TestAutomation {

namespace {

constexpr const char* kKeyboardEvent = "KeyboardEvent";
constexpr const char* kMouseEvent = "MouseEvent";
constexpr const char* kMouseText = "%1(%2,%3)";
constexpr std::array<const char*, 2> kKeyWords = {"KeyPress", "KeyRelease"};
constexpr std::array<const char*, 8> kMouseWords = {"LeftDown", "LeftUp",      "LeftDblClk", "RightDown",
                                                    "RightUp",  "RightDblClk", "Move",       "Wheel"};
constexpr std::uint32_t kInformationIcon = static_cast<std::uint32_t>(UI::MessageBoxIcon::Information);

struct State
{
    bool enabled = false;
    UI::Canvas* canvas = nullptr;
    UI::MainPluginWindow* mainWindow = nullptr;
    std::unique_ptr<Util::DynamicLibrary> library;
    String libraryPath;
    QvRPCServer* server = nullptr;
    checked_value<std::uint32_t> port;
    EventLog eventLog;
    MessageBoxLog messageBoxLog;
};

State& GetState()
{
    static State state;
    return state;
}

const char* Text(const String& text)
{
    return text.Bytes().c_str();
}

void ShowInformation(const char* title, const String& text)
{
    UI::ShowMessageBox(0, String(title), text, false, kInformationIcon);
}

void InstallDialogLog(bool on)
{
    if (!on) {
        UI::Native::SetDialogLogHook({});
        return;
    }
    UI::Native::SetDialogLogHook([](const UI::Native::DialogLogEntry& entry) {
        if (entry.kind == UI::Native::DialogLogEntry::Kind::kShown)
            LogMessageBox(entry.title, entry.text, kMessageBoxButtons);
        else
            LogEvent(UI::Native::kDialogDismissedEvent, entry.GetDismissedName(), 0);
    });
}

void DropLibrary(State& state)
{
    state.server = nullptr;
    state.port.Reset();
    state.library.reset();
}

// The library named by the developer setting, loaded; null when the setting is empty or the load fails.
Util::DynamicLibrary* LoadLibrary(State& state)
{
    const String path = Util::ConfigFile(String(kSettingsKey)).GetString(String(kLibraryPathValue), String());
    if (path.IsEmpty())
        return nullptr;
    if (!state.library || !(state.libraryPath == path)) {
        state.library = std::make_unique<Util::DynamicLibrary>(path);
        state.library->SetKeepLoaded(true);
        state.libraryPath = path;
    }
    [[maybe_unused]] const Util::ErrorModeScope quiet;
    return state.library->Load() ? state.library.get() : nullptr;
}

// Makes the library's server; null (and the library dropped) when the library is too old or unusable.
QvRPCServer* CreateServer(State& state, Util::DynamicLibrary& library)
{
    const auto version =
        reinterpret_cast<QvRPCServerVersionFunction>(library.GetSymbol(String(QV_TEST_AUTOMATION_VERSION_SYMBOL)));
    const std::uint32_t found = version ? version() : 0;
    if (found < kRequiredVersion) {
        ShowInformation(kVersionErrorTitle, String(kVersionErrorText).Arg(found).Arg(kRequiredVersion));
        DropLibrary(state);
        return nullptr;
    }
    const auto create =
        reinterpret_cast<QvRPCServerCreateFunction>(library.GetSymbol(String(QV_TEST_AUTOMATION_CREATE_SYMBOL)));
    QvRPCServer* server = create ? create() : nullptr;
    if (!server)
        DropLibrary(state);
    return server;
}

} // namespace

bool StartAutomation(const String& identity, const RequestRegistrar& registrar)
{
    State& state = GetState();
    if (state.server)
        return true;
    Util::DynamicLibrary* library = LoadLibrary(state);
    QvRPCServer* server = library ? CreateServer(state, *library) : nullptr;
    if (!server)
        return false;
    state.server = server;
    SetEnabled(true);
    for (std::uint32_t port = kFirstPort; port < kFirstPort + kPortCount; ++port) {
        if (server->Start(server->context, Text(identity), QV_TEST_AUTOMATION_ADDRESS, port) != 0)
            continue;
        state.port = port;
        if (registrar)
            registrar(*server);
        return true;
    }
    // The server stays: the hook logs to it and polls it, but no request is registered.
    ShowInformation(kStartFailedTitle, String(kStartFailedText));
    return true;
}

checked_value<std::uint32_t> GetServerPort()
{
    return GetState().port;
}

void SetEnabled(bool enabled)
{
    State& state = GetState();
    state.enabled = enabled;
    InstallDialogLog(enabled);
    if (enabled)
        return;
    state.canvas = nullptr;
    state.mainWindow = nullptr;
    DropLibrary(state);
}

bool IsEnabled()
{
    return GetState().enabled;
}

void SetCanvas(UI::Canvas* canvas)
{
    if (GetState().enabled)
        GetState().canvas = canvas;
}

UI::Canvas* GetCanvas()
{
    return GetState().canvas;
}

void SetMainPluginWindow(UI::MainPluginWindow* window)
{
    if (GetState().enabled)
        GetState().mainWindow = window;
}

UI::MainPluginWindow* GetMainPluginWindow()
{
    return GetState().mainWindow;
}

void Poll()
{
    const State& state = GetState();
    if (state.enabled && state.server)
        state.server->Poll(state.server->context);
}

EventLog SetEventLog(EventLog log)
{
    return std::exchange(GetState().eventLog, std::move(log));
}

void LogEvent(const String& event, const String& text, int value)
{
    const State& state = GetState();
    if (!state.enabled)
        return;
    if (state.eventLog)
        state.eventLog(event, text, value);
    if (state.server)
        state.server->LogEvent(state.server->context, Text(event), Text(text), value);
}

void LogWindowState(const String& windowName, const String& state)
{
    LogEvent(windowName, state, 0);
}

void LogKeyboardEvent(int type, std::uint32_t key, std::uint8_t, std::uint32_t, bool handled)
{
    if (!GetState().enabled || !handled || type < 0 || static_cast<std::size_t>(type) >= kKeyWords.size())
        return;
    LogEvent(String(kKeyboardEvent), String(kKeyWords[static_cast<std::size_t>(type)]), static_cast<int>(key));
}

void LogMouseEvent(int type, UI::Point point, std::uint32_t flags, bool handled, const UI::Frame* frame)
{
    if (!GetState().enabled || !handled || type < 0 || static_cast<std::size_t>(type) >= kMouseWords.size())
        return;
    const UI::Point screen = point + (frame ? frame->GetScreenPosition() : UI::Point());
    const String text = String(kMouseText).Arg(kMouseWords[static_cast<std::size_t>(type)]).Arg(screen.x).Arg(screen.y);
    LogEvent(String(kMouseEvent), text, static_cast<int>(flags));
}

void ReportHostWindowText(const String& action, const String& windowName, const String& windowText)
{
    const State& state = GetState();
    if (state.enabled && state.server)
        state.server->ReportWindowText(state.server->context, Text(windowName), Text(windowText), Text(action));
}

MessageBoxLog SetMessageBoxLog(MessageBoxLog log)
{
    return std::exchange(GetState().messageBoxLog, std::move(log));
}

void LogMessageBox(const String& title, const String& text, const String& buttons)
{
    const State& state = GetState();
    if (!state.enabled)
        return;
    if (state.messageBoxLog)
        state.messageBoxLog(title, text, buttons);
    if (state.server)
        state.server->LogMessageBox(state.server->context, Text(title), Text(text), Text(buttons));
}

} // namespace TestAutomation
