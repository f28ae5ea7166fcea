#include "LatencyCheck.h"

#include "plugincore/PluginLatency.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/String.h"

#include <string>

namespace OfflineHost {

namespace {

constexpr const char* kSettingsKeyPattern = "SOFTWARE/%1/%2";
constexpr const char* kHowToReach = "in the editor's Latency popover (the editor's settings, General tab, "
                                    "\"Latency...\"; vendaro_host --editor opens the editor)";

// The setting as the module reads it when an instance is made.
constexpr bool kDefaultCompensation = true;
constexpr std::int32_t kNotFrozen = -1;

} // namespace

std::string FindLatencyMisalignment(const PluginCoreDescription& description, std::uint32_t reportedLatency)
{
    const Util::ConfigFile settings(
        String(kSettingsKeyPattern)
            .Arg(String(description.makerName, sizeof(description.makerName)))
            .Arg(String(description.shortName, sizeof(description.shortName))));
    // An instance that does not use a stored setting (made before it changed, or a frozen delay the
    // module ignores) reports otherwise, and its report holds.
    const bool compensation = settings.GetBool(String(PluginLatency::kDelayCompensationSetting), kDefaultCompensation);
    if (!compensation && reportedLatency == 0) {
        return std::string("delay compensation is off (the module's setting \"") +
               PluginLatency::kDelayCompensationSetting +
               "\"), so the module reports no latency although its processing delays the audio, and the output "
               "would not line up with the input; switch \"Enable delay compensation\" on again " +
               kHowToReach;
    }
    const std::int32_t frozen = settings.GetInt(String(PluginLatency::kFrozenSystemDelaySetting), kNotFrozen);
    if (frozen >= 0 && static_cast<std::uint32_t>(frozen) == reportedLatency) {
        return "the module's delay is frozen at " + std::to_string(frozen) + " samples (the module's setting \"" +
               PluginLatency::kFrozenSystemDelaySetting +
               "\"), which need not be the delay of its processing at these settings, so the output might not "
               "line up with the input; press \"Unfreeze\" " +
               kHowToReach;
    }
    return {};
}

} // namespace OfflineHost
