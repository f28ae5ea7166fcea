// The editor session's repeated look at the module's latency settings: it reads the settings store only
// after something wrote to it, and then answers what was written.
#include "LatencyCheck.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace HostTest {
namespace {

constexpr const char* kSettingsVariable = "VENDARO_SETTINGS_DB";
constexpr const char* kModuleKey = "SOFTWARE/Vendaro/WX6Dcrackle";
constexpr std::uint32_t kLatency = 2048;

class LatencyCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv(kSettingsVariable))
            m_kept = previous;
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("latency-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ::setenv(kSettingsVariable, (m_folder / "settings.db").c_str(), 1);
        std::strcpy(m_description.makerName, "Vendaro");
        std::strcpy(m_description.shortName, "WX6Dcrackle");
    }
    void TearDown() override
    {
        if (m_kept)
            ::setenv(kSettingsVariable, m_kept->c_str(), 1);
        else
            ::unsetenv(kSettingsVariable);
        std::filesystem::remove_all(m_folder);
    }

    PluginCoreDescription m_description{};

private:
    std::optional<std::string> m_kept;
    std::filesystem::path m_folder;
};

TEST_F(LatencyCheckTest, ReadsTheStoreOnceWhileNothingWritesIt)
{
    {
        Util::ConfigFile settings{String(kModuleKey)};
        ASSERT_TRUE(settings.SetBool(String("DelayCompensationEnable"), true));
    }
    OfflineHost::LatencyCheck check(m_description);
    // Ten seconds of an idle editor's session, which looks four times a second.
    for (int look = 0; look < 40; ++look)
        EXPECT_EQ(check.FindMisalignment(kLatency), "");
    EXPECT_EQ(check.GetStoreReads(), 1u);
}

TEST_F(LatencyCheckTest, AnswersEachWriteOfTheStoreAtTheNextLook)
{
    struct Step
    {
        const char* name;
        std::optional<bool> compensation;
        std::optional<std::int32_t> frozen;
        std::uint32_t reported;
        const char* expected; // part of the answer; empty: none
    };
    const Step steps[] = {
        {"compensation switched off", false, std::nullopt, 0, "delay compensation is off"},
        {"switched on again", true, std::nullopt, kLatency, ""},
        {"frozen at the reported delay", std::nullopt, kLatency, kLatency, "frozen at 2048 samples"},
        {"frozen at another delay", std::nullopt, 512, kLatency, ""},
        {"frozen again at the reported delay", std::nullopt, kLatency, kLatency, "frozen at 2048 samples"},
        {"unfrozen", std::nullopt, -1, kLatency, ""},
    };
    OfflineHost::LatencyCheck check(m_description);
    EXPECT_EQ(check.FindMisalignment(kLatency), "");
    for (const Step& step : steps) {
        {
            // Another object, as the module's editor writes it.
            Util::ConfigFile settings{String(kModuleKey)};
            if (step.compensation) {
                ASSERT_TRUE(settings.SetBool(String("DelayCompensationEnable"), *step.compensation)) << step.name;
            }
            if (step.frozen) {
                ASSERT_TRUE(settings.SetInt(String("FrozenSystemDelay"), *step.frozen)) << step.name;
            }
        }
        const std::string answer = check.FindMisalignment(step.reported);
        if (*step.expected == '\0') {
            EXPECT_EQ(answer, "") << step.name;
        } else {
            EXPECT_NE(answer.find(step.expected), std::string::npos) << step.name << ": " << answer;
        }
        // And nothing more is read until the next write.
        const std::uint64_t reads = check.GetStoreReads();
        check.FindMisalignment(step.reported);
        EXPECT_EQ(check.GetStoreReads(), reads) << step.name;
    }
}

} // namespace
} // namespace HostTest
