#include "analytics/AnalyticsManager.h"

#include "analytics/GoogleAnalyticsDispatcher.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/SystemInfo.h"

#include <random>

namespace Analytics {

namespace {

constexpr std::int32_t kFirstRandomId = 1;
constexpr std::int32_t kLastRandomId = 2147483647;
constexpr char kFolderSeparator = '/';

Event MakeEvent(const String& category, const String& action, EventValue value)
{
    return Event(category, action, Event::kEventType, std::move(value));
}

} // namespace

MachineFacts MachineFacts::Read()
{
    MachineFacts facts;
    facts.os = Util::GetOSVersionString(true);
    facts.logicalCores = Util::GetProcessorCount();
    facts.physicalMemoryMB = Util::GetPhysicalMemoryMB();
    const auto [height, width] = Util::GetDesktopSize();
    facts.screenWidth = width;
    facts.screenHeight = height;
    return facts;
}

String MakeHostLabel(const HostFacts& host)
{
    String name = host.displayName ? *host.displayName : String("");
    if (name.IsEmpty()) {
        name = host.executableName;
        if (const checked_value<unsigned> slash = name.ReverseFind(kFolderSeparator))
            name = name.Mid(*slash + 1);
    }
    String label = name.IsEmpty() ? String(AnalyticsManager::kUnknownHost) : name.ToLower();
    if (!host.version.IsEmpty())
        label += " " + host.version;
    return label;
}

String GetUserId(const Util::ConfigFile& store)
{
    return store.GetString(AnalyticsManager::kRandomIdSetting, String(""));
}

String GetOrCreateClientId(Util::ConfigFile& store)
{
    String id = GetUserId(store);
    if (id.IsEmpty()) {
        id = String::Number(GenerateRandomId());
        store.SetString(AnalyticsManager::kRandomIdSetting, id);
    }
    return id;
}

std::int32_t GenerateRandomId()
{
    std::random_device device;
    std::uniform_int_distribution<std::int32_t> draw(kFirstRandomId, kLastRandomId);
    return draw(device);
}

AnalyticsManager::AnalyticsManager(std::shared_ptr<AnalyticsDispatcher> dispatcher,
                                   std::shared_ptr<Util::ConfigFile> store, Setup setup)
    : m_dispatcher(std::move(dispatcher)), m_store(std::move(store)), m_setup(std::move(setup))
{
}

AnalyticsManager::~AnalyticsManager() = default;

bool AnalyticsManager::HasConsent() const
{
    return m_setup.analyticsSupported && m_store && m_store->GetBool(kEnableSetting, false);
}

void AnalyticsManager::Start()
{
    std::scoped_lock guard(m_lock);
    if (EnableWithConsent())
        ReportMachineFacts(m_setup.readFacts());
}

// The identity is made, and the dispatcher configured, at the first switch-on after consent.
bool AnalyticsManager::EnableWithConsent()
{
    if (!HasConsent() || !m_dispatcher)
        return false;
    if (!m_configured) {
        Identity identity;
        identity.trackingId = m_store->GetString(kTrackingIdSetting, m_setup.trackingId);
        identity.clientId = GetOrCreateClientId(*m_store);
        identity.userId = GetUserId(*m_store);
        identity.applicationName = m_setup.applicationName;
        identity.applicationVersion = m_setup.applicationVersion;
        m_dispatcher->Configure(identity, m_store->GetString(kEndpointSetting, String("")));
        m_configured = true;
    }
    m_enabled = true;
    return true;
}

void AnalyticsManager::SetEnabled(bool enabled)
{
    std::scoped_lock guard(m_lock);
    if (enabled)
        EnableWithConsent();
    else
        m_enabled = false;
}

void AnalyticsManager::SetConsent(bool given)
{
    std::scoped_lock guard(m_lock);
    if (m_store)
        m_store->SetBool(kEnableSetting, given);
    SetEnabled(given);
}

bool AnalyticsManager::IsEnabled() const
{
    std::scoped_lock guard(m_lock);
    return m_enabled;
}

std::size_t AnalyticsManager::GetQueuedCount() const
{
    std::scoped_lock guard(m_lock);
    return m_queue.size();
}

// Each fact is stored before its event is posted; the screen's sides are stored one by one, and only
// sizes of at least 1.
void AnalyticsManager::ReportMachineFacts(const MachineFacts& facts)
{
    if (m_store->GetString(kOSSetting, String("")) != facts.os) {
        m_store->SetString(kOSSetting, facts.os);
        PostFact(kOSCategory, facts.os, kOSDimension);
    }
    const struct
    {
        const char* setting;
        const char* category;
        std::uint32_t value;
    } counts[] = {{kCoresSetting, kCoresCategory, facts.logicalCores},
                  {kMemorySetting, kMemoryCategory, facts.physicalMemoryMB}};
    for (const auto& count : counts) {
        if (m_store->GetUnsigned(count.setting, 0) == count.value)
            continue;
        m_store->SetUnsigned(count.setting, count.value);
        PostFact(count.category, String::Number(count.value));
    }
    bool screenStored = false;
    for (const auto& [setting, side] :
         {std::pair{kScreenWidthSetting, facts.screenWidth}, std::pair{kScreenHeightSetting, facts.screenHeight}}) {
        if (side < 1 || m_store->GetUnsigned(setting, 0) == static_cast<std::uint32_t>(side))
            continue;
        m_store->SetUnsigned(setting, static_cast<std::uint32_t>(side));
        screenStored = true;
    }
    if (screenStored)
        PostFact(kScreenCategory, String(kScreenPattern).Arg(facts.screenWidth).Arg(facts.screenHeight));
}

void AnalyticsManager::PostFact(const String& category, const String& text, checked_value<std::int32_t> dimension)
{
    Event event = MakeEvent(category, text, text);
    if (dimension)
        event.SetCustomDimension(*dimension, text);
    PostEvent(event, true);
}

void AnalyticsManager::PostEvent(const Event& event, bool sendNow)
{
    std::scoped_lock guard(m_lock);
    if (!m_enabled)
        return;
    if (sendNow)
        DispatchLocked(event);
    else
        m_queue.push_back(event);
}

void AnalyticsManager::SendQueuedEvents()
{
    std::scoped_lock guard(m_lock);
    if (!m_enabled)
        return;
    for (const Event& event : m_queue)
        DispatchLocked(event);
    m_queue.clear();
}

void AnalyticsManager::DispatchLocked(const Event& event)
{
    if (m_dispatcher)
        m_dispatcher->Dispatch(event);
}

bool AnalyticsManager::PostUseFrequency(Util::ConfigFile& store, const String& action)
{
    std::scoped_lock guard(m_lock);
    if (!m_enabled)
        return false;
    const std::uint32_t today = static_cast<std::uint32_t>(m_setup.nowSeconds()) / kSecondsPerDay;
    const std::uint32_t last = store.GetUnsigned(kDayLastOpenedSetting, today - 1);
    const std::int32_t days = static_cast<std::int32_t>(today - last);
    store.SetUnsigned(kDayLastOpenedSetting, today);
    if (days <= 0)
        return false;
    PostEvent(MakeEvent(kUseFrequencyCategory, action, days), true);
    return true;
}

void AnalyticsManager::PostEditorOpenEvents(const String& pluginName, const HostFacts& host,
                                            const String& channelConfigName, std::uint32_t channelCount)
{
    std::scoped_lock guard(m_lock);
    if (m_store && PostUseFrequency(*m_store, String(kUseFrequencyPattern).Arg(pluginName))) {
        const String label = MakeHostLabel(host);
        Event event = MakeEvent(kPluginHostCategory, label, true);
        event.SetCustomDimension(kHostDimension, label);
        PostEvent(event, true);
    }
    PostEvent(MakeEvent(kChannelConfigCategory, channelConfigName, channelCount), true);
}

std::shared_ptr<AnalyticsManager> CreateAnalyticsManager(const String& applicationName, const String& versionText,
                                                         const String& trackingId,
                                                         std::shared_ptr<Util::ConfigFile> store,
                                                         const String& /*hostApplicationName*/, bool analyticsSupported)
{
    AnalyticsManager::Setup setup;
    setup.applicationName = applicationName;
    setup.applicationVersion = versionText;
    setup.trackingId = trackingId;
    setup.analyticsSupported = analyticsSupported;
    auto manager = std::make_shared<AnalyticsManager>(std::make_shared<GoogleAnalyticsDispatcher>(), std::move(store),
                                                      std::move(setup));
    manager->Start();
    return manager;
}

} // namespace Analytics
