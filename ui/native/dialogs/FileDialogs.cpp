#include "ui/native/dialogs/FileDialogs.h"

#include "ui/native/dialogs/ModalDialogHooks.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include "qvbase/util/Directory.h"
#include "qvbase/util/File.h"

#include <functional>
#include <utility>

namespace UI::Native {

namespace {

std::shared_ptr<FileDialogPresenter>& InstalledPresenter()
{
    static std::shared_ptr<FileDialogPresenter> presenter;
    return presenter;
}

std::shared_ptr<FileDialogPresenter> CurrentPresenter()
{
    static const auto zenity = std::make_shared<ZenityFileDialogPresenter>();
    return InstalledPresenter() ? InstalledPresenter() : zenity;
}

String CutLine(String& text)
{
    const checked_value<unsigned> end = text.Find('\n');
    if (!end) {
        String line = text;
        text = String("");
        return line;
    }
    String line = text.Left(*end);
    text = text.Mid(*end + 1);
    return line;
}

// At most max characters (UTF-8 sequences), never cutting one in two.
String LimitCharacters(const String& text, unsigned max)
{
    unsigned characters = 0;
    for (unsigned i = 0; i < text.Length(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters++ == max)
            return text.Left(i);
    }
    return text;
}

// A folder as the recent-folder list shows it: native form, no trailing separator but on the root.
String RecentFolderLine(const FilePath& folder)
{
    return folder.ToNativeString();
}

int MatchingRecentLine(const std::vector<String>& lines, const FilePath& folder)
{
    if (folder.IsEmpty())
        return -1;
    const String shown = RecentFolderLine(folder);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].StartsWith(shown))
            return static_cast<int>(i);
    return -1;
}

// One dialog call: its hooks, presenter and request, and the recent-folder list it keeps up to date.
class DialogRun
{
public:
    // Answers whether a choice is final; false shows the dialog again with the request as changed.
    using Confirm = std::function<bool(const FileDialogAnswer&, FileDialogRequest&)>;

    DialogRun(FileDialogRequest request, RecentFolderList* recent)
        : m_hooks(GetModalDialogHooks()),
          m_presenter(CurrentPresenter()),
          m_request(std::move(request)),
          m_recent(recent)
    {
    }

    ModalDialogHooks& GetHooks() { return *m_hooks; }

    // Shows the dialog until it gives a choice or a cancel. followedFilter, when given, follows the
    // user's filter changes while the recent-folder list is shown.
    FileDialogAnswer Run(int* followedFilter, const Confirm& confirm = {})
    {
        const std::unique_ptr<ModalScope> log = m_hooks->OpenDialogLog(m_request.title, String(""));
        for (;;) {
            ShowRecentFolders();
            FileDialogAnswer answer = PresentModal();
            if (answer.filterIndex) {
                m_request.filterIndex = *answer.filterIndex;
                if (m_recent && followedFilter)
                    *followedFilter = *answer.filterIndex;
            }
            if (answer.outcome == FileDialogAnswer::Outcome::Unavailable) {
                m_hooks->ShowMessageBox(m_request.owner, m_request.title, String(kNoDialogText).Arg(answer.failure),
                                        false, kNoDialogIcon);
                return {};
            }
            if (answer.outcome == FileDialogAnswer::Outcome::RecentFolderChosen && m_recent) {
                ChooseRecentFolder(answer);
                continue;
            }
            if (answer.outcome != FileDialogAnswer::Outcome::Chosen || answer.paths.empty() ||
                answer.paths.front().IsEmpty())
                return {};
            if (confirm && !confirm(answer, m_request))
                continue;
            return answer;
        }
    }

private:
    FileDialogAnswer PresentModal()
    {
        const std::unique_ptr<ModalScope> disabler = m_hooks->DisableOtherWindows(m_request.owner);
        FileDialogAnswer answer = m_presenter->Present(m_request);
        disabler->Restore();
        return answer;
    }

    void ShowRecentFolders()
    {
        if (!m_recent)
            return;
        m_request.recentFolders.clear();
        for (const FilePath& folder : m_recent->folders)
            m_request.recentFolders.push_back(RecentFolderLine(folder));
        m_request.selectedRecentFolder = MatchingRecentLine(m_request.recentFolders, m_request.folder);
    }

    // The file name typed before stays in the name box whatever happens to the folder.
    void ChooseRecentFolder(const FileDialogAnswer& answer)
    {
        if (answer.recentFolder < 0 || static_cast<std::size_t>(answer.recentFolder) >= m_request.recentFolders.size())
            return;
        m_request.fileName = answer.typedFileName;
        const FilePath chosen = FilePath::AsDirectory(m_request.recentFolders[answer.recentFolder]);
        if (Util::Directory::Exists(chosen)) {
            m_request.folder = chosen;
            return;
        }
        m_hooks->ShowMessageBox(m_request.owner, String(kFolderGoneCaption), String(kFolderGoneText), false, 0);
        std::vector<FilePath>& folders = m_recent->folders;
        for (auto it = folders.begin(); it != folders.end(); ++it) {
            if (it->ToNativeString() == chosen.ToNativeString()) {
                folders.erase(it);
                break;
            }
        }
    }

    std::shared_ptr<ModalDialogHooks> m_hooks;
    std::shared_ptr<FileDialogPresenter> m_presenter;
    FileDialogRequest m_request;
    RecentFolderList* m_recent;
};

// The request of an open or save dialog; selectedFilter, when given, receives the starting filter.
FileDialogRequest MakeFileRequest(FileDialogKind kind, const FilePath& initialFolder, const String& initialFileName,
                                  const String& filterDescriptions, const String& filterPatterns, int filterIndex,
                                  const String& title, std::uint64_t owner, int* selectedFilter)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.owner = owner;
    if (!initialFolder.IsEmpty())
        request.folder = initialFolder;
    request.fileName =
        LimitCharacters(initialFileName.IsNull() ? String("") : initialFileName, kMaxInitialFileNameLength);
    request.filters = ParseFileDialogFilters(filterDescriptions, filterPatterns);
    request.filterIndex = request.filters.empty() ? -1 : filterIndex;
    if (selectedFilter)
        *selectedFilter = request.filterIndex;
    return request;
}

} // namespace

std::vector<FileDialogFilter> ParseFileDialogFilters(const String& descriptions, const String& patterns)
{
    std::vector<FileDialogFilter> filters;
    String restOfDescriptions = descriptions.IsNull() ? String("") : descriptions;
    String restOfPatterns = patterns.IsNull() ? String("") : patterns;
    while (!restOfDescriptions.IsEmpty()) {
        String description = CutLine(restOfDescriptions);
        filters.push_back({std::move(description), CutLine(restOfPatterns)});
    }
    return filters;
}

FilePath OpenFileDialog(const FileDialogOptions& options)
{
    std::vector<FilePath>* results = options.multiSelectResults;
    const FileDialogKind kind = results ? FileDialogKind::OpenMultiple : FileDialogKind::Open;
    DialogRun run(MakeFileRequest(kind, options.initialFolder, options.initialFileName, options.filterDescriptions,
                                  options.filterPatterns, options.filterIndex, options.title, options.owner,
                                  options.selectedFilter),
                  options.recentFolders);
    const FileDialogAnswer answer = run.Run(options.selectedFilter);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen)
        return {};
    if (!results)
        return FilePath(answer.paths.front());
    results->clear();
    for (const String& path : answer.paths) {
        if (results->size() >= kMaxSelectedFiles)
            break;
        if (!path.IsEmpty())
            results->emplace_back(path);
    }
    return {};
}

FilePath OpenFileDialogEx(const FilePath& initialFolder, const String& initialFileName,
                          const String& filterDescriptions, const String& filterPatterns, int filterIndex,
                          const String& title, std::uint64_t owner, std::vector<FilePath>* multiSelectResults,
                          RecentFolderList* recentFolders)
{
    FileDialogOptions options;
    options.initialFolder = initialFolder;
    options.initialFileName = initialFileName;
    options.filterDescriptions = filterDescriptions;
    options.filterPatterns = filterPatterns;
    options.filterIndex = filterIndex;
    options.title = title;
    options.owner = owner;
    options.multiSelectResults = multiSelectResults;
    options.recentFolders = recentFolders;
    return OpenFileDialog(options);
}

FilePath SaveFileDialog(const FilePath& initialFolder, const String& initialFileName, const String& filterDescriptions,
                        const String& filterPatterns, int filterIndex, const String& title, std::uint64_t owner,
                        int* selectedFilter, RecentFolderList* recentFolders)
{
    DialogRun run(MakeFileRequest(FileDialogKind::Save, initialFolder, initialFileName, filterDescriptions,
                                  filterPatterns, filterIndex, title, owner, selectedFilter),
                  recentFolders);
    ModalDialogHooks& hooks = run.GetHooks();
    // Replacing a file needs a Yes; No shows the dialog again with that file's name.
    const auto confirmReplace = [&hooks](const FileDialogAnswer& answer, FileDialogRequest& request) {
        const FilePath chosen(answer.paths.front());
        if (!Util::File(chosen).Exists())
            return true;
        const String question = String(kReplaceFileText).Arg(chosen.GetFileName());
        if (hooks.AskYesNo(request.owner, request.title, question, true, false, kReplaceFileIcon))
            return true;
        request.folder = chosen.GetParentDirectory();
        request.fileName = chosen.GetFileName();
        return false;
    };
    const FileDialogAnswer answer = run.Run(selectedFilter, confirmReplace);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen)
        return {};
    if (selectedFilter && answer.filterIndex)
        *selectedFilter = *answer.filterIndex;
    return FilePath(answer.paths.front());
}

FilePath BrowseForFolder(const FilePath& initialFolder, const String& title, std::uint64_t owner)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.title = title;
    request.owner = owner;
    if (!initialFolder.IsEmpty())
        request.folder = initialFolder;
    DialogRun run(std::move(request), nullptr);
    const FileDialogAnswer answer = run.Run(nullptr);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen)
        return {};
    return FilePath::AsDirectory(answer.paths.front());
}

void SetFileDialogPresenter(std::shared_ptr<FileDialogPresenter> presenter)
{
    InstalledPresenter() = std::move(presenter);
}

} // namespace UI::Native
