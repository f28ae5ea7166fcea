#include "console/Manager.h"
#include "console/PerfLogTable.h"

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/ProfilerRegistry.h"
#include "qvbase/util/Clipboard.h"

#include "ConsoleTestSupport.h"
#include "support/ScopedSettingsDatabase.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DSP::BufferProfiler;
using DSP::ProfilerRegistry;

constexpr std::uint64_t kOwner = 0x51;
constexpr float kRate = 1000.0f;

ProfilerRegistry::Settings Logging(bool on)
{
    ProfilerRegistry::Settings settings;
    settings.logging = on;
    return settings;
}

// Profilers of a registry of the test's own, on a settings database of the test's own.
class PerfCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.IsValid());
        Util::SetClipboardText(0, String(""));
    }

    BufferProfiler& Add(const char* name, checked_value<unsigned int> group = {}, checked_value<float> rate = kRate,
                        checked_value<String> parent = {})
    {
        m_profilers.push_back(std::make_unique<BufferProfiler>(String(name), group, rate, parent, *m_registry));
        return *m_profilers.back();
    }
    // Buffers of the given frames, each taking the given seconds.
    static void Log(BufferProfiler& profiler, std::initializer_list<std::pair<std::uint32_t, float>> buffers)
    {
        for (const auto& [frames, seconds] : buffers) {
            profiler.BeginBuffer(frames, false);
            profiler.AddElapsed(seconds);
            profiler.EndBuffer();
        }
    }
    const UI::MessageBoxRequest& Run(const char* line)
    {
        const std::size_t before = m_boxes.GetShown().size();
        ConsoleCommand::RunPerfCommand(kOwner, String(line), *m_registry);
        EXPECT_GT(m_boxes.GetShown().size(), before) << line << ": every answer is a box";
        return m_boxes.GetShown().back();
    }
    static std::string Clipboard() { return Util::Clipboard::GetText(0, 1 << 20).Bytes(); }

    TestSupport::ScopedSettingsDatabase m_settings;
    TestSupport::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<ProfilerRegistry> m_registry = std::make_unique<ProfilerRegistry>(Logging(true));
    std::vector<std::unique_ptr<BufferProfiler>> m_profilers;
};

TEST_F(PerfCommand, WithoutProfilersOnlyAnErrorIsShown)
{
    const UI::MessageBoxRequest& box = Run("perf status");
    EXPECT_EQ(box.title, "No Profilers Available");
    EXPECT_EQ(box.icon, UI::MessageBoxIcon::Error);
    EXPECT_EQ(box.ownerWindow, kOwner);
}

TEST_F(PerfCommand, SettingsSubCommandsChangeTheRegistryAndShowTheStatus)
{
    Add("Plugin");
    struct Case
    {
        const char* line;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"perf status", "Perf Usage", "Performance logging: on\nDropout threshold: 85%\nDropout alerts: off"},
        {"perf THRESHOLD 50.6", "Perf Usage", "Performance logging: on\nDropout threshold: 51%\nDropout alerts: off"},
        {"perf threshold much", "Perf Usage", "Performance logging: on\nDropout threshold: 51%\nDropout alerts: off"},
        {"perf pause 2", "Perf Usage", "Performance logging: paused\nDropout threshold: 51%\nDropout alerts: off"},
        {"perf pause -1", "Perf Usage", "Performance logging: paused\nDropout threshold: 51%\nDropout alerts: off"},
        {"perf pause 0", "Perf Usage", "Performance logging: on\nDropout threshold: 51%\nDropout alerts: off"},
        {"perf showalerts 1", "Perf Usage", "Performance logging: on\nDropout threshold: 51%\nDropout alerts: on"},
        {"perf logx", "Reinstantiation Required", "You must reinstantiate for logging enable/disable to take effect."},
        {"perf clearlog", "Logs Cleared", "Logged data has been cleared."},
    };
    for (const Case& c : cases) {
        const UI::MessageBoxRequest& box = Run(c.line);
        EXPECT_EQ(box.title, c.title) << c.line;
        EXPECT_EQ(box.text, c.text) << c.line;
    }
    EXPECT_EQ(m_registry->GetThreshold(), 50.6f);
    EXPECT_FALSE(ProfilerRegistry::ReadSettings().logging) << "\"log\" without a number stores nothing";
    Run("perf log 1");
    EXPECT_TRUE(ProfilerRegistry::ReadSettings().logging);
    Run("perf Log 0");
    EXPECT_FALSE(ProfilerRegistry::ReadSettings().logging);
    EXPECT_TRUE(m_registry->IsLoggingEnabled()) << "the running process keeps its switch";
    EXPECT_EQ(ProfilerRegistry::ReadSettings().threshold, 50.6f);
}

TEST_F(PerfCommand, AnythingElseShowsTheUsage)
{
    Add("Plugin");
    for (const char* line : {"perf", "perf  ", "perf statusx", "perf help", "PERF"}) {
        const UI::MessageBoxRequest& box = Run(line);
        EXPECT_EQ(box.title, "Perf Usage") << line;
        EXPECT_EQ(box.text.Bytes().rfind("Vendaro inline profiler supported commands\n\nperf status | Shows", 0), 0u)
            << line;
        EXPECT_NE(box.text.Bytes().find("\nperf copylog <profiler name or group index>| Copies the full data log"),
                  std::string::npos);
        EXPECT_NE(box.text.Bytes().back(), '\n');
    }
}

TEST_F(PerfCommand, TheListWalksGlobalProfilersFirstThenGroupsInOrder)
{
    Add("Member B", 1u, kRate, String("Plugin"));
    Add("Plugin");
    Add("Member A", 0u);
    Add("Member C", 1u);
    const UI::MessageBoxRequest& box = Run("perf list");
    EXPECT_EQ(box.title, "Profiler List");
    EXPECT_EQ(box.text, "These are all of the registered profilers.\n\nGlobal: Plugin\nGroup 0: Member A"
                        "\nGroup 1 (parent Plugin): Member B, Member C warning! inconsistent parent within group!");
}

TEST_F(PerfCommand, AProfilersLogIsCopiedAsATabSeparatedTable)
{
    BufferProfiler& plugin = Add("Plugin");
    Log(plugin, {{100, 0.05f}, {0, 0.001f}});
    const UI::MessageBoxRequest& box = Run("perf copylog  PLUGIN ");
    EXPECT_EQ(box.text, "Profiler Plugin results are on the clipboard.");
    EXPECT_EQ(Clipboard().substr(0, Clipboard().find("\t0.00\t")),
              "Profiler Plugin\nSampling rate 1000 Hz\n\nSamples\tElapsed (ms)\tBuffer Time (ms)\t% CPU\n"
              "100\t50.00\t100.00\t50.0\n0\t1.00");
    EXPECT_NE(Clipboard().find("\n0\t1.00\t0.00\tinf\n"), std::string::npos) << "a buffer of 0 frames: " << Clipboard();
}

TEST_F(PerfCommand, CopyingResolvesGroupsBeforeNamesAndReportsWhatIsMissing)
{
    BufferProfiler& named = Add("0");
    Log(named, {{10, 0.001f}});
    const UI::MessageBoxRequest& byName = Run("perf copylog 0");
    EXPECT_EQ(byName.text, "Profiler 0 results are on the clipboard.") << "no group 0: the text is a name";

    EXPECT_EQ(Run("perf copylog").title, "No Profiler Given");
    const UI::MessageBoxRequest& missing = Run("perf copylog Nothing");
    EXPECT_EQ(missing.title, "Profiler Not Found");
    EXPECT_EQ(missing.text, "'nothing' is not a valid profiler name or group index.");

    Add("Idle");
    const UI::MessageBoxRequest& idle = Run("perf copylog idle");
    EXPECT_EQ(idle.title, "No Events");
    EXPECT_EQ(idle.text, "Profiler Idle has no results to report. Logging is enabled, so the DSP must not have "
                         "processed any buffers yet.");
    m_registry->SetPaused(true);
    EXPECT_EQ(Run("perf copylog idle").text, "Profiler Idle has no results to report. Logging is enabled but paused. "
                                             "You must unpause logging with 'perf pause 0'.");
}

TEST_F(PerfCommand, WithLoggingOffTheCopyAsksForLoggingAndReinstantiation)
{
    m_registry = std::make_unique<ProfilerRegistry>(Logging(false));
    Add("Plugin");
    const UI::MessageBoxRequest& box = Run("perf copylog plugin");
    EXPECT_EQ(box.title, "Performance Logged");
    EXPECT_EQ(box.icon, UI::MessageBoxIcon::Warning);
    EXPECT_EQ(box.text, "Profiler Plugin has no results to report. You must enable logging with 'perf log 1' and "
                        "reinstantiate.");
    Add("Member", 4u);
    EXPECT_EQ(Run("perf copylog 4").text, "None of the profilers in group 4 (or its parent, if any) have results to "
                                          "report. You must enable logging with 'perf log 1' and reinstantiate.");
    m_profilers.clear();
}

TEST_F(PerfCommand, AGroupTableTakesItsBufferTimesFromTheParentsRows)
{
    BufferProfiler& parent = Add("Plugin");
    BufferProfiler& first = Add("Stage 1", 2u, kRate, String("plugin"));
    BufferProfiler& second = Add("Stage 2", 2u, kRate, String("plugin"));
    Log(parent, {{100, 0.08f}});
    Log(first, {{50, 0.02f}, {50, 0.03f}});
    Log(second, {{100, 0.04f}});
    const UI::MessageBoxRequest& box = Run("perf copylog 2");
    EXPECT_EQ(box.text, "Profiler group 2 results are on the clipboard.");
    EXPECT_EQ(Clipboard(),
              "Profiler group 2: Stage 1, Stage 2\nParent profiler: Plugin\nSampling rate 1000 Hz\n\n"
              "Plugin\t\t\t\t\tStage 1\t\t\tStage 2\t\n"
              "Samples\tBuffer Time (ms)\tElapsed (ms)\t% CPU\t\tElapsed (ms)\t% CPU\t\tElapsed (ms)\t% CPU\n"
              "100\t100.00\t80.00\t80.0\t\t20.00\t20.0\t\t40.00\t40.0\n"
              "\t\t\t\t\t\t\t\t\t\n")
        << "the member's second row has no parent row to measure against";
}

TEST_F(PerfCommand, AGroupWithAMissingParentOrMixedRatesIsNotCopied)
{
    Add("Stage", 0u, kRate, String("Nowhere"));
    const UI::MessageBoxRequest& orphan = Run("perf copylog 0");
    EXPECT_EQ(orphan.title, "Parent Not Found");
    EXPECT_EQ(orphan.text, "Profiler 'Stage' gave 'Nowhere' as a parent, but 'Nowhere' cannot be found.");

    Add("Fast", 1u, 2000.0f);
    Add("Slow", 1u, kRate);
    const UI::MessageBoxRequest& mixed = Run("perf copylog 1");
    EXPECT_EQ(mixed.title, "Multi-rate profiling");
    EXPECT_EQ(Clipboard(), "");
}

TEST_F(PerfCommand, AFullLogIsCopiedWholeAfterAnOverflowWarning)
{
    BufferProfiler& plugin = Add("Plugin");
    for (std::size_t i = 0; i <= BufferProfiler::kLogCapacity; ++i)
        Log(plugin, {{1, 0.0f}});
    const std::size_t before = m_boxes.GetShown().size();
    Run("perf copylog plugin");
    ASSERT_EQ(m_boxes.GetShown().size(), before + 2);
    EXPECT_EQ(m_boxes.GetShown()[before].title, "Overflow warning");
    EXPECT_EQ(m_boxes.GetShown()[before].text, "Warning! Overflow has occurred, so these results are not the most "
                                               "recent. You can use perf clearlog to manually clear the log just "
                                               "before events of interest.");
    const std::string table = Clipboard();
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3 + 1 + static_cast<long>(BufferProfiler::kLogCapacity));
}

TEST(PerfConsoleCommand, TheConsoleRunsItAgainstTheProcessRegistry)
{
    TestSupport::ScopedSettingsDatabase settings;
    TestSupport::ScriptedMessageBoxes boxes;
    ConsoleTest::RecordingDelegate delegate;
    ConsoleCommand::Manager console(delegate);
    const BufferProfiler profiler(String("Plugin"), {}, 44100.0f, {});
    console.ExecuteCommand(String("perf threshold 50.6"));
    ASSERT_FALSE(boxes.GetShown().empty());
    EXPECT_NE(boxes.GetShown().back().text.Bytes().find("Dropout threshold: 51%"), std::string::npos);
    ProfilerRegistry::Instance().SetDropoutThreshold(ProfilerRegistry::kDefaultThreshold);
}

} // namespace
