#include "qvbase/util/MessageBox.h"

#include "qvbase/util/Process.h"

#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace UI {

namespace {

struct Presenters
{
    std::mutex lock;
    MessageBoxPresenter current;
};

Presenters& SharedPresenters()
{
    static Presenters presenters;
    return presenters;
}

const char* ZenityKind(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return "--error";
    case MessageBoxIcon::Warning: return "--warning";
    case MessageBoxIcon::None:
    case MessageBoxIcon::Question:
    case MessageBoxIcon::Information: break;
    }
    return "--info";
}

// The text goes to zenity as one argument with markup off, so nothing in it is interpreted.
int ShowWithZenity(const MessageBoxRequest& request)
{
    if (::access(kZenityPath, X_OK) != 0)
        return kMessageBoxNotShown;
    std::vector<String> arguments{String(ZenityKind(request.icon)), String("--no-markup"),
                                  String("--title=") + request.title, String("--text=") + request.text};
    if (request.icon == MessageBoxIcon::None)
        arguments.emplace_back("--icon-name=");
    if (!Util::RunProcessAndWait(String(kZenityPath), true, arguments))
        return kMessageBoxNotShown;
    return kMessageBoxOk;
}

MessageBoxPresenter CurrentPresenter()
{
    Presenters& presenters = SharedPresenters();
    std::lock_guard<std::mutex> guard(presenters.lock);
    return presenters.current ? presenters.current : MessageBoxPresenter(ShowWithZenity);
}

} // namespace

int ShowMessageBox(std::uint64_t ownerWindow, const String& title, const String& text, bool systemModal,
                   std::uint32_t iconIndex)
{
    MessageBoxRequest request;
    request.ownerWindow = ownerWindow;
    request.title = title;
    request.text = text;
    request.systemModal = systemModal;
    request.icon = iconIndex <= static_cast<std::uint32_t>(MessageBoxIcon::Information)
                       ? static_cast<MessageBoxIcon>(iconIndex)
                       : MessageBoxIcon::None;
    return CurrentPresenter()(request);
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    Presenters& presenters = SharedPresenters();
    std::lock_guard<std::mutex> guard(presenters.lock);
    presenters.current = std::move(presenter);
}

} // namespace UI
