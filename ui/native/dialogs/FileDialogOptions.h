#pragma once

// UI::Native::FileDialogOptions: what a caller asks of the open dialog: where it opens, the file name
// put into its name box, its filters, its title and owner, and where the selected filter, several chosen
// files and the recent-folder list go. UI::Native::RecentFolderList: the caller's recent folders, shown
// by the open and save dialogs for a quick change of folder; the dialogs remove folders found missing.
// Plain values owned by the caller; UI thread.

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI::Native {

struct RecentFolderList
{
    std::vector<FilePath> folders;
};

struct FileDialogOptions
{
    // Empty: the system's choice.
    FilePath initialFolder;
    // At most its first 1023 characters are used.
    String initialFileName;
    // One filter per line ("\n" separates them), descriptions and patterns ("*.wav;*.aif") in the same order.
    String filterDescriptions;
    String filterPatterns;
    // 0-based.
    int filterIndex = 0;
    // Not used by the dialogs: callers add extensions themselves.
    String defaultExtension;
    String title;
    std::uint64_t owner = 0;
    // Receives the 0-based index of the selected filter; may be null.
    int* selectedFilter = nullptr;
    // When given, the open dialog allows several files and fills this list; may be null.
    std::vector<FilePath>* multiSelectResults = nullptr;
    // May be null.
    RecentFolderList* recentFolders = nullptr;
};

} // namespace UI::Native
