#include "LatencyCheck.h"

#include "plugincore/PluginLatency.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/ConfigFileDatabase.h"
#include "qvbase/util/String.h"

#include <sys/stat.h>

#include <chrono>
#include <string>

namespace OfflineHost {

namespace {

constexpr const char* kSettingsKeyPattern = "SOFTWARE/%1/%2";
constexpr const char* kHowToReach = "in the editor's Latency popover (the editor's settings, General tab, "
                                    "\"Latency...\"; vendaro_host --editor opens the editor)";
// The store's write-ahead log, where its writes land before they reach the database file.
constexpr const char* kLogSuffix = "-wal";

// The setting as the module reads it when an instance is made.
constexpr bool kDefaultCompensation = true;
constexpr std::int32_t kNotFrozen = -1;

struct LatencySettings
{
    bool compensation = kDefaultCompensation;
    std::int32_t frozen = kNotFrozen;
};

LatencySettings ReadSettings(const PluginCoreDescription& description)
{
    const Util::ConfigFile settings(String(kSettingsKeyPattern)
                                        .Arg(String(description.makerName, sizeof(description.makerName)))
                                        .Arg(String(description.shortName, sizeof(description.shortName))));
    LatencySettings read;
    read.compensation = settings.GetBool(String(PluginLatency::kDelayCompensationSetting), kDefaultCompensation);
    read.frozen = settings.GetInt(String(PluginLatency::kFrozenSystemDelaySetting), kNotFrozen);
    return read;
}

// An instance that does not use a stored setting (made before it changed, or a frozen delay the module
// ignores) reports otherwise, and its report holds.
std::string Misalignment(const LatencySettings& settings, std::uint32_t reportedLatency)
{
    if (!settings.compensation && reportedLatency == 0) {
        return std::string("delay compensation is off (the module's setting \"") +
               PluginLatency::kDelayCompensationSetting +
               "\"), so the module reports no latency although its processing delays the audio, and the output "
               "would not line up with the input; switch \"Enable delay compensation\" on again " +
               kHowToReach;
    }
    if (settings.frozen >= 0 && static_cast<std::uint32_t>(settings.frozen) == reportedLatency) {
        return "the module's delay is frozen at " + std::to_string(settings.frozen) +
               " samples (the module's setting \"" + PluginLatency::kFrozenSystemDelaySetting +
               "\"), which need not be the delay of its processing at these settings, so the output might not "
               "line up with the input; press \"Unfreeze\" " +
               kHowToReach;
    }
    return {};
}

void AppendFileStamp(std::string& stamp, const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0) {
        stamp += "none;";
        return;
    }
    // Not the change time: opening the store changes the owner of its log, and so that time, at every read.
    stamp += std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) + ':' +
             std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec) + ';';
}

} // namespace

std::string FindLatencyMisalignment(const PluginCoreDescription& description, std::uint32_t reportedLatency)
{
    return Misalignment(ReadSettings(description), reportedLatency);
}

LatencyCheck::LatencyCheck(const PluginCoreDescription& description) : m_description(description)
{
}

std::string LatencyCheck::FindMisalignment(std::uint32_t reportedLatency)
{
    const std::string path = Util::ConfigFileDatabase::DefaultPath();
    Stamp stamp = path + ';';
    if (!path.empty()) {
        AppendFileStamp(stamp, path);
        AppendFileStamp(stamp, path + kLogSuffix);
    }
    // Writes this process could not store yet read back from it, but leave the files as they were.
    const bool writesDeferred = !Util::ConfigFileDatabase::WaitForDeferredWrites(std::chrono::milliseconds(0));
    if (!m_read || writesDeferred || stamp != m_stamp) {
        const LatencySettings settings = ReadSettings(m_description);
        m_compensation = settings.compensation;
        m_frozen = settings.frozen;
        m_stamp = std::move(stamp);
        m_read = true;
        ++m_storeReads;
    }
    return Misalignment(LatencySettings{m_compensation, m_frozen}, reportedLatency);
}

} // namespace OfflineHost
