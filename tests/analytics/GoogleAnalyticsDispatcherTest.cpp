#include "AnalyticsTestSupport.h"

#include "analytics/Event.h"
#include "analytics/GoogleAnalyticsDispatcher.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace {

using Analytics::Event;
using Analytics::EventValue;
using Analytics::GoogleAnalyticsDispatcher;
using AnalyticsTesting::Names;
using AnalyticsTesting::Pairs;
using AnalyticsTesting::SplitHit;
using TestSupport::LoopbackHttpServer;
using namespace std::chrono_literals;

const Analytics::Identity kIdentity{"VA-1-2", "1234", "1234", "Dcrackle", "6.10.2340"};

class Hits : public ::testing::Test
{
protected:
    Hits() { m_dispatcher.Configure(kIdentity, "https://collector.test/collect"); }

    // The hit of an event, or "refused".
    std::string Hit(const Event& event) const
    {
        const checked_value<String> hit = m_dispatcher.BuildHit(event);
        return hit ? hit->Bytes() : "refused";
    }
    // The pairs after "&t=...": the event's own fields.
    Pairs EventPart(const Event& event) const
    {
        const Pairs pairs = SplitHit(Hit(event));
        auto type = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == "t"; });
        return type == pairs.end() ? Pairs{} : Pairs(type, pairs.end());
    }

    GoogleAnalyticsDispatcher m_dispatcher;
};

Event Simple(EventValue value, checked_value<String> label = {})
{
    return Event("Cat", "Act", Event::kEventType, std::move(value), std::move(label));
}

TEST_F(Hits, BeginWithTheIdentityThenDimensionsThenTheType)
{
    Event event("OS", "Linux6.1|64", Event::kEventType, String("Linux6.1|64"));
    event.SetCustomDimension(3, "Linux6.1|64");
    const Pairs pairs = SplitHit(Hit(event));
    const std::vector<std::string> expected = {"v",   "tid",  "cid", "uid", "an", "av", "cd1",
                                               "cd3", "cd10", "t",   "ec",  "ea", "el"};
    EXPECT_EQ(Names(pairs), expected);
    EXPECT_EQ(Hit(event).rfind("v=1&tid=VA%2D1%2D2&cid=1234&uid=1234&an=Dcrackle&av=6%2E10%2E2340&cd1=1234&", 0), 0u);
    EXPECT_EQ(pairs[7].second, "Linux6%2E1%7C64");
    EXPECT_TRUE(
        std::regex_match(pairs[8].second, std::regex("\\d{4}%2D\\d\\d%2D\\d\\dT\\d\\d%3A\\d\\d%3A\\d\\d%2B0000")))
        << pairs[8].second;
    EXPECT_EQ(pairs[9].second, "event");
}

TEST_F(Hits, EscapeEveryByteButLettersAndDigits)
{
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a&b=c d", "a%26b%3Dc%20d"}, {"\xC3\xA9", "%C3%A9"},
        {"-._~", "%2D%2E%5F%7E"},     {"tab\there\nline\r", "tab%20here%20line%20"},
        {"100%", "100%25"},           {"Abc019", "Abc019"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Pairs pairs = EventPart(Event(c.text, "Act", Event::kEventType, 1));
        ASSERT_GE(pairs.size(), 2u);
        EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>("ec", c.escaped)));
    }
}

TEST_F(Hits, SendOnlyDimensionsTwoToTwenty)
{
    Event event = Simple(1);
    for (int index : {21, 0, -1, 20, 2, 1, 7})
        event.SetCustomDimension(index, "d" + String::Number(index));
    const Pairs pairs = SplitHit(Hit(event));
    std::vector<std::string> dimensions;
    for (const auto& [name, value] : pairs)
        if (name.rfind("cd", 0) == 0)
            dimensions.push_back(name + "=" + value);
    // Dimension 1 is the user id, always, whatever the event says.
    const std::vector<std::string> expected = {"cd1=1234", "cd2=d2", "cd7=d7", dimensions[3], "cd20=d20"};
    EXPECT_EQ(dimensions, expected);
    EXPECT_EQ(dimensions[3].rfind("cd10=", 0), 0u);
}

TEST_F(Hits, WriteTheValueByItsKind)
{
    const struct
    {
        const char* what;
        EventValue value;
        const char* pair;
    } cases[] = {
        {"int", std::int32_t(-5), "ev=-5"}, {"unsigned", std::uint32_t(4000000000u), "ev=4000000000"},
        {"float 2.5", 2.5f, "ev=3"},        {"float -2.5", -2.5f, "ev=-3"},
        {"float 2.4", 2.4f, "ev=2"},        {"true", true, "ev=1"},
        {"false", false, "ev=0"},           {"text", String("x y&z"), "el=x%20y%26z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pairs pairs = EventPart(Simple(c.value));
        ASSERT_EQ(pairs.size(), 4u);
        EXPECT_EQ(pairs[3].first + "=" + pairs[3].second, c.pair);
    }
}

TEST_F(Hits, LabelComesBeforeTheNumberAndCannotSitBesideText)
{
    const Pairs pairs = EventPart(Simple(7, String("my label")));
    const Pairs expected = {{"t", "event"}, {"ec", "Cat"}, {"ea", "Act"}, {"el", "my%20label"}, {"ev", "7"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(Hit(Simple(String("text"), String("label"))), "refused");
}

TEST_F(Hits, NestedEventsRepeatTheirFieldsForThreeLevelsAtMost)
{
    auto fourth = std::make_shared<Event>("C4", "A4", Event::kEventType, 4);
    auto third = std::make_shared<Event>("C3", "A3", Event::kEventType, fourth);
    auto second = std::make_shared<Event>("C2", "A2", Event::kEventType, third, String("L2"));
    const Pairs pairs = EventPart(Event("C1", "A1", Event::kEventType, second));
    const Pairs expected = {{"t", "event"}, {"ec", "C1"}, {"ea", "A1"}, {"ec", "C2"},
                            {"ea", "A2"},   {"el", "L2"}, {"ec", "C3"}, {"ea", "A3"}};
    EXPECT_EQ(pairs, expected);

    auto invalid = std::make_shared<Event>("C2", "", Event::kEventType, 1);
    EXPECT_EQ(Hit(Event("C1", "A1", Event::kEventType, invalid)), "refused");
    EXPECT_EQ(Hit(Event("C1", "A1", Event::kEventType, std::shared_ptr<Event>())), "refused");
}

TEST_F(Hits, ScreenViewsCarryTheirNameEscaped)
{
    EXPECT_EQ(EventPart(Event("Screen", "Open", Event::kScreenViewType, String("Main Window&x=1"))),
              (Pairs{{"t", "screenview"}, {"cd", "Main%20Window%26x%3D1"}}));
    EXPECT_EQ(EventPart(Event("Screen", "Open", Event::kScreenViewType, 5)), (Pairs{{"t", "screenview"}}));
    EXPECT_EQ(Hit(Event("Screen", "Open", 2, 5)), "refused");
}

TEST(DispatcherRefusals, EmptyIdentityTextsOrActionSendNothing)
{
    const Event event("Cat", "Act", Event::kEventType, 1);
    for (int missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(missing);
        Analytics::Identity identity = kIdentity;
        String* texts[] = {&identity.trackingId, &identity.clientId, &identity.userId, &identity.applicationName,
                           &identity.applicationVersion};
        *texts[missing] = String("");
        GoogleAnalyticsDispatcher dispatcher;
        dispatcher.Configure(identity, "http://127.0.0.1:9/collect");
        EXPECT_FALSE(dispatcher.BuildHit(event));
        EXPECT_FALSE(dispatcher.Dispatch(event));
        EXPECT_EQ(dispatcher.GetPoolSize(), 0u);
    }
    GoogleAnalyticsDispatcher unconfigured;
    EXPECT_FALSE(unconfigured.Dispatch(event));
    GoogleAnalyticsDispatcher configured;
    configured.Configure(kIdentity, "http://127.0.0.1:9/collect");
    EXPECT_FALSE(configured.Dispatch(Event("Cat", "", Event::kEventType, 1)));
    EXPECT_EQ(configured.GetPoolSize(), 0u);
}

// Endpoints are read by libcurl's own parser: https with a host and no user info only. Plain http goes
// nowhere (the hits would cross the network in clear), except to the loopback address while a test
// server allows it.
TEST(DispatcherRefusals, OnlyHttpsCollectorsWithoutUserInfo)
{
    const struct
    {
        const char* url;
        bool accepted;
        bool acceptedWhileATestServerRuns;
    } cases[] = {
        {"https://collector.example.org/collect", true, true},
        {"HTTPS://collector.example.org:8443/collect", true, true},
        {"https://[2001:db8::1]/collect", true, true},
        {"http://127.0.0.1:5555/collect", false, true},
        {"http://localhost/collect", false, true},
        {"http://[::1]:80/collect", false, true},
        {"", false, false},
        {"http://collector.example.org/collect", false, false},
        {"http://127.0.0.2/collect", false, false},
        {"http://127.0.0.1.example.org/collect", false, false},
        {"http://localhost@evil.example/collect", false, false},
        // User info, whatever the scheme: the port of a "host" before "@" hid the real host.
        {"http://127.0.0.1:1@127.0.0.2:18082/collect", false, false},
        {"https://user@collector.example.org/collect", false, false},
        {"https://user:secret@collector.example.org/collect", false, false},
        {"https://:secret@collector.example.org/collect", false, false},
        {"https://collector.example.org:1@evil.example/collect", false, false},
        {"ftp://collector.example.org/collect", false, false},
        {"file:///etc/hostname", false, false},
        {"collector.example.org/collect", false, false},
        {"https:///collect", false, false},
        {"https://collector.example.org/coll ect", false, false},
        {"https://collector.example.org/\ncollect", false, false},
        {"https://collector.example.org:99999/collect", false, false},
        // Found by fuzzing: a port that is no number, and bytes no host holds.
        {"http://[::1]:8o0/collect", false, false},
        {"https://analytics.examp\xFF\xFF*com/collect", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoogleAnalyticsDispatcher::IsAcceptedEndpoint(c.url), c.accepted) << c.url;
    const LoopbackHttpServer server;
    for (const auto& c : cases)
        EXPECT_EQ(GoogleAnalyticsDispatcher::IsAcceptedEndpoint(c.url), c.acceptedWhileATestServerRuns) << c.url;
}

// A refused endpoint is said when the dispatcher is configured, and nothing is ever posted.
TEST(DispatcherRefusals, APlainHttpCollectorIsRefusedWithAMessage)
{
    GoogleAnalyticsDispatcher dispatcher;
    ::testing::internal::CaptureStderr();
    dispatcher.Configure(kIdentity, "http://collector.example.org/collect");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Usage analytics: the collector \"http://collector.example.org/collect\" is refused (plain http "
                    "would send the data unencrypted; name an https address); nothing is sent.\n");
    EXPECT_FALSE(dispatcher.Dispatch(Event("Cat", "Act", Event::kEventType, 1)));
    EXPECT_EQ(dispatcher.GetPoolSize(), 0u);

    GoogleAnalyticsDispatcher unset;
    ::testing::internal::CaptureStderr();
    unset.Configure(kIdentity, "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no collector is no mistake";
}

// A collector of any length may stand in the settings: the message shows its start only, never cut
// inside a UTF-8 letter, with its length.
TEST(DispatcherRefusals, ALongCollectorIsShownCut)
{
    const std::string start = "http://collector.example.org/";
    const std::string cutInLetter = start + std::string(200 - start.size() - 1, 'a') + "\xC3\xA9" + "tail";
    const struct
    {
        std::string url;
        std::string shown;
    } cases[] = {
        {start + std::string(10 << 20, 'x'), start + std::string(200 - start.size(), 'x') + "...\" (10485789 bytes)"},
        {cutInLetter, cutInLetter.substr(0, 199) + "...\" (205 bytes)"},
        {start + std::string(200 - start.size(), 'y'), start + std::string(200 - start.size(), 'y') + "\""},
    };
    for (const auto& c : cases) {
        GoogleAnalyticsDispatcher dispatcher;
        ::testing::internal::CaptureStderr();
        dispatcher.Configure(kIdentity, String(c.url.c_str()));
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The reason is one of the checker's fixed texts.
        EXPECT_TRUE(said.starts_with("Usage analytics: the collector \"" + c.shown + " is refused (")) << said;
        EXPECT_TRUE(said.ends_with("); nothing is sent.\n")) << said;
        EXPECT_LT(said.size(), 400u);
    }
}

// The text "http://127.0.0.1:1@127.0.0.2:<port>/collect" names the host 127.0.0.2 with user info: the
// hit went there in clear text with an Authorization header. Now nothing reaches that host.
TEST(DispatcherRefusals, UserInfoThatHidesTheRealHostSendsNothing)
{
    LoopbackHttpServer other(LoopbackHttpServer::Mode::kAnswer, "ok", "127.0.0.2");
    ASSERT_TRUE(other.IsListening());
    GoogleAnalyticsDispatcher dispatcher;
    dispatcher.Configure(
        kIdentity, String(("http://127.0.0.1:1@127.0.0.2:" + std::to_string(other.GetPort()) + "/collect").c_str()));
    EXPECT_FALSE(dispatcher.Dispatch(Event("Cat", "Act", Event::kEventType, 1)));
    EXPECT_FALSE(other.WaitForRequests(1, 500ms));
    EXPECT_TRUE(other.GetRequests().empty());
}

TEST(DispatcherPool, BurstsGrowThePoolAndFinishedRequestsAreReused)
{
    const Event event("Cat", "Act", Event::kEventType, 1);
    {
        // A collector that never answers keeps both requests pending: the second needs a second slot.
        LoopbackHttpServer silent(LoopbackHttpServer::Mode::kSilent);
        GoogleAnalyticsDispatcher dispatcher;
        dispatcher.Configure(kIdentity, String(silent.GetUrl().c_str()));
        EXPECT_TRUE(dispatcher.Dispatch(event));
        EXPECT_TRUE(dispatcher.Dispatch(event));
        EXPECT_EQ(dispatcher.GetPoolSize(), 2u);
    }
    LoopbackHttpServer server;
    GoogleAnalyticsDispatcher dispatcher;
    dispatcher.Configure(kIdentity, String(server.GetUrl().c_str()));
    EXPECT_TRUE(dispatcher.Dispatch(event));
    ASSERT_TRUE(server.WaitForRequests(1));
    // The request's thread finishes a moment after the server answered.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(dispatcher.Dispatch(event));
    EXPECT_EQ(dispatcher.GetPoolSize(), 1u) << "the finished request's slot is used again";
    ASSERT_TRUE(server.WaitForRequests(2));
    for (const LoopbackHttpServer::Request& request : server.GetRequests()) {
        EXPECT_EQ(request.path, "/collect");
        EXPECT_EQ(request.body.rfind("v=1&tid=VA%2D1%2D2&cid=1234&", 0), 0u) << request.body;
    }
}

} // namespace
