// The test-automation hook with a fake automation library loaded from its absolute path: when it starts
// and when it stays off, the version check, the port search, the ten requests and what the GUI reports.
#include "plugincore/DSPFrame.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/TestAutomationCore.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ListBox.h"

#include "plugincore/InstanceTesting.h"
#include "support/ScopedSettingsDatabase.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHostCallback.h"
#include "tools/client/ClientInstance.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;
namespace Sub = EditorSubOpcodes;

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
// Every test that uses the fixed ports holds this lock, so that parallel runs take them in turn.
constexpr const char* kPortLockPath = "/tmp/vendaro-test-automation-ports.lock";

// A loopback socket bound to a port, as another program holding it would.
class BusyPort
{
public:
    explicit BusyPort(std::uint32_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound =
            m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && ::listen(m_fd, 1) == 0;
    }
    ~BusyPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BusyPort(const BusyPort&) = delete;
    BusyPort& operator=(const BusyPort&) = delete;
    bool IsBound() const { return m_bound; }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// The fake library as the test sees it: the same loaded object the hook uses.
class FakeLibrary
{
public:
    explicit FakeLibrary(const char* path) : m_handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~FakeLibrary()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    void Reset() const { Call<void (*)()>("FakeAutomation_Reset")(); }
    std::uint32_t Port() const { return Call<std::uint32_t (*)()>("FakeAutomation_Port")(); }
    std::uint32_t Created() const { return Call<std::uint32_t (*)()>("FakeAutomation_Created")(); }
    std::uint32_t Polls() const { return Call<std::uint32_t (*)()>("FakeAutomation_Polls")(); }
    std::string Identity() const { return Call<const char* (*)()>("FakeAutomation_Identity")(); }
    std::string Address() const { return Call<const char* (*)()>("FakeAutomation_Address")(); }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> names;
        const std::size_t count = Call<std::size_t (*)()>("FakeAutomation_RequestCount")();
        for (std::size_t i = 0; i < count; ++i)
            names.push_back(Call<const char* (*)(std::size_t)>("FakeAutomation_RequestName")(i));
        return names;
    }
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        const std::size_t count = Call<std::size_t (*)()>("FakeAutomation_LogCount")();
        for (std::size_t i = 0; i < count; ++i)
            lines.push_back(Call<const char* (*)(std::size_t)>("FakeAutomation_LogLine")(i));
        return lines;
    }
    // Runs the request at the next poll and answers its results, one "name=value" a line.
    std::string Request(const char* name, const std::string& parameters = "") const
    {
        Call<void (*)(const char*, const char*)>("FakeAutomation_Queue")(name, parameters.c_str());
        TestAutomation::Poll();
        return Call<const char* (*)()>("FakeAutomation_LastAnswer")();
    }

private:
    template <typename F>
    F Call(const char* name) const
    {
        return reinterpret_cast<F>(::dlsym(m_handle, name));
    }

    void* m_handle;
};

class TestAutomationHook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.IsValid());
        ASSERT_TRUE(m_fake.IsLoaded() && m_oldFake.IsLoaded());
        m_lockFd = ::open(kPortLockPath, O_CREAT | O_RDWR, 0666);
        ASSERT_GE(m_lockFd, 0);
        ASSERT_EQ(::flock(m_lockFd, LOCK_EX), 0);
        for (std::uint32_t port = TestAutomation::kFirstPort;
             port < TestAutomation::kFirstPort + TestAutomation::kPortCount; ++port)
            if (!BusyPort(port).IsBound())
                GTEST_SKIP() << "port " << port << " is taken by another program";
        m_fake.Reset();
        m_oldFake.Reset();
    }
    void TearDown() override
    {
        if (m_instance) {
            EXPECT_EQ(m_instance->Destroy(), 0);
        }
        TestAutomation::SetEnabled(false);
        m_fake.Reset();
        if (m_lockFd >= 0)
            ::close(m_lockFd);
    }

    static void UseLibrary(const std::string& path)
    {
        Util::ConfigFile(String(TestAutomation::kSettingsKey))
            .SetString(String(TestAutomation::kLibraryPathValue), String::FromStd(path));
    }
    static bool Start()
    {
        return TestAutomation::StartAutomation(String("PLG:Test"),
                                               &TestAutomation::TestAutomationCore::RegisterRequestHandlers);
    }

    void CreateInstance()
    {
        ASSERT_NO_THROW(m_instance = InstanceTesting::MakeLinkedInstance(m_host, kSampleRate, kStereo));
        m_plugin = m_instance->GetHandle();
    }
    std::int32_t Editor(std::uint32_t subOpcode)
    {
        EditorBlock block{};
        block.subOpcode = subOpcode;
        block.width = 445;
        block.height = 240;
        return m_instance->Call(Ops::kEditor, PluginCoreContexts::kUI, &block);
    }
    UI::Frame& Frame() { return *m_plugin->GetEditor()->GetFrame(); }

    TestSupport::ScopedSettingsDatabase m_settings;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FakeLibrary m_fake{VENDARO_FAKE_AUTOMATION_PATH};
    FakeLibrary m_oldFake{VENDARO_OLD_FAKE_AUTOMATION_PATH};
    int m_lockFd = -1;
    TestHostCallback m_host;
    std::unique_ptr<PluginClient::Instance> m_instance;
    Plugin* m_plugin = nullptr; // the instance's handle
};

TEST_F(TestAutomationHook, StaysOffWithoutALibraryAtAnAbsolutePath)
{
    const std::string path = VENDARO_FAKE_AUTOMATION_PATH;
    const std::string relative = path.substr(path.rfind('/') + 1);
    for (const std::string& setting : {std::string(), relative, path + ".missing"}) {
        UseLibrary(setting);
        EXPECT_FALSE(Start()) << "'" << setting << "'";
        EXPECT_FALSE(TestAutomation::IsEnabled());
    }
    TestAutomation::LogEvent(String("EditText"), String("InLineEdit"), 0);
    TestAutomation::Poll();
    EXPECT_TRUE(m_boxes.GetShown().empty());
    EXPECT_EQ(m_fake.Created(), 0u);
    EXPECT_EQ(m_fake.Polls(), 0u);
}

TEST_F(TestAutomationHook, ALibraryOlderThanVersion4IsRefusedEveryTime)
{
    UseLibrary(VENDARO_OLD_FAKE_AUTOMATION_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(Start());
        EXPECT_FALSE(TestAutomation::IsEnabled());
        ASSERT_EQ(m_boxes.GetShown().size(), static_cast<std::size_t>(attempt + 1));
        const UI::MessageBoxRequest& box = m_boxes.GetShown().back();
        EXPECT_EQ(box.title, "QvTestAutomation Error");
        EXPECT_EQ(box.text, "Unsupported QvTestAutomation DLL version: 3.  Requires 4 or higher\n");
        EXPECT_EQ(box.icon, UI::MessageBoxIcon::Information);
        EXPECT_EQ(box.ownerWindow, 0u);
        EXPECT_FALSE(box.systemModal);
    }
    EXPECT_EQ(m_oldFake.Created(), 0u) << "no server is made";
}

TEST_F(TestAutomationHook, TheServerTakesTheFirstFreePortOnLoopbackAndGetsTheTenRequests)
{
    const BusyPort first(TestAutomation::kFirstPort);
    const BusyPort second(TestAutomation::kFirstPort + 1);
    ASSERT_TRUE(first.IsBound() && second.IsBound());
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TestAutomation::IsEnabled());
    EXPECT_EQ(m_fake.Port(), 54323u);
    EXPECT_EQ(TestAutomation::GetServerPort(), checked_value<std::uint32_t>(54323u));
    EXPECT_EQ(m_fake.Address(), "127.0.0.1");
    EXPECT_EQ(m_fake.Identity(), "PLG:Test");
    EXPECT_EQ(m_fake.Requests(),
              (std::vector<std::string>{"appAutomationRequest", "windowAutomationRequest", "pluginAutomationRequest",
                                        "dualListBoxEnsureVis", "executeConsoleCommand", "fileExplorerViewEnsureVis",
                                        "getWidgetInfo", "getMenuBarInfo", "getPluginInfo", "getMetaDataTags"}));
    EXPECT_TRUE(Start()) << "a second start finds the server running";
    EXPECT_EQ(m_fake.Created(), 1u);
    EXPECT_TRUE(m_boxes.GetShown().empty());
}

TEST_F(TestAutomationHook, WithEveryPortTakenTheHookStaysActiveWithoutRequests)
{
    std::vector<std::unique_ptr<BusyPort>> taken;
    for (std::uint32_t i = 0; i < TestAutomation::kPortCount; ++i) {
        taken.push_back(std::make_unique<BusyPort>(TestAutomation::kFirstPort + i));
        ASSERT_TRUE(taken.back()->IsBound());
    }
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    EXPECT_TRUE(Start());
    EXPECT_TRUE(TestAutomation::IsEnabled());
    EXPECT_FALSE(TestAutomation::GetServerPort().IsPresent());
    EXPECT_TRUE(m_fake.Requests().empty());
    ASSERT_EQ(m_boxes.GetShown().size(), 1u);
    EXPECT_EQ(m_boxes.GetShown()[0].title, "QvTestAutomation Message");
    EXPECT_EQ(m_boxes.GetShown()[0].text, "Failed to start server!");
    const std::vector<std::string> log = m_fake.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "box|QvTestAutomation Message|Failed to start server!|Buttons")
        << "this box is reported to the server that exists by then";
    TestAutomation::Poll();
    EXPECT_EQ(m_fake.Polls(), 1u);
}

TEST_F(TestAutomationHook, TheFirstEditorOpenStartsItWithThePluginsIdentity)
{
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    CreateInstance();
    ASSERT_EQ(Editor(Sub::kOpen), PluginCoreResults::kDone);
    EXPECT_TRUE(TestAutomation::IsEnabled());
    EXPECT_EQ(m_fake.Identity(), "PLG:WX6Dcrackle");
    EXPECT_EQ(m_fake.Port(), 54321u);
    EXPECT_NE(TestAutomation::GetCanvas(), nullptr);
    EXPECT_EQ(TestAutomation::GetMainPluginWindow(), m_plugin->GetEditor());

    EXPECT_EQ(m_fake.Request("getPluginInfo"),
              "CodeModDate=20130823\nCodeBranch=wx3\nBuildNumber=2340\nVersionNumber=6100\n"
              "FullName=DA 6 Zo-viroduz\nShortName=WX6Dcrackle\nDSP seconds=0.000000\nUI seconds=0.000000\n");
    EXPECT_EQ(m_fake.Request("getMetaDataTags"), "tags=none\n");
    EXPECT_EQ(m_fake.Request("appAutomationRequest"), "error=No ApplicationMainWindow has been registered\n");
    EXPECT_EQ(m_fake.Request("pluginAutomationRequest", "req=GetPluginInfo").substr(0, 15), "BuildNumber=234");
    EXPECT_EQ(m_fake.Request("pluginAutomationRequest", "req=Other"), "Handled=false\n");
    EXPECT_EQ(m_fake.Request("getMenuBarInfo"), "");

    ASSERT_EQ(Editor(Sub::kClose), 0);
    EXPECT_EQ(m_fake.Log(), (std::vector<std::string>{"window|Show|WX6Dcrackle HostWindow|WX6Dcrackle HostWindow",
                                                      "window|Destroy|WX6Dcrackle HostWindow|WX6Dcrackle HostWindow"}))
        << "the editor's host window reports being shown and destroyed";
    EXPECT_EQ(TestAutomation::GetMainPluginWindow(), nullptr);
    EXPECT_EQ(m_fake.Request("getPluginInfo"), "error=m_pAppMainWin is NULL\n") << "editor closed, canvas kept";
}

TEST_F(TestAutomationHook, PluginInfoCarriesTheTimesTheHostReports)
{
    m_host.SetReaction(HostOpcodes::kProcessingTime,
                       [](std::int32_t, void* block) { static_cast<HostTimeBlock*>(block)->seconds = 1.5f; });
    m_host.SetReaction(HostOpcodes::kUITime,
                       [](std::int32_t, void* block) { static_cast<HostTimeBlock*>(block)->seconds = 0.25f; });
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    CreateInstance();
    ASSERT_EQ(Editor(Sub::kOpen), PluginCoreResults::kDone);
    const std::string info = m_fake.Request("getPluginInfo");
    EXPECT_NE(info.find("\nDSP seconds=1.500000\nUI seconds=0.250000\n"), std::string::npos) << info;
    ASSERT_EQ(Editor(Sub::kClose), 0);
}

TEST_F(TestAutomationHook, WidgetRequestsFindWindowsByTheirNamePath)
{
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    CreateInstance();
    ASSERT_EQ(Editor(Sub::kOpen), PluginCoreResults::kDone);
    UI::Frame& frame = Frame();
    ASSERT_FALSE(frame.GetTopLevelWindows().empty());
    UI::Window* top = frame.GetTopLevelWindows().front();
    const std::string topName = top->GetName().Bytes();
    auto* panel = new UI::Window(&frame, top, "Panel");
    panel->SetRect(10, 20, 200, 150);
    panel->Show();
    auto* decoy = new UI::Window(&frame, top, "Panel");
    decoy->Show();
    auto* combo = new UI::ComboBox(&frame, panel, "Mode", "Mode", nullptr);
    combo->SetItems({String("Low"), String("Medium"), String("High")});
    const std::string comboPath = "widget=" + topName + "|Panel|Mode";

    const std::map<std::string, std::string> results = [&] {
        std::map<std::string, std::string> parsed;
        std::string answer = m_fake.Request("getWidgetInfo", comboPath);
        for (std::size_t start = 0; start < answer.size();) {
            const std::size_t end = answer.find('\n', start);
            const std::string line = answer.substr(start, end - start);
            parsed[line.substr(0, line.find('='))] += line.substr(line.find('=') + 1) + ";";
            start = end + 1;
        }
        return parsed;
    }();
    EXPECT_EQ(results.at("hierarchy"), "Mode|Panel|" + topName + "[" + frame.GetName().Bytes() + "];");
    EXPECT_EQ(results.at("classname"), "class UI::ComboBox * __ptr64;");
    EXPECT_EQ(results.at("item"), "Low;Medium;High;") << "one result per entry";
    EXPECT_EQ(results.at("selectedItem"), "<no item selected>;");
    EXPECT_EQ(results.at("label"), "Mode;");

    EXPECT_EQ(m_fake.Request("getWidgetInfo", "widget=Nobody|Home"), "error=Widget not found\n");
    EXPECT_EQ(m_fake.Request("dualListBoxEnsureVis", comboPath + "\nitem=x\nleftSide=1"),
              "hierarchy=Mode|Panel|" + topName + "[" + frame.GetName().Bytes() + "]\n");

    auto* list = new UI::ListBox(&frame, panel, "Files", {}, {}, {}, {}, nullptr, nullptr, {}, {}, {});
    list->SetRect(0, 0, 120, 60);
    for (const char* item : {"a.wav", "b.wav", "a.wav", "c.wav"})
        list->AddItem(String(item));
    const std::string listPath = "widget=" + topName + "|Panel|Files";
    const std::string answer = m_fake.Request("fileExplorerViewEnsureVis", listPath + "\nitem=a.wav");
    const UI::Point screen = frame.GetScreenPosition();
    const UI::ListBoxItem* second = list->GetItem(2);
    EXPECT_NE(answer.find("x=" + std::to_string(screen.x + panel->GetRect().left + second->GetRect().Width() / 2)),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("y=" + std::to_string(screen.y + second->GetAbsolutePosition().y + 2) + "\n"),
              std::string::npos)
        << "the last match is reported: " << answer;
    EXPECT_NE(m_fake.Request("fileExplorerViewEnsureVis", listPath + "\nitem=z.wav")
                  .find("error=ListBox could not find ListItem 'z.wav'"),
              std::string::npos);
    EXPECT_NE(m_fake.Request("fileExplorerViewEnsureVis", comboPath + "\nitem=a.wav")
                  .find("error=fileExplorerViewEnsureVis could not find the right control"),
              std::string::npos);
}

TEST_F(TestAutomationHook, ConsoleLinesReachTheEditorAndTheGuiReportsHandledInput)
{
    UseLibrary(VENDARO_FAKE_AUTOMATION_PATH);
    CreateInstance();
    ASSERT_EQ(Editor(Sub::kOpen), PluginCoreResults::kDone);
    std::vector<String> lines;
    const auto tracker = std::make_shared<int>();
    m_plugin->GetEditor()->UnknownCommandSignal().Connect([&](const String& line) { lines.push_back(line); }, tracker);
    EXPECT_EQ(m_fake.Request("executeConsoleCommand", "command=nosuch 1"), "");
    EXPECT_EQ(lines, (std::vector<String>{String("nosuch 1")}));
    EXPECT_EQ(m_fake.Request("executeConsoleCommand", "command=perf status"), "");
    ASSERT_FALSE(m_boxes.GetShown().empty());
    EXPECT_EQ(m_boxes.GetShown().back().title, "Perf Usage") << "the editor's console ran it";

    TestAutomation::LogKeyboardEvent(0, 65, 'a', 0, true);
    TestAutomation::LogKeyboardEvent(1, 65, 'a', 0, false);
    TestAutomation::LogKeyboardEvent(2, 65, 'a', 0, true);
    // A frame without a native window is at (0, 0) on the screen.
    UI::Frame detached(TestAutomation::GetCanvas(), 0, nullptr, UI::Point{300, 300}, String("Detached"),
                       UI::Rect(0, 99, 0, 99));
    TestAutomation::LogMouseEvent(0, UI::Point{120, 45}, 1, true, &detached);
    TestAutomation::LogMouseEvent(6, UI::Point{1, 2}, 0, false, &detached);
    TestAutomation::LogWindowState(String("Undo History"), String("FullyVisible"));
    std::vector<std::string> events;
    for (const std::string& line : m_fake.Log())
        if (line.rfind("event|KeyboardEvent", 0) == 0 || line.rfind("event|MouseEvent", 0) == 0 ||
            line.rfind("event|Undo", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events,
              (std::vector<std::string>{"event|KeyboardEvent|KeyPress|65", "event|MouseEvent|LeftDown(120,45)|1",
                                        "event|Undo History|FullyVisible|0"}));
}

} // namespace
