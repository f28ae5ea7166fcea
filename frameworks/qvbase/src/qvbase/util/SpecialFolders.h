#pragma once

// The user's and the system's well-known folders, each in directory form (ending in '/'), found by the
// XDG base-directory and user-directory conventions:
//   documents      XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else
//                  ~/My Documents/ or ~/Documents/ when that folder exists, else the null path
//   fonts          /usr/share/fonts/, the system's font folder
//   app data       $XDG_DATA_HOME, else ~/.local/share/, else /home/
//   program files  /opt/, where add-on software is installed
// Stateless; they read the environment, which the system changes on the UI thread only. Nothing raises.

#include "qvbase/util/FilePath.h"

#include <vector>

namespace Util {

FilePath GetDocumentsFolder();
// Always exactly one folder; the font layer searches every folder of the list.
std::vector<FilePath> GetFontsFolder();
FilePath GetAppDataFolder();
FilePath GetProgramFilesFolder();

} // namespace Util
