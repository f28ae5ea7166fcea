#pragma once

// UI::MainPluginWindow: the root of one open editor of one plug-in instance. It is not a window itself:
// it owns the editor's native host window (through a shared native state, which a re-created editor
// takes over so that the window stays in place), the root frame (a UI::DSPFrame) and the handling of
// the editor's private message, and it is the object the plug-in core talks to while the editor is
// open. The product's main window derives from it and fills the frame in BuildLayout. UI thread, apart
// from NotifyHostStateChange. It is the developer console's delegate and owns the console.

#include "Canvas/UI/HostWindow.h"
#include "console/Delegate.h"
#include "plugincore/DSPFrame.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Plugin;
class PluginDefinition;

namespace TestAutomation {
class Answer;
class Request;
} // namespace TestAutomation

namespace ConsoleCommand {
class Manager;
}

namespace UI {

class Canvas;
class DSPFrame;
class Frame;
class PulseOverlayTimer;

// Owns the editor's host window; shared so that the window can outlive a re-created editor.
struct MainPluginWindowNativeState
{
    std::unique_ptr<Native::HostWindow> hostWindow;
};

class MainPluginWindow : public KeyboardMessageHandler, public ConsoleCommand::Delegate
{
public:
    // The host formats whose Ctrl+Alt clicks go to the host's top-level window (with that host family).
    static constexpr std::int32_t kPassThroughFormatA = 3;
    static constexpr std::int32_t kPassThroughFormatB = 4;
    static constexpr const char* kObjectName = "Main Window";
    static constexpr const char* kHostWindowName = "Main Window HostWindow";
    static constexpr const char* kHostWindowTitleFormat = "%1 HostWindow";
    static constexpr const char* kPulseOverlayTimerName = "MainPluginWindow Pulse Overlay Timer";
    // The editor's private window message: code in the first parameter, data in the second.
    static constexpr const char* kEditorMessageName = "DeVidov_WM_QV_AUDIO_CUSTOM";
    static constexpr std::uintptr_t kRefreshCode = 0;
    static constexpr std::int32_t kRefreshIntervalMs = 33;
    static constexpr std::uint32_t kPaintMessage = 15;
    static constexpr std::uint32_t kEraseBackgroundMessage = 20;
    static constexpr std::uint32_t kSetCursorMessage = 32;

    // The editor message's number, registered once per process.
    static std::int32_t GetEditorMessage();

    MainPluginWindow(Canvas* canvas, std::uint64_t parentWindow, Point offset, Plugin* plugin,
                     std::shared_ptr<MainPluginWindowNativeState> nativeState);
    MainPluginWindow(const MainPluginWindow&) = delete;
    MainPluginWindow& operator=(const MainPluginWindow&) = delete;
    ~MainPluginWindow() override;

    Signal<>& Opened() { return m_opened; }
    Signal<const String&>& UnknownCommandSignal() { return m_unknownCommand; }
    Signal<const ConsoleCommand::ConsoleCommandPresetMessage&, bool>& PresetMessageSignal() { return m_presetMessage; }
    // The console's entry: at this point of the frame, this wide.
    static constexpr Point kConsoleEntryPoint{100, 10};
    static constexpr std::int32_t kConsoleEntryWidth = 150;

    // Builds the layout, shows the frame and starts the canvas updates.
    void Open();
    // The root frame; owned by the host window.
    DSPFrame* GetFrame() const { return m_frame; }
    ConsoleCommand::Manager* GetConsole() const { return m_console.get(); }
    Native::HostWindow* GetHostWindow() const { return m_hostWindow; }
    // Drives the pulse overlays of the editor's controls; a top-level window of the frame.
    PulseOverlayTimer* GetPulseOverlayTimer() const { return m_pulseOverlayTimer; }
    std::shared_ptr<MainPluginWindowNativeState> GetNativeState() const { return m_nativeState; }
    // The host window's own native window, or the parent given by the host when it has none.
    std::uint64_t GetNativeWindow() const;
    std::uint64_t GetNativeParent() const { return m_nativeParent; }
    // The host window's minimum client size.
    void ResizeHostWindow(std::int32_t minimumWidth, std::int32_t minimumHeight);
    std::int32_t GetMinimumWidth() const;
    // The root frame's size.
    Size GetFrameExtent() const;
    // Host window messages (paint, erase, cursor); true when handled.
    bool HandlePaintMessage(std::uint32_t message);
    void SetHostWindowSize(std::int32_t width, std::int32_t height);
    void SetPresentOffset(std::int32_t x, std::int32_t y);
    Point GetPresentOffset() const;
    void SetKeyForwardDepth(std::uint32_t levels);
    std::uint32_t GetKeyForwardDepth() const;
    // Any thread, the processing thread included: runs OnHostStateChangedAnyThread and leaves the state for
    // the UI thread's next tick, which hands the latest one to OnHostStateChanged. Never allocates or locks.
    void NotifyHostStateChange(std::uint8_t state);
    void SetOpacityPercent(float percent);
    std::uint8_t GetOpacity() const { return m_opacity; }

    // --- Overridable behaviour --------------------------------------------------------------------------
    virtual bool AnswerHostQuery() { return true; }
    virtual bool HandlePrivateMessage(std::uint32_t, std::uint32_t, const std::uint8_t*) { return false; }
    // Around a state chunk's restore.
    virtual void OnStateRestoring() {}
    virtual void OnStateRestored() {}
    // Hands the line to the developer console.
    virtual void ExecuteConsoleCommand(const String& line);
    virtual void BuildLayout() {}
    virtual void OnOpened() {}
    virtual void SyncBypassButton() {}
    virtual void OnPeriodicTick() {}
    virtual void OnHostStateChanged(std::uint8_t, bool) {}
    virtual void OnHostStateChangedAnyThread(std::uint8_t) {}
    virtual void OnHostWindowResized(Size) {}
    virtual bool HandleEditorMessage(std::uintptr_t, std::intptr_t) { return false; }
    virtual bool HandleKeyMessage(int, int, std::uint32_t, std::uint8_t, std::uint32_t, bool) { return false; }
    virtual std::int32_t GetRefreshInterval() const { return kRefreshIntervalMs; }
    // The test automation's queries: "GetPluginInfo" answers the definition's numbers and names and the
    // host's processing and UI times; any other query answers false. request may be null.
    virtual bool HandleAutomationQuery(const String& query, const TestAutomation::Request* request,
                                       const TestAutomation::Answer& answer);
    // The inline entry of a console line; a confirmed line, empty or not, runs.
    virtual void OpenConsoleEntry();

    // --- The console's view of the editor -------------------------------------------------------------
    DSPFrame* GetFrame() override { return m_frame; }
    Util::ConfigFile* GetConfigFile() override;
    void CommandNotFound(const String& line) override { m_unknownCommand(line); }
    void ShowPaletteEditor() override;
    void SetResourceOverrideFolder(const checked_value<FilePath>& folder) override;
    String GetVersionText() override;
    DSP::DSPSetBase* GetDSPSet() override;
    DSP::ParamSetBase* GetParamSet() override;
    void SyncParamControls() override { SyncBypassButton(); }
    void PresetMessage(const ConsoleCommand::ConsoleCommandPresetMessage& message, bool flag) override
    {
        m_presetMessage(message, flag);
    }
    void ShowScriptConsole() override {}
    void GetInfoFields(std::map<String, String>& fields) override;

    bool HandleKeyboardMessage(int phase, int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers,
                               bool repeat, bool* passOn) override;

protected:
    Plugin* GetPlugin() const { return m_plugin; }
    Canvas* GetCanvas() const { return m_canvas; }

private:
    static void TickHook(void* self);
    void OnTick();
    std::intptr_t OnEditorMessage(std::uintptr_t code, std::intptr_t data);
    void CreateHostWindow(Point offset);

    Signal<> m_opened;
    Signal<const String&> m_unknownCommand;
    Signal<const ConsoleCommand::ConsoleCommandPresetMessage&, bool> m_presetMessage;
    const PluginDefinition* m_definition;
    Canvas* m_canvas;
    std::uint64_t m_nativeParent;
    bool m_parentRedrawn = false;
    Plugin* m_plugin;
    std::shared_ptr<MainPluginWindowNativeState> m_nativeState;
    Native::HostWindow* m_hostWindow = nullptr;
    DSPFrame* m_frame = nullptr;
    PulseOverlayTimer* m_pulseOverlayTimer = nullptr;
    bool m_paintSuppressed = true;
    std::uint8_t m_opacity = 255;
    // The host state waiting for the UI thread; kNoHostState when none.
    static constexpr std::int32_t kNoHostState = -1;
    std::atomic<std::int32_t> m_pendingHostState{kNoHostState};
    std::uint32_t m_lastTickTime = 0;
    std::unique_ptr<ConsoleCommand::Manager> m_console;
};

} // namespace UI
