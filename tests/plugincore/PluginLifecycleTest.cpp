// The instance's construction and teardown through the entry point: the order of its host calls and
// settings-store work, the values it starts with, what teardown releases and in which order, the UI
// timer on the thread's run loop, independence of two instances, and a thousand instances leaving no
// thread or descriptor behind.
#include "plugincore/ContextBase.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/PluginUICodeToken.h"
#include "plugincore/ProcessRecord.h"
#include "plugincore/SettingsStoreMaker.h"
#include "plugincore/dspset/Global.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/RunLoop.h"

#include "dspset/SourceResources.h"
#include "plugincore/InstanceTesting.h"
#include "support/DetachedTask.h"
#include "support/RecordingConfigFile.h"
#include "support/SettingsFileAccess.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;

constexpr float kRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::int64_t kUI = 1;
constexpr std::int64_t kProcessing = 0;
constexpr const char* kPluginKey = "SOFTWARE/Vendaro/WX6Dcrackle";
constexpr const char* kAnalyticsKey = "SOFTWARE\\Vendaro\\WX6\\Analytics";

std::int32_t Call(std::int32_t opcode, std::int64_t context, void* instance, void* block)
{
    return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, instance, block);
}

Plugin* Create(TestHostCallback& host, bool traceFlag = false, float sampleRate = kRate,
               std::int32_t channelConfig = kStereo)
{
    Plugin* plugin = nullptr;
    PluginCoreCreateInfo info{};
    info.hostCallback = host.GetFunction();
    info.hostReference = host.GetReference();
    info.instanceOut = &plugin;
    info.sampleRate = sampleRate;
    info.channelConfig = channelConfig;
    info.traceFlag = traceFlag ? 1 : 0;
    EXPECT_EQ(Call(Ops::kCreate, 0, nullptr, &info), 0);
    return plugin;
}

void Destroy(Plugin* plugin)
{
    EXPECT_EQ(Call(Ops::kDestroy, 0, plugin, nullptr), 0);
}

std::uint32_t Latency(Plugin* plugin, std::int64_t context)
{
    WordBlock word{};
    EXPECT_EQ(Call(Ops::kGetLatency, context, plugin, &word), 0);
    return word.value;
}

std::size_t CountEntries(const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// A settings database of the test's own in a fresh folder.
class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("v3-lifecycle-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        UseDatabase(m_folder / "settings.sqlite3");
    }
    void TearDown() override
    {
        ::unsetenv(Util::ConfigFileDatabase::kPathVariable);
        std::filesystem::remove_all(m_folder);
    }

    void UseDatabase(const std::filesystem::path& path)
    {
        ::setenv(Util::ConfigFileDatabase::kPathVariable, path.c_str(), 1);
    }

    std::filesystem::path m_folder;
    TestHostCallback m_host;
};

// --- What construction reads and asks, in order ----------------------------------------------------------

// Records, in one list shared with the host callback's reactions, every store opened, read, written
// and closed, and the state of an instance's token at each write and close.
class SettingsRecord
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard guard(m_lock);
        m_events.push_back(event);
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    // The token whose holders and link are noted at each write and close.
    void Watch(std::shared_ptr<PluginUICodeToken> token) { m_token = std::move(token); }
    std::string TokenState() const
    {
        if (!m_token)
            return "";
        return " [holders " + std::to_string(m_token.use_count()) + (m_token->IsCoreLinked() ? ", linked]" : "]");
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::shared_ptr<PluginUICodeToken> m_token;
};

class RecordingStore : public TestSupport::RecordingConfigFile
{
public:
    RecordingStore(const String& keyPath, int index, SettingsRecord& record)
        : RecordingConfigFile(keyPath,
                              [tag = " " + std::to_string(index) + " ", &record](Access access, const String& name) {
                                  record.Add(access == Access::kRead
                                                 ? "read" + tag + name.Bytes()
                                                 : "write" + tag + name.Bytes() + record.TokenState());
                              }),
          m_tag(" " + std::to_string(index)),
          m_record(record)
    {
        m_record.Add("open" + m_tag + " " + keyPath.Bytes());
    }
    ~RecordingStore() override { m_record.Add("close" + m_tag + m_record.TokenState()); }

private:
    std::string m_tag;
    SettingsRecord& m_record;
};

class RecordedLifecycle : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        m_previousMaker = SettingsStoreMaker::Install(
            [this](const String& keyPath) { return std::make_unique<RecordingStore>(keyPath, ++m_opened, m_record); });
        m_host.SetReaction(HostOpcodes::kHostApplication, [this](std::int32_t context, void*) {
            m_record.Add("host 13 in context " + std::to_string(context));
        });
    }
    void TearDown() override
    {
        SettingsStoreMaker::Install(m_previousMaker);
        LifecycleTest::TearDown();
    }

    SettingsRecord m_record;
    int m_opened = 0;
    SettingsStoreMaker::Maker m_previousMaker;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(RecordedLifecycle, ConstructionOpensReadsAndAsksInItsOrder)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    const std::vector<std::string> events = m_record.Events();

    const std::vector<std::string> expectedStart = {
        std::string("open 1 ") + kPluginKey,
        std::string("open 2 ") + kPluginKey,
        // The engine's workers before the DSP root that uses them; the latency settings after it,
        // since a frozen delay is checked against the largest latency its elements can have.
        "read 1 EngineThreads",
        "read 1 DelayCompensationEnable",
        "read 1 FrozenSystemDelay",
        std::string("open 3 ") + kAnalyticsKey,
        "host 13 in context 1",
        // Only the user's consent: without it analytics reads and stores nothing more.
        "read 3 EnableAnalytics",
    };
    ASSERT_GT(events.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + expectedStart.size()), expectedStart);
    // Then the elements' preferences, from the plug-in store only, and nothing else.
    for (std::size_t i = expectedStart.size(); i < events.size(); ++i)
        EXPECT_TRUE(StartsWith(events[i], "read 1 Params.")) << events[i];
    EXPECT_EQ(m_host.GetCalls().size(), 1u);

    Destroy(plugin);
}

TEST_F(RecordedLifecycle, TeardownCutsTheTokenStopsTheTimerSavesThenReleasesTheStores)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    m_record.Watch(plugin->GetUICodeToken());
    const std::size_t constructionEvents = m_record.Events().size();
    Destroy(plugin);

    std::vector<std::string> events = m_record.Events();
    events.erase(events.begin(), events.begin() + constructionEvents);
    ASSERT_GE(events.size(), 4u);
    // The preferences are saved with the token cut from the core and held by the test, the instance and
    // its context (the timer is gone) ...
    const std::size_t writes = events.size() - 3;
    for (std::size_t i = 0; i < writes; ++i) {
        EXPECT_TRUE(StartsWith(events[i], "write 1 Params.")) << events[i];
        EXPECT_NE(events[i].find("[holders 3]"), std::string::npos) << events[i];
    }
    // ... then the analytics store goes with its manager, and the second store before the first, once
    // the instance and its context let go of the token.
    const std::vector<std::string> expectedEnd = {"close 3 [holders 1]", "close 2 [holders 1]", "close 1 [holders 1]"};
    EXPECT_EQ(std::vector<std::string>(events.begin() + writes, events.end()), expectedEnd);
}

// --- Starting values --------------------------------------------------------------------------------------

// The latency the elements report for a context.
std::uint32_t ElementLatency(Plugin* plugin, std::uint32_t side)
{
    std::uint32_t total = 0;
    for (const auto& [name, element] : plugin->GetDSPSet()->GetElements())
        total += element->GetCurrentLatencySamples(side);
    return total;
}

struct LatencySettingsCase
{
    const char* name;
    checked_value<bool> storedCompensation;
    checked_value<std::uint32_t> storedFrozen;
    bool compensation;
    checked_value<std::int32_t> frozen;
    checked_value<std::uint32_t> latency; // both contexts; absent: the elements' own
};

TEST_F(LifecycleTest, LatencySettingsComeFromThePluginStore)
{
    const LatencySettingsCase cases[] = {
        {"nothing stored", {}, {}, true, {}, {}},
        {"frozen at 512", {}, 512u, true, 512, 512u},
        {"frozen at 0", {}, 0u, true, 0, 0u},
        {"stored as not frozen", {}, 0xFFFFFFFFu, true, {}, {}},
        {"compensation off", false, 512u, false, 512, 0u},
        {"compensation on", true, 1000u, true, 1000, 1000u},
    };
    for (const LatencySettingsCase& c : cases) {
        {
            Util::ConfigFile store(kPluginKey);
            store.DeleteValue("DelayCompensationEnable");
            store.DeleteValue("FrozenSystemDelay");
            if (c.storedCompensation)
                store.SetBool("DelayCompensationEnable", *c.storedCompensation);
            if (c.storedFrozen)
                store.SetUnsigned("FrozenSystemDelay", *c.storedFrozen);
        }
        Plugin* plugin = Create(m_host);
        ASSERT_NE(plugin, nullptr) << c.name;
        EXPECT_EQ(plugin->IsDelayCompensationEnabled(), c.compensation) << c.name;
        EXPECT_EQ(plugin->GetFrozenSystemDelay(), c.frozen) << c.name;
        for (const std::int64_t context : {kUI, kProcessing}) {
            const std::uint32_t expected =
                c.latency.ValueOr(ElementLatency(plugin, static_cast<std::uint32_t>(context)));
            EXPECT_EQ(Latency(plugin, context), expected) << c.name << " in context " << context;
        }
        Destroy(plugin);
    }
}

struct EngineThreadsCase
{
    const char* name;
    std::function<void(Util::ConfigFile&)> store;
    std::uint32_t workers;
};

// The engine's workers come from the plug-in store, read once at creation.
TEST_F(LifecycleTest, EngineThreadsComeFromThePluginStore)
{
    const EngineThreadsCase cases[] = {
        {"nothing stored", [](Util::ConfigFile&) {}, Plugin::kDefaultEngineThreads},
        {"serial", [](Util::ConfigFile& s) { s.SetUnsigned("EngineThreads", 0); }, 0},
        {"one", [](Util::ConfigFile& s) { s.SetUnsigned("EngineThreads", 1); }, 1},
        {"the maximum", [](Util::ConfigFile& s) { s.SetUnsigned("EngineThreads", 8); }, 8},
        {"above the maximum", [](Util::ConfigFile& s) { s.SetUnsigned("EngineThreads", 0xFFFFFFFF); }, 8},
        {"not a number", [](Util::ConfigFile& s) { s.SetString("EngineThreads", "four"); },
         Plugin::kDefaultEngineThreads},
        {"a wider number", [](Util::ConfigFile& s) { s.SetInt64("EngineThreads", 3); }, Plugin::kDefaultEngineThreads},
    };
    const std::size_t threads = CountEntries("/proc/self/task");
    for (const EngineThreadsCase& c : cases) {
        {
            Util::ConfigFile store(kPluginKey);
            store.DeleteValue("EngineThreads");
            c.store(store);
        }
        Plugin* plugin = Create(m_host);
        ASSERT_NE(plugin, nullptr) << c.name;
        EXPECT_EQ(plugin->GetTaskQueue()->GetWorkerCount(), c.workers) << c.name;
        EXPECT_EQ(plugin->GetTaskQueue()->IsParallel(), c.workers != 0) << c.name;
        EXPECT_GE(CountEntries("/proc/self/task"), threads + c.workers) << c.name;
        Destroy(plugin);
    }
    Util::ConfigFile(kPluginKey).DeleteValue("EngineThreads");
}

// The largest latency the elements can have at the instance's rate, whatever their settings.
std::uint32_t LargestLatency(Plugin* plugin)
{
    std::uint32_t total = 0;
    for (const auto& [name, element] : plugin->GetDSPSet()->GetElements())
        total += element->GetLatencySamples();
    return total;
}

// A frozen delay beyond what the elements can reach (a damaged or hand-edited file) is ignored when it
// is read: the instance reports its own latency, not the stored number.
TEST_F(LifecycleTest, StoredFrozenDelayBeyondTheLargestLatencyIsIgnored)
{
    Plugin* probe = Create(m_host);
    ASSERT_NE(probe, nullptr);
    const std::uint32_t largest = LargestLatency(probe);
    Destroy(probe);
    ASSERT_GT(largest, 0u);

    const std::uint32_t stored[] = {largest, largest + 1, 1u << 24, 2147483647u};
    for (const std::uint32_t value : stored) {
        ASSERT_TRUE(Util::ConfigFile(kPluginKey).SetUnsigned("FrozenSystemDelay", value));
        Plugin* plugin = Create(m_host);
        ASSERT_NE(plugin, nullptr) << value;
        const bool kept = value <= largest;
        EXPECT_EQ(plugin->GetFrozenSystemDelay(),
                  kept ? checked_value<std::int32_t>(static_cast<std::int32_t>(value)) : checked_value<std::int32_t>())
            << value;
        for (const std::int64_t context : {kUI, kProcessing}) {
            const std::uint32_t expected = kept ? value : ElementLatency(plugin, static_cast<std::uint32_t>(context));
            EXPECT_EQ(Latency(plugin, context), expected) << value << " in context " << context;
        }
        Destroy(plugin);
    }
}

TEST_F(LifecycleTest, StartsWithItsStreamFormatFreshSessionAndNoHostNotification)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetSampleRate(), kRate);
    EXPECT_EQ(plugin->GetChannelConfig(), kStereo);
    EXPECT_EQ(plugin->GetChannelCount(), 2u);
    EXPECT_FALSE(plugin->GetSessionId().IsNil());
    EXPECT_FALSE(plugin->IsReinitialising());
    EXPECT_FALSE(plugin->IsActivated());
    ASSERT_NE(plugin->GetDSPSet(), nullptr);
    EXPECT_NE(plugin->GetDSPSet()->GetElement("Global"), nullptr);
    EXPECT_NE(plugin->GetDSPSet()->GetElement("Decrackle"), nullptr);
    ASSERT_NE(plugin->GetContext(), nullptr);
    EXPECT_EQ(plugin->GetContext()->GetUICodeToken(), plugin->GetUICodeToken());
    EXPECT_EQ(plugin->GetTaskQueue()->GetWorkerCount(), Plugin::kDefaultEngineThreads);
    // Only the host application was asked: construction reports no latency and no parameter.
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kHostApplication), 1u);
    EXPECT_EQ(m_host.GetCalls().size(), 1u);
    Destroy(plugin);
}

TEST_F(LifecycleTest, TheTraceFlagRecordsTheCreatorAndAnEmptyTrace)
{
    for (const bool traceFlag : {false, true}) {
        Plugin* plugin = Create(m_host, traceFlag);
        ASSERT_NE(plugin, nullptr);
        std::uint32_t counter = 9;
        std::uint32_t capacity = 0;
        std::uint32_t entries = 9;
        DiagnosticTraceBlock trace{&counter, &capacity, &entries, nullptr, 1, 1};
        EXPECT_EQ(Call(Ops::kGetDiagnosticTrace, kUI, plugin, &trace), 0);
        EXPECT_EQ(counter, 0u) << traceFlag;
        EXPECT_EQ(capacity, Plugin::kDiagnosticTraceCapacity) << traceFlag;
        EXPECT_EQ(entries, 0u) << traceFlag;
        EXPECT_EQ(trace.creationCodeAddress != 0, traceFlag);
        EXPECT_EQ(trace.editorOpenCodeAddress, 0u) << traceFlag;
        Destroy(plugin);
    }
}

// A store that cannot be opened gives defaults and takes no writes; the instance works regardless.
TEST_F(LifecycleTest, UnopenableSettingsStoreGivesAWorkingInstanceWithDefaults)
{
    const std::filesystem::path notAFolder = m_folder / "file";
    std::ofstream(notAFolder) << "not a folder";
    const std::filesystem::path places[] = {notAFolder / "settings.sqlite3", m_folder / "missing" / "settings.sqlite3"};
    for (const std::filesystem::path& place : places) {
        UseDatabase(place);
        Plugin* plugin = Create(m_host);
        ASSERT_NE(plugin, nullptr) << place;
        EXPECT_TRUE(plugin->IsDelayCompensationEnabled()) << place;
        EXPECT_FALSE(plugin->GetFrozenSystemDelay()) << place;

        WordBlock word{};
        EXPECT_EQ(Call(Ops::kReset, kProcessing, plugin, &word), 0);
        EXPECT_EQ(InstanceTesting::ProcessStereoBlock(plugin, 512, 0.25f, -0.25f), 0) << place;
        Destroy(plugin);
    }
}

// --- Another process holding the settings file ------------------------------------------------------------

// A second connection holds the file's write lock, as another process would. Creation, the stream-format
// opcode (which saves and reloads the preferences under the processing lock) and teardown go on without
// waiting for it; the settings read back from what this process wrote and reach the file once the lock
// is gone.
TEST_F(LifecycleTest, ALockedSettingsFileHoldsUpNeitherCreationNorTheStreamFormat)
{
    const std::string path = (m_folder / "settings.sqlite3").string();
    const std::string key = "SOFTWARE\\Vendaro\\WX6Dcrackle";
    const std::string meterSetting = "Params.Global.Bool.Meter Enable";
    ASSERT_TRUE(Util::ConfigFile(kPluginKey).SetUnsigned("FrozenSystemDelay", 512));
    TestSupport::SettingsFileLock lock(path);
    ASSERT_TRUE(lock.IsHeld());

    const auto start = std::chrono::steady_clock::now();
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetFrozenSystemDelay(), checked_value<std::int32_t>(512));
    const DSP::DispatchValue off = false;
    plugin->GetDSPSet()->GetElement("Global")->SetParamValueByName(DSP::Element::kUISide, DSP::Global::kMeterEnableName,
                                                                   &off);
    StreamFormatBlock format{44100.0f, kStereo};
    EXPECT_EQ(Call(Ops::kSetStreamFormat, kUI, plugin, &format), 0);
    EXPECT_EQ(plugin->GetSampleRate(), 44100.0f);
    EXPECT_EQ(plugin->GetDSPSet()->GetElement("Global")->GetParamValueByName(DSP::Element::kUISide,
                                                                             DSP::Global::kMeterEnableName),
              off)
        << "the rebuilt element reads back the preference saved before the rebuild";
    plugin->SetFrozenSystemDelay(1000);
    Destroy(plugin);
    // Each preference write waited for the whole busy time-out before.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(Util::ConfigFileDatabase::kBusyTimeoutMs / 2));
    EXPECT_EQ(TestSupport::ReadSettingsFileDword(path, key, "FrozenSystemDelay"), 512u);
    EXPECT_FALSE(TestSupport::ReadSettingsFileDword(path, key, meterSetting));

    lock.Release();
    ASSERT_TRUE(Util::ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)));
    EXPECT_EQ(TestSupport::ReadSettingsFileDword(path, key, "FrozenSystemDelay"), 1000u);
    EXPECT_EQ(TestSupport::ReadSettingsFileDword(path, key, meterSetting), 0u);
}

// --- The UI timer -----------------------------------------------------------------------------------------

// The timer lives on the constructing thread's run loop; the test moves that loop's clock.
// A silent stereo host block and its process record.
struct StereoBlock
{
    explicit StereoBlock(std::uint32_t frames) : left(frames), right(frames)
    {
        record.frameCount = frames;
        record.channels = channels;
        record.transport = &transport;
    }
    StereoBlock(const StereoBlock&) = delete;
    StereoBlock& operator=(const StereoBlock&) = delete;

    std::vector<float> left;
    std::vector<float> right;
    float* channels[2] = {left.data(), right.data()};
    TransportRecord transport{};
    ProcessRecord record{};
};

class TimerLifecycle : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        UI::RunLoop::Current()->SetClock([this] { return m_now; });
    }
    void TearDown() override
    {
        UI::RunLoop::Current()->SetClock({});
        LifecycleTest::TearDown();
    }

    void RunFor(std::int64_t milliseconds)
    {
        m_now += milliseconds;
        UI::RunLoop::Current()->Dispatch();
    }

    std::int64_t m_now = 1000;
};

TEST_F(TimerLifecycle, TicksEvery100MsInsideTheUICodeBracketUntilTheInstanceGoes)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    m_host.Clear();

    RunFor(99);
    EXPECT_TRUE(m_host.GetCalls().empty());
    RunFor(1);
    ASSERT_EQ(m_host.GetCalls().size(), 2u);
    EXPECT_EQ(m_host.GetCalls()[0].hostOpcode, HostOpcodes::kBeginUICode);
    EXPECT_EQ(m_host.GetCalls()[1].hostOpcode, HostOpcodes::kEndUICode);
    for (const TestHostCallback::Call& call : m_host.GetCalls())
        EXPECT_EQ(call.context, 1);
    RunFor(100);
    EXPECT_EQ(m_host.GetCalls().size(), 4u);

    Destroy(plugin);
    m_host.Clear();
    RunFor(1000);
    EXPECT_TRUE(m_host.GetCalls().empty());
}

// After the first activation each tick releases the commands the processing side executed and brings
// the UI side up to the processing side's values and latency.
TEST_F(TimerLifecycle, TicksReleaseExecutedCommandsAndCatchTheUISideUpAfterActivation)
{
    DSPSetTesting::UseSourceResources();
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin->GetParamSet(), nullptr);
    constexpr std::uint32_t kStrength = 1;
    constexpr std::uint32_t kQuality = 0;
    StereoBlock silence(256);
    ProcessRecord& record = silence.record;
    const auto set = [&](std::int64_t context, std::uint32_t index, float value) {
        ParamValueBlock block{index, value};
        EXPECT_EQ(Call(Ops::kSetParamValue, context, plugin, &block), 0);
    };
    const auto get = [&](std::int64_t context, std::uint32_t index) {
        ParamValueBlock block{index, -1.0f};
        EXPECT_EQ(Call(Ops::kGetParamValue, context, plugin, &block), 0);
        return block.value;
    };
    const auto processThenTick = [&] {
        EXPECT_EQ(Call(Ops::kProcess, kProcessing, plugin, &record), 0);
        RunFor(100);
    };

    processThenTick(); // the host processes: commands wait for the next block
    for (float strength : {2.0f, 3.0f, 4.0f})
        set(kUI, kStrength, strength);
    processThenTick();
    const std::size_t waiting = plugin->CountPendingCommands();
    EXPECT_GT(waiting, 0u); // not activated: the timer leaves them

    ASSERT_EQ(Call(Ops::kActivate, kUI, plugin, nullptr), 0);
    processThenTick();
    EXPECT_EQ(plugin->CountPendingCommands(), 0u);
    for (int round = 0; round < 50; ++round) {
        set(kUI, kStrength, 1.0f + static_cast<float>(round % 9));
        processThenTick();
    }
    EXPECT_EQ(plugin->CountPendingCommands(), 0u);

    set(kProcessing, kStrength, 7.0f);
    processThenTick();
    EXPECT_EQ(get(kUI, kStrength), 7.0f);

    set(kProcessing, kQuality, 1.0f);
    processThenTick();
    EXPECT_EQ(get(kUI, kQuality), 1.0f);
    EXPECT_EQ(Latency(plugin, kUI), Latency(plugin, kProcessing));
    Destroy(plugin);
}

// A host need not pump the run loop: with blocks coming and the editor's road taken for every write, the
// commands that wait for the UI side stay few however many writes there were (they grew with every
// write, and teardown then took seconds), and the last write holds.
TEST_F(TimerLifecycle, WithoutTheRunLoopTheCommandsInFlightStayBounded)
{
    DSPSetTesting::UseSourceResources();
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(Call(Ops::kActivate, kUI, plugin, nullptr), 0);
    constexpr std::uint32_t kStrength = 1;
    StereoBlock silence(64);
    ProcessRecord& record = silence.record;
    ASSERT_EQ(Call(Ops::kProcess, kProcessing, plugin, &record), 0); // the host now processes

    std::size_t mostInFlight = 0;
    for (int write = 0; write < 5000; ++write) {
        ParamValueBlock block{kStrength, 1.0f + static_cast<float>(write % 9)};
        ASSERT_EQ(Call(Ops::kSetParamValue, kUI, plugin, &block), 0);
        ASSERT_EQ(Call(Ops::kProcess, kProcessing, plugin, &record), 0);
        mostInFlight = std::max(mostInFlight, plugin->CountPendingCommands());
    }
    EXPECT_LE(mostInFlight, 2u);
    ParamValueBlock last{kStrength, 6.5f};
    ASSERT_EQ(Call(Ops::kSetParamValue, kUI, plugin, &last), 0);
    ASSERT_EQ(Call(Ops::kProcess, kProcessing, plugin, &record), 0);
    ParamValueBlock read{kStrength, -1.0f};
    ASSERT_EQ(Call(Ops::kGetParamValue, kProcessing, plugin, &read), 0);
    EXPECT_EQ(read.value, 6.5f);
    Destroy(plugin);
}

// --- Teardown and independence ----------------------------------------------------------------------------

TEST_F(LifecycleTest, ATokenKeptAfterTeardownStillLocksButCallsTheHostNoMore)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    const std::shared_ptr<PluginUICodeToken> token = plugin->GetUICodeToken();
    Destroy(plugin);
    m_host.Clear();

    ASSERT_NE(token->GetLock(), nullptr);
    token->BeginUICode();
    auto probe = TestSupport::RunDetached([token] { ASSERT_FALSE(token->GetLock()->TryEnter()); });
    ASSERT_EQ(probe.wait_for(5s), std::future_status::ready);
    probe.get();
    token->EndUICode();
    auto free = TestSupport::RunDetached([token] {
        ASSERT_TRUE(token->GetLock()->TryEnter());
        token->GetLock()->Leave();
    });
    ASSERT_EQ(free.wait_for(5s), std::future_status::ready);
    free.get();
    EXPECT_TRUE(m_host.GetCalls().empty());
    EXPECT_FALSE(token->IsCoreLinked());
}

TEST_F(LifecycleTest, HostCallsInsideUICodeLeaveTheTokensBracketAndReenterAfterTheLast)
{
    Plugin* plugin = Create(m_host);
    ASSERT_NE(plugin, nullptr);
    const std::shared_ptr<PluginUICodeToken> token = plugin->GetUICodeToken();
    std::vector<std::string> events;
    token->SetBeginHook([&events] { events.push_back("begin hook"); });
    token->SetEndHook([&events] { events.push_back("end hook"); });
    // The activation query nests a second host call inside the first.
    m_host.SetReaction(HostOpcodes::kActivation, [&events, plugin](std::int32_t, void*) {
        events.push_back("host 18");
        plugin->SendRequest(1);
    });
    m_host.SetReaction(HostOpcodes::kRequest, [&events](std::int32_t, void*) { events.push_back("host 3"); });

    EXPECT_EQ(Call(Ops::kActivate, kUI, plugin, nullptr), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"host 18", "host 3"}));

    token->BeginUICode();
    events.clear();
    EXPECT_EQ(Call(Ops::kActivate, kUI, plugin, nullptr), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"end hook", "host 18", "end hook", "host 3", "begin hook"}));
    token->EndUICode();
    Destroy(plugin);
}

TEST_F(LifecycleTest, TwoInstancesHaveTheirOwnSessionsTokensAndLocks)
{
    Plugin* first = Create(m_host);
    Plugin* second = Create(m_host);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetSessionId(), second->GetSessionId());
    EXPECT_NE(first->GetUICodeToken(), second->GetUICodeToken());
    EXPECT_NE(first->GetUICodeToken()->GetLock(), second->GetUICodeToken()->GetLock());
    EXPECT_NE(first->GetTaskQueue(), second->GetTaskQueue());

    // The first instance's UI lock held on another thread does not hold up the second's UI calls.
    auto held = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    Atomic::CriticalSection* firstLock = first->GetUICodeToken()->GetLock();
    auto holder = TestSupport::RunDetached([firstLock, held, release] {
        firstLock->Enter();
        held->set_value();
        release->get_future().wait();
        firstLock->Leave();
    });
    held->get_future().wait();
    auto call = TestSupport::RunDetached([second] {
        WordBlock count{};
        EXPECT_EQ(Call(Ops::kGetParamCount, kUI, second, &count), 0);
        EXPECT_EQ(Call(Ops::kGetLatency, kUI, second, &count), 0);
    });
    EXPECT_EQ(call.wait_for(5s), std::future_status::ready);
    release->set_value();
    ASSERT_EQ(holder.wait_for(5s), std::future_status::ready);

    Destroy(first);
    Destroy(second);
}

// Mono at a low rate keeps the engine's buffers small; the instance is built the same way.
TEST_F(LifecycleTest, AThousandInstancesLeaveNoThreadOrDescriptorBehind)
{
    constexpr float kLowRate = 8000.0f;
    constexpr std::int32_t kMono = 0;
    // The first instance makes what a thread keeps for its lifetime (its run loop).
    Destroy(Create(m_host, false, kLowRate, kMono));
    const std::size_t threads = CountEntries("/proc/self/task");
    const std::size_t descriptors = CountEntries("/proc/self/fd");
    constexpr int kInstances = 1000;
    for (int i = 0; i < kInstances; ++i) {
        Plugin* plugin = Create(m_host, false, kLowRate, kMono);
        ASSERT_NE(plugin, nullptr) << i;
        Destroy(plugin);
    }
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
}

} // namespace
