#pragma once

// UI::Native::ScriptedFileDialogPresenter: answers file and folder dialogs from a script, for tests and
// automation: each dialog shown takes the next answer (a cancel once the script has run out) and its
// request is kept. UI thread.

#include "ui/native/dialogs/FileDialogPresenter.h"

#include <deque>
#include <functional>

namespace UI::Native {

class ScriptedFileDialogPresenter : public FileDialogPresenter
{
public:
    // Runs while the dialog is "up", before the answer is given (to look at the modal state, say).
    std::function<void(const FileDialogRequest&)> onPresent;

    void Add(FileDialogAnswer answer) { m_script.push_back(std::move(answer)); }
    void AddChoice(std::vector<String> paths, std::optional<int> filterIndex = std::nullopt)
    {
        Add({FileDialogAnswer::Outcome::Chosen, std::move(paths), filterIndex, -1, String(), String()});
    }
    void AddCancel(std::optional<int> filterIndex = std::nullopt)
    {
        Add({FileDialogAnswer::Outcome::Cancelled, {}, filterIndex, -1, String(), String()});
    }
    void AddRecentFolderChoice(int line, const String& typedFileName)
    {
        Add({FileDialogAnswer::Outcome::RecentFolderChosen, {}, std::nullopt, line, typedFileName, String()});
    }

    FileDialogAnswer Present(const FileDialogRequest& request) override
    {
        m_requests.push_back(request);
        if (onPresent)
            onPresent(request);
        if (m_script.empty())
            return {};
        FileDialogAnswer answer = std::move(m_script.front());
        m_script.pop_front();
        return answer;
    }

    const std::vector<FileDialogRequest>& GetRequests() const { return m_requests; }
    bool IsScriptDone() const { return m_script.empty(); }

private:
    std::deque<FileDialogAnswer> m_script;
    std::vector<FileDialogRequest> m_requests;
};

} // namespace UI::Native
