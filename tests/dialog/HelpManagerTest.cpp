// The help opener: where a topic's page is looked for, the file URL the desktop's opener is started
// with, and the warning box when the manual is missing or the opener cannot be started.
#include "restoration/ui/dialog/HelpManager.h"

#include "support/OpenerStandIn.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class HelpManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "help-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        fs::create_directories(m_home / "Documents");
        m_homeVariable.emplace("HOME", m_home.c_str());
        m_userDirs.emplace("XDG_CONFIG_HOME", (m_home / "config").c_str());
        ASSERT_TRUE(m_opener.IsReady());
    }
    void TearDown() override { fs::remove_all(m_home); }

    fs::path InstalledFolder() const { return m_home / "Documents/Vendaro/DI 6 Dazad Ureriz/HTML Help/en"; }
    static void Install(const fs::path& page)
    {
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<html></html>";
    }
    static std::string UrlOf(const fs::path& page)
    {
        return std::string(FilePath(String::FromStd(page.string())).ToFileUrl().View());
    }

    fs::path m_home;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_homeVariable;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_userDirs;
    OpenerStandIn m_opener;
    TestSupport::ScriptedMessageBoxes m_boxes;
};

TEST_F(HelpManagerTest, TopicsOpenTheirPagesInTheInstalledOrTheChosenFolder)
{
    const fs::path chosen = m_home / "chosen help";
    struct Case
    {
        std::optional<String> helpFolder;
        std::uint32_t topic;
        fs::path page;
    };
    const Case cases[] = {
        {std::nullopt, Help::HelpManager::kDecrackleTopic, InstalledFolder() / "23-de-crackle/index.html"},
        {String(""), Help::HelpManager::kSettingsTopic, InstalledFolder() / "58-wx-plug-ins/index.html"},
        {String::FromStd(chosen.string()), Help::HelpManager::kSettingsTopic, chosen / "58-wx-plug-ins/index.html"},
        {String::FromStd(chosen.string()), Help::HelpManager::kPresetManagerTopic,
         chosen / "58-wx-plug-ins/index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.string());
        Install(c.page);
        Help::HelpManager help(c.helpFolder);
        EXPECT_EQ(std::string(help.GetTopicPath(c.topic).ToNativeString().View()), c.page.string());
        help.OpenTopic(c.topic);
        const auto arguments = m_opener.TakeArguments();
        ASSERT_TRUE(arguments);
        EXPECT_EQ(*arguments, std::vector<std::string>{UrlOf(c.page)});
        EXPECT_EQ(arguments->front().rfind("file://", 0), 0u);
    }
    EXPECT_TRUE(m_boxes.GetShown().empty());
}

TEST_F(HelpManagerTest, FailuresTellAMissingManualFromABrowserThatDidNotStart)
{
    m_boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter, TestSupport::ScriptedMessageBoxes::kEnter});
    Help::HelpManager help(std::nullopt);
    help.OpenTopic(Help::HelpManager::kDecrackleTopic);
    Install(InstalledFolder() / "23-de-crackle/index.html");
    Util::Shell::SetOpenerForTesting(String::FromStd((m_home / "no opener here").string()));
    help.OpenTopic(Help::HelpManager::kDecrackleTopic);

    const auto& shown = m_boxes.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    for (const UI::MessageBoxRequest& box : shown) {
        EXPECT_EQ(box.title, String("Unable to Launch Help"));
        EXPECT_EQ(box.icon, UI::MessageBoxIcon::Warning);
        EXPECT_EQ(box.ownerWindow, 0u);
        EXPECT_FALSE(box.systemModal);
    }
    EXPECT_EQ(shown[0].text, String("Vendaro WX could not display the documentation because it could not find the "
                                    "help documentation installed at the expected location.  Reinstall WX to "
                                    "restore the help files."));
    EXPECT_EQ(shown[1].text, String("An error occurred while trying to launch your web browser to view the help "
                                    "documentation.  Please contact Vendaro support for assistance."));
}

} // namespace
