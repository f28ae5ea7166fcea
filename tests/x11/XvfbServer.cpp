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
#include <filesystem>
#include <system_error>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace TestSupport {

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kManagerPollMs = 20;

// A window manager is up once it names its check window on the root (the EWMH way), the window exists
// and it manages a window mapped to see (it reparents it and marks it with WM_STATE).
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool runs = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1) {
        XWindowAttributes attributes{};
        runs = XGetWindowAttributes(display, static_cast<Window>(*reinterpret_cast<unsigned long*>(data)), &attributes);
    }
    if (data)
        XFree(data);
    return runs;
}

bool WindowManagerManages(Display* display, int timeoutMs)
{
    const Atom state = XInternAtom(display, "WM_STATE", False);
    bool managed = false;
    // A probe mapped while the manager still starts may never be asked for: a new probe each second.
    constexpr int kProbeMs = 1000;
    for (int waited = 0; waited < timeoutMs && !managed;) {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        for (int tried = 0; tried < kProbeMs && !managed; tried += kManagerPollMs, waited += kManagerPollMs) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            managed = XGetWindowProperty(display, probe, state, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                         &after, &data) == Success &&
                      type != 0;
            if (data)
                XFree(data);
            if (!managed)
                usleep(kManagerPollMs * 1000);
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
    }
    return managed;
}

// Starts the program (found on PATH) with its output thrown away; answers posix_spawnp's error.
int SpawnQuietly(std::vector<std::string> args, char* const* envp, pid_t* pid)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

void StopChild(int& pid)
{
    if (pid <= 0)
        return;
    // A child that does not leave within two seconds of the request is killed: a test run never hangs on it.
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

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
    pid_t pid = -1;
    const int spawned = SpawnQuietly(
        {"Xvfb", "-displayfd", displayFd, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}, environ, &pid);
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
    const char* manager = std::getenv(VENDARO_TEST_WINDOW_MANAGER_VARIABLE);
    if (manager && *manager)
        StartWindowManager(manager);
}

void XvfbServer::StartWindowManager(const std::string& program)
{
    // Its home and XDG folders are a temporary folder of its own: it reads the packaged settings and writes
    // nothing of the user's.
    std::string pattern = (std::filesystem::temp_directory_path() / "x11-window-manager-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        m_failure = "no temporary folder for the window manager";
        Stop();
        return;
    }
    m_managerHome = pattern;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view item(*entry);
        if (!item.starts_with("HOME=") && !item.starts_with("XDG_"))
            variables.emplace_back(item);
    }
    variables.push_back("HOME=" + m_managerHome);
    variables.push_back("XDG_CONFIG_HOME=" + m_managerHome + "/.config");
    variables.push_back("XDG_CACHE_HOME=" + m_managerHome + "/.cache");
    variables.push_back("XDG_DATA_HOME=" + m_managerHome + "/.local/share");
    std::vector<char*> envp;
    for (std::string& item : variables)
        envp.push_back(item.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = SpawnQuietly({program, "--sm-disable"}, envp.data(), &pid);
    if (spawned != 0) {
        m_failure =
            "cannot start the window manager " + program + " (is its package installed?): " + std::strerror(spawned);
        Stop();
        return;
    }
    m_managerPid = pid;
    Display* display = XOpenDisplay(m_display.c_str());
    bool runs = false;
    for (int waited = 0; display && waited < kStartTimeoutMs && !runs; waited += kManagerPollMs) {
        runs = WindowManagerRuns(display);
        if (!runs)
            usleep(kManagerPollMs * 1000);
    }
    runs = runs && WindowManagerManages(display, kStartTimeoutMs);
    if (display)
        XCloseDisplay(display);
    if (!runs) {
        m_failure = "the window manager " + program + " started but never took the screen";
        Stop();
        return;
    }
    m_windowManager = program;
}

void XvfbServer::Stop()
{
    StopChild(m_managerPid);
    if (!m_managerHome.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_managerHome, ignored);
        m_managerHome.clear();
    }
    StopChild(m_pid);
}

} // namespace TestSupport
