#pragma once

// Analytics::AnalyticsManager: the usage-analytics client of one plug-in instance. Only with the user's
// consent (the "EnableAnalytics" setting) and a product that supports analytics does it create the random
// client id, store facts about the machine and send events through its dispatcher; before that nothing
// is generated, stored or sent. Events are sent at once or queued until Flush. Nothing waits for, or
// looks at, the outcome of a report. The UI thread and the host's control thread (Flush); one lock
// serialises them. Never used on the processing thread.

#include "analytics/AnalyticsDispatcher.h"
#include "analytics/Event.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace Analytics {

// The facts about the machine that are reported when they change.
struct MachineFacts
{
    String os;
    std::uint32_t logicalCores = 0;
    std::uint32_t physicalMemoryMB = 0;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

    static MachineFacts Read();
};

// What the editor's first open reports of the host.
struct HostFacts
{
    checked_value<String> displayName; // absent for a host that is not recognised
    String executableName;
    String version;
};

// The "Plugin Host" text: the recognised host's display name, else the executable's file name without
// its folder, lower-cased (A to Z), else "Unknown"; then a blank and the version when there is one.
String MakeHostLabel(const HostFacts& host);

class AnalyticsManager
{
public:
    static constexpr const char* kEnableSetting = "EnableAnalytics";
    static constexpr const char* kRandomIdSetting = "GenteratedRandomID";
    static constexpr const char* kDayLastOpenedSetting = "AnalyticsDayLastOpened";
    static constexpr const char* kOSSetting = "Usage/OS";
    static constexpr const char* kCoresSetting = "Usage/NumCpuCores";
    static constexpr const char* kMemorySetting = "Usage/TotalPhysicalMemoryMB";
    static constexpr const char* kScreenWidthSetting = "Usage/ScreenWidth";
    static constexpr const char* kScreenHeightSetting = "Usage/ScreenHeight";
    // The collector's URL and the property's tracking id; nothing is sent while either is empty.
    static constexpr const char* kEndpointSetting = "AnalyticsEndpoint";
    static constexpr const char* kTrackingIdSetting = "AnalyticsTrackingId";

    static constexpr const char* kOSCategory = "OS";
    static constexpr const char* kCoresCategory = "LogicalCores";
    static constexpr const char* kMemoryCategory = "PhysicalMemoryMB";
    static constexpr const char* kScreenCategory = "ScreenResolution";
    static constexpr const char* kUseFrequencyCategory = "Use Frequency";
    static constexpr const char* kPluginHostCategory = "Plugin Host";
    static constexpr const char* kChannelConfigCategory = "Channel Config";
    static constexpr const char* kScreenPattern = "%1 x %2";
    static constexpr const char* kUnknownHost = "Unknown";
    static constexpr const char* kUseFrequencyPattern = "%1 (Days)";
    static constexpr std::int32_t kOSDimension = 3;
    static constexpr std::int32_t kHostDimension = 4;
    static constexpr std::uint32_t kSecondsPerDay = 86400;

    struct Setup
    {
        String applicationName;
        String applicationVersion;
        String trackingId; // used when the store names none
        bool analyticsSupported = false;
        std::function<MachineFacts()> readFacts = &MachineFacts::Read;
        std::function<std::int64_t()> nowSeconds = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    };

    // Disabled; the dispatcher is configured when consent is found.
    AnalyticsManager(std::shared_ptr<AnalyticsDispatcher> dispatcher, std::shared_ptr<Util::ConfigFile> store,
                     Setup setup);
    virtual ~AnalyticsManager();

    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // Dropped while disabled; sent at once with sendNow, else queued.
    virtual void PostEvent(const Event& event, bool sendNow);
    // Sends the queue in order and empties it; while disabled the queue stays.
    virtual void SendQueuedEvents();
    virtual void Flush() { SendQueuedEvents(); }
    // True switches on only when the user's consent is stored and the product supports analytics;
    // false switches off and keeps the queue.
    virtual void SetEnabled(bool enabled);
    // The user's answer: stores it as "EnableAnalytics", then switches on or off with it.
    virtual void SetConsent(bool given);
    // Posts the days since the editor was last opened (when more than 0) and stores today; true when it
    // posted. Nothing is read or stored while disabled.
    virtual bool PostUseFrequency(Util::ConfigFile& store, const String& action);
    // The first editor open of an instance: use frequency, then the host when that was posted, then the
    // channel configuration.
    virtual void PostEditorOpenEvents(const String& pluginName, const HostFacts& host, const String& channelConfigName,
                                      std::uint32_t channelCount);

    // Reads the stored consent and, when given, switches on and reports the machine facts that changed.
    void Start();

    bool IsEnabled() const;
    bool HasConsent() const;
    std::size_t GetQueuedCount() const;
    const std::shared_ptr<Util::ConfigFile>& GetStore() const { return m_store; }

private:
    bool EnableWithConsent();
    void ReportMachineFacts(const MachineFacts& facts);
    void PostFact(const String& category, const String& text, checked_value<std::int32_t> dimension = {});
    void DispatchLocked(const Event& event);

    std::shared_ptr<AnalyticsDispatcher> m_dispatcher;
    std::shared_ptr<Util::ConfigFile> m_store;
    Setup m_setup;
    mutable std::recursive_mutex m_lock;
    std::vector<Event> m_queue;
    bool m_enabled = false;
    bool m_configured = false;
};

// The stored random id, created (and stored) when there is none. Only after consent.
String GetOrCreateClientId(Util::ConfigFile& store);
// The stored random id; empty when there is none.
String GetUserId(const Util::ConfigFile& store);
// A new id in [1, 2147483647] from the system's random device.
std::int32_t GenerateRandomId();

// A manager with a measurement-protocol dispatcher, started. hostApplicationName is not reported: the
// host's name comes from the editor's first open.
std::shared_ptr<AnalyticsManager> CreateAnalyticsManager(const String& applicationName, const String& versionText,
                                                         const String& trackingId,
                                                         std::shared_ptr<Util::ConfigFile> store,
                                                         const String& hostApplicationName, bool analyticsSupported);

} // namespace Analytics
