#include "qvbase/util/MessageBox.h"

#include "qvbase/util/DialogLogScope.h"
#include "qvbase/util/ModalWindowDisabler.h"
#include "qvbase/util/Process.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

namespace UI {

namespace {

constexpr const char* kOkLabel = "OK";
constexpr const char* kCancelLabel = "Cancel";
constexpr const char* kRetryLabel = "Retry";
constexpr const char* kYesLabel = "Yes";
constexpr const char* kNoLabel = "No";

struct Presenters
{
    std::mutex lock;
    MessageBoxPresenter installed;
    MessageBoxPresenter screen;
};

Presenters& SharedPresenters()
{
    static Presenters presenters;
    return presenters;
}

const char* ZenityKind(const MessageBoxRequest& request)
{
    if (request.buttons != MessageBoxButtons::Ok)
        return "--question";
    switch (request.icon) {
    case MessageBoxIcon::Error:
        return "--error";
    case MessageBoxIcon::Warning:
        return "--warning";
    case MessageBoxIcon::None:
    case MessageBoxIcon::Question:
    case MessageBoxIcon::Information:
        break;
    }
    return "--info";
}

// The text goes to zenity as one argument with markup off, so nothing in it is interpreted. A question
// answers with its exit status: 0 for the first button, 1 for the second (or closing).
int ShowWithZenity(const MessageBoxRequest& request)
{
    if (::access(kZenityPath, X_OK) != 0)
        return kMessageBoxNotShown;
    const std::vector<MessageBoxButton> buttons = GetMessageBoxButtons(request.buttons);
    std::vector<String> arguments{String(ZenityKind(request)), String("--no-markup"),
                                  String("--title=") + request.title, String("--text=") + request.text};
    if (request.icon == MessageBoxIcon::None)
        arguments.emplace_back("--icon-name=");
    if (buttons.size() == 2) {
        arguments.push_back(String("--ok-label=") + buttons[0].label);
        arguments.push_back(String("--cancel-label=") + buttons[1].label);
        if (request.secondIsDefault)
            arguments.emplace_back("--default-cancel");
    }
    int exitCode = -1;
    if (!Util::RunProcessAndWait(String(kZenityPath), true, arguments, &exitCode))
        return kMessageBoxNotShown;
    if (buttons.size() == 1)
        return buttons[0].answer;
    return exitCode == 0 ? buttons[0].answer : buttons[1].answer;
}

int Present(const MessageBoxRequest& request)
{
    MessageBoxPresenter installed, screen;
    {
        Presenters& presenters = SharedPresenters();
        std::lock_guard<std::mutex> guard(presenters.lock);
        installed = presenters.installed;
        screen = presenters.screen;
    }
    if (installed)
        return installed(request);
    if (screen) {
        if (const int answer = screen(request); answer != kMessageBoxNotShown)
            return answer;
    }
    return ShowWithZenity(request);
}

MessageBoxRequest MakeRequest(std::uint64_t ownerWindow, const String& title, const String& text, bool systemModal,
                              std::uint32_t iconIndex, MessageBoxButtons buttons, bool secondIsDefault)
{
    MessageBoxRequest request;
    request.ownerWindow = ownerWindow;
    request.title = title;
    request.text = text;
    request.systemModal = systemModal;
    request.icon = iconIndex <= static_cast<std::uint32_t>(MessageBoxIcon::Information)
                       ? static_cast<MessageBoxIcon>(iconIndex)
                       : MessageBoxIcon::None;
    request.buttons = buttons;
    request.secondIsDefault = secondIsDefault;
    return request;
}

// The box modal to the thread's windows, reported to the automation log when logged. The drawn box and
// zenity leave their owner enabled, unlike the system box the GUI was made for: the owner is disabled
// too, so that its own box blocks it.
int ShowModal(const MessageBoxRequest& request, bool logged)
{
    std::optional<Native::DialogLogScope> log;
    if (logged)
        log.emplace(request.title, request.text);
    Native::ModalWindowDisabler disabler(request.ownerWindow, true);
    const int answer = Present(request);
    disabler.Restore();
    if (log)
        log->SetAnswer(answer);
    return answer;
}

String FromWide(std::u16string_view text)
{
    const std::u16string terminated(text);
    return String(terminated.c_str(), String::kEncodingUtf8);
}

} // namespace

std::vector<MessageBoxButton> GetMessageBoxButtons(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::YesNo:
        return {{kYesLabel, kMessageBoxYes}, {kNoLabel, kMessageBoxNo}};
    case MessageBoxButtons::RetryCancel:
        return {{kRetryLabel, kMessageBoxRetry}, {kCancelLabel, kMessageBoxCancel}};
    case MessageBoxButtons::Ok:
        break;
    }
    return {{kOkLabel, kMessageBoxOk}};
}

int GetDefaultAnswer(const MessageBoxRequest& request)
{
    const std::vector<MessageBoxButton> buttons = GetMessageBoxButtons(request.buttons);
    return buttons[request.secondIsDefault && buttons.size() > 1 ? 1 : 0].answer;
}

int GetNegativeAnswer(const MessageBoxRequest& request)
{
    return GetMessageBoxButtons(request.buttons).back().answer;
}

std::uint32_t GetMessageBoxStyle(const MessageBoxRequest& request)
{
    static constexpr std::uint32_t kIconFlags[] = {0x0, 0x10, 0x30, 0x20, 0x40};
    std::uint32_t style =
        static_cast<std::uint32_t>(request.buttons) | kIconFlags[static_cast<std::uint32_t>(request.icon)];
    if (request.secondIsDefault)
        style |= kMessageBoxDefaultButton2;
    if (request.systemModal)
        style |= kMessageBoxSystemModal;
    return style;
}

int ShowMessageBox(std::uint64_t ownerWindow, const String& title, const String& text, bool systemModal,
                   std::uint32_t iconIndex)
{
    return ShowModal(MakeRequest(ownerWindow, title, text, systemModal, iconIndex, MessageBoxButtons::Ok, false), true);
}

bool ShowRetryCancel(std::uint64_t ownerWindow, const String& title, const String& text, bool cancelIsDefault,
                     bool systemModal, std::uint32_t iconIndex)
{
    const MessageBoxRequest request =
        MakeRequest(ownerWindow, title, text, systemModal, iconIndex, MessageBoxButtons::RetryCancel, cancelIsDefault);
    return ShowModal(request, true) == kMessageBoxRetry;
}

bool AskYesNo(std::uint64_t ownerWindow, const String& title, const String& text, bool noIsDefault, bool systemModal,
              std::uint32_t iconIndex)
{
    const MessageBoxRequest request =
        MakeRequest(ownerWindow, title, text, systemModal, iconIndex, MessageBoxButtons::YesNo, noIsDefault);
    return ShowModal(request, true) == kMessageBoxYes;
}

int ShowMessageBoxWide(std::uint64_t ownerWindow, std::u16string_view title, std::u16string_view text, bool systemModal,
                       std::uint32_t iconIndex)
{
    const MessageBoxRequest request =
        MakeRequest(ownerWindow, FromWide(title), FromWide(text), systemModal, iconIndex, MessageBoxButtons::Ok, false);
    return ShowModal(request, false);
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    Presenters& presenters = SharedPresenters();
    std::lock_guard<std::mutex> guard(presenters.lock);
    presenters.installed = std::move(presenter);
}

void SetScreenMessageBoxPresenter(MessageBoxPresenter presenter)
{
    Presenters& presenters = SharedPresenters();
    std::lock_guard<std::mutex> guard(presenters.lock);
    presenters.screen = std::move(presenter);
}

} // namespace UI
