// The plug-in core: what it keeps from creation, the UI language of the host-information text, and every
// host call with its opcode, context, block and how the answer is read.
#include "plugincore/PluginCore.h"
#include "plugincore/PluginFactory.h"

#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestSupport::TestHostCallback;

PluginCoreHostBlock MakeHostBlock(const std::string& hostInfo, std::int32_t hostFormat = 0)
{
    PluginCoreHostBlock block{};
    std::memcpy(block.hostInfo, hostInfo.data(), std::min(hostInfo.size(), sizeof(block.hostInfo)));
    block.hostFormat = hostFormat;
    return block;
}

// A core that records its host-call hooks around the wrapper's function.
class HookedCore : public PluginCore
{
public:
    HookedCore(PluginCoreHostCallbackFunction function, std::int64_t reference, std::vector<std::string>& events)
        : PluginCore(function, reference, "second", MakeHostBlock("Lang:de")), m_events(events)
    {
    }
    void BeforeHostCall(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context) override
    {
        m_events.push_back("before " + std::to_string(magic) + " " + std::to_string(hostOpcode) + " " +
                           std::to_string(context));
    }
    void AfterHostCall() override { m_events.push_back("after"); }

private:
    std::vector<std::string>& m_events;
};

class PluginCoreHost : public ::testing::Test
{
protected:
    PluginCore MakeCore(const std::string& hostInfo = "", std::int32_t hostFormat = 0)
    {
        return PluginCore(m_host.GetFunction(), m_host.GetReference(), "kept text",
                          MakeHostBlock(hostInfo, hostFormat));
    }

    TestHostCallback m_host;
};

TEST_F(PluginCoreHost, KeepsWhatTheHostGaveAndStartsInItsConstructionState)
{
    const PluginCore core = MakeCore("Version:3", PluginCoreHostFormats::kVST3);
    EXPECT_EQ(core.GetSecondHostText(), "kept text");
    EXPECT_EQ(core.GetHostReference(), m_host.GetReference());
    EXPECT_EQ(core.GetHostFormat(), 11);
    EXPECT_STREQ(core.GetHostBlock().hostInfo, "Version:3");
    EXPECT_EQ(&core.GetDefinition(), PluginFactory::GetGlobalDefinition());
    EXPECT_EQ(core.GetHostFlag(), 0);
    EXPECT_TRUE(core.IsDefaultState());
    EXPECT_EQ(core.GetThreadController().GetName(), "PluginCore");
    EXPECT_TRUE(m_host.GetCalls().empty());
}

TEST_F(PluginCoreHost, UILanguageComesFromTheFirstLangItemInAnyLetterCase)
{
    struct Case
    {
        const char* hostInfo;
        std::int32_t language;
        bool given;
    };
    const Case cases[] = {
        {"Version:3|lang:DE|Lang:fr", 2, true},
        {"Lang:pt", 0, false},
        {"", 0, false},
        {"Lang:en", 0, true},
        {"Lang:ja", 1, true},
        {"LANG:KO", 6, true},
        {"Host:x|Lang:es|Lang:de", 5, true},
        {"Lang:pt|Lang:de", 0, false}, // the first Lang item ends the walk
        {"Lang: it", 0, false},
        {"Language:it", 0, false},
        {"Version:3|Lang:it", 4, true},
    };
    for (const Case& c : cases) {
        const PluginCore core = MakeCore(c.hostInfo);
        EXPECT_EQ(core.GetUILanguage(), c.language) << c.hostInfo;
        EXPECT_EQ(core.IsLanguageGiven(), c.given) << c.hostInfo;
    }
}

TEST_F(PluginCoreHost, HostInfoWithoutItsNulIsCutToTheField)
{
    std::string full = "Lang:fr|";
    full.resize(PluginCoreHostBlock::kHostInfoSize, 'x');
    const PluginCore core = MakeCore(full);
    EXPECT_EQ(core.GetUILanguage(), 3);
    EXPECT_EQ(std::strlen(core.GetHostBlock().hostInfo), PluginCoreHostBlock::kHostInfoSize - 1);
}

TEST(PluginCoreHostFormat, NamesEveryKnownFormatAndAQuestionMarkOtherwise)
{
    const char* const names[] = {"SA",     "DX",     "VST",    "DPM-RT", "DPM-AS", "TDM",
                                 "AAX-RT", "AAX-AS", "AAX-TI", "AU",     "MAS",    "VST3"};
    for (std::int32_t format = 0; format < 12; ++format)
        EXPECT_EQ(PluginCore::GetHostFormatName(format), names[format]) << format;
    for (std::int32_t format : {12, -1, 1000})
        EXPECT_EQ(PluginCore::GetHostFormatName(format), "?") << format;
}

// One row per host call: what the core sends for it.
struct HostCallCase
{
    const char* name;
    std::function<void(PluginCore&)> call;
    std::int32_t hostOpcode;
    std::int32_t context;
    std::function<void(const TestHostCallback::Call&)> checkBlock;
};

void ExpectNoBlock(const TestHostCallback::Call& call)
{
    EXPECT_FALSE(call.hadBlock);
}

TEST_F(PluginCoreHost, EachHostCallSendsItsOpcodeContextAndBlock)
{
    const HostCallCase cases[] = {
        {"parameter change", [](PluginCore& c) { c.SendParamChange(1, 2, 7, 0.5f); }, 1, 1,
         [](const TestHostCallback::Call& call) {
             const auto block = call.BlockAs<HostParamChangeBlock>();
             EXPECT_EQ(block.kind, 2u);
             EXPECT_EQ(block.paramIndex, 7u);
             EXPECT_EQ(block.value, 0.5f);
         }},
        {"latency", [](PluginCore& c) { c.SendLatency(0, 512); }, 2, 0,
         [](const TestHostCallback::Call& call) { EXPECT_EQ(call.BlockAs<HostLatencyBlock>().latency, 512); }},
        {"request", [](PluginCore& c) { c.SendRequest(1); }, 3, 1, &ExpectNoBlock},
        {"end of UI code", [](PluginCore& c) { c.SendEndUICode(); }, 4, 1, &ExpectNoBlock},
        {"begin of UI code", [](PluginCore& c) { c.SendBeginUICode(); }, 5, 1, &ExpectNoBlock},
        {"extra latency",
         [](PluginCore& c) {
             std::int32_t latency = 3;
             c.QueryExtraLatency(latency);
         },
         12, 1, [](const TestHostCallback::Call& call) { EXPECT_TRUE(call.hadBlock); }},
        {"control event",
         [](PluginCore& c) {
             HostControlEventBlock event{};
             event.paramIndexCount = 2;
             event.takenOut = 99;
             c.SendControlEvent(event);
         },
         15, 1,
         [](const TestHostCallback::Call& call) {
             const auto block = call.BlockAs<HostControlEventBlock>();
             EXPECT_EQ(block.paramIndexCount, 2u);
             EXPECT_EQ(block.takenOut, 0u);
         }},
        {"flag", [](PluginCore& c) { c.SendFlag(0, true); }, 17, 0,
         [](const TestHostCallback::Call& call) { EXPECT_EQ(call.BlockAs<HostFlagBlock>().flag, 1); }},
        {"activation",
         [](PluginCore& c) {
             PluginCore::HostActivation answer;
             c.QueryActivation(answer);
         },
         18, 0, [](const TestHostCallback::Call& call) { EXPECT_EQ(call.BlockAs<HostActivationBlock>().valueB, 0); }},
        {"processing time", [](PluginCore& c) { c.QueryProcessingTime(); }, 19, 1,
         [](const TestHostCallback::Call& call) { EXPECT_EQ(call.BlockAs<HostTimeBlock>().seconds, 0.0f); }},
        {"UI time", [](PluginCore& c) { c.QueryUITime(); }, 20, 1,
         [](const TestHostCallback::Call& call) { EXPECT_EQ(call.BlockAs<HostTimeBlock>().seconds, 0.0f); }},
        {"private message", [](PluginCore& c) { c.SendPrivateMessage(1, 0x800523BBu, 3, 44); }, 21, 1,
         [](const TestHostCallback::Call& call) {
             const auto block = call.BlockAs<HostPrivateMessageBlock>();
             EXPECT_EQ(block.messageId, 0x800523BBu);
             EXPECT_EQ(block.size, 3u);
             EXPECT_EQ(block.data, 44u);
         }},
        {"host application", [](PluginCore& c) { c.GetHostApplicationName(); }, 13, 1,
         [](const TestHostCallback::Call& call) { EXPECT_TRUE(call.hadBlock); }},
    };
    for (const HostCallCase& c : cases) {
        SCOPED_TRACE(c.name);
        PluginCore core = MakeCore();
        m_host.Clear();
        c.call(core);
        const std::vector<TestHostCallback::Call> calls = m_host.GetCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].magic, 1079);
        EXPECT_EQ(calls[0].hostOpcode, c.hostOpcode);
        EXPECT_EQ(calls[0].context, c.context);
        EXPECT_EQ(calls[0].reference, m_host.GetReference());
        c.checkBlock(calls[0]);
    }
}

TEST_F(PluginCoreHost, QueryOutputsAreTakenOnlyWhenTheHostAnswersZero)
{
    m_host.SetReaction(HostOpcodes::kExtraLatency,
                       [](std::int32_t, void* block) { static_cast<HostLatencyBlock*>(block)->latency = 77; });
    m_host.SetReaction(HostOpcodes::kProcessingTime,
                       [](std::int32_t, void* block) { static_cast<HostTimeBlock*>(block)->seconds = 1.5f; });
    m_host.SetReaction(HostOpcodes::kUITime,
                       [](std::int32_t, void* block) { static_cast<HostTimeBlock*>(block)->seconds = 2.5f; });
    m_host.SetReaction(HostOpcodes::kActivation, [](std::int32_t, void* block) {
        *static_cast<HostActivationBlock*>(block) = HostActivationBlock{1, 4, 5};
    });
    m_host.SetReaction(HostOpcodes::kControlEvent,
                       [](std::int32_t, void* block) { static_cast<HostControlEventBlock*>(block)->takenOut = 1; });
    PluginCore core = MakeCore();

    std::int32_t latency = -5;
    EXPECT_EQ(core.QueryExtraLatency(latency), 0);
    EXPECT_EQ(latency, 77);
    EXPECT_EQ(core.QueryProcessingTime(), 1.5f);
    EXPECT_EQ(core.QueryUITime(), 2.5f);
    PluginCore::HostActivation activation;
    EXPECT_TRUE(core.QueryActivation(activation));
    EXPECT_EQ(activation, (PluginCore::HostActivation{true, 4, 5}));
    HostControlEventBlock event{};
    EXPECT_TRUE(core.SendControlEvent(event));

    for (std::int32_t op : {12, 15, 18, 19, 20})
        m_host.SetResult(op, 3);
    latency = -5;
    EXPECT_EQ(core.QueryExtraLatency(latency), 3);
    EXPECT_EQ(latency, -5);
    EXPECT_EQ(core.QueryProcessingTime(), 0.0f);
    EXPECT_EQ(core.QueryUITime(), 0.0f);
    activation = PluginCore::HostActivation{false, 8, 9};
    EXPECT_FALSE(core.QueryActivation(activation));
    EXPECT_EQ(activation, (PluginCore::HostActivation{false, 8, 9}));
    EXPECT_FALSE(core.SendControlEvent(event));
}

TEST_F(PluginCoreHost, ControlEventCountsOnlyWhenTheHostSetsItsAnswerWord)
{
    PluginCore core = MakeCore();
    HostControlEventBlock event{};
    event.takenOut = 1; // zeroed before the call; the host leaves it
    EXPECT_FALSE(core.SendControlEvent(event));
}

TEST_F(PluginCoreHost, HostApplicationIsAskedUntilKnown)
{
    PluginCore core = MakeCore();
    m_host.SetResult(HostOpcodes::kHostApplication, 1);
    EXPECT_TRUE(core.GetHostApplicationName().IsNull());
    EXPECT_FALSE(core.GetHostApplicationNumber());

    // A name without a version: the name is kept, the version asked again.
    m_host.SetResult(HostOpcodes::kHostApplication, 0);
    m_host.AnswerHostApplication("Some Host", 0.0f);
    EXPECT_EQ(core.GetHostApplicationName(), "Some Host");
    EXPECT_FALSE(core.GetHostApplicationNumber());
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kHostApplication), 4u);

    m_host.AnswerHostApplication("Other Host", 11.5f);
    EXPECT_EQ(core.GetHostApplicationNumber(), checked_value<float>(11.5f));
    EXPECT_EQ(core.GetHostApplicationName(), "Other Host"); // taken from the version's answer
    EXPECT_EQ(core.GetHostApplicationNumber(), checked_value<float>(11.5f));
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kHostApplication), 5u);
}

TEST(PluginCoreHooks, RunAroundEveryHostCallAlsoWhenTheHostThrows)
{
    TestHostCallback host;
    std::vector<std::string> events;
    HookedCore core(host.GetFunction(), host.GetReference(), events);
    host.SetReaction(HostOpcodes::kLatency, [&events](std::int32_t, void*) { events.push_back("host"); });
    core.SendLatency(0, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"before 1079 2 0", "host", "after"}));

    events.clear();
    host.SetReaction(HostOpcodes::kLatency, [](std::int32_t, void*) { throw std::runtime_error("host"); });
    EXPECT_THROW(core.SendLatency(1, 1), std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"before 1079 2 1", "after"}));
}

TEST(PluginCoreEmptyCallback, MakesTheCoreButEveryHostCallThrowsBeforeItsHooks)
{
    std::vector<std::string> events;
    const HookedCore core(nullptr, 0, events);
    EXPECT_EQ(core.GetUILanguage(), 2);
    try {
        core.CallHost(HostOpcodes::kRequest, 1, nullptr);
        FAIL() << "no exception";
    } catch (const EmptyHostCallback& error) {
        EXPECT_STREQ(error.what(), "call to empty boost::function");
    }
    EXPECT_TRUE(events.empty());
}

} // namespace
