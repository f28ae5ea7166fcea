#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace Lv2Test {

namespace {

std::vector<std::string> MergeEnvironment(const ChildProcess::Environment& additions)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::none_of(additions.begin(), additions.end(), [&](const auto& added) { return added.first == name; }))
            entries.push_back(text);
    }
    for (const auto& [name, value] : additions)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment)
{
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return;
    }
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergeEnvironment(environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    // Its own process group, so that what it starts stops with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    m_input = input[1];
    m_outputFd = output[0];
    if (spawned == 0)
        m_pid = child;
    else
        m_output = "cannot start " + program;
}

ChildProcess::~ChildProcess()
{
    Stop();
    if (m_input >= 0)
        close(m_input);
    if (m_outputFd >= 0)
        close(m_outputFd);
}

void ChildProcess::ReadAvailable(int waitMs)
{
    if (m_outputFd < 0)
        return;
    pollfd entry{m_outputFd, POLLIN, 0};
    if (poll(&entry, 1, waitMs) <= 0)
        return;
    char buffer[4096];
    const ssize_t count = read(m_outputFd, buffer, sizeof(buffer));
    if (count > 0) {
        m_output.append(buffer, std::size_t(count));
    } else {
        close(m_outputFd);
        m_outputFd = -1;
    }
}

bool ChildProcess::WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done(m_output)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        if (m_outputFd < 0 && !IsRunning())
            return done(m_output);
        if (m_outputFd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ReadAvailable(20);
    }
    return true;
}

bool ChildProcess::WaitForText(const std::string& text, std::chrono::milliseconds timeout)
{
    return WaitFor([&](const std::string& output) { return output.find(text) != std::string::npos; }, timeout);
}

bool ChildProcess::IsRunning()
{
    if (m_pid <= 0 || m_reaped)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

void ChildProcess::Write(const std::string& text)
{
    if (m_input >= 0 && write(m_input, text.data(), text.size()) < 0) {
        close(m_input);
        m_input = -1;
    }
}

void ChildProcess::Stop()
{
    if (!IsRunning())
        return;
    kill(-m_pid, SIGTERM);
    for (int tries = 0; tries < 100 && IsRunning(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (IsRunning()) {
        kill(-m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
    }
}

} // namespace Lv2Test
