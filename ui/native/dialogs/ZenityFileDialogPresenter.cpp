#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Process.h"
#include "qvbase/util/RunLoop.h"

#include <cerrno>
#include <string>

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

// Reads the output to its end while the thread's run loop keeps dispatching.
std::string ReadOutputDispatching(int fd)
{
    const std::shared_ptr<RunLoop>& loop = RunLoop::Current();
    std::string output;
    char buffer[4096];
    for (;;) {
        const std::int32_t timeout = loop->Dispatch();
        pollfd fds[2] = {{fd, POLLIN, 0}, {loop->GetFd(), POLLIN, 0}};
        const nfds_t count = loop->GetFd() >= 0 ? 2 : 1;
        if (::poll(fds, count, timeout) < 0 && errno != EINTR)
            return output;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return output;
    }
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
    case FileDialogKind::Open: break;
    case FileDialogKind::OpenMultiple:
        arguments.emplace_back("--multiple");
        arguments.push_back(String("--separator=") + kMultipleSeparator);
        break;
    case FileDialogKind::Save: arguments.emplace_back("--save"); break;
    case FileDialogKind::Folder: arguments.emplace_back("--directory"); break;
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
    const std::optional<Util::StartedProcess> started = Util::StartProcessWithOutput(m_program, MakeArguments(request));
    if (!started) {
        unavailable.failure = String(kNotStartedText).Arg(m_program);
        return unavailable;
    }
    const std::string output = ReadOutputDispatching(started->outputFd);
    ::close(started->outputFd);
    constexpr int kChosen = 0;
    constexpr int kCancelled = 1;
    const int status = Util::WaitForProcess(started->pid);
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
