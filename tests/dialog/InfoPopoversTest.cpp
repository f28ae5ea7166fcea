// The settings' readout popovers over a real instance: the latency popover's switch, freeze and
// readout, the buffer-size viewer's recording, list and copy, the host sync viewer's lines, and the
// refresh timer they share.
#include "dialog/DialogTestSupport.h"

#include "restoration/ui/dialog/BufferSize.h"
#include "restoration/ui/dialog/DelayCompensation.h"
#include "restoration/ui/dialog/HostSyncViewer.h"

#include "plugincore/PluginLatency.h"
#include "ui/controls/MultiText.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"

#include "qvbase/util/Clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using UI::Dialog::BufferSize;
using UI::Dialog::DelayCompensation;
using UI::Dialog::HostSyncViewer;
using UI::Dialog::InfoPopover;

std::string Text(const UI::Text* text)
{
    return text->GetText().Bytes();
}

// The frame timers that target a window.
std::size_t TimersOf(const UI::Frame& frame, const UI::Window* window)
{
    std::size_t count = 0;
    for (const UI::Frame::Timer& timer : frame.GetTimers())
        count += timer.target == window ? 1 : 0;
    return count;
}

using ReadoutPopovers = DialogTest::InstanceFixture;

// --- Shared by the three ------------------------------------------------------------------------------

TEST_F(ReadoutPopovers, RunOneRefreshTimerFromOpeningToTheEndOfClosing)
{
    DelayCompensation latency(&frame, nullptr, *plugin);
    BufferSize buffers(&frame, nullptr, *plugin);
    HostSyncViewer sync(&frame, nullptr, *plugin);
    auto* other = new UI::Window(&frame, nullptr, String("Other"));
    const std::uint32_t otherTimer = frame.StartTimer(other, 100, false);
    for (InfoPopover* popover : std::initializer_list<InfoPopover*>{&latency, &buffers, &sync}) {
        SCOPED_TRACE(popover->GetName().Bytes());
        EXPECT_EQ(popover->GetPlacementMode(), UI::Dialog::Base::kGrow);
        EXPECT_EQ(popover->GetCloseButton()->GetRect().TopLeft(), (UI::Point{popover->GetWidth() - 18, 5}));
        EXPECT_EQ(TimersOf(frame, popover), 0u);
        for (int cycle = 0; cycle < 2; ++cycle) {
            popover->Show();
            EXPECT_EQ(TimersOf(frame, popover), 1u);
            EXPECT_TRUE(popover->IsRefreshTimerRunning());
            popover->GetCloseButton()->Click();
            EXPECT_EQ(popover->GetState(), UI::Dialog::Base::kHidden) << "Close accepts";
            EXPECT_EQ(TimersOf(frame, popover), 0u);
        }
        SetAnimations(true);
        popover->Show();
        Run(400);
        popover->Hide(true);
        EXPECT_EQ(TimersOf(frame, popover), 1u) << "still running while closing";
        Run(400);
        EXPECT_EQ(TimersOf(frame, popover), 0u);
        SetAnimations(false);
    }
    EXPECT_EQ(TimersOf(frame, other), 1u) << "another window's timer stays";
    frame.KillTimer(otherTimer);
}

// --- Latency ------------------------------------------------------------------------------------------

TEST(LatencyReadout, ShowsSamplesAndRoundedMilliseconds)
{
    struct Case
    {
        std::uint32_t samples;
        float rate;
        const char* text;
    };
    const Case cases[] = {
        {1024, 44100.0f, "1024 samples (23 ms)"},
        {0, 44100.0f, "0 samples (0 ms)"},
        {22050, 44100.0f, "22050 samples (500 ms)"},
        {24, 48000.0f, "24 samples (1 ms)"}, // 0.5 ms rounds away from zero
        {23, 48000.0f, "23 samples (0 ms)"},
        {27191, 48000.0f, "27191 samples (566 ms)"},
        {1024, 0.0f, "1024 samples"}, // no rate: no milliseconds
        {1024, -1.0f, "1024 samples"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelayCompensation::FormatDelay(c.samples, c.rate), String(c.text)) << c.samples << " at " << c.rate;
}

TEST_F(ReadoutPopovers, LatencyReadoutFillsAtTheFirstTickAfterOpening)
{
    DelayCompensation latency(&frame, nullptr, *plugin);
    EXPECT_EQ(latency.GetName(), String("Dialog DelayCompensation"));
    EXPECT_EQ(latency.GetCaption(), String("Latency"));
    EXPECT_EQ(latency.GetRect().Width(), DelayCompensation::kWidth);
    EXPECT_EQ(latency.GetRect().Height(), DelayCompensation::kHeight);
    latency.Show();
    EXPECT_EQ(Text(latency.GetReadout()), "") << "empty until the first tick";
    host->Advance(10);
    const auto delay = static_cast<std::uint32_t>(plugin->GetTotalSystemDelay());
    EXPECT_GT(delay, 0u);
    EXPECT_EQ(latency.GetReadout()->GetText(),
              DelayCompensation::FormatDelay(delay, DialogTest::InstanceFixture::kSampleRate));
}

TEST_F(ReadoutPopovers, LatencySwitchDimsTheReadoutAndDrivesTheFreezeButtons)
{
    DelayCompensation latency(&frame, nullptr, *plugin);
    ASSERT_TRUE(latency.GetEnableCheckBox()->IsChecked()) << "mirrors the instance";
    EXPECT_TRUE(latency.GetFreezeButton()->IsEnabled());
    EXPECT_FALSE(latency.GetUnfreezeButton()->IsEnabled());

    latency.GetFreezeButton()->Click();
    ASSERT_TRUE(plugin->GetFrozenSystemDelay().IsPresent());
    EXPECT_EQ(*plugin->GetFrozenSystemDelay(),
              static_cast<std::int32_t>(plugin->GetLatency(PluginLatency::kUIContext)));
    EXPECT_FALSE(latency.GetFreezeButton()->IsEnabled());
    EXPECT_TRUE(latency.GetUnfreezeButton()->IsEnabled());

    latency.GetEnableCheckBox()->Click();
    EXPECT_FALSE(plugin->IsDelayCompensationEnabled());
    EXPECT_FALSE(latency.GetFreezeButton()->IsEnabled());
    EXPECT_FALSE(latency.GetUnfreezeButton()->IsEnabled());
    EXPECT_EQ(latency.GetDelayLabel()->GetOpacity(), DelayCompensation::kDimmedOpacity);
    EXPECT_EQ(latency.GetReadout()->GetOpacity(), DelayCompensation::kDimmedOpacity);

    latency.GetEnableCheckBox()->Click();
    EXPECT_TRUE(plugin->IsDelayCompensationEnabled());
    EXPECT_FALSE(latency.GetFreezeButton()->IsEnabled()) << "still frozen: Unfreeze only";
    EXPECT_TRUE(latency.GetUnfreezeButton()->IsEnabled());
    EXPECT_EQ(latency.GetReadout()->GetOpacity(), 255);

    latency.GetUnfreezeButton()->Click();
    EXPECT_FALSE(plugin->GetFrozenSystemDelay().IsPresent());
    EXPECT_TRUE(latency.GetFreezeButton()->IsEnabled());
    EXPECT_FALSE(latency.GetUnfreezeButton()->IsEnabled());

    latency.Show();
    EXPECT_EQ(frame.GetFocusList(), (std::vector<UI::Window*>{latency.GetFreezeButton(), latency.GetUnfreezeButton(),
                                                              latency.GetCloseButton()}))
        << "the check box is not in the Tab cycle";
}

TEST_F(ReadoutPopovers, LatencyPopoverStartsFromTheStoredSwitch)
{
    plugin->SetDelayCompensationEnabled(false);
    DelayCompensation latency(&frame, nullptr, *plugin);
    EXPECT_FALSE(latency.GetEnableCheckBox()->IsChecked());
    EXPECT_FALSE(latency.GetFreezeButton()->IsEnabled());
    EXPECT_EQ(latency.GetDelayLabel()->GetOpacity(), DelayCompensation::kDimmedOpacity);
    EXPECT_FALSE(plugin->IsDelayCompensationEnabled()) << "building the popover changes nothing";
}

// --- Buffer sizes -------------------------------------------------------------------------------------

class BufferSizeViewer : public DialogTest::InstanceFixture
{
protected:
    std::vector<std::string> Rows() const { return DialogTest::RowTexts(*viewer->GetList()); }
    std::string Caption() const
    {
        return viewer->GetStartStopButton()
            ->GetPropertyValue<String>(UI::PushButton::kCaptionTextProperty)
            .ValueOr(String(""))
            .Bytes();
    }
    void TearDown() override { viewer.reset(); }

    std::unique_ptr<BufferSize> viewer = std::make_unique<BufferSize>(&frame, nullptr, *plugin);
};

TEST_F(BufferSizeViewer, ListsNineteenRecordedSizesAndCopiesThemAsCRLFLines)
{
    viewer->Show();
    viewer->GetStartStopButton()->Click();
    EXPECT_EQ(Caption(), "Stop");
    EXPECT_TRUE(plugin->GetBufferSizeLog().IsCapturing());
    for (int call = 0; call < 25; ++call)
        Process(512);
    host->Advance(10);
    EXPECT_EQ(Rows(), std::vector<std::string>(19, "512"));

    Util::SetClipboardText(0, String("before"));
    viewer->GetCopyButton()->Click();
    std::string expected;
    for (int row = 0; row < 19; ++row)
        expected += "512\r\n";
    EXPECT_EQ(Util::Clipboard::GetText(0, 4096), String::FromStd(expected));
}

TEST_F(BufferSizeViewer, CopyWithAnEmptyListLeavesTheClipboard)
{
    Util::SetClipboardText(0, String("before"));
    viewer->GetCopyButton()->Click();
    EXPECT_EQ(Util::Clipboard::GetText(0, 4096), String("before"));
}

TEST_F(BufferSizeViewer, ClearWhileRecordingFillsAgainFromTheNextCalls)
{
    viewer->Show();
    viewer->GetStartStopButton()->Click();
    Process(256);
    Process(128);
    host->Advance(10);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"256", "128"}));
    viewer->GetClearButton()->Click();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(plugin->CountCapturedBufferSizes(), 0u);
    Process(64);
    host->Advance(10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"64"}));
    EXPECT_EQ(Caption(), "Stop") << "Clear leaves the recording on";
}

TEST_F(BufferSizeViewer, ClosingStopsTheRecordingAndKeepsTheLog)
{
    viewer->Show();
    viewer->GetStartStopButton()->Click();
    Process(300);
    host->Advance(10);
    viewer->Hide(true);
    EXPECT_EQ(Caption(), "Start");
    EXPECT_FALSE(plugin->GetBufferSizeLog().IsCapturing());
    Process(400);
    EXPECT_EQ(plugin->CountCapturedBufferSizes(), 1u) << "not recorded after closing";

    viewer->Show();
    host->Advance(10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"300"}));
    viewer->GetStartStopButton()->Click();
    Process(500);
    host->Advance(10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"300", "500"})) << "Start keeps what is there";
    viewer->GetStartStopButton()->Click();
    EXPECT_EQ(Caption(), "Start");
    EXPECT_FALSE(plugin->GetBufferSizeLog().IsCapturing());
}

TEST_F(BufferSizeViewer, FollowsARecordingSwitchedElsewhereAndKeepsTheSelection)
{
    viewer->Show();
    plugin->GetBufferSizeLog().SetCapture(true);
    Process(32);
    Process(48);
    host->Advance(10);
    EXPECT_EQ(Caption(), "Stop");
    viewer->GetList()->SetSelection(1, false);
    Process(96);
    host->Advance(10);
    std::vector<unsigned int> selected;
    viewer->GetList()->GetSelectedIndices(selected);
    EXPECT_EQ(selected, (std::vector<unsigned int>{1}));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(frame.GetFocusList(),
              (std::vector<UI::Window*>{viewer->GetStartStopButton(), viewer->GetClearButton(), viewer->GetCopyButton(),
                                        viewer->GetCloseButton(), viewer->GetList()}));
}

TEST_F(BufferSizeViewer, ReadsTheLogWhileAnotherThreadProcesses)
{
    viewer->Show();
    viewer->GetStartStopButton()->Click();
    std::atomic<bool> done{false};
    std::thread processing([this, &done] {
        for (int call = 0; call < 200; ++call)
            Process(static_cast<std::uint32_t>(64 + call % 4));
        done = true;
    });
    while (!done) {
        host->Advance(1);
        for (const std::string& row : Rows())
            EXPECT_TRUE(row == "64" || row == "65" || row == "66" || row == "67") << row;
    }
    processing.join();
    host->Advance(1);
    EXPECT_EQ(Rows().size(), 19u);
}

// --- Host sync ----------------------------------------------------------------------------------------

TEST(HostSyncLines, DescribeEachValueOrItsAbsence)
{
    using Lines = HostSyncViewer::Lines;
    const auto texts = [](const Lines& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines)
            out.push_back(line.text.Bytes() + (line.known ? "" : " (dim)"));
        return out;
    };
    EXPECT_EQ(texts(HostSyncViewer::Describe({})),
              (std::vector<std::string>{"Tempo: (dim)", "Transport state: Unknown", "Time signature: (dim)",
                                        "Looping: (dim)", "Loop start: (dim)", "Loop end: (dim)",
                                        "Position (samples: (dim)", "Position (ticks): (dim)"}));

    DSP::HostTransport t;
    t.tempo = 120.0;
    t.playState = DSP::HostTransport::kPlayStatePlaying;
    t.timeSignatureNumerator = 7;
    t.timeSignatureDenominator = 8;
    t.looping = false;
    t.loopStart = 1.5;
    t.loopEnd = 9.25;
    t.samplePosition = -44100.0;
    t.fieldA = 1920.125;
    EXPECT_EQ(texts(HostSyncViewer::Describe(t)),
              (std::vector<std::string>{"Tempo: 120.000", "Transport state: Playing", "Time signature: 7/8",
                                        "Looping: no", "Loop start: 1.5000", "Loop end: 9.2500",
                                        "Position (samples): -44100", "Position (ticks): 1920.1250"}));

    struct StateCase
    {
        int state;
        const char* text;
    };
    for (const StateCase& c : {StateCase{1, "Transport state: Stopped"}, StateCase{3, "Transport state: Recording"},
                               StateCase{4, "Transport state: Paused"}, StateCase{9, "Transport state: ?"}}) {
        DSP::HostTransport s;
        s.playState = c.state;
        EXPECT_EQ(HostSyncViewer::Describe(s)[1].text, String(c.text));
    }
    DSP::HostTransport partial;
    partial.tempo = 0.0;
    partial.timeSignatureNumerator = 4;
    partial.timeSignatureDenominator = 0;
    const Lines lines = HostSyncViewer::Describe(partial);
    EXPECT_FALSE(lines[0].known) << "a tempo of 0 is unknown";
    EXPECT_FALSE(lines[2].known) << "a denominator of 0 makes the signature unknown";
}

TEST_F(ReadoutPopovers, HostSyncLinesShowTheLatestProcessCall)
{
    HostSyncViewer sync(&frame, nullptr, *plugin);
    EXPECT_EQ(sync.GetCaption(), String("Host Sync Viewer"));
    for (std::size_t i = 0; i < HostSyncViewer::kLineCount; ++i)
        EXPECT_EQ(sync.GetLine(i)->GetRect(), (UI::Rect{12, 12 + 179, static_cast<std::int32_t>(35 + 16 * i),
                                                        static_cast<std::int32_t>(35 + 16 * i + 13)}))
            << i;
    sync.Show();
    host->Advance(10);
    EXPECT_EQ(sync.GetLine(0)->GetOpacity(), HostSyncViewer::kUnknownOpacity) << "before any process call";
    EXPECT_EQ(Text(sync.GetLine(1)), "Transport state: Unknown");
    EXPECT_EQ(sync.GetLine(1)->GetOpacity(), 255);

    {
        TransportRecord record{};
        record.tempo = 98.5;
        record.state = TransportRecord::kStateRecording;
        record.samplePosition = 4410.0;
        record.samplePositionPresent = 1;
        Process(64, record);
        record = TransportRecord{}; // the host's record is its own again after the call
    }
    host->Advance(10);
    EXPECT_EQ(Text(sync.GetLine(0)), "Tempo: 98.500");
    EXPECT_EQ(sync.GetLine(0)->GetOpacity(), 255);
    EXPECT_EQ(Text(sync.GetLine(1)), "Transport state: Recording");
    EXPECT_EQ(Text(sync.GetLine(6)), "Position (samples): 4410");
    EXPECT_EQ(sync.GetLine(7)->GetOpacity(), HostSyncViewer::kUnknownOpacity);
    EXPECT_EQ(frame.GetFocusList(), (std::vector<UI::Window*>{sync.GetCloseButton()}));
}

} // namespace
