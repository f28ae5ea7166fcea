#include "plugincore/dsp/DispatchTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using DSP::DispatchInfo;
using DSP::DispatchTable;
using DSP::DispatchValue;
using DSP::ParamChangeFlags;

constexpr ParamChangeFlags kEditor{0, 1};
constexpr ParamChangeFlags kHostFromUI{1, 1};
constexpr ParamChangeFlags kHostFromProcessing{1, 0};

// Keeps posted commands so that a test decides when the processing side runs them.
class HoldingMailbox : public DSP::DSPCommandMailbox
{
public:
    void PostCommand(std::unique_ptr<DSP::DSPCommand> command) override { commands.push_back(std::move(command)); }

    // Runs every held command as the processing side would; the commands stay held (done).
    void RunAll()
    {
        for (; next < commands.size(); ++next)
            EXPECT_FALSE(commands[next]->Execute()) << "a dispatcher command is done after one run";
    }

    std::vector<std::unique_ptr<DSP::DSPCommand>> commands;
    std::size_t next = 0;
};

// What one record told the UI, the host and the element.
template <typename T>
struct Observed
{
    std::vector<T> signals;
    std::vector<T> reports;
    std::vector<std::pair<T, ParamChangeFlags>> changes;
    std::vector<std::pair<T, ParamChangeFlags>> posts;
};

template <typename T>
class RecordFixture
{
public:
    explicit RecordFixture(T initial, value_range<T> bounds, bool withPost = false) : field(initial), range(bounds)
    {
        typename DispatchInfo<T>::Callback post;
        if (withPost)
            post = [this](T v, ParamChangeFlags f) { seen.posts.emplace_back(v, f); };
        const std::uint32_t position = table.AddRecord<T>(
            &field, &range, [this](T v, ParamChangeFlags f) { seen.changes.emplace_back(v, f); }, post);
        EXPECT_EQ(position, 0u);
        table.SetHostReport<T>(0, [this](T v) { seen.reports.push_back(v); });
        table.GetValueSignal<T>(0)->Connect([this](T v) { seen.signals.push_back(v); }, tracker);
    }

    DispatchInfo<T>& Record() { return *table.GetRecord<T>(0); }
    T UI() { return std::get<T>(table.GetDispatchedValue(1, 0)); }
    T Processing() { return std::get<T>(table.GetDispatchedValue(0, 0)); }

    T field;
    value_range<T> range;
    HoldingMailbox mailbox;
    DispatchTable table{&mailbox};
    Observed<T> seen;
    std::shared_ptr<int> tracker = std::make_shared<int>(0);
};

// --- Clamping ------------------------------------------------------------------------------------

TEST(DispatchInfoTest, EverySetIsClampedToTheRangeAndNothingIsRounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase
    {
        float in;
        float stored;
    };
    for (const FloatCase c : {FloatCase{25.0f, 10.0f},
                              {-3.0f, 1.0f},
                              {4.75f, 4.75f},
                              {nan, 10.0f},
                              {-std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.in);
        for (const std::int32_t side : {0, 1}) {
            RecordFixture<float> f(5.0f, {1.0f, 10.0f});
            f.Record().SetValue(side, c.in, kEditor);
            f.mailbox.RunAll();
            EXPECT_EQ(f.Processing(), c.stored);
            EXPECT_EQ(f.UI(), side == 0 ? 5.0f : c.stored);
        }
    }
    struct UnsignedCase
    {
        unsigned in;
        unsigned stored;
    };
    for (const UnsignedCase c : {UnsignedCase{0, 1}, {7, 3}, {2, 2}}) {
        RecordFixture<unsigned> f(1, {1, 3});
        f.Record().SetValue(0, c.in, kEditor);
        EXPECT_EQ(f.field, c.stored) << c.in;
    }
    RecordFixture<bool> b(false, {true, true}); // a bool record keeps {false, true} whatever it is given
    EXPECT_FALSE(b.Record().SetValue(0, false, kEditor));
    EXPECT_TRUE(b.Record().SetValue(0, true, kEditor));
    EXPECT_TRUE(b.Record().SetValue(1, true, kEditor) && b.Record().SetValue(1, false, kEditor));
}

// --- The UI side ---------------------------------------------------------------------------------

TEST(DispatchInfoTest, AUISideSetUpdatesTheCopyPostsOneCommandSignalsAndReportsOnce)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f});
    EXPECT_TRUE(f.Record().SetValue(1, 25.0f, kEditor));

    EXPECT_EQ(f.UI(), 10.0f);
    EXPECT_EQ(f.field, 5.0f) << "the processing side has not run yet";
    ASSERT_EQ(f.mailbox.commands.size(), 1u);
    const auto* command = dynamic_cast<DSP::DispatcherCommand<float>*>(f.mailbox.commands[0].get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetValue(), 10.0f);
    EXPECT_EQ(command->GetFlags(), kEditor);
    EXPECT_EQ(f.Record().GetPendingCount(), 1);
    EXPECT_EQ(f.seen.signals, std::vector<float>{10.0f});
    EXPECT_EQ(f.seen.reports, std::vector<float>{10.0f});
    EXPECT_TRUE(f.seen.changes.empty());

    f.mailbox.RunAll();
    EXPECT_EQ(f.field, 10.0f);
    ASSERT_EQ(f.seen.changes.size(), 1u);
    EXPECT_EQ(f.seen.changes[0], std::make_pair(10.0f, kEditor));
    EXPECT_EQ(f.Record().GetPendingCount(), 0);
    EXPECT_EQ(f.Record().GetLastFlags(), kEditor);
    EXPECT_FALSE(f.Record().Poll()) << "the UI's own change is not published again";
}

TEST(DispatchInfoTest, SettingWhatASideAlreadyHoldsDoesNothing)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f});
    EXPECT_FALSE(f.Record().SetValue(1, 5.0f, kEditor));
    EXPECT_FALSE(f.Record().SetValue(1, 5.0f, kEditor));
    EXPECT_TRUE(f.mailbox.commands.empty());
    EXPECT_TRUE(f.seen.signals.empty());
    EXPECT_TRUE(f.seen.reports.empty());

    f.Record().SetValue(0, 7.0f, kHostFromProcessing);
    EXPECT_FALSE(f.Record().SetValue(0, 7.0f, kEditor));
    EXPECT_EQ(f.seen.changes.size(), 1u) << "no callback for the value the field has";
    EXPECT_EQ(f.Record().GetLastFlags(), kHostFromProcessing) << "last flags unchanged";
    EXPECT_TRUE(f.Record().SetValue(1, 25.0f, kEditor));
    EXPECT_FALSE(f.Record().SetValue(1, 11.0f, kEditor)) << "clamps to the 10 the UI copy holds";
}

TEST(DispatchInfoTest, AHostChangeFromTheUISideIsNotReportedBackToTheHost)
{
    RecordFixture<unsigned> f(0, {0, 2});
    EXPECT_TRUE(f.Record().SetValue(1, 2, kHostFromUI));
    EXPECT_EQ(f.seen.signals, std::vector<unsigned>{2});
    EXPECT_TRUE(f.seen.reports.empty());
    EXPECT_EQ(f.mailbox.commands.size(), 1u);
    f.mailbox.RunAll();
    EXPECT_EQ(f.Record().GetLastFlags(), kHostFromUI);
}

TEST(DispatchInfoTest, APostCallbackReplacesTheCommand)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f}, true);
    EXPECT_TRUE(f.Record().SetValue(1, 8.0f, kEditor));
    EXPECT_TRUE(f.mailbox.commands.empty());
    EXPECT_EQ(f.Record().GetPendingCount(), 0);
    ASSERT_EQ(f.seen.posts.size(), 1u);
    EXPECT_EQ(f.seen.posts[0], std::make_pair(8.0f, kEditor));
    EXPECT_EQ(f.seen.signals, std::vector<float>{8.0f});
    EXPECT_EQ(f.seen.reports, std::vector<float>{8.0f});
}

TEST(DispatchInfoTest, CommandsInFlightKeepThePollFromTakingAnOlderField)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f});
    f.Record().SetValue(1, 6.0f, kEditor);
    f.Record().SetValue(1, 7.0f, kEditor);
    EXPECT_EQ(f.Record().GetPendingCount(), 1) << "the second value joins the queued command";
    f.Record().SetValue(0, 3.0f, kHostFromProcessing); // the field moves meanwhile

    DispatchTable::PollResult result = f.table.PollAll();
    EXPECT_FALSE(result.AnyChanged());
    f.table.PublishAll(result);
    EXPECT_EQ(f.UI(), 7.0f);
    EXPECT_EQ(f.seen.signals, (std::vector<float>{6.0f, 7.0f}));

    f.mailbox.RunAll();
    EXPECT_EQ(f.Record().GetPendingCount(), 0);
    EXPECT_EQ(f.field, 7.0f);
    ASSERT_EQ(f.seen.changes.size(), 2u);
    EXPECT_EQ(f.seen.changes[1].first, 7.0f);
    EXPECT_FALSE(f.table.PollAll().AnyChanged());
    EXPECT_EQ(f.seen.signals.size(), 2u);
}

// However many values the UI writes before the processing side runs, one command carries the last
// one with its flags; the UI copy, the signal and the host report see every value.
TEST(DispatchInfoTest, QueuedChangesCoalesceAndTheLastValueWins)
{
    RecordFixture<unsigned> f(0, {0, 2});
    for (unsigned round = 0; round < 1000; ++round)
        f.Record().SetValue(1, round % 3, round % 2 ? kEditor : kHostFromUI);
    f.Record().SetValue(1, 2, kEditor);
    ASSERT_EQ(f.mailbox.commands.size(), 1u);
    EXPECT_EQ(f.Record().GetPendingCount(), 1);
    EXPECT_EQ(f.UI(), 2u);
    EXPECT_EQ(f.seen.signals.size(), 1000u);
    EXPECT_EQ(f.seen.signals.back(), 2u);

    f.mailbox.RunAll();
    ASSERT_EQ(f.seen.changes.size(), 1u);
    EXPECT_EQ(f.seen.changes[0], std::make_pair(2u, kEditor));
    EXPECT_EQ(f.Record().GetPendingCount(), 0);

    f.Record().SetValue(1, 1, kEditor);
    EXPECT_EQ(f.mailbox.commands.size(), 2u) << "after the run a change posts a command of its own";
    f.mailbox.RunAll();
    EXPECT_EQ(f.field, 1u);
}

// A processing thread runs the commands while the UI writes: no value is lost in the handover, the
// field ends at the last value and nothing stays pending.
TEST(DispatchInfoTest, CoalescingLosesNoValueWhileTheProcessingSideRuns)
{
    class SharedMailbox : public DSP::DSPCommandMailbox
    {
    public:
        void PostCommand(std::unique_ptr<DSP::DSPCommand> command) override
        {
            std::lock_guard lock(m_lock);
            m_commands.push_back(std::move(command));
            ++posted;
        }
        void RunQueued()
        {
            std::vector<std::unique_ptr<DSP::DSPCommand>> taken;
            {
                std::lock_guard lock(m_lock);
                taken.swap(m_commands);
            }
            for (const auto& command : taken)
                command->Execute();
        }
        std::atomic<int> posted{0};

    private:
        std::mutex m_lock;
        std::vector<std::unique_ptr<DSP::DSPCommand>> m_commands;
    };

    SharedMailbox mailbox;
    float field = 0.0f;
    const value_range<float> range{0.0f, 1.0e6f};
    DispatchInfo<float> record(&field, &range, {}, {}, &mailbox);
    std::atomic<bool> writing{true};
    std::thread processing([&] {
        while (writing.load())
            mailbox.RunQueued();
        mailbox.RunQueued();
    });
    constexpr int kWrites = 200000;
    for (int i = 1; i <= kWrites; ++i)
        record.SetValue(1, static_cast<float>(i), kEditor);
    writing.store(false);
    processing.join();
    mailbox.RunQueued();

    EXPECT_EQ(field, static_cast<float>(kWrites));
    EXPECT_EQ(record.GetPendingCount(), 0);
    EXPECT_LT(mailbox.posted.load(), kWrites) << "writes made while a command was queued joined it";
}

// --- The processing side and polling --------------------------------------------------------------

TEST(DispatchInfoTest, AProcessingSideChangeIsPublishedOnceByThePoll)
{
    struct Case
    {
        const char* name;
        ParamChangeFlags flags;
        std::size_t reports;
    };
    for (const Case c : {Case{"host write", kHostFromProcessing, 0}, Case{"element's own change", {0, 0}, 1}}) {
        SCOPED_TRACE(c.name);
        RecordFixture<bool> f(false, {false, true});
        EXPECT_TRUE(f.Record().SetValue(0, true, c.flags));
        EXPECT_TRUE(f.field);
        ASSERT_EQ(f.seen.changes.size(), 1u);
        EXPECT_EQ(f.seen.changes[0].second, c.flags);
        EXPECT_TRUE(f.seen.signals.empty()) << "nothing reaches the UI from the processing side";
        EXPECT_TRUE(f.mailbox.commands.empty());

        EXPECT_TRUE(f.table.PollAll().AnyChanged()); // the result's end publishes
        EXPECT_TRUE(f.UI());
        EXPECT_EQ(f.seen.signals, std::vector<bool>{true});
        EXPECT_EQ(f.seen.reports.size(), c.reports);

        EXPECT_FALSE(f.table.PollAll().AnyChanged());
        f.Record().Publish();
        EXPECT_EQ(f.seen.signals.size(), 1u) << "a publish after a poll that found nothing does nothing";
    }
}

TEST(DispatchTableTest, PollAllPollsEveryRecordAndPublishesThemOnce)
{
    HoldingMailbox mailbox;
    DispatchTable table(&mailbox);
    float a = 1.0f;
    bool b = false;
    unsigned c = 0;
    const value_range<float> floatRange{0.0f, 10.0f};
    const value_range<unsigned> enumRange{0, 5};
    table.AddRecord<float>(&a, &floatRange, {}, {});
    table.AddRecord<bool>(&b, nullptr, {}, {});
    EXPECT_EQ(table.AddRecord<unsigned>(&c, &enumRange, {}, {}), 2u);
    int signals = 0;
    auto tracker = std::make_shared<int>(0);
    table.GetValueSignal<float>(0)->Connect([&](float) { ++signals; }, tracker);
    table.GetValueSignal<unsigned>(2)->Connect([&](unsigned) { ++signals; }, tracker);

    table.SetDispatchedValue(0, 0, DispatchValue(2.0f), kHostFromProcessing);
    table.SetDispatchedValue(0, 2, DispatchValue(3u), kHostFromProcessing);
    {
        DispatchTable::PollResult result = table.PollAll();
        EXPECT_TRUE(result.AnyChanged());
        EXPECT_TRUE(table.GetRecord<float>(0)->IsChanged() && table.GetRecord<unsigned>(2)->IsChanged())
            << "no record is skipped after the first change";
        DispatchTable::PollResult moved = std::move(result);
        EXPECT_FALSE(result.HoldsTable());
        table.PublishAll(moved);
        EXPECT_EQ(signals, 2);
        EXPECT_FALSE(moved.HoldsTable());
    }
    EXPECT_EQ(signals, 2) << "a published result publishes nothing more";
}

TEST(DispatchTableTest, PublicationHappensAlsoWhenTheCodeAfterThePollThrows)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f});
    f.Record().SetValue(0, 2.0f, kHostFromProcessing);
    try {
        DispatchTable::PollResult result = f.table.PollAll();
        throw std::runtime_error("hook failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(f.seen.signals, std::vector<float>{2.0f});
}

TEST(DispatchTableTest, NotifyAllRunsEveryChangeCallbackWithTheFieldAndFlagsZero)
{
    RecordFixture<float> f(42.0f, {1.0f, 10.0f}); // a field outside the range stays unclamped
    f.table.NotifyAll();
    ASSERT_EQ(f.seen.changes.size(), 1u);
    EXPECT_EQ(f.seen.changes[0], std::make_pair(42.0f, ParamChangeFlags{0, 0}));
}

// --- Access by position ---------------------------------------------------------------------------

TEST(DispatchTableTest, PositionsBeyondTheTableAndOtherTypesAreIgnored)
{
    RecordFixture<float> f(5.0f, {1.0f, 10.0f});
    EXPECT_EQ(f.table.GetDispatchedValue(0, 1), DispatchValue(0.0f));
    EXPECT_EQ(f.table.GetDispatchedValue(1, 99), DispatchValue(0.0f));

    f.table.SetDispatchedValue(1, 0, DispatchValue(true), kEditor);
    f.table.SetDispatchedValue(1, 0, DispatchValue(3u), kEditor);
    f.table.SetDispatchedValue(1, 1, DispatchValue(3.0f), kEditor);
    EXPECT_EQ(f.UI(), 5.0f);
    EXPECT_TRUE(f.mailbox.commands.empty());
    f.table.SetDispatchedValue(1, 0, DispatchValue(3.0f), kEditor);
    EXPECT_EQ(f.UI(), 3.0f);

    EXPECT_EQ(f.table.GetValueSignal<bool>(0), nullptr);
    EXPECT_EQ(f.table.GetValueSignal<float>(1), nullptr);
    bool wrongTypeCalled = false;
    f.table.SetHostReport<bool>(0, [&](bool) { wrongTypeCalled = true; }); // dropped
    f.table.SetDispatchedValue(1, 0, DispatchValue(4.0f), kEditor);
    EXPECT_FALSE(wrongTypeCalled);
    EXPECT_EQ(f.seen.reports, (std::vector<float>{3.0f, 4.0f}));
}

TEST(DispatchTableTest, ACommandOutlivingItsTableIsDeletedWithoutTouchingIt)
{
    HoldingMailbox mailbox;
    {
        float field = 1.0f;
        DispatchTable table(&mailbox);
        const value_range<float> range{0.0f, 2.0f};
        table.AddRecord<float>(&field, &range, {}, {});
        table.SetDispatchedValue(1, 0, DispatchValue(2.0f), kEditor);
    }
    EXPECT_EQ(mailbox.commands.size(), 1u);
    mailbox.commands.clear(); // the sanitizer build catches a touch of the freed record
}

} // namespace
