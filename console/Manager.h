#pragma once

// ConsoleCommand::Manager: the developer console of one open editor. It keeps the commands by name,
// runs a typed line by its first word and holds what the commands leave behind (the parameter panel,
// a result box waiting for the next timer turn). Made by the editor's main window after its frame and
// host window exist, with the main window as its delegate. UI thread.

#include "console/Delegate.h"
#include "qvbase/util/Object.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace UI {
class ParamPanel;
class SimpleTimer;
namespace Native {
class HostWindow;
struct HostWindowPlacement;
} // namespace Native
} // namespace UI

namespace ConsoleCommand {

// Called with the whole line as typed, first word included.
using Handler = std::function<void(const String& line)>;

struct Command
{
    String description;
    Handler handler;
};

class Manager : public Object
{
public:
    static constexpr const char* kObjectName = "Console Command Manager";
    static constexpr const char* kHelpListTitle = "Console Commands List";
    static constexpr const char* kHelpListIntro = "Type \"help <command>\" for more information on a command:\n";
    static constexpr const char* kHelpCommandTitle = "Console Command Help for \"%1\"";
    static constexpr const char* kHelpUnknownTitle = "Console Command Help";
    static constexpr const char* kHelpUnknownText = "\"%1\" is not a console command.";

    explicit Manager(Delegate& delegate);
    ~Manager() override;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // False, and nothing stored, for a name with a blank or one already registered.
    bool RegisterCommand(const String& name, const String& description, Handler handler);
    // Runs the command named by the line's first blank-separated word, or tells the delegate.
    virtual void ExecuteCommand(String line);
    // Shows the box on the next timer turn of the UI thread; dropped while another one is pending.
    void ShowResultBoxLater(const String& title, const String& text);

    const std::map<String, Command>& GetCommands() const { return m_commands; }
    // The parameter panel and its host window once parampanel has made them; null before.
    UI::ParamPanel* GetParamPanel() const { return m_paramPanel; }
    UI::Native::HostWindow* GetParamPanelHostWindow() const { return m_paramPanelHost.get(); }
    bool IsResultBoxPending() const;

    // The handlers.
    void HelpCommand(const String& line);
    void CrashCommand(const String& line);
    void AbortCommand(const String& line);
    void CopyVersionsCommand(const String& line);
    void DumpParamsCommand(const String& line);
    void ParamPanelCommand(const String& line);
    void ParamsCommand(const String& line);
    void HotDrawCommand(const String& line);
    void PerfCommand(std::uint64_t ownerWindow, const String& line);
    void PresetCommand(const String& line);
    void EnableDesignCommand(const String& line);
    void DisableDesignCommand(const String& line);
    void PreventDesignCommand(const String& line);
    void PreventDesignOffCommand(const String& line);
    void DesignAidCommand(const String& line);
    void ResourceDirCommand(const String& line);
    void BugCommand(const String& line);
    void SaveLayoutCommand(const String& line);

    Delegate& GetDelegate() const { return m_delegate; }
    // The editor's native window: owner of every box and of the clipboard; 0 without a frame.
    std::uint64_t GetOwnerWindow() const;

private:
    void RegisterCommands();
    void ShowPendingResultBox();
    // Writes one design-gate value and lets every frame of the editor's canvas re-read the gates.
    void StoreDesignGate(const char* valueName, bool value);

    std::map<String, Command> m_commands;
    Delegate& m_delegate;
    std::unique_ptr<UI::Native::HostWindow> m_paramPanelHost;
    std::unique_ptr<UI::Native::HostWindowPlacement> m_paramPanelOptions;
    UI::ParamPanel* m_paramPanel = nullptr;
    std::unique_ptr<UI::SimpleTimer> m_pendingBoxTimer;
    String m_pendingBoxTitle;
    String m_pendingBoxText;
};

// True while a developer has switched design mode on ("RuntimeDesignEnable" under "SOFTWARE/Vendaro").
bool IsDeveloperDesignEnabled();
// The bug-report page with the fields as its query, keys in byte-wise order, blanks as "+".
String BuildBugReportAddress(const std::map<String, String>& fields);

} // namespace ConsoleCommand
