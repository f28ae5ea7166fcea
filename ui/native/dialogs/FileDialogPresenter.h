#pragma once

// UI::Native::FileDialogPresenter: what shows a file or folder dialog to the user and answers what was
// chosen: zenity on the desktop, a scripted presenter in tests. A request says what the dialog shows;
// the answer is a choice, a cancel, no dialog at all, or the choice of a line of the recent-folder list (the dialog
// then changes folder and asks again). UI thread; Present blocks until the dialog closes.

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace UI::Native {

struct FileDialogFilter
{
    String description;
    // The patterns as the caller gives them, ';' between them ("*.wav;*.aif").
    String patterns;

    friend bool operator==(const FileDialogFilter&, const FileDialogFilter&) = default;
};

enum class FileDialogKind {
    Open,
    OpenMultiple,
    Save,
    Folder,
};

struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    String title;
    std::uint64_t owner = 0;
    // The folder the dialog shows; null: the system's choice.
    FilePath folder;
    // The text of the file-name box.
    String fileName;
    std::vector<FileDialogFilter> filters;
    // 0-based; -1 without filters.
    int filterIndex = -1;
    // The lines of the recent-folder list (native form, no trailing separator but on the root) and the
    // line selected because it matches the shown folder (-1 for none). Empty: the dialog shows no list.
    std::vector<String> recentFolders;
    int selectedRecentFolder = -1;
};

struct FileDialogAnswer
{
    enum class Outcome {
        Cancelled,
        Chosen,
        RecentFolderChosen,
        // No dialog could be shown: the program that shows them is missing or failed.
        Unavailable,
    };

    Outcome outcome = Outcome::Cancelled;
    // Full paths of the chosen files or folder.
    std::vector<String> paths;
    // The filter selected when the dialog closed, when the presenter knows it.
    std::optional<int> filterIndex;
    // RecentFolderChosen: the chosen line and the text that was in the file-name box.
    int recentFolder = -1;
    String typedFileName;
    // Unavailable: why, in a sentence for the user.
    String failure;
};

class FileDialogPresenter
{
public:
    virtual ~FileDialogPresenter() = default;
    virtual FileDialogAnswer Present(const FileDialogRequest& request) = 0;
};

// The filters of a description text and a pattern text, one per line in the same order; none for an
// empty description text.
std::vector<FileDialogFilter> ParseFileDialogFilters(const String& descriptions, const String& patterns);

} // namespace UI::Native
