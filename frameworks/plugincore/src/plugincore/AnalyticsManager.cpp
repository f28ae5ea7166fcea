#include "plugincore/AnalyticsManager.h"

#include "qvbase/util/ConfigFile.h"

#include <utility>

namespace Analytics {

AnalyticsManager::AnalyticsManager(Identity identity, std::shared_ptr<Util::ConfigFile> store, bool enabled)
    : m_identity(std::move(identity)), m_store(std::move(store)), m_enabled(enabled)
{
}

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::PostEvent(const Event&, bool) {}

bool AnalyticsManager::PostUseFrequency(Util::ConfigFile&, const String&)
{
    return false;
}

void AnalyticsManager::Flush() {}

std::shared_ptr<AnalyticsManager> CreateAnalyticsManager(const String& shortName, const String& versionText,
                                                         const String& trackingId,
                                                         std::shared_ptr<Util::ConfigFile> store,
                                                         const String& hostApplicationName, bool enabled)
{
    return std::make_shared<AnalyticsManager>(
        AnalyticsManager::Identity{shortName, versionText, trackingId, hostApplicationName}, std::move(store),
        enabled);
}

} // namespace Analytics
