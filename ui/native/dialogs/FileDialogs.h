#pragma once

// The file and folder dialogs: an open dialog (one file or several), a save dialog and a folder picker.
// Each is modal for the whole GUI thread (the dialog log scope, then the modal disabler, around the
// presenter), blocks until the user closes it and answers a null path for a cancel or a failure; when no
// dialog could be shown at all, a message box says why. The
// open and save dialogs can show a recent-folder list and change to the folder chosen there; the save
// dialog asks before replacing an existing file. No dialog adds a default extension. UI thread.

#include "ui/native/dialogs/FileDialogOptions.h"
#include "ui/native/dialogs/FileDialogPresenter.h"

#include <memory>

namespace UI::Native {

inline constexpr unsigned kMaxInitialFileNameLength = 1023;
inline constexpr std::size_t kMaxSelectedFiles = 100000;
inline constexpr const char* kFolderGoneCaption = "Error";
inline constexpr const char* kFolderGoneText = "This folder is no longer accessible.";
inline constexpr const char* kReplaceFileText = "%1 already exists.\nDo you want to replace it?";
inline constexpr std::uint32_t kReplaceFileIcon = 2; // warning
// When no dialog could be shown: the dialog's title as the caption, and this text with the reason.
inline constexpr const char* kNoDialogText = "The file dialog could not be shown: %1";
inline constexpr std::uint32_t kNoDialogIcon = 1; // error

// The chosen file; null on cancel or failure, and always when a multi-select result list is given (the
// files are in the list, at most 100000).
FilePath OpenFileDialog(const FileDialogOptions& options);
// The same dialog from separate items, without a selected-filter output.
FilePath OpenFileDialogEx(const FilePath& initialFolder, const String& initialFileName,
                          const String& filterDescriptions, const String& filterPatterns, int filterIndex,
                          const String& title, std::uint64_t owner, std::vector<FilePath>* multiSelectResults,
                          RecentFolderList* recentFolders);
// The chosen file name; null on cancel or failure. selectedFilter, when given, gets the filter in use.
FilePath SaveFileDialog(const FilePath& initialFolder, const String& initialFileName, const String& filterDescriptions,
                        const String& filterPatterns, int filterIndex, const String& title, std::uint64_t owner,
                        int* selectedFilter, RecentFolderList* recentFolders);
// The chosen folder in directory form (ending in a separator), or null.
FilePath BrowseForFolder(const FilePath& initialFolder, const String& title, std::uint64_t owner);

// Null puts the default back: zenity when installed.
void SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter);

} // namespace UI::Native
