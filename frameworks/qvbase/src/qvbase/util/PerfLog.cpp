#include "qvbase/util/PerfLog.h"

#include "qvbase/util/Clock.h"
#include "qvbase/util/ConfigFile.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr std::int32_t kStoredOff = 0;
constexpr std::int32_t kStoredLevel0 = 1;
constexpr std::int32_t kStoredLevel1 = 2;
constexpr std::int32_t kHighestLevel = 2;

} // namespace

const PerfLog::LevelSetting& PerfLog::GetLevelSetting()
{
    static const LevelSetting setting = ReadLevel();
    return setting;
}

PerfLog::LevelSetting PerfLog::ReadLevel()
{
    const Util::ConfigFile store{String(kSettingsKey)};
    return LevelFromStoredValue(store.GetInt(String(kLevelValue), kStoredOff));
}

PerfLog::LevelSetting PerfLog::LevelFromStoredValue(std::int32_t stored)
{
    LevelSetting setting;
    if (stored == kStoredOff)
        return setting;
    setting.level = stored == kStoredLevel0 ? 0 : stored == kStoredLevel1 ? 1 : kHighestLevel;
    return setting;
}

PerfLog::PerfLog(const LevelSetting& setting, std::int32_t required, const char* label)
    : m_setting(setting), m_required(required), m_label(label)
{
    if (m_setting.level)
        m_start = Util::GetTimeSeconds();
}

PerfLog::~PerfLog()
{
    if (!m_setting.level || *m_setting.level < m_required)
        return;
    char line[kLineCapacity];
    const std::size_t length = FormatLine(line, m_label, (Util::GetTimeSeconds() - m_start) * kMsPerSecond);
    // One write, so that lines of two threads never interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
}

std::size_t PerfLog::FormatLine(char (&line)[kLineCapacity], const char* label, double milliseconds)
{
    const int length = std::snprintf(line, kLineCapacity, kLineFormat, label, milliseconds);
    if (length < 0) {
        line[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(length) < kLineCapacity ? static_cast<std::size_t>(length) : kLineCapacity - 1;
}
