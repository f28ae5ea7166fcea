#pragma once

// Helpers of the popover tests: the styled controls' headless host at the editor's size, with the
// automation event log recorded, the frame's animator switchable and time moved on in UI ticks; and a
// plug-in instance made through the entry point's client, with settings and application data of its own.

#include "rodudod/RodudodTestSupport.h"

#include "Canvas/UI/TestAutomation.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"
#include "restoration/ui/dialog/DialogBase.h"
#include "ui/controls/ListBox.h"
#include "ui/rodudod/StyledControls.h"

#include "plugincore/InstanceTesting.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestHostCallback.h"
#include "tools/client/ClientInstance.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DialogTest {

inline constexpr UI::Size kEditorSize{445, 240};

// The rows of a list, top to bottom.
inline std::vector<std::string> RowTexts(const UI::ListBox& list)
{
    std::vector<std::string> rows;
    for (const String& text : list.GetAllItemTexts())
        rows.push_back(text.Bytes());
    return rows;
}

// Records the automation log's window-state reports while it lives.
class AutomationRecorder
{
public:
    AutomationRecorder()
    {
        TestAutomation::SetEnabled(true);
        m_previous = TestAutomation::SetEventLog([this](const String& event, const String& text, int) {
            reports.emplace_back(event.Bytes(), text.Bytes());
        });
    }
    ~AutomationRecorder()
    {
        TestAutomation::SetEventLog(std::move(m_previous));
        TestAutomation::SetEnabled(false);
    }
    AutomationRecorder(const AutomationRecorder&) = delete;
    AutomationRecorder& operator=(const AutomationRecorder&) = delete;

    std::vector<std::pair<std::string, std::string>> reports;

private:
    TestAutomation::EventLog m_previous;
};

struct PopoverFixture : RodudodTest::HostFixture
{
    PopoverFixture() : RodudodTest::HostFixture(kEditorSize)
    {
        UI::Rodudod::InstallStyledControls(canvas);
        SetAnimations(false);
    }

    void SetAnimations(bool on) { frame.GetAnimator().SetAnimationsOn(on); }
    // Moves the clock on in UI ticks of step milliseconds.
    void Run(std::uint32_t milliseconds, std::uint32_t step = 5)
    {
        for (std::uint32_t t = 0; t < milliseconds; t += step)
            host->Advance(step);
    }
    bool PressEscape(std::uint32_t modifiers = 0)
    {
        return host->PressKey(UI::Dialog::Base::kKeyEscape, 27, modifiers);
    }
};

// A fresh folder for the instances' application data (the history file lives there) while it lives.
class ScopedDataHome
{
public:
    ScopedDataHome() : m_folder(MakeFolder()), m_variable("XDG_DATA_HOME", m_folder.c_str()) {}
    ~ScopedDataHome() { std::filesystem::remove_all(m_folder); }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    static std::string MakeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "popover-data-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }

    std::string m_folder;
    TestSupport::ScopedEnvironmentVariable m_variable;
};

// The popover host with a stereo instance at 44.1 kHz.
struct InstanceFixture : PopoverFixture
{
    static constexpr float kSampleRate = 44100.0f;

    InstanceFixture() { CreateInstance(); }
    ~InstanceFixture() override { DestroyInstance(); }

    void CreateInstance()
    {
        ASSERT_NO_THROW(instance = InstanceTesting::MakeLinkedInstance(hostCallback, kSampleRate, 1));
        plugin = instance->GetHandle();
        ASSERT_NE(plugin->GetDSPSet(), nullptr);
    }
    void DestroyInstance()
    {
        if (instance) {
            EXPECT_EQ(instance->Destroy(), 0);
        }
        instance.reset();
        plugin = nullptr;
    }
    // One process call of silence with the host's transport record (an empty one when none is given).
    void Process(std::uint32_t frames, const TransportRecord& transport = {})
    {
        ASSERT_EQ(InstanceTesting::ProcessSilence(*instance, frames, transport), 0);
    }

    InstanceTesting::ScopedSettingsDatabase settings; // before any instance
    ScopedDataHome dataHome;
    TestSupport::TestHostCallback hostCallback;
    std::unique_ptr<PluginClient::Instance> instance;
    Plugin* plugin = nullptr; // the instance's handle
};

} // namespace DialogTest
