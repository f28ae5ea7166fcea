// The general console commands: crash tests, versions, the parameter list, repaint visualisation,
// preset messages, the design gates and tools, the resource override folder, bug reports and layouts.

#include "console/Manager.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "console/CommandWords.h"
#include "console/EmbeddedResourceDump.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/DSPSetBase.h"
#include "plugincore/dspset/ParamSetImpl.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/Directory.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Shell.h"
#include "qvbase/util/Url.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/draw/MemoryDrawContext.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <vector>

namespace ConsoleCommand {

namespace {

// The design gates live where the designer reads them: the canvas's store.
constexpr const char* kDesignKeyPath = UI::Canvas::kConfigKeyPath;
constexpr const char* kRuntimeDesignEnable = UI::Design::kEnableSetting;
constexpr const char* kPreventRuntimeDesign = UI::Design::kPreventSetting;

constexpr const char* kParamsDumpedTitle = "Params Dumped!";
constexpr const char* kParamsDumpedText = "WooHa, it worked! Paste your params list into Excel.";

constexpr const char* kResourceDirTitle = "Resource Directory";
constexpr const char* kResourceDirAsk =
    "The resource directory \"%1\" does not exist. Create it and dump all resource files to it?";
constexpr const char* kResourceDirErrorTitle = "Error!";
constexpr const char* kResourceDirError =
    "Could not create resource directory \"%1\". As a result, the resources will not be overridden. Exception: "
    "\"%2\"";
constexpr const char* kResourceDirDeclined =
    "Because the directory \"%1\" was not created, the resources will not be overridden.";
constexpr const char* kResourceDirWord = "resourcedir";

constexpr const char* kBugWord = "bug";
// Where the bug tracker's create page takes its fields from the query.
constexpr const char* kBugReportAddress = "https://bugs.vendaro.com/secure/CreateIssueDetails!init.jspa?";

std::uint32_t Icon(UI::MessageBoxIcon icon)
{
    return static_cast<std::uint32_t>(icon);
}

// The text after the command word and one separator; empty when the line is the word alone.
String TextAfterWord(const String& line, const char* word)
{
    const unsigned length = String(word).Length();
    return line.Length() > length + 1 ? line.Mid(length + 1) : String("");
}

} // namespace

bool IsDeveloperDesignEnabled()
{
    return Util::ConfigFile(kDesignKeyPath).GetBool(kRuntimeDesignEnable, false);
}

void Manager::CrashCommand(const String&)
{
    // Kills the host: only where a developer switched design mode on.
    if (!IsDeveloperDesignEnabled())
        return;
    std::raise(SIGSEGV);
    std::abort();
}

void Manager::AbortCommand(const String&)
{
    if (!IsDeveloperDesignEnabled())
        return;
    std::abort();
}

void Manager::CopyVersionsCommand(const String&)
{
    Util::SetClipboardText(GetOwnerWindow(), m_delegate.GetVersionText());
}

void Manager::DumpParamsCommand(const String&)
{
    const DSP::DSPSetBase* set = m_delegate.GetDSPSet();
    const std::vector<std::uint8_t> list = set ? DSP::ParamSetImpl::ToText(*set) : std::vector<std::uint8_t>();
    const String text = String::FromBytes(list.data(), list.size());
    if (text.IsEmpty())
        return;
    Util::SetClipboardText(GetOwnerWindow(), text);
    UI::ShowMessageBox(GetOwnerWindow(), kParamsDumpedTitle, kParamsDumpedText, false, Icon(UI::MessageBoxIcon::None));
}

void Manager::HotDrawCommand(const String& line)
{
    static constexpr const char* kModes[] = {"off", "caps", "cursor", "on"};
    const std::vector<String> words = SimplifiedWords(line);
    if (words.size() == 2 && words[0].ToLower() == "hotdraw") {
        const String mode = words[1].ToLower();
        for (std::uint32_t i = 0; i < std::size(kModes); ++i)
            if (mode == kModes[i])
                UI::SetHotDrawMode(static_cast<UI::HotDrawModes>(i));
        return;
    }
    if (words.size() == 3 && words[0].ToLower() == "hotdraw" && words[1].ToLower() == "textonly") {
        if (words[2] == "0")
            UI::SetHotDrawTextOnly(false);
        else if (words[2] == "1")
            UI::SetHotDrawTextOnly(true);
    }
}

void Manager::PresetCommand(const String& line)
{
    std::vector<String> words = SimplifiedWords(line);
    for (String& word : words)
        word = word.ToLower();
    if (words.size() == 2 && words[0] == "preset") {
        if (words[1] == "status")
            m_delegate.PresetMessage(ConsoleCommandPresetMessage::Status, true);
        else if (words[1] == "saveall")
            m_delegate.PresetMessage(ConsoleCommandPresetMessage::SaveAll, true);
        return;
    }
    if (words.size() == 3 && words[0] == "preset" && words[1] == "verbose") {
        if (words[2] == "on")
            m_delegate.PresetMessage(ConsoleCommandPresetMessage::Verbose, true);
        else if (words[2] == "off")
            m_delegate.PresetMessage(ConsoleCommandPresetMessage::Verbose, false);
    }
}

void Manager::StoreDesignGate(const char* valueName, bool value)
{
    {
        Util::ConfigFile store(kDesignKeyPath);
        store.SetBool(valueName, value);
    }
    UI::Frame* frame = m_delegate.GetFrame();
    if (frame && frame->GetCanvas())
        frame->GetCanvas()->RefreshDesignGates();
}

void Manager::EnableDesignCommand(const String&)
{
    StoreDesignGate(kRuntimeDesignEnable, true);
}
void Manager::DisableDesignCommand(const String&)
{
    StoreDesignGate(kRuntimeDesignEnable, false);
}
void Manager::PreventDesignCommand(const String&)
{
    StoreDesignGate(kPreventRuntimeDesign, true);
}
void Manager::PreventDesignOffCommand(const String&)
{
    StoreDesignGate(kPreventRuntimeDesign, false);
}

void Manager::DesignAidCommand(const String&)
{
    UI::Frame* frame = m_delegate.GetFrame();
    if (!frame || !frame->GetCanvas())
        return;
    // Made on first use, in its own host window.
    if (const std::shared_ptr<UI::DesignAid>& aid = frame->GetCanvas()->GetDesignAid())
        aid->ShowDesignAid();
}

void Manager::ResourceDirCommand(const String& line)
{
    if (line.Length() <= String(kResourceDirWord).Length()) {
        m_delegate.SetResourceOverrideFolder({});
        return;
    }
    const String pathText = line.Mid(String(kResourceDirWord).Length() + 1);
    const FilePath folder = FilePath::AsDirectory(pathText);
    if (!Util::Directory::Exists(folder)) {
        const String nativeName = folder.ToNative();
        if (UI::AskYesNo(GetOwnerWindow(), kResourceDirTitle, String(kResourceDirAsk).Arg(nativeName), false, false,
                         Icon(UI::MessageBoxIcon::Question))) {
            String failure;
            const Util::Directory::CreateResult created = Util::Directory::Create(folder, true);
            if (!created) {
                failure = created.GetError().BuildMessage();
            } else {
                const DumpResult dumped = DumpEmbeddedResources(folder);
                if (!dumped)
                    failure = dumped.GetError().BuildMessage();
            }
            if (!failure.IsNull())
                UI::ShowMessageBox(GetOwnerWindow(), kResourceDirErrorTitle,
                                   String(kResourceDirError).Arg(nativeName).Arg(failure), false,
                                   Icon(UI::MessageBoxIcon::Error));
        } else {
            UI::ShowMessageBox(GetOwnerWindow(), kResourceDirTitle, String(kResourceDirDeclined).Arg(nativeName), false,
                               Icon(UI::MessageBoxIcon::Information));
        }
    }
    if (Util::Directory::Exists(folder))
        m_delegate.SetResourceOverrideFolder(folder);
}

String BuildBugReportAddress(const std::map<String, String>& fields)
{
    String address(kBugReportAddress);
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first)
            address += "&";
        first = false;
        address += Util::Url::Escape(key, "+") + "=" + Util::Url::Escape(value, "+");
    }
    return address;
}

void Manager::BugCommand(const String& line)
{
    std::map<String, String> fields;
    fields["os"] = "win";
    fields["environment"] = m_delegate.GetVersionText();
    fields["summary"] = TextAfterWord(line, kBugWord);
    m_delegate.GetInfoFields(fields);
    Util::OpenInShell(BuildBugReportAddress(fields));
}

void Manager::SaveLayoutCommand(const String&)
{
    UI::Frame* frame = m_delegate.GetFrame();
    if (!frame)
        return;
    for (std::uint32_t i = 0; UI::Window* window = frame->GetTopLevelWindow(i); ++i)
        if (!window->GetLayoutKey().IsEmpty())
            window->SaveLayout(false);
}

} // namespace ConsoleCommand
