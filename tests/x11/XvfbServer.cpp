#include "x11/XvfbServer.h"

#include <gtest/gtest.h>

#include "ui/native/x11/X11Connection.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace TestSupport {

namespace {

constexpr int kStartTimeoutMs = 15000;

class StopServerAtExit : public ::testing::Environment
{
public:
    void TearDown() override
    {
        UI::Native::X11::Connection::ReleaseForCurrentThread();
        XvfbServer::Shared().Stop();
    }
};

const bool g_registered = (::testing::AddGlobalTestEnvironment(new StopServerAtExit), true);

} // namespace

XvfbServer& XvfbServer::Shared()
{
    static XvfbServer server;
    return server;
}

XvfbServer::XvfbServer()
{
    (void)g_registered;
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) {
        m_failure = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string displayFd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", displayFd, "-screen", "0", "800x600x24", "-nolisten", "tcp",
                                     "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_failure = std::string("cannot start Xvfb (is the xvfb package installed?): ") + std::strerror(spawned);
        return;
    }
    m_pid = pid;
    std::string number;
    for (;;) {
        pollfd entry{fds[0], POLLIN, 0};
        if (poll(&entry, 1, kStartTimeoutMs) != 1)
            break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop();
        m_failure = "Xvfb started but named no display";
        return;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
}

void XvfbServer::Stop()
{
    if (m_pid <= 0)
        return;
    // A server that does not leave within two seconds of the request is killed: a test run never hangs on it.
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

} // namespace TestSupport
