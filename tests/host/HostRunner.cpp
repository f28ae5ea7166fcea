#include "HostRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace HostTest {

namespace {

constexpr const char* kSettingsVariable = "VENDARO_SETTINGS_DB";
constexpr const char* kSettingsFile = "settings.sqlite3";
constexpr const char* kNotAvailable = "not available";
constexpr int kSignalStatusBase = 128;

std::vector<std::string> MergeEnvironment(const Environment& additions)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(additions.begin(), additions.end(),
                                          [&name](const auto& addition) { return addition.first == name; });
        if (!replaced)
            entries.push_back(text);
    }
    for (const auto& [name, value] : additions)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> MakePointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The read end of a pipe, or the controlling side of a pseudo-terminal, and the write end the child gets.
struct Channel
{
    int readEnd = -1;
    int writeEnd = -1;
};

Channel OpenPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    return {ends[0], ends[1]};
}

Channel OpenTerminal()
{
    const int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        throw std::runtime_error("cannot open the pseudo-terminal");
    return {controller, terminal};
}

// Reads both channels until they close (a terminal answers EIO once the child is gone), killing the
// child when the time is up, and sending it SIGTERM when asked.
void CollectOutput(pid_t child, const Channel& out, const Channel& error, const RunOptions& options,
                   ProcessResult& result)
{
    const int timeoutSeconds = options.timeoutSeconds;
    bool terminated = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    std::array<pollfd, 2> entries{{{out.readEnd, POLLIN, 0}, {error.readEnd, POLLIN, 0}}};
    std::array<std::string*, 2> targets{&result.standardOutput, &result.standardError};
    std::array<char, 4096> buffer{};
    bool killed = false;
    while (entries[0].fd >= 0 || entries[1].fd >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = poll(entries.data(), entries.size(), killed ? -1 : std::max<int>(0, int(left.count())));
        if (ready == 0 && !killed) {
            kill(child, SIGKILL);
            killed = true;
            continue;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].fd < 0 || entries[i].revents == 0)
                continue;
            const ssize_t count = read(entries[i].fd, buffer.data(), buffer.size());
            if (count <= 0) {
                close(entries[i].fd);
                entries[i].fd = -1;
                continue;
            }
            targets[i]->append(buffer.data(), std::size_t(count));
            result.output.append(buffer.data(), std::size_t(count));
            if (!terminated && !options.terminateOn.empty() &&
                result.standardError.find(options.terminateOn) != std::string::npos) {
                kill(child, SIGTERM);
                terminated = true;
            }
        }
    }
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaro-host-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TemporaryFolder::ListNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const RunOptions& options)
{
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergeEnvironment(options.environment);
    std::vector<char*> argv = MakePointers(argumentTexts);
    std::vector<char*> envp = MakePointers(environmentTexts);

    const Channel out = OpenPipe();
    const Channel error = options.errorToTerminal ? OpenTerminal() : OpenPipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error.writeEnd, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out.writeEnd);
    close(error.writeEnd);
    ProcessResult result;
    if (spawned != 0) {
        close(out.readEnd);
        close(error.readEnd);
        result.output = "cannot start " + program;
        return result;
    }
    CollectOutput(child, out, error, options, result);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
    return result;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment)
{
    return RunProgram(program, arguments, RunOptions{environment});
}

ProcessResult RunHost(const std::vector<std::string>& arguments, RunOptions options)
{
    static const TemporaryFolder settingsFolder; // one store for every run, apart from the files under test
    const bool ownStore = std::any_of(options.environment.begin(), options.environment.end(),
                                      [](const auto& entry) { return entry.first == kSettingsVariable; });
    if (!ownStore)
        options.environment.emplace_back(kSettingsVariable, settingsFolder / kSettingsFile);
    return RunProgram(VENDARO_HOST_PATH, arguments, options);
}

ProcessResult RunHost(const std::vector<std::string>& arguments, const Environment& environment)
{
    return RunHost(arguments, RunOptions{environment});
}

ProcessResult RunHostWithStandIn(std::vector<std::string> arguments, RunOptions options)
{
    arguments.insert(arguments.end(), {"--module", VENDARO_FAKE_MODULE_PATH});
    return RunHost(arguments, std::move(options));
}

bool SaysNotAvailable(const ProcessResult& result)
{
    return result.exitStatus != 0 && result.output.find(kNotAvailable) != std::string::npos;
}

} // namespace HostTest
