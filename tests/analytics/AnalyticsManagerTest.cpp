#include "AnalyticsTestSupport.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/GoogleAnalyticsDispatcher.h"
#include "support/DetachedTask.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Analytics::AnalyticsManager;
using Analytics::Event;
using Analytics::HostFacts;
using Analytics::MachineFacts;
using AnalyticsTesting::RecordingDispatcher;
using AnalyticsTesting::RecordingStore;
using AnalyticsTesting::SplitHit;
using TestSupport::LoopbackHttpServer;
using namespace std::chrono_literals;
using Sent = std::vector<std::pair<std::string, std::string>>;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kSomeDay = 20000;

MachineFacts Facts(std::int32_t width = 1920, std::int32_t height = 1080)
{
    MachineFacts facts;
    facts.os = "Linux6.1|64";
    facts.logicalCores = 8;
    facts.physicalMemoryMB = 16777;
    facts.screenWidth = width;
    facts.screenHeight = height;
    return facts;
}

class Manager : public AnalyticsTesting::FreshSettings
{
protected:
    // A started manager on a fresh recording store, with the given consent already stored (or none).
    AnalyticsManager& Make(checked_value<bool> consent, bool supported = true, MachineFacts facts = Facts())
    {
        if (consent) {
            Util::ConfigFile(AnalyticsTesting::kStoreKey).SetBool(AnalyticsManager::kEnableSetting, *consent);
            Util::ConfigFile(AnalyticsTesting::kStoreKey)
                .SetString(AnalyticsManager::kEndpointSetting, "https://collector.test/collect");
        }
        m_store = std::make_shared<RecordingStore>();
        m_dispatcher = std::make_shared<RecordingDispatcher>();
        AnalyticsManager::Setup setup;
        setup.applicationName = "Dcrackle";
        setup.applicationVersion = "6.10.2340";
        setup.trackingId = "VA-1-2";
        setup.analyticsSupported = supported;
        setup.readFacts = [facts] { return facts; };
        setup.nowSeconds = [this] { return m_now; };
        m_manager = std::make_unique<AnalyticsManager>(m_dispatcher, m_store, setup);
        m_manager->Start();
        return *m_manager;
    }

    void OpenEditor(const char* channels = "Stereo", std::uint32_t count = 2)
    {
        m_manager->PostEditorOpenEvents("Dcrackle", HostFacts{String("Reaper"), "reaper", ""}, channels, count);
    }

    std::int64_t m_now = kSomeDay * kDay + 3600;
    std::shared_ptr<RecordingStore> m_store;
    std::shared_ptr<RecordingDispatcher> m_dispatcher;
    std::unique_ptr<AnalyticsManager> m_manager;
};

// Without consent nothing is generated, stored or sent, whatever is asked of the manager; the
// "Enable Analytics" command cannot switch it on either.
TEST_F(Manager, WithoutConsentNothingIsGeneratedStoredOrSent)
{
    for (const auto& [consent, supported] :
         {std::pair{checked_value<bool>(), true}, std::pair{checked_value<bool>(false), true},
          std::pair{checked_value<bool>(true), false}}) {
        SCOPED_TRACE(testing::Message() << "consent " << consent.IsPresent() << consent.ValueOr(false) << " supported "
                                        << supported);
        AnalyticsManager& manager = Make(consent, supported);
        manager.SetEnabled(true);
        manager.PostEvent(Event("Cat", "Act", Event::kEventType, 1), true);
        manager.PostEvent(Event("Cat", "Queued", Event::kEventType, 1), false);
        EXPECT_FALSE(manager.PostUseFrequency(*m_store, "Dcrackle (Days)"));
        OpenEditor();
        manager.Flush();

        EXPECT_FALSE(manager.IsEnabled());
        EXPECT_TRUE(m_dispatcher->events.empty());
        EXPECT_EQ(m_dispatcher->configured, 0);
        EXPECT_TRUE(m_store->writes.empty());
        for (const std::string& read : m_store->reads)
            EXPECT_EQ(read, AnalyticsManager::kEnableSetting);
        EXPECT_EQ(Util::ConfigFile(AnalyticsTesting::kStoreKey).GetString(AnalyticsManager::kRandomIdSetting, "none"),
                  String("none"));
    }
}

TEST_F(Manager, ConsentMakesOneRandomIdBeforeAnythingIsSent)
{
    Make(true);
    const String id = Util::ConfigFile(AnalyticsTesting::kStoreKey).GetString(AnalyticsManager::kRandomIdSetting, "");
    ASSERT_FALSE(id.IsEmpty());
    const long long number = std::stoll(id.Bytes());
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 2147483647);
    EXPECT_EQ(String::Number(number), id);
    EXPECT_EQ(m_dispatcher->configured, 1);
    EXPECT_EQ(m_dispatcher->identity.clientId, id);
    EXPECT_EQ(m_dispatcher->identity.userId, id);
    EXPECT_EQ(m_dispatcher->identity.trackingId, String("VA-1-2"));
    EXPECT_EQ(m_dispatcher->identity.applicationName, String("Dcrackle"));
    EXPECT_EQ(m_dispatcher->identity.applicationVersion, String("6.10.2340"));
    EXPECT_EQ(m_dispatcher->endpoint, String("https://collector.test/collect"));
    // The id is written before the first fact is stored, and so before the first event goes.
    const auto& writes = m_store->writes;
    EXPECT_EQ(writes.front(), AnalyticsManager::kRandomIdSetting);

    // Later instances keep it; the store's tracking id wins over the product's.
    Util::ConfigFile(AnalyticsTesting::kStoreKey).SetString(AnalyticsManager::kTrackingIdSetting, "VA-9-9");
    Make(true);
    EXPECT_EQ(m_dispatcher->identity.clientId, id);
    EXPECT_EQ(m_dispatcher->identity.trackingId, String("VA-9-9"));
    EXPECT_TRUE(std::find(m_store->writes.begin(), m_store->writes.end(), AnalyticsManager::kRandomIdSetting) ==
                m_store->writes.end());
}

TEST_F(Manager, MachineFactsAreReportedOnlyWhenTheyChange)
{
    Make(true);
    EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"OS", "Linux6.1|64"},
                                          {"LogicalCores", "8"},
                                          {"PhysicalMemoryMB", "16777"},
                                          {"ScreenResolution", "1920 x 1080"}}));
    const Event& os = m_dispatcher->events[0];
    EXPECT_EQ(os.GetCustomDimensions().at(AnalyticsManager::kOSDimension), String("Linux6.1|64"));
    EXPECT_EQ(std::get<String>(os.GetValue()), String("Linux6.1|64"));
    EXPECT_EQ(std::get<String>(m_dispatcher->events[1].GetValue()), String("8"));

    Make(true);
    EXPECT_TRUE(m_dispatcher->events.empty());

    // Only the height changed: it alone is stored, and both sides are reported.
    Make(true, true, Facts(1920, 1200));
    EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"ScreenResolution", "1920 x 1200"}}));
    EXPECT_EQ(m_store->writes, (std::vector<std::string>{AnalyticsManager::kScreenHeightSetting}));

    // No desktop: nothing stored, no resolution.
    Make(true, true, Facts(0, 0));
    EXPECT_TRUE(m_dispatcher->events.empty());
    EXPECT_TRUE(m_store->writes.empty());
}

TEST_F(Manager, QueuedEventsWaitForTheFlushAndSurviveBeingDisabled)
{
    AnalyticsManager& manager = Make(true);
    m_dispatcher->events.clear();
    manager.PostEvent(Event("Cat", "First", Event::kEventType, 1), false);
    manager.PostEvent(Event("Cat", "Now", Event::kEventType, 1), true);
    manager.PostEvent(Event("Cat", "Second", Event::kEventType, 1), false);
    EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"Cat", "Now"}}));

    manager.SetEnabled(false);
    manager.Flush();
    manager.PostEvent(Event("Cat", "Dropped", Event::kEventType, 1), false);
    EXPECT_EQ(manager.GetQueuedCount(), 2u);
    EXPECT_EQ(m_dispatcher->events.size(), 1u);

    manager.SetEnabled(true);
    manager.Flush();
    EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"Cat", "Now"}, {"Cat", "First"}, {"Cat", "Second"}}));
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}

TEST_F(Manager, ConsentGivenOrWithdrawnIsStoredAndFollowed)
{
    AnalyticsManager& manager = Make({});
    manager.SetConsent(true);
    EXPECT_TRUE(manager.IsEnabled());
    EXPECT_TRUE(Util::ConfigFile(AnalyticsTesting::kStoreKey).GetBool(AnalyticsManager::kEnableSetting, false));
    EXPECT_EQ(m_dispatcher->configured, 1);
    manager.SetConsent(false);
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_FALSE(Util::ConfigFile(AnalyticsTesting::kStoreKey).GetBool(AnalyticsManager::kEnableSetting, true));
    manager.SetEnabled(true);
    EXPECT_FALSE(manager.IsEnabled());
}

TEST_F(Manager, UseFrequencyCountsTheDaysSinceTheLastOpen)
{
    AnalyticsManager& manager = Make(true);
    const struct
    {
        const char* what;
        std::int64_t day;
        checked_value<std::int32_t> posted;
    } opens[] = {
        {"first open ever", kSomeDay, 1},     {"same day", kSomeDay, {}},
        {"next day", kSomeDay + 1, 1},        {"after a week", kSomeDay + 8, 7},
        {"clock set back", kSomeDay + 2, {}}, {"the day after the earlier one", kSomeDay + 3, 1},
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.what);
        m_dispatcher->events.clear();
        m_now = open.day * kDay + 7200;
        EXPECT_EQ(manager.PostUseFrequency(*m_store, "Dcrackle (Days)"), open.posted.IsPresent());
        EXPECT_EQ(Util::ConfigFile(AnalyticsTesting::kStoreKey).GetUnsigned(AnalyticsManager::kDayLastOpenedSetting, 0),
                  static_cast<std::uint32_t>(open.day));
        if (!open.posted) {
            EXPECT_TRUE(m_dispatcher->events.empty());
            continue;
        }
        ASSERT_EQ(m_dispatcher->events.size(), 1u);
        EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"Use Frequency", "Dcrackle (Days)"}}));
        EXPECT_EQ(std::get<std::int32_t>(m_dispatcher->events[0].GetValue()), *open.posted);
    }
}

TEST_F(Manager, EditorOpenReportsTheHostOnlyOnANewDayAndTheChannelsAlways)
{
    Make(true);
    m_dispatcher->events.clear();
    OpenEditor();
    EXPECT_EQ(m_dispatcher->Sent(),
              (Sent{{"Use Frequency", "Dcrackle (Days)"}, {"Plugin Host", "reaper"}, {"Channel Config", "Stereo"}}));
    const Event& host = m_dispatcher->events[1];
    EXPECT_EQ(std::get<bool>(host.GetValue()), true);
    EXPECT_EQ(host.GetCustomDimensions().at(AnalyticsManager::kHostDimension), String("reaper"));
    EXPECT_EQ(std::get<std::uint32_t>(m_dispatcher->events[2].GetValue()), 2u);

    m_dispatcher->events.clear();
    OpenEditor("5.1", 6);
    EXPECT_EQ(m_dispatcher->Sent(), (Sent{{"Channel Config", "5.1"}}));
}

TEST(HostLabel, NamesTheHostNeverItsPath)
{
    const struct
    {
        HostFacts host;
        const char* label;
    } cases[] = {
        {{String("REAPER"), "/opt/REAPER/reaper", "6.2"}, "reaper 6.2"},
        {{String(""), "/home/someone/bin/MyHost-2", ""}, "myhost-2"},
        {{{}, "Ardour8", ""}, "ardour8"},
        {{{}, "/usr/local/bin/", ""}, "Unknown"},
        {{{}, "", "1.0"}, "Unknown 1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analytics::MakeHostLabel(c.host), String(c.label)) << c.host.executableName.Bytes();
}

// The whole path: consent and a loopback collector in the store, the real dispatcher and HTTP client.
TEST_F(Manager, HitsReachALoopbackCollectorInTheirOrder)
{
    LoopbackHttpServer server;
    Util::ConfigFile store(AnalyticsTesting::kStoreKey);
    store.SetBool(AnalyticsManager::kEnableSetting, true);
    store.SetString(AnalyticsManager::kEndpointSetting, String(server.GetUrl().c_str()));
    store.SetString(AnalyticsManager::kTrackingIdSetting, "VA-1-2");
    std::shared_ptr<AnalyticsManager> manager = Analytics::CreateAnalyticsManager(
        "Dcrackle", "6.10.2340", "", std::make_shared<Util::ConfigFile>(AnalyticsTesting::kStoreKey), "", true);
    manager->PostEvent(Event("Cat", "Value", Event::kEventType, 2.5f), true);

    // The OS, cores and memory facts (this machine reports no screen) and the event, in any order.
    ASSERT_TRUE(server.WaitForRequests(4));
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(server.GetRequests().size(), 4u);
    const String id = store.GetString(AnalyticsManager::kRandomIdSetting, "");
    bool sawValue = false;
    for (const LoopbackHttpServer::Request& request : server.GetRequests()) {
        SCOPED_TRACE(request.body);
        EXPECT_EQ(request.body.rfind("v=1&tid=VA%2D1%2D2&cid=" + id.Bytes() + "&uid=" + id.Bytes() +
                                         "&an=Dcrackle&av=6%2E10%2E2340&cd1=" + id.Bytes() + "&",
                                     0),
                  0u);
        EXPECT_EQ(request.body.find("cd21"), std::string::npos);
        EXPECT_EQ(request.body.find(' '), std::string::npos);
        const std::vector<std::string> names = AnalyticsTesting::Names(SplitHit(request.body));
        const auto type = std::find(names.begin(), names.end(), "t");
        ASSERT_NE(type, names.end());
        EXPECT_EQ(std::vector<std::string>(type + 1, type + 3), (std::vector<std::string>{"ec", "ea"}));
        sawValue = sawValue || request.body.find("&ec=Cat&ea=Value&ev=3") != std::string::npos;
    }
    EXPECT_TRUE(sawValue);
}

TEST_F(Manager, DestroyingWithARequestInFlightReturnsPromptly)
{
    auto server = std::make_shared<LoopbackHttpServer>(LoopbackHttpServer::Mode::kSilent);
    Util::ConfigFile store(AnalyticsTesting::kStoreKey);
    store.SetBool(AnalyticsManager::kEnableSetting, true);
    store.SetString(AnalyticsManager::kEndpointSetting, String(server->GetUrl().c_str()));
    store.SetString(AnalyticsManager::kTrackingIdSetting, "VA-1-2");
    std::shared_ptr<AnalyticsManager> manager = Analytics::CreateAnalyticsManager(
        "Dcrackle", "6.10.2340", "", std::make_shared<Util::ConfigFile>(AnalyticsTesting::kStoreKey), "", true);
    ASSERT_TRUE(server->WaitForRequests(3));
    std::future<void> destroyed =
        TestSupport::RunDetached([manager = std::move(manager)]() mutable { manager.reset(); });
    EXPECT_EQ(destroyed.wait_for(2s), std::future_status::ready);
}

} // namespace
