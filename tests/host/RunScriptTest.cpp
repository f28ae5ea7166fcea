// ./run.sh keeps set-up and build output off standard output: what it prints there is the host's own.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace HostTest {
namespace {

constexpr const char* kSourceDirectoryEntry = "CMAKE_HOME_DIRECTORY:INTERNAL=";
constexpr int kBuildTimeoutSeconds = 280;

// The host lives in <build>/tools/host; the build's cache names the source tree.
std::filesystem::path GetBuildDirectory()
{
    return std::filesystem::path(VENDARO_HOST_PATH).parent_path().parent_path().parent_path();
}

std::filesystem::path GetSourceDirectory()
{
    std::ifstream cache(GetBuildDirectory() / "CMakeCache.txt");
    for (std::string line; std::getline(cache, line);) {
        if (line.starts_with(kSourceDirectoryEntry))
            return line.substr(std::string(kSourceDirectoryEntry).size());
    }
    return {};
}

TEST(RunScript, HelpOnStandardOutputIsTheHostsAlone)
{
    const std::filesystem::path source = GetSourceDirectory();
    ASSERT_TRUE(std::filesystem::exists(source / "run.sh")) << source;
    const ProcessResult script =
        RunProgram(source / "run.sh", {"--help"},
                   RunOptions{{{"BUILD_DIR", GetBuildDirectory().string()}}, false, kBuildTimeoutSeconds});
    const ProcessResult host = RunHost({"--help"});
    ASSERT_EQ(script.exitStatus, 0) << script.output;
    ASSERT_EQ(host.exitStatus, 0);
    EXPECT_EQ(script.standardOutput, host.standardOutput);
}

} // namespace
} // namespace HostTest
