#pragma once

// Runs the built offline host (or another program of the build) as a child process, with the module's
// settings store redirected into a temporary folder, and collects what it printed.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace HostTest {

// The host's exit status when it fails.
constexpr int kFailure = 1;

struct ProcessResult
{
    int exitStatus = -1; // 128 + the signal when it was killed
    std::string output;  // stdout and stderr together, in the order they came
    std::string standardOutput;
    std::string standardError;
};

// A folder removed with its contents when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& GetPath() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    // The names of the folder's entries, hidden ones included, sorted.
    std::vector<std::string> ListNames() const;

private:
    std::filesystem::path m_path;
};

// A file's bytes, empty when it cannot be read; and a file written with exactly these bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

using Environment = std::vector<std::pair<std::string, std::string>>;

struct RunOptions
{
    Environment environment;      // added to (or replacing) the current entries
    bool errorToTerminal = false; // standard error is a pseudo-terminal
    int timeoutSeconds = 120;     // then the program is killed (exit status 128 + 9)
    std::string terminateOn{};    // when not empty: SIGTERM is sent once standard error shows this text
};

// Runs program with the arguments.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const RunOptions& options);
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment = {});

// The built host, with a settings store of the tests' own unless the environment names one.
ProcessResult RunHost(const std::vector<std::string>& arguments, RunOptions options);
ProcessResult RunHost(const std::vector<std::string>& arguments, const Environment& environment = {});
// The built host with the stand-in module.
ProcessResult RunHostWithStandIn(std::vector<std::string> arguments, RunOptions options = {});

// The test name of a parameterised case: the case's name field.
struct CaseName
{
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

// Whether the host stopped because the module lacks what the run needs (processing, parameters or state
// not built yet).
bool SaysNotAvailable(const ProcessResult& result);

} // namespace HostTest
