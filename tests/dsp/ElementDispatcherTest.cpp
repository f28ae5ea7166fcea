#include "plugincore/dsp/ElementDispatcher.h"

#include "TestDispatcher.h"

#include "support/AllocationCounter.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace DispatcherTesting;
using DSP::DispatchValue;
using DSP::ParamChangeFlags;
using Report = TestSupport::TestElementHost::ParamReport;
using ReportKind = TestSupport::TestElementHost::ParamReportKind;

// Collects the registration diagnostics of this thread while it lives.
class DiagnosticCapture
{
public:
    DiagnosticCapture()
        : m_previous(DSP::ElementDispatcher::SetDiagnosticHandler(
              [this](const String& message) { messages.push_back(message.Bytes()); }))
    {
    }
    ~DiagnosticCapture() { DSP::ElementDispatcher::SetDiagnosticHandler(std::move(m_previous)); }

    std::vector<std::string> messages;

private:
    DSP::ElementDispatcher::DiagnosticHandler m_previous;
};

// The index of the parameter's record, whatever its type.
std::uint32_t IndexOf(const TestDispatcher& e, const String& name)
{
    if (const auto* p = e.GetFloatParamImpl(name))
        return p->GetIndex();
    if (const auto* p = e.GetBoolParamImpl(name))
        return p->GetIndex();
    if (const auto* p = e.GetEnumParamImpl(name))
        return p->GetIndex();
    return ~0u;
}

class ElementDispatcherTest : public testing::Test
{
protected:
    TestSupport::TestElementHost host;
};

// --- Registration ----------------------------------------------------------------------------------

TEST_F(ElementDispatcherTest, EveryParameterIsReachableByNameImplementationAndIndex)
{
    DiagnosticCapture diagnostics;
    TestDispatcher e(host);
    EXPECT_TRUE(diagnostics.messages.empty());
    EXPECT_TRUE(e.IsRegistrationEnded());
    EXPECT_EQ(e.GetParamCount(), 3u);

    std::vector<std::string> names;
    for (const auto& [name, handle] : e.GetParamMap())
        names.push_back(name.Bytes());
    EXPECT_EQ(names, (std::vector<std::string>{"Bypass", "Quality", "Strength"})) << "byte order of the names";

    for (const std::int32_t side : {0, 1}) {
        EXPECT_EQ(e.GetParamValueByName(side, "Strength"), DispatchValue(5.0f));
        EXPECT_EQ(e.GetParamValueByName(side, "Bypass"), DispatchValue(false));
        EXPECT_EQ(e.GetParamValueByName(side, "Quality"), DispatchValue(0u));
        EXPECT_EQ(e.GetParamValueByName(side, "strength"), DispatchValue(0.0f)) << "names match exactly";
    }

    ASSERT_NE(e.GetFloatParamImpl("Strength"), nullptr);
    EXPECT_EQ(e.GetFloatParamImpl("Strength")->GetIndex(), kStrength);
    EXPECT_EQ(e.GetBoolParamImpl("Bypass")->GetIndex(), kBypass);
    EXPECT_EQ(e.GetEnumParamImpl("Quality")->GetIndex(), kQuality);
    EXPECT_EQ(e.GetBoolParamImpl("Strength"), nullptr);
    EXPECT_EQ(e.GetEnumParamImpl("Bypass"), nullptr);
    EXPECT_EQ(e.GetFloatParamImpl("Missing"), nullptr);
    EXPECT_EQ(e.GetFloatParamImpl("Strength")->GetTable(), &e.Table());
}

TEST_F(ElementDispatcherTest, EndRegistrationRunsEachChangeCallbackOnceWithItsDefaultInsideAnUpdate)
{
    TestDispatcher e(host);
    EXPECT_EQ(e.strength, 5.0f);
    EXPECT_FALSE(e.bypass);
    EXPECT_EQ(e.quality, 0u);
    for (const auto* log : {&e.strengthLog.calls, &e.bypassLog.calls, &e.qualityLog.calls})
        EXPECT_EQ(*log, 1);
    EXPECT_EQ(e.strengthLog.last, 5.0f);
    EXPECT_EQ(e.strengthLog.flags, (ParamChangeFlags{0, 0}));
    EXPECT_TRUE(e.strengthLog.inUpdate && e.bypassLog.inUpdate && e.qualityLog.inUpdate);
    EXPECT_FALSE(e.inUpdate);
    EXPECT_FALSE(e.GetCurrentFlags(0).has_value());
    EXPECT_GE(host.GetMemoryPool().GetSize(), kExtraScratch) << "the element's scratch need is reserved";

    e.EndRegistration();
    EXPECT_EQ(e.strengthLog.calls, 1) << "a second EndRegistration does nothing";
}

TEST_F(ElementDispatcherTest, ADefaultOutsideTheRangeReachesTheFieldAndTheCallbackUnclamped)
{
    TestDispatcher e(host, [](TestDispatcher& d) {
        d.RegisterFloatParam(0, "Strength", &kStrengthRange, 42.0f, &d.strength, &TestDispatcher::OnStrength);
    });
    EXPECT_EQ(e.strength, 42.0f);
    EXPECT_EQ(e.strengthLog.last, 42.0f);
    EXPECT_EQ(e.GetParamValueByName(1, "Strength"), DispatchValue(42.0f));
}

struct RegistrationCase
{
    const char* name;
    TestDispatcher::Script script;
    std::vector<std::string> diagnostics;
    std::vector<std::pair<std::string, std::uint32_t>> parameters; // name and index, in name order
};

const value_range<float> kUnit{0.0f, 1.0f};
const value_range<unsigned> kThree{0, 2};

TEST_F(ElementDispatcherTest, RegistrationProblemsAreDiagnosedAndNoRecordLandsAtAnotherIndex)
{
    const std::string failed = " failed. Was there already a parameter with the same ID?";
    const RegistrationCase cases[] = {
        {"an index left out",
         [](TestDispatcher& d) {
             d.RegisterFloatParam(0, "A", &kUnit, 0.0f, &d.floats[0]);
             d.RegisterBoolParam(1, "B", false, &d.bools[1]);
             d.RegisterEnumParam(3, "D", &kThree, 0, kQualityNames, &d.enums[3]);
         },
         {"Parameter index 2 has not been registered",
          "Parameter registration for parameter index 3 returned in the wrong index: 2"},
         {{"A", 0}, {"B", 1}}},
        {"a name taken twice",
         [](TestDispatcher& d) {
             d.RegisterFloatParam(0, "A", &kUnit, 0.0f, &d.floats[0]);
             d.RegisterBoolParam(1, "A", false, &d.bools[1]);
             d.RegisterEnumParam(2, "C", &kThree, 0, kQualityNames, &d.enums[2]);
             d.RegisterFloatParam(3, "D", &kUnit, 0.0f, &d.floats[3]);
         },
         {"Parameter \"A\" has already been registered", "Parameter registration for parameter index 1" + failed,
          "Parameter registration for parameter index 2 returned in the wrong index: 1",
          "Parameter registration for parameter index 3 returned in the wrong index: 1"},
         {{"A", 0}}},
        {"one index registered twice",
         [](TestDispatcher& d) {
             d.RegisterFloatParam(0, "A", &kUnit, 0.0f, &d.floats[0]);
             d.RegisterBoolParam(0, "B", false, &d.bools[0]);
             d.RegisterFloatParam(1, "C", &kUnit, 0.0f, &d.floats[1]);
         },
         {},
         {{"B", 0}, {"C", 1}}},
        {"no range, no field",
         [](TestDispatcher& d) {
             d.RegisterFloatParam(0, "A", nullptr, 0.0f, &d.floats[0]);
             d.RegisterEnumParam(1, "B", &kThree, 0, kQualityNames, nullptr);
         },
         {"Parameter registration for parameter index 0" + failed,
          "Parameter registration for parameter index 1" + failed},
         {}},
        {"nothing registered", [](TestDispatcher&) {}, {}, {}},
    };
    for (const RegistrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticCapture diagnostics;
        TestDispatcher e(host, c.script);
        EXPECT_EQ(diagnostics.messages, c.diagnostics);

        std::vector<std::pair<std::string, std::uint32_t>> parameters;
        for (const auto& [name, handle] : e.GetParamMap())
            parameters.emplace_back(name.Bytes(), IndexOf(e, name));
        EXPECT_EQ(parameters, c.parameters);
        EXPECT_EQ(e.Table().GetRecordCount(), c.parameters.size());
    }
}

TEST_F(ElementDispatcherTest, WithAnIndexLeftOutTheByIndexOperationsNeverReachAnotherParameter)
{
    TestDispatcher e(host, [](TestDispatcher& d) {
        d.RegisterBoolParam(0, "A", true, &d.bools[0]);
        d.RegisterBoolParam(2, "C", true, &d.bools[2]);
        d.RegisterEnumParam(3, "D", &kThree, 2, kQualityNames, &d.enums[3]);
    });
    EXPECT_TRUE(e.GetDispatchedBool(0, 0));
    EXPECT_FALSE(e.GetDispatchedBool(0, 1)) << "nothing was registered at 1";
    EXPECT_EQ(e.GetDispatchedUnsigned(0, 2), 0u) << "index 2 is no parameter's record";
    e.SetDispatchedBool(1, 1, false);
    e.SetDispatchedBool(1, 2, false);
    EXPECT_TRUE(e.bools[0] && e.bools[2]);
    EXPECT_EQ(e.GetParamValueByName(1, "C"), DispatchValue(0.0f)) << "the parameter was refused";
}

TEST_F(ElementDispatcherTest, ARegistrationAfterTheEndIsStoredButNeverBecomesAParameter)
{
    TestDispatcher e(host);
    const DSP::ElementDispatcher::ParamRef ref = e.RegisterFloatParam(3, "Late", &kUnit, 0.5f, &e.floats[0]);
    EXPECT_EQ(ref.dispatcher, &e);
    EXPECT_EQ(ref.index, 3u);
    EXPECT_EQ(e.floats[0], 0.5f) << "the default is written at once";
    e.EndRegistration();
    EXPECT_EQ(e.GetParamCount(), 3u);
    EXPECT_EQ(e.GetParamValueByName(1, "Late"), DispatchValue(0.0f));
}

// --- Info records ------------------------------------------------------------------------------------

TEST_F(ElementDispatcherTest, InfoWrittenBeforeTheEndIsWhatTheImplementationHoldsAfterIt)
{
    DSP::ElementParamInfo* unregisteredBefore = nullptr;
    TestDispatcher e(host, [&](TestDispatcher& d) {
        TestDispatcher::Standard(d);
        d.GetParamInfo("Quality").kind = DSP::ElementParamInfo::kKindPreference;
        d.GetParamInfo("Strength").units = "dB";
        unregisteredBefore = &d.GetParamInfo("Missing");
        unregisteredBefore->kind = DSP::ElementParamInfo::kKindTransient;
    });
    EXPECT_EQ(e.EnumHandle("Quality").GetInfo().kind, DSP::ElementParamInfo::kKindPreference);
    EXPECT_EQ(e.Handle<float>("Strength").GetInfo().units, String("dB"));
    EXPECT_EQ(&e.GetParamInfo("Quality"), &e.GetEnumParamImpl("Quality")->GetInfo()) << "the copy, not the definition";

    e.GetParamInfo("Bypass").hostCategory = 0;
    EXPECT_EQ(e.Handle<bool>("Bypass").GetInfo().hostCategory, 0);
}

TEST_F(ElementDispatcherTest, WritingTheInfoOfAnUnregisteredNameReachesNoOtherLookup)
{
    TestDispatcher e(host);
    DSP::ElementParamInfo& first = e.GetParamInfo("Missing");
    first.kind = DSP::ElementParamInfo::kKindPreference;
    first.units = "Hz";
    first.minimumIsMinusInfinity = true;
    first.hostCategory = 3;
    EXPECT_EQ(e.GetParamInfo("Other"), DSP::ElementParamInfo());
    EXPECT_EQ(e.GetParamInfo("Missing"), DSP::ElementParamInfo());
    EXPECT_EQ(e.GetParamInfo("Missing").hostCategory, DSP::ElementParamInfo::kDefaultHostCategory);
    EXPECT_EQ(e.Handle<float>("Strength").GetInfo(), DSP::ElementParamInfo());
}

// --- Controller set ------------------------------------------------------------------------------------

TEST_F(ElementDispatcherTest, TheControllerSetIsMadeOnceAndARecursiveRequestThrows)
{
    TestDispatcher e(host);
    Controller::ControllerSet* set = e.GetControllerSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(e.GetControllerSet(), set);
    EXPECT_EQ(e.controllerSetsCreated, 1);

    TestDispatcher recursive(host);
    recursive.recurseIntoControllerSet = true;
    try {
        recursive.GetControllerSet();
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), DSP::ElementDispatcher::kRecursiveControllerSetMessage);
    }
    recursive.recurseIntoControllerSet = false;
    EXPECT_NE(recursive.GetControllerSet(), nullptr) << "a failed creation leaves the guard open again";
}

// --- The road of a change -------------------------------------------------------------------------

// Counts what one record emits on its UI-value signal.
template <typename T>
struct SignalLog
{
    SignalLog(TestDispatcher& e, std::uint32_t index)
    {
        e.Table().GetValueSignal<T>(index)->Connect([this](T v) { values.push_back(v); }, tracker);
    }
    std::vector<T> values;
    std::shared_ptr<int> tracker = std::make_shared<int>(0);
};

TEST_F(ElementDispatcherTest, AnEditorChangeWhileTheHostProcessesWaitsForTheNextBlock)
{
    TestDispatcher e(host);
    SignalLog<float> signal(e, kStrength);
    host.SetProcessingRunning(true);
    const float requested = 25.0f;
    e.Handle<float>("Strength").SetValue(1, &requested, kEditor);

    EXPECT_EQ(e.GetParamValueByName(1, "Strength"), DispatchValue(10.0f));
    EXPECT_EQ(e.strength, 5.0f);
    EXPECT_EQ(host.GetCommandsInFlight().size(), 1u);
    EXPECT_EQ(e.Record<float>(kStrength).GetPendingCount(), 1);
    EXPECT_EQ(signal.values, std::vector<float>{10.0f});
    EXPECT_EQ(host.GetParamReports(), (std::vector<Report>{{ReportKind::Change, &e, "Strength"}}));

    e.Process(0, nullptr);
    EXPECT_EQ(e.strength, 10.0f);
    EXPECT_EQ(e.strengthLog.calls, 2);
    EXPECT_EQ(e.strengthLog.last, 10.0f);
    EXPECT_EQ(e.strengthLog.flags, kEditor) << "the change's flags while the callback runs";
    EXPECT_FALSE(e.GetCurrentFlags(0).has_value());
    EXPECT_EQ(e.Record<float>(kStrength).GetPendingCount(), 0);
    EXPECT_EQ(host.GetCommandsInFlight().size(), 1u) << "on its way back";

    e.ServiceCommandQueues();
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
    EXPECT_EQ(host.GetUnregisterCallCount(), 1u);
    e.PollParameterChanges();
    EXPECT_EQ(e.polls, std::vector<bool>{false});
    EXPECT_EQ(signal.values.size(), 1u);
    EXPECT_EQ(host.GetParamReports().size(), 1u);
}

TEST_F(ElementDispatcherTest, AnEditorChangeRunsAtOnceWhenTheHostHasNotProcessedFor2500Ms)
{
    TestDispatcher e(host);
    host.BeginProcessCall();
    host.EndProcessCall();
    host.AdvanceTicks(2499);
    const float queued = 3.0f;
    e.Handle<float>("Strength").SetValue(1, &queued, kEditor);
    EXPECT_EQ(e.strength, 5.0f) << "processing is still running";

    host.AdvanceTicks(1);
    std::vector<std::string> atSignal;
    auto tracker = std::make_shared<int>(0);
    e.Table().GetValueSignal<unsigned>(kQuality)->Connect(
        [&](unsigned) {
            atSignal.push_back("field " + std::to_string(e.quality));
            atSignal.push_back("in flight " + std::to_string(host.GetCommandsInFlight().size()));
            atSignal.push_back("strength " + std::to_string(int(e.strength)));
        },
        tracker);
    const unsigned high = 2;
    e.EnumHandle("Quality").SetValue(1, &high, kEditor);
    EXPECT_EQ(atSignal, (std::vector<std::string>{"field 2", "in flight 1", "strength 3"}))
        << "the waiting command ran first and went back; this one was deleted before the signal";
    EXPECT_EQ(e.Record<unsigned>(kQuality).GetPendingCount(), 0);
    EXPECT_EQ(e.Record<float>(kStrength).GetPendingCount(), 0);
    EXPECT_EQ(e.qualityLog.flags, kEditor);
    e.ServiceCommandQueues();
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
}

TEST_F(ElementDispatcherTest, AnEditorChangeStaysQueuedWhileTheProcessingLockIsBusy)
{
    TestDispatcher e(host);
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        std::lock_guard guard(*host.GetProcessingLock());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    const bool on = true;
    e.Handle<bool>("Bypass").SetValue(1, &on, kEditor);
    EXPECT_FALSE(e.bypass);
    EXPECT_EQ(e.Record<bool>(kBypass).GetPendingCount(), 1);
    EXPECT_EQ(host.GetCommandsInFlight().size(), 1u);
    e.ServiceCommandQueues();
    EXPECT_FALSE(e.bypass) << "servicing only tries the lock";

    release.set_value();
    holder.join();
    e.ServiceCommandQueues();
    EXPECT_TRUE(e.bypass);
    EXPECT_EQ(e.Record<bool>(kBypass).GetPendingCount(), 0);
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
}

TEST_F(ElementDispatcherTest, AProcessingSideChangeIsPublishedByOnePollAndReportedOnlyWhenNotFromTheHost)
{
    TestDispatcher e(host);
    SignalLog<float> strengthSignal(e, kStrength);
    SignalLog<bool> bypassSignal(e, kBypass);
    host.SetProcessingRunning(true);

    const float seven = 7.0f;
    e.Handle<float>("Strength").SetValue(0, &seven, kHostFromProcessing);
    EXPECT_EQ(e.strength, 7.0f);
    EXPECT_EQ(e.strengthLog.flags, kHostFromProcessing);
    e.SetDispatchedBool(0, kBypass, true); // the element's own change
    EXPECT_TRUE(strengthSignal.values.empty() && bypassSignal.values.empty());
    EXPECT_EQ(host.GetRegisterCallCount(), 0u) << "no command for a processing-side change";

    e.PollParameterChanges();
    EXPECT_EQ(e.polls, std::vector<bool>{true});
    EXPECT_EQ(strengthSignal.values, std::vector<float>{7.0f});
    EXPECT_EQ(bypassSignal.values, std::vector<bool>{true});
    EXPECT_EQ(host.GetParamReports(), (std::vector<Report>{{ReportKind::Change, &e, "Bypass"}}));

    e.PollParameterChanges();
    EXPECT_EQ(e.polls, (std::vector<bool>{true, false}));
    EXPECT_EQ(strengthSignal.values.size(), 1u);
}

TEST_F(ElementDispatcherTest, AChangeMadeInsideACallbackCarriesTheFlagsOfTheChangeThatCausedIt)
{
    TestDispatcher e(host);
    std::optional<ParamChangeFlags> innerFlags;
    e.onStrength = [&](float) {
        e.SetDispatchedBool(0, kBypass, true);
        innerFlags = e.bypassLog.flags;
    };
    const float eight = 8.0f;
    e.Handle<float>("Strength").SetValue(0, &eight, kHostFromProcessing);
    EXPECT_EQ(innerFlags, kHostFromProcessing);
    EXPECT_EQ(e.strengthLog.flags, kHostFromProcessing) << "the outer flags come back after the inner change";
    EXPECT_FALSE(e.GetCurrentFlags(0).has_value());

    e.PollParameterChanges();
    EXPECT_TRUE(host.GetParamReports().empty()) << "a host change that causes another notifies the host of neither";
}

TEST_F(ElementDispatcherTest, APostCallbackRunsWithTheUISideFlagsInsteadOfACommand)
{
    TestDispatcher e(host, [](TestDispatcher& d) {
        d.RegisterFloatParam(0, "Strength", &kStrengthRange, 5.0f, &d.strength, &TestDispatcher::OnStrength,
                             &TestDispatcher::PostStrength);
    });
    const float six = 6.0f;
    e.Handle<float>("Strength").SetValue(1, &six, kHostFromUI);
    EXPECT_EQ(e.postLog.calls, 1);
    EXPECT_EQ(e.postLog.last, 6.0f);
    EXPECT_EQ(e.postFlags, kHostFromUI);
    EXPECT_FALSE(e.GetCurrentFlags(1).has_value());
    EXPECT_EQ(host.GetRegisterCallCount(), 0u);
    EXPECT_EQ(e.strength, 5.0f) << "the post callback decides what reaches the processing side";
}

TEST_F(ElementDispatcherTest, WritesByNameAndByIndexTakeOnlyTheParameterType)
{
    struct Case
    {
        const char* name;
        std::function<void(TestDispatcher&)> write;
        float strength;
        bool bypass;
        unsigned quality;
    };
    const DispatchValue boolTrue(true);
    const DispatchValue three(3.0f);
    const DispatchValue nine(9u);
    const Case cases[] = {
        {"float by name", [&](TestDispatcher& e) { e.SetParamValueByName(1, "Strength", &three); }, 3.0f, false, 0},
        {"bool into a float", [&](TestDispatcher& e) { e.SetParamValueByName(1, "Strength", &boolTrue); }, 5.0f, false,
         0},
        {"enum clamped", [&](TestDispatcher& e) { e.SetParamValueByName(1, "Quality", &nine); }, 5.0f, false, 2},
        {"unknown name", [&](TestDispatcher& e) { e.SetParamValueByName(1, "Nope", &three); }, 5.0f, false, 0},
        {"no value", [](TestDispatcher& e) { e.SetParamValueByName(1, "Strength", nullptr); }, 5.0f, false, 0},
        {"bool by index", [](TestDispatcher& e) { e.SetDispatchedBool(1, kBypass, true); }, 5.0f, true, 0},
        {"bool into a float's index", [](TestDispatcher& e) { e.SetDispatchedBool(1, kStrength, true); }, 5.0f, false,
         0},
        {"unsigned into a bool's index", [](TestDispatcher& e) { e.SetDispatchedUnsigned(1, kBypass, 1); }, 5.0f, false,
         0},
        {"unsigned by index", [](TestDispatcher& e) { e.SetDispatchedUnsigned(1, kQuality, 1); }, 5.0f, false, 1},
        {"index beyond the table", [](TestDispatcher& e) { e.SetDispatchedBool(1, 3, true); }, 5.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDispatcher e(host); // not processing: UI-side writes reach the fields at once
        c.write(e);
        for (const std::int32_t side : {0, 1}) {
            EXPECT_EQ(e.GetParamValueByName(side, "Strength"), DispatchValue(c.strength));
            EXPECT_EQ(e.GetDispatchedBool(side, kBypass), c.bypass);
            EXPECT_EQ(e.GetDispatchedUnsigned(side, kQuality), c.quality);
        }
        EXPECT_FALSE(e.GetDispatchedBool(0, kStrength)) << "a float record read as bool";
    }
}

TEST_F(ElementDispatcherTest, WritesByNameUseFlagsZeroAndTheSide)
{
    TestDispatcher e(host);
    const DispatchValue two(2.0f);
    e.SetParamValueByName(1, "Strength", &two);
    EXPECT_EQ(e.strengthLog.flags, kEditor);
    EXPECT_EQ(host.GetParamReports().size(), 1u) << "not from the host: reported";
    const DispatchValue four(4.0f);
    e.SetParamValueByName(0, "Strength", &four);
    EXPECT_EQ(e.strengthLog.flags, (ParamChangeFlags{0, 0}));
}

TEST_F(ElementDispatcherTest, PollingPublishesAlsoWhenTheHookThrows)
{
    TestDispatcher e(host);
    SignalLog<unsigned> signal(e, kQuality);
    e.SetDispatchedUnsigned(0, kQuality, 2);
    e.throwOnPoll = true;
    EXPECT_THROW(e.PollParameterChanges(), std::runtime_error);
    EXPECT_EQ(signal.values, std::vector<unsigned>{2});
}

// --- Threads and allocation ---------------------------------------------------------------------------

TEST_F(ElementDispatcherTest, TheProcessingSideAllocatesNothing)
{
    TestDispatcher e(host);
    std::vector<std::vector<float>> audio(2, std::vector<float>(256, 0.25f));
    float* channels[] = {audio[0].data(), audio[1].data()};
    e.Process(256, channels); // the first block after set-up
    host.SetProcessingRunning(true);
    const float strength = 9.0f;
    const bool on = true;
    e.Handle<float>("Strength").SetValue(1, &strength, kEditor);
    e.Handle<bool>("Bypass").SetValue(1, &on, kEditor);
    e.onStrength = [&](float) { e.SetDispatchedUnsigned(0, kQuality, 2); };

    TestSupport::AllocationCounter::Begin();
    e.Process(256, channels);
    const float hostValue = 2.0f;
    e.Handle<float>("Strength").SetValue(0, &hostValue, kHostFromProcessing);
    const bool bypassed = e.GetDispatchedBool(0, kBypass);
    const unsigned quality = e.GetDispatchedUnsigned(0, kQuality);
    const std::uint64_t allocations = TestSupport::AllocationCounter::End();

    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(bypassed);
    EXPECT_EQ(quality, 2u);
    EXPECT_EQ(e.strength, 2.0f);
    e.ServiceCommandQueues();
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
}

TEST_F(ElementDispatcherTest, UIWritesAndProcessingBlocksOnTwoThreadsEndInAgreement)
{
    TestDispatcher e(host);
    host.SetProcessingRunning(true);
    std::atomic<bool> stop{false};
    std::thread processing([&] {
        while (!stop.load())
            e.Process(0, nullptr);
    });
    constexpr int kWrites = 2000;
    for (int i = 0; i < kWrites; ++i) {
        const float v = 1.0f + float(i % 9) + 0.5f;
        e.Handle<float>("Strength").SetValue(1, &v, kEditor);
        if (i % 16 == 0) {
            e.ServiceCommandQueues();
            e.PollParameterChanges();
        }
    }
    stop.store(true);
    processing.join();
    host.SetProcessingRunning(false);
    e.ServiceCommandQueues(); // runs what is left, under the lock, on this thread

    const float last = 1.0f + float((kWrites - 1) % 9) + 0.5f;
    EXPECT_EQ(e.strength, last);
    EXPECT_EQ(e.strengthLog.last, last);
    EXPECT_EQ(e.Record<float>(kStrength).GetPendingCount(), 0);
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
    e.PollParameterChanges();
    EXPECT_FALSE(e.polls.back()) << "the UI copy never went back to an older value";
}

} // namespace
