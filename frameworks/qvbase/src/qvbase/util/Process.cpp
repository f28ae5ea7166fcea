#include "qvbase/util/Process.h"

#include <cerrno>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Util {

namespace {

constexpr int kFirstFileNotInherited = 3; // after standard input, output and error
constexpr int kSignalExitBase = 128;
constexpr int kUnknownExitCode = -1;

// Children started without waiting, reaped by later calls so that none stays a zombie for long.
class UnwaitedChildren
{
public:
    void Add(pid_t pid)
    {
        std::scoped_lock guard(m_lock);
        m_pids.push_back(pid);
    }

    void ReapEnded()
    {
        std::scoped_lock guard(m_lock);
        std::erase_if(m_pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }

private:
    std::mutex m_lock;
    std::vector<pid_t> m_pids;
};

UnwaitedChildren& Unwaited()
{
    static UnwaitedChildren children;
    return children;
}

bool HasNul(const String& text)
{
    return text.View().find('\0') != std::string_view::npos;
}

// The bytes of every text, kept alive while the vector of pointers into them is used.
class ArgumentVector
{
public:
    ArgumentVector(const String& applicationPath, const std::vector<String>& arguments)
    {
        m_texts.reserve(arguments.size() + 1);
        m_texts.push_back(applicationPath.Bytes());
        for (const String& argument : arguments)
            m_texts.push_back(argument.Bytes());
        for (std::string& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }

    char* const* Get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;
};

// outputFd and errorFd, when not -1, become the program's standard output and error.
bool Spawn(const String& applicationPath, const std::vector<String>& arguments, pid_t& pid, int outputFd = -1,
           int errorFd = -1)
{
    ArgumentVector argv(applicationPath, arguments);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool started = (outputFd < 0 || posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO) == 0) &&
                   (errorFd < 0 || posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO) == 0) &&
                   posix_spawn_file_actions_addclosefrom_np(&actions, kFirstFileNotInherited) == 0 &&
                   posix_spawn(&pid, applicationPath.Bytes().c_str(), &actions, nullptr, argv.Get(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

int WaitForExitCode(pid_t pid)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != pid)
        return kUnknownExitCode;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return kSignalExitBase + WTERMSIG(status);
    return kUnknownExitCode;
}

bool CanPassExactly(const String& applicationPath, const std::vector<String>& arguments)
{
    if (applicationPath.IsEmpty() || HasNul(applicationPath))
        return false;
    for (const String& argument : arguments) {
        if (HasNul(argument))
            return false;
    }
    return true;
}

} // namespace

bool RunProcessAndWait(const String& applicationPath, bool wait, const std::vector<String>& arguments, int* exitCode)
{
    Unwaited().ReapEnded();
    if (!CanPassExactly(applicationPath, arguments))
        return false;
    pid_t pid = 0;
    if (!Spawn(applicationPath, arguments, pid))
        return false;
    if (!wait) {
        Unwaited().Add(pid);
        return true;
    }
    const int code = WaitForExitCode(pid);
    if (exitCode)
        *exitCode = code;
    return true;
}

std::optional<StartedProcess> StartProcessWithOutput(const String& applicationPath,
                                                     const std::vector<String>& arguments, bool captureErrors)
{
    Unwaited().ReapEnded();
    if (!CanPassExactly(applicationPath, arguments))
        return std::nullopt;
    int outputFds[2] = {-1, -1};
    int errorFds[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int fd : {outputFds[0], outputFds[1], errorFds[0], errorFds[1]})
            if (fd >= 0)
                ::close(fd);
    };
    if (::pipe2(outputFds, O_CLOEXEC) != 0 || (captureErrors && ::pipe2(errorFds, O_CLOEXEC) != 0)) {
        closeAll();
        return std::nullopt;
    }
    pid_t pid = 0;
    const bool started = Spawn(applicationPath, arguments, pid, outputFds[1], errorFds[1]);
    ::close(outputFds[1]);
    outputFds[1] = -1;
    if (errorFds[1] >= 0) {
        ::close(errorFds[1]);
        errorFds[1] = -1;
    }
    if (!started) {
        closeAll();
        return std::nullopt;
    }
    return StartedProcess{static_cast<int>(pid), outputFds[0], errorFds[0]};
}

int WaitForProcess(int pid)
{
    return WaitForExitCode(static_cast<pid_t>(pid));
}

} // namespace Util
