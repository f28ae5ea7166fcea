#pragma once

// PerfLog: a scoped wall-clock timer that writes "[PerfLog] <label>: <ms> ms" to standard error when the
// "PerfLogLevel" setting reaches the scope's required level. The setting is read once per process, at the
// first use of GetLevelSetting; a site on the processing thread should make that first use beforehand.
// Nothing allocates: the line is formatted into a fixed buffer.

#include "qvbase/util/CheckedValue.h"

#include <cstddef>
#include <cstdint>

class PerfLog
{
public:
    static constexpr const char* kSettingsKey = "SOFTWARE\\Vendaro";
    static constexpr const char* kLevelValue = "PerfLogLevel";
    static constexpr const char* kLineFormat = "[PerfLog] %s: %f ms\n";
    static constexpr std::size_t kLineCapacity = 1024;

    // The log level: absent when the log is off.
    struct LevelSetting
    {
        checked_value<std::int32_t> level;
    };

    // The process's setting, read at its first use.
    static const LevelSetting& GetLevelSetting();
    // The stored value 0 (or none) gives no level, 1 level 0, 2 level 1, anything else level 2.
    static LevelSetting ReadLevel();
    static LevelSetting LevelFromStoredValue(std::int32_t stored);

    // label must outlive the scope.
    PerfLog(const LevelSetting& setting, std::int32_t required, const char* label);
    ~PerfLog();

    PerfLog(const PerfLog&) = delete;
    PerfLog& operator=(const PerfLog&) = delete;

    // The line for a label and a duration, cut to kLineCapacity - 1 bytes; answers its length.
    static std::size_t FormatLine(char (&line)[kLineCapacity], const char* label, double milliseconds);

private:
    const LevelSetting& m_setting;
    std::int32_t m_required;
    const char* m_label;
    double m_start = 0.0;
};
