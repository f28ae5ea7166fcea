#include "qvbase/util/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A temporary home with the XDG variables cleared; the environment is put back afterwards.
class SpecialFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        m_home = fs::temp_directory_path() / ("special-folders-" + std::to_string(getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("HOME", m_home.c_str(), 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        fs::remove_all(m_home);
    }

    std::string Home(const std::string& tail = "") const { return m_home.string() + tail; }

    void WriteUserDirs(const fs::path& configHome, const std::string& text) const
    {
        fs::create_directories(configHome);
        std::ofstream(configHome / "user-dirs.dirs") << text;
    }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
    fs::path m_home;
};

std::string Text(const FilePath& path)
{
    return path.GetText().Bytes();
}

TEST_F(SpecialFoldersTest, DocumentsComeFromTheUserDirectoriesFile)
{
    WriteUserDirs(Home("/.config"), "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                    "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(Text(Util::GetDocumentsFolder()), Home("/Papers/"));

    // XDG_CONFIG_HOME names where the file lives; absolute values are taken as they stand.
    const std::string config = Home("/elsewhere");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    WriteUserDirs(config, "XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n");
    EXPECT_EQ(Text(Util::GetDocumentsFolder()), "/srv/shared docs/");

    // A relative value is not a folder: the fallbacks below apply.
    WriteUserDirs(config, "XDG_DOCUMENTS_DIR=\"Papers\"\n");
    EXPECT_TRUE(Util::GetDocumentsFolder().IsNull());
}

TEST_F(SpecialFoldersTest, DocumentsFallBackToExistingFoldersUnderHome)
{
    EXPECT_TRUE(Util::GetDocumentsFolder().IsNull());

    fs::create_directories(Home("/Documents"));
    EXPECT_EQ(Text(Util::GetDocumentsFolder()), Home("/Documents/"));

    fs::create_directories(Home("/My Documents"));
    EXPECT_EQ(Text(Util::GetDocumentsFolder()), Home("/My Documents/"));

    unsetenv("HOME");
    EXPECT_TRUE(Util::GetDocumentsFolder().IsNull());
}

TEST_F(SpecialFoldersTest, AppDataFollowsTheDataHome)
{
    EXPECT_EQ(Text(Util::GetAppDataFolder()), Home("/.local/share/"));

    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(Text(Util::GetAppDataFolder()), Home("/.local/share/"));

    const std::string data = Home("/data/");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(Text(Util::GetAppDataFolder()), data);

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(Text(Util::GetAppDataFolder()), "/home/");
}

TEST_F(SpecialFoldersTest, SystemFoldersAreFixed)
{
    const std::vector<FilePath> fonts = Util::GetFontsFolder();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(Text(fonts.front()), "/usr/share/fonts/");
    EXPECT_EQ(Text(Util::GetProgramFilesFolder()), "/opt/");
}

} // namespace
