#include "HostRunner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

std::string ReadAll(int descriptor)
{
    std::string output;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count <= 0)
            return output;
        output.append(buffer.data(), std::size_t(count));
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

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment)
{
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = MergeEnvironment(environment);
    std::vector<char*> argv = MakePointers(argumentTexts);
    std::vector<char*> envp = MakePointers(environmentTexts);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ProcessResult result;
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.output = "cannot start " + program;
        return result;
    }
    result.output = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
    return result;
}

ProcessResult RunHost(const std::vector<std::string>& arguments, const Environment& environment)
{
    static const TemporaryFolder settingsFolder; // one store for every run, apart from the files under test
    Environment merged = environment;
    merged.emplace_back(kSettingsVariable, settingsFolder / kSettingsFile);
    return RunProgram(VENDARO_HOST_PATH, arguments, merged);
}

bool SaysNotAvailable(const ProcessResult& result)
{
    return result.exitStatus != 0 && result.output.find(kNotAvailable) != std::string::npos;
}

} // namespace HostTest
