#pragma once

// Helpers of the popover tests: the styled controls' headless host at the editor's size, with the
// automation event log recorded, the frame's animator switchable and time moved on in UI ticks.

#include "rodudod/RodudodTestSupport.h"

#include "Canvas/UI/TestAutomation.h"
#include "restoration/ui/dialog/DialogBase.h"
#include "ui/rodudod/StyledControls.h"

#include <string>
#include <utility>
#include <vector>

namespace DialogTest {

inline constexpr UI::Size kEditorSize{445, 240};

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
    bool PressEscape(std::uint32_t modifiers = 0) { return host->PressKey(UI::Dialog::Base::kKeyEscape, 27, modifiers); }
};

} // namespace DialogTest
