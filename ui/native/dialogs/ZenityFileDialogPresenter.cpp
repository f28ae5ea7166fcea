#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Process.h"
#include "qvbase/util/RunLoop.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace UI::Native {

namespace {

// zenity splits a filter at its first '|' into the name and the patterns.
constexpr const char* kFilterNameBar = "\xC2\xA6"; // a broken bar in place of '|' inside a name

String FilterArgument(const FileDialogFilter& filter)
{
    const String name = filter.description.ReplaceAll(String("|"), String(kFilterNameBar));
    return String("--file-filter=") + name + " | " + ZenityFileDialogPresenter::ToZenityPatterns(filter.patterns);
}

// Reads the output and the error text to their ends while the thread's run loop keeps dispatching.
void ReadOutputsDispatching(int outputFd, int errorFd, std::string& output, std::string& errors)
{
    const std::shared_ptr<RunLoop>& loop = RunLoop::Current();
    char buffer[4096];
    struct Stream
    {
        int fd;
        std::string& text;
    };
    Stream streams[2] = {{outputFd, output}, {errorFd, errors}};
    const auto open = [](const Stream& stream) { return stream.fd >= 0; };
    while (open(streams[0]) || open(streams[1])) {
        const std::int32_t timeout = loop->DispatchModal();
        pollfd fds[3] = {{streams[0].fd, POLLIN, 0}, {streams[1].fd, POLLIN, 0}, {loop->GetFd(), POLLIN, 0}};
        const nfds_t count = loop->GetFd() >= 0 ? 3 : 2;
        if (::poll(fds, count, timeout) < 0 && errno != EINTR)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!open(streams[i]) || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
            if (n > 0)
                streams[i].text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                streams[i].fd = -1; // ended; the caller closes it
        }
    }
}

// What zenity (GTK) says when it cannot reach the display, followed by the display's name.
constexpr std::string_view kNoDisplayMessage = "cannot open display:";

// The display named in the error text when zenity could not open it; none when it says no such thing.
std::optional<std::string> UnopenedDisplay(const std::string& errors)
{
    const std::size_t at = errors.find(kNoDisplayMessage);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t from = at + kNoDisplayMessage.size();
    std::string name = errors.substr(from, errors.find('\n', from) - from);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(" \r") + 1);
    return name;
}

} // namespace

ZenityFileDialogPresenter::ZenityFileDialogPresenter(String program)
    : m_program(program.IsEmpty() ? String(kZenityPath) : std::move(program))
{
}

String ZenityFileDialogPresenter::ToZenityPatterns(const String& patterns)
{
    std::vector<String> parts;
    patterns.Split(';', parts);
    std::string converted;
    for (const String& part : parts) {
        const String pattern = part.Trim();
        if (pattern.IsEmpty())
            continue;
        if (!converted.empty())
            converted += ' ';
        for (const char c : pattern.View()) {
            const char lower = static_cast<char>(c | 0x20);
            if (lower >= 'a' && lower <= 'z')
                converted += std::string{'[', lower, static_cast<char>(lower - 'a' + 'A'), ']'};
            else
                converted += c;
        }
    }
    return String::FromStd(converted);
}

std::vector<String> ZenityFileDialogPresenter::MakeArguments(const FileDialogRequest& request) const
{
    std::vector<String> arguments{String("--file-selection"), String("--title=") + request.title};
    switch (request.kind) {
    case FileDialogKind::Open:
        break;
    case FileDialogKind::OpenMultiple:
        arguments.emplace_back("--multiple");
        arguments.push_back(String("--separator=") + kMultipleSeparator);
        break;
    case FileDialogKind::Save:
        arguments.emplace_back("--save");
        break;
    case FileDialogKind::Folder:
        arguments.emplace_back("--directory");
        break;
    }
    // A folder alone ends in the separator; a name alone is taken in zenity's own folder.
    const String folder = request.folder.IsEmpty() ? String("") : request.folder.ToNative();
    if (!folder.IsEmpty() || !request.fileName.IsEmpty())
        arguments.push_back(String("--filename=") + folder + request.fileName);
    // zenity selects its first filter: the selected one goes first, the others follow in order.
    const int selected = request.filterIndex;
    if (selected >= 0 && static_cast<std::size_t>(selected) < request.filters.size())
        arguments.push_back(FilterArgument(request.filters[static_cast<std::size_t>(selected)]));
    for (std::size_t i = 0; i < request.filters.size(); ++i)
        if (static_cast<int>(i) != selected)
            arguments.push_back(FilterArgument(request.filters[i]));
    return arguments;
}

std::vector<String> ZenityFileDialogPresenter::ParseOutput(const String& output, bool multiple)
{
    std::string text(output.View());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<String> paths;
    if (text.empty())
        return paths;
    if (!multiple)
        return {String::FromStd(text)};
    const std::string separator(kMultipleSeparator);
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        paths.push_back(String::FromStd(text.substr(start, at - start)));
    paths.push_back(String::FromStd(text.substr(start)));
    std::erase_if(paths, [](const String& path) { return path.IsEmpty(); });
    return paths;
}

FileDialogAnswer ZenityFileDialogPresenter::Present(const FileDialogRequest& request)
{
    FileDialogAnswer unavailable;
    unavailable.outcome = FileDialogAnswer::Outcome::Unavailable;
    if (::access(m_program.Bytes().c_str(), X_OK) != 0) {
        unavailable.failure = String(kMissingText).Arg(m_program);
        return unavailable;
    }
    const std::optional<Util::StartedProcess> started =
        Util::StartProcessWithOutput(m_program, MakeArguments(request), true);
    if (!started) {
        unavailable.failure = String(kNotStartedText).Arg(m_program);
        return unavailable;
    }
    std::string output;
    std::string errors;
    ReadOutputsDispatching(started->outputFd, started->errorFd, output, errors);
    ::close(started->outputFd);
    ::close(started->errorFd);
    // What zenity says goes where it went before: the program's own standard error.
    if (!errors.empty())
        std::fwrite(errors.data(), 1, errors.size(), stderr);
    constexpr int kChosen = 0;
    constexpr int kCancelled = 1;
    const int status = Util::WaitForProcess(started->pid);
    // A zenity that cannot reach the display ends as a cancel does, without showing anything.
    if (const std::optional<std::string> display = status == kCancelled ? UnopenedDisplay(errors) : std::nullopt) {
        unavailable.failure = display->empty() ? String(kNoDisplaySetText).Arg(m_program)
                                               : String(kNoDisplayText).Arg(m_program).Arg(String::FromStd(*display));
        return unavailable;
    }
    if (status == kCancelled)
        return {};
    if (status != kChosen) {
        unavailable.failure = String(kFailedText).Arg(m_program).Arg(status);
        return unavailable;
    }
    FileDialogAnswer answer;
    answer.paths = ParseOutput(String::FromStd(output), request.kind == FileDialogKind::OpenMultiple);
    answer.outcome = answer.paths.empty() ? FileDialogAnswer::Outcome::Cancelled : FileDialogAnswer::Outcome::Chosen;
    return answer;
}

} // namespace UI::Native
