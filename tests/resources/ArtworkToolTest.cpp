// The artwork tool run as the build runs it: the images it draws are the archive's, byte for byte, and it
// empties only a folder of its own.

#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/Module.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Util::EmbeddedResources;

// Runs the tool with the arguments, its error output dropped; the exit status, or -1.
int RunArtwork(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {VENDARO_ARTWORK_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ArchiveBytes(const std::string& name)
{
    EmbeddedResources& resources = EmbeddedResources::Instance();
    resources.Open(Util::GetCurrentModuleHandle(), EmbeddedResources::kArchiveResourceName);
    const EmbeddedResources::FoundFile file = resources.FindFile(name.c_str());
    return file.found ? std::string(reinterpret_cast<const char*>(file.data), file.size) : std::string("(missing)");
}

TEST(ArtworkToolTest, DrawsTheArchiveImagesByteForByte)
{
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    ASSERT_EQ(RunArtwork({temp / "images", temp / "images.list"}), 0);
    const std::vector<std::string> names = Lines(TempFolder::Read(temp / "images.list"));
    ASSERT_FALSE(names.empty());
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp.Path() / "images"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, names.size()) << "the list names every image written";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TempFolder::Read(temp / ("images/" + name)), ArchiveBytes(name));
    }
}

TEST(ArtworkToolTest, ReplacesItsOwnFolderAndLeavesOthersAlone)
{
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    const fs::path images = temp.Path() / "images";
    fs::create_directories(images / "png");
    TempFolder::Write((images / "png" / "Dropped.png").string(), "old");
    ASSERT_EQ(RunArtwork({images.string(), temp / "images.list"}), 0);
    EXPECT_FALSE(fs::exists(images / "png" / "Dropped.png")) << "an image no recipe draws is removed";
    EXPECT_TRUE(fs::exists(images / "png" / "SliderHandleHorizontal.png"));

    const fs::path other = temp.Path() / "other";
    fs::create_directories(other);
    TempFolder::Write((other / "notes.txt").string(), "keep");
    EXPECT_EQ(RunArtwork({other.string(), temp / "other.list"}), 1);
    EXPECT_EQ(TempFolder::Read((other / "notes.txt").string()), "keep");
    EXPECT_FALSE(fs::exists(temp.Path() / "other.list"));

    EXPECT_EQ(RunArtwork({}), 2) << "usage";
}

} // namespace
