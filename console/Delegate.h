#pragma once

// ConsoleCommand::Delegate: the console's only view of the editor it runs in. The editor's main window
// implements it and outlives the console manager that calls it; the console never deletes it. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>

namespace DSP {
class DSPSetBase;
class ParamSetBase;
} // namespace DSP

namespace UI {
class Frame;
} // namespace UI

namespace Util {
class ConfigFile;
} // namespace Util

namespace ConsoleCommand {

enum class ConsoleCommandPresetMessage : std::uint32_t {
    Status = 0,
    SaveAll = 1,
    Verbose = 2,
};

class Delegate
{
public:
    // The editor's root frame: its canvas, its top-level windows and the native window that owns every
    // box the console shows and the clipboard.
    virtual UI::Frame* GetFrame() = 0;
    // The plug-in's settings store.
    virtual Util::ConfigFile* GetConfigFile() = 0;
    // A line whose first word is no registered command; the console shows nothing itself.
    virtual void CommandNotFound(const String& line) = 0;
    virtual void ShowPaletteEditor() = 0;
    // Sets the persistent resource override folder; an absent folder clears it.
    virtual void SetResourceOverrideFolder(const checked_value<FilePath>& folder) = 0;
    // The plug-in, host and platform version lines.
    virtual String GetVersionText() = 0;
    virtual DSP::DSPSetBase* GetDSPSet() = 0;
    virtual DSP::ParamSetBase* GetParamSet() = 0;
    // After a parameter command wrote values: controls that do not follow their parameters are re-read.
    virtual void SyncParamControls() = 0;
    virtual void PresetMessage(const ConsoleCommandPresetMessage& message, bool flag) = 0;
    // There is no scripting engine in this product: the editor's answer does nothing.
    virtual void ShowScriptConsole() = 0;
    // Adds "build", "format", "host", "refcon" and "version".
    virtual void GetInfoFields(std::map<String, String>& fields) = 0;

protected:
    ~Delegate() = default;
};

} // namespace ConsoleCommand
