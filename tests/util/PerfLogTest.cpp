#include "qvbase/util/PerfLog.h"

#include "qvbase/util/ConfigFile.h"
#include "support/ScopedSettingsDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

PerfLog::LevelSetting Level(std::int32_t level)
{
    PerfLog::LevelSetting setting;
    setting.level = level;
    return setting;
}

TEST(PerfLog, StoredValuesMapToLevels)
{
    struct Case
    {
        std::int32_t stored;
        checked_value<std::int32_t> level;
    };
    const Case cases[] = {{0, {}}, {1, 0}, {2, 1}, {3, 2}, {7, 2}, {-1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(PerfLog::LevelFromStoredValue(c.stored).level, c.level) << c.stored;
}

TEST(PerfLog, TheLevelIsReadFromTheSettingsWithDefaultOff)
{
    TestSupport::ScopedSettingsDatabase settings;
    EXPECT_FALSE(PerfLog::ReadLevel().level.IsPresent());
    Util::ConfigFile store{String(PerfLog::kSettingsKey)};
    ASSERT_TRUE(store.SetString(String(PerfLog::kLevelValue), String("2")));
    EXPECT_FALSE(PerfLog::ReadLevel().level.IsPresent()) << "a text is not a level";
    ASSERT_TRUE(store.SetInt(String(PerfLog::kLevelValue), 2));
    EXPECT_EQ(PerfLog::ReadLevel().level, checked_value<std::int32_t>(1));
}

TEST(PerfLog, AScopeWritesOneLineToStandardErrorWhenItsLevelIsReached)
{
    struct Case
    {
        const char* what;
        PerfLog::LevelSetting setting;
        std::int32_t required;
        bool written;
    };
    const Case cases[] = {
        {"off", {}, 0, false},
        {"level 0 at a level-0 site", Level(0), 0, true},
        {"level 2 at a level-1 site", Level(2), 1, true},
        {"level 1 at a level-2 site", Level(1), 2, false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        {
            const PerfLog scope(c.setting, c.required, "void __cdecl Plugin::onSettle(void)");
        }
        const std::string out = testing::internal::GetCapturedStderr();
        if (!c.written) {
            EXPECT_EQ(out, "") << c.what;
            continue;
        }
        EXPECT_TRUE(
            std::regex_match(out, std::regex(R"(\[PerfLog\] void __cdecl Plugin::onSettle\(void\): \d+\.\d{6} ms\n)")))
            << c.what << ": " << out;
    }
}

TEST(PerfLog, ALongLabelIsCutToTheLineBuffer)
{
    const std::string label(2000, 'x');
    char line[PerfLog::kLineCapacity];
    EXPECT_EQ(PerfLog::FormatLine(line, label.c_str(), 1.5), PerfLog::kLineCapacity - 1);
    EXPECT_EQ(std::string(line), "[PerfLog] " + label.substr(0, PerfLog::kLineCapacity - 1 - 10));
    EXPECT_EQ(PerfLog::FormatLine(line, "Settle", 1.5), std::string("[PerfLog] Settle: 1.500000 ms\n").size());
    EXPECT_STREQ(line, "[PerfLog] Settle: 1.500000 ms\n");
}

} // namespace
