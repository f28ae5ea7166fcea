// Usage analytics as an instance drives it through the entry point: the machine facts at construction,
// the first editor open's use frequency, host and channel events, and nothing at all without consent.
#include "plugincore/EditorCommands.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"

#include "Canvas/UI/Canvas.h"
#include "analytics/AnalyticsManager.h"
#include "qvbase/util/ConfigFile.h"

#include "EditorTestSupport.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Analytics::AnalyticsManager;
using TestSupport::LoopbackHttpServer;
namespace Ops = PluginCoreOpcodes;
using namespace std::chrono_literals;

constexpr const char* kAnalyticsKey = "SOFTWARE\\Vendaro\\WX6\\Analytics";

class EditorAnalytics : public EditorTest::InstanceFixture
{
protected:
    // The core's own editor: the product's main window is not installed.
    void SetUp() override {}
    // For a stand-alone host.
    void Create() { InstanceFixture::Create(PluginCoreHostFormats::kSA); }
    void OpenAndCloseEditor()
    {
        EditorBlock block{};
        block.width = 445;
        block.height = 240;
        block.subOpcode = EditorSubOpcodes::kOpen;
        ASSERT_EQ(Call(Ops::kEditor, PluginCoreContexts::kUI, &block), PluginCoreResults::kDone);
        EditorBlock close{};
        close.subOpcode = EditorSubOpcodes::kClose;
        EXPECT_EQ(Call(Ops::kEditor, PluginCoreContexts::kUI, &close), 0);
    }
    void StoreCollector(checked_value<bool> consent)
    {
        Util::ConfigFile store(kAnalyticsKey);
        if (consent)
            store.SetBool(AnalyticsManager::kEnableSetting, *consent);
        store.SetString(AnalyticsManager::kEndpointSetting, String(m_server.GetUrl().c_str()));
        store.SetString(AnalyticsManager::kTrackingIdSetting, "VA-1-2");
    }
    // The "ec=...&ea=..." of every hit the collector received.
    std::vector<std::string> CategoriesAndActions() const
    {
        std::vector<std::string> found;
        for (const LoopbackHttpServer::Request& request : m_server.GetRequests()) {
            const std::size_t start = request.body.find("&ec=");
            const std::size_t value = request.body.find('&', request.body.find("&ea=", start) + 1);
            found.push_back(request.body.substr(start + 1, value == std::string::npos ? value : value - start - 1));
        }
        return found;
    }

    LoopbackHttpServer m_server;
};

TEST_F(EditorAnalytics, ConsentSendsTheFactsAndTheFirstOpensEvents)
{
    StoreCollector(true);
    Create();
    ASSERT_TRUE(m_server.WaitForRequests(3));
    OpenAndCloseEditor();
    ASSERT_TRUE(m_server.WaitForRequests(6));
    std::this_thread::sleep_for(100ms);

    // Each hit goes on a thread of its own, so they may arrive in any order.
    std::vector<std::string> hits = CategoriesAndActions();
    ASSERT_EQ(hits.size(), 6u);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits[0], "ec=Channel%20Config&ea=Stereo");
    EXPECT_EQ(hits[1].rfind("ec=LogicalCores&ea=", 0), 0u) << hits[1];
    EXPECT_EQ(hits[2].rfind("ec=OS&ea=Linux", 0), 0u) << hits[2];
    EXPECT_EQ(hits[3].rfind("ec=PhysicalMemoryMB&ea=", 0), 0u) << hits[3];
    // The test program is the host: its file name, never its folder.
    EXPECT_EQ(hits[4], "ec=Plugin%20Host&ea=test%5Feditor");
    EXPECT_EQ(hits[5], "ec=Use%20Frequency&ea=WX6Dcrackle%20%28Days%29");
    const auto body = [this](const std::string& category) {
        for (const LoopbackHttpServer::Request& request : m_server.GetRequests())
            if (request.body.find("&ec=" + category + "&") != std::string::npos)
                return request.body;
        return std::string();
    };
    EXPECT_NE(body("Channel%20Config").find("&ea=Stereo&ev=2"), std::string::npos);
    EXPECT_NE(body("Plugin%20Host").find("&cd4=test%5Feditor&"), std::string::npos);
    EXPECT_NE(body("Use%20Frequency").find("&ev=1"), std::string::npos);
}

// The editor's commands: "Post Event" queues or sends, deactivation flushes the queue, and
// "Enable Analytics" switches off and on again, never past the stored consent.
TEST_F(EditorAnalytics, CommandsPostAndDeactivationFlushes)
{
    StoreCollector(true);
    Create();
    OpenAndCloseEditor();
    ASSERT_TRUE(m_server.WaitForRequests(6));
    Command::CommandManager& commands = m_plugin->GetCanvas()->GetCommandManager();
    const Analytics::Event queued("Test", "Queued", Analytics::Event::kEventType, 1);
    const Analytics::Event now("Test", "Now", Analytics::Event::kEventType, 2);
    EXPECT_TRUE(commands.HandleCommand(EditorCommands::PostEventInvocation(queued, false, nullptr)));
    EXPECT_TRUE(commands.HandleCommand(EditorCommands::PostEventInvocation(now, true, nullptr)));
    ASSERT_TRUE(m_server.WaitForRequests(7));
    EXPECT_NE(m_server.GetRequests().back().body.find("&ec=Test&ea=Now&"), std::string::npos);

    EXPECT_EQ(Call(Ops::kActivate, 0, nullptr), 0);
    EXPECT_EQ(Call(Ops::kDeactivate, 0, nullptr), 0);
    ASSERT_TRUE(m_server.WaitForRequests(8));
    EXPECT_NE(m_server.GetRequests().back().body.find("&ec=Test&ea=Queued&"), std::string::npos);

    EXPECT_TRUE(commands.HandleCommand(EditorCommands::EnableAnalyticsInvocation(false, nullptr)));
    EXPECT_TRUE(commands.HandleCommand(EditorCommands::PostEventInvocation(now, true, nullptr)));
    Util::ConfigFile(kAnalyticsKey).SetBool(AnalyticsManager::kEnableSetting, false);
    EXPECT_TRUE(commands.HandleCommand(EditorCommands::EnableAnalyticsInvocation(true, nullptr)));
    EXPECT_TRUE(commands.HandleCommand(EditorCommands::PostEventInvocation(now, true, nullptr)));
    EXPECT_FALSE(m_server.WaitForRequests(9, 300ms));
    EXPECT_FALSE(m_plugin->GetAnalyticsManager()->IsEnabled());
}

TEST_F(EditorAnalytics, WithoutConsentNothingIsSentOrStored)
{
    for (const checked_value<bool> consent : {checked_value<bool>(), checked_value<bool>(false)}) {
        SCOPED_TRACE(consent.IsPresent());
        StoreCollector(consent);
        Create();
        OpenAndCloseEditor();
        Destroy();
        EXPECT_FALSE(m_server.WaitForRequests(1, 300ms));
        EXPECT_EQ(m_server.GetConnectionCount(), 0u);

        std::vector<String> names;
        Util::ConfigFile store(kAnalyticsKey);
        store.GetValueNames(names, "");
        for (const String& name : names)
            EXPECT_TRUE(name.ToUpper() == String(AnalyticsManager::kEnableSetting).ToUpper() ||
                        name.ToUpper() == String(AnalyticsManager::kEndpointSetting).ToUpper() ||
                        name.ToUpper() == String(AnalyticsManager::kTrackingIdSetting).ToUpper())
                << name.Bytes();
        store.GetSubKeyNames(names, "");
        EXPECT_TRUE(names.empty()) << "no machine facts";
    }
}

} // namespace
