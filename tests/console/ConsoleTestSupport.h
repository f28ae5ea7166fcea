#pragma once

// A console delegate that records what the console asks of the editor, for tests without an editor.

#include "console/Delegate.h"
#include "qvbase/util/RunLoop.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <map>
#include <utility>
#include <vector>

namespace ConsoleTest {

// A fresh folder under the temporary folder, removed at the end.
struct TemporaryFolder
{
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "console test XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TemporaryFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    String Text(const std::string& below = "") const { return String::FromStd((path / below).string()); }
    std::filesystem::path path;
};

class RecordingDelegate : public ConsoleCommand::Delegate
{
public:
    UI::Frame* GetFrame() override { return frame; }
    Util::ConfigFile* GetConfigFile() override { return configFile; }
    void CommandNotFound(const String& line) override { notFound.push_back(line); }
    void ShowPaletteEditor() override { ++paletteEditorShown; }
    void SetResourceOverrideFolder(const checked_value<FilePath>& folder) override
    {
        overrideFolders.push_back(folder);
    }
    String GetVersionText() override { return versionText; }
    DSP::DSPSetBase* GetDSPSet() override { return dspSet; }
    DSP::ParamSetBase* GetParamSet() override { return paramSet; }
    void SyncParamControls() override { ++syncs; }
    void PresetMessage(const ConsoleCommand::ConsoleCommandPresetMessage& message, bool flag) override
    {
        presetMessages.emplace_back(message, flag);
    }
    void ShowScriptConsole() override { ++scriptConsoleShown; }
    void GetInfoFields(std::map<String, String>& fields) override
    {
        for (const auto& [key, value] : infoFields)
            fields[key] = value;
    }

    UI::Frame* frame = nullptr;
    Util::ConfigFile* configFile = nullptr;
    DSP::DSPSetBase* dspSet = nullptr;
    DSP::ParamSetBase* paramSet = nullptr;
    String versionText = "Plugin 1.0\r\nHost 2.0\r\nLinux";
    std::map<String, String> infoFields;
    std::vector<String> notFound;
    std::vector<checked_value<FilePath>> overrideFolders;
    std::vector<std::pair<ConsoleCommand::ConsoleCommandPresetMessage, bool>> presetMessages;
    int paletteEditorShown = 0;
    int scriptConsoleShown = 0;
    int syncs = 0;
};

// Runs the UI thread's loop until its timers that are due within the time given have run.
inline void RunPendingTimers(std::int64_t milliseconds = 50)
{
    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    const std::int64_t start = loop->Now();
    std::int64_t now = start;
    loop->SetClock([&now] { return now; });
    for (; now <= start + milliseconds; now += 10)
        loop->Dispatch();
    loop->SetClock({});
}

} // namespace ConsoleTest
