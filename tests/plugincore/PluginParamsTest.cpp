// The host's parameter lists through the entry point: counts, description records, values as host
// floats from both contexts, refused counts and indices, the interceptor and the notifications the
// instance sends to the host.
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"
#include "plugincore/dspset/ParamSetImpl.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "dspset/SourceResources.h"
#include "InstanceTesting.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;

constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;
constexpr std::int32_t kUI = PluginCoreContexts::kUI;
constexpr std::int32_t kRefused = PluginCoreResults::kUnsupported;
constexpr std::uint32_t kQuality = 0;
constexpr std::uint32_t kStrength = 1;
constexpr std::uint32_t kCrackleOnly = 3;
constexpr std::uint32_t kBypass = 4;
constexpr std::uint8_t kUntouched = 0xAB;

const std::vector<std::string> kAutomatableNames = {"Quality", "Strength", "Amplitude skew", "Output crackle only",
                                                    "Global bypass"};

class PluginParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DSPSetTesting::UseSourceResources();

        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &m_plugin, 48000.0f, 1 /* stereo */);
        ASSERT_EQ(Call(Ops::kCreate, 0, &info), 0);
        ASSERT_NE(m_plugin, nullptr);
        m_host.Clear();
        if (!m_plugin->GetParamSet())
            GTEST_SKIP() << "the instance has no DSP root";
    }
    void TearDown() override
    {
        if (m_plugin) {
            EXPECT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
        }
    }

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* block)
    {
        return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, m_plugin, block);
    }

    std::uint32_t Count(std::int32_t opcode)
    {
        WordBlock block{0xFFFFFFFFu};
        EXPECT_EQ(Call(opcode, kUI, &block), 0);
        return block.value;
    }

    template <typename Record>
    std::vector<Record> Describe(std::int32_t opcode, std::uint32_t count, std::int32_t expected = 0)
    {
        std::vector<Record> records(count + 1);
        std::memset(records.data(), kUntouched, records.size() * sizeof(Record));
        DescriptionsBlock<Record> block{count, 0, records.data()};
        EXPECT_EQ(Call(opcode, kUI, &block), expected);
        return records;
    }

    float Get(std::int32_t opcode, std::int32_t context, std::uint32_t index)
    {
        ParamValueBlock block{index, -1.0f};
        EXPECT_EQ(Call(opcode, context, &block), 0);
        return block.value;
    }

    void Set(std::int32_t opcode, std::int32_t context, std::uint32_t index, float value)
    {
        ParamValueBlock block{index, value};
        EXPECT_EQ(Call(opcode, context, &block), 0);
    }

    const DSP::ElementParam<float>& StrengthHandle()
    {
        return std::get<DSP::ElementParam<float>>(m_plugin->GetParamSet()->GetEntries()[kStrength].param);
    }

    InstanceTesting::ScopedSettingsDatabase m_settings; // before any instance
    TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
};

bool IsUntouched(const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        if (p[i] != kUntouched)
            return false;
    }
    return true;
}

TEST_F(PluginParams, AutomatableListHasTheTablesEntriesInRowOrder)
{
    ASSERT_EQ(Count(Ops::kGetParamCount), kAutomatableNames.size());
    const auto records = Describe<ParamDescriptionRecord>(Ops::kGetParamDescriptions, 5);
    const std::uint32_t kinds[] = {2, 0, 0, 1, 1};
    for (std::size_t i = 0; i < kAutomatableNames.size(); ++i) {
        SCOPED_TRACE(kAutomatableNames[i]);
        const ParamDescriptionRecord& r = records[i];
        EXPECT_EQ(std::string(r.name), kAutomatableNames[i]);
        EXPECT_EQ(r.kind, kinds[i]);
        EXPECT_EQ(r.automatable, 1u);
        EXPECT_EQ(r.automatableCopy, 1u);
        EXPECT_EQ(r.zero, 0.0f);
        EXPECT_LE(r.minimum, r.defaultValue);
        EXPECT_LE(r.defaultValue, r.maximum);
        EXPECT_LE(r.infoCategory, ParamDescriptionFields::kCategoryOutOfRange);
        EXPECT_TRUE(IsUntouched(r.unwritten, sizeof(r.unwritten)));
    }
    EXPECT_TRUE(IsUntouched(&records[5], sizeof(ParamDescriptionRecord))); // nothing past the count
    // The enum lists its value names from the minimum; the others list none.
    EXPECT_EQ(std::string(records[kQuality].enumNames), "Low\tMedium\tHigh");
    EXPECT_EQ(std::string(records[kStrength].enumNames), "");
    EXPECT_EQ(records[kBypass].minimum, 0.0f);
    EXPECT_EQ(records[kBypass].maximum, 1.0f);
}

TEST_F(PluginParams, ElementListHoldsEveryParameterByElementThenName)
{
    const std::uint32_t count = Count(Ops::kGetElementParamCount);
    ASSERT_EQ(count, 11u);
    const auto records = Describe<ElementParamDescriptionRecord>(Ops::kGetElementParamDescriptions, count);
    const std::vector<std::string> decrackle = {"Decrackle Vavadariri Quality", "Decrackle Vavadariri Residual",
                                                "Decrackle Vavadariri Skew", "Decrackle Vavadariri Strength"};
    for (std::size_t i = 0; i < decrackle.size(); ++i)
        EXPECT_EQ(std::string(records[i].name), decrackle[i]);
    std::string previous;
    for (std::uint32_t i = 4; i < count; ++i) {
        const std::string name = records[i].name;
        EXPECT_EQ(name.rfind("Global ", 0), 0u) << name;
        EXPECT_LT(previous, name);
        previous = name;
    }
    // The record of an automatable parameter carries its host index; the others are not automatable.
    const ElementParamDescriptionRecord& strength = records[3];
    EXPECT_EQ(strength.automatable, 1u);
    EXPECT_EQ(strength.automatableCopy, 1u);
    EXPECT_EQ(strength.automatableIndex, kStrength);
    EXPECT_EQ(strength.kind, 0u);
    EXPECT_EQ(records[1].automatableIndex, kCrackleOnly);
    std::uint32_t automatable = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        automatable += records[i].automatable;
        EXPECT_EQ(records[i].automatable, records[i].automatableCopy);
        if (!records[i].automatable) {
            EXPECT_TRUE(IsUntouched(&records[i].automatableIndex, 4)) << records[i].name;
        }
    }
    EXPECT_EQ(automatable, kAutomatableNames.size());
}

TEST_F(PluginParams, WrongCountsAndIndicesAnswer6AndWriteNothing)
{
    const auto automatable = Describe<ParamDescriptionRecord>(Ops::kGetParamDescriptions, 6, kRefused);
    EXPECT_TRUE(IsUntouched(automatable.data(), automatable.size() * sizeof(ParamDescriptionRecord)));
    const auto elements = Describe<ElementParamDescriptionRecord>(Ops::kGetElementParamDescriptions, 10, kRefused);
    EXPECT_TRUE(IsUntouched(elements.data(), elements.size() * sizeof(ElementParamDescriptionRecord)));

    const struct
    {
        std::int32_t opcode;
        std::uint32_t index;
    } beyond[] = {{Ops::kGetParamValue, 5},
                  {Ops::kSetParamValue, 5},
                  {Ops::kGetElementParamValue, 11},
                  {Ops::kSetElementParamValue, 11},
                  {Ops::kGetParamValue, 0xFFFFFFFFu}};
    for (const auto& row : beyond) {
        for (std::int32_t context : {kProcessing, kUI}) {
            ParamValueBlock block{row.index, 0.25f};
            EXPECT_EQ(Call(row.opcode, context, &block), kRefused) << row.opcode << " " << row.index;
            EXPECT_EQ(block.value, 0.25f);
        }
    }
}

TEST_F(PluginParams, HostFloatsConvertByKind)
{
    const struct
    {
        std::uint32_t index;
        float written;
        float readBack;
    } rows[] = {
        {kCrackleOnly, 0.49f, 0.0f}, {kCrackleOnly, 0.5f, 1.0f}, {kCrackleOnly, 0.0f, 0.0f}, {kBypass, 0.75f, 1.0f},
        {kQuality, 1.5f, 2.0f},      {kQuality, 1.49f, 1.0f},    {kQuality, 0.5f, 1.0f},     {kQuality, -0.5f, 0.0f},
        {kQuality, 1e30f, 2.0f},     {kStrength, 3.25f, 3.25f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "index " << row.index << " written " << row.written);
        for (std::int32_t context : {kUI, kProcessing}) {
            Set(Ops::kSetParamValue, context, row.index, row.written);
            EXPECT_EQ(Get(Ops::kGetParamValue, context, row.index), row.readBack) << "context " << context;
        }
    }
}

TEST_F(PluginParams, ElementListWritesReachTheSameParameter)
{
    Set(Ops::kSetElementParamValue, kUI, 3, 4.5f); // "Decrackle Vavadariri Strength"
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), 4.5f);
    EXPECT_EQ(Get(Ops::kGetElementParamValue, kUI, 3), 4.5f);
    Set(Ops::kSetParamValue, kUI, kQuality, 2.0f);
    EXPECT_EQ(Get(Ops::kGetElementParamValue, kUI, 0), 2.0f);
}

TEST_F(PluginParams, ProcessingSideWriteIsPublishedByOnePollWithoutAHostReport)
{
    const float before = Get(Ops::kGetParamValue, kUI, kStrength);
    ASSERT_NE(before, 6.0f);
    m_plugin->TakeUIRefreshRequest();
    Set(Ops::kSetParamValue, kProcessing, kStrength, 6.0f);
    EXPECT_EQ(Get(Ops::kGetParamValue, kProcessing, kStrength), 6.0f);
    EXPECT_TRUE(m_plugin->TakeUIRefreshRequest());

    m_plugin->GetDSPSet()->PollElements();
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), 6.0f);
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kParamChange), 0u);

    // The same value again is no change: no refresh is asked for.
    Set(Ops::kSetParamValue, kProcessing, kStrength, 6.0f);
    EXPECT_FALSE(m_plugin->TakeUIRefreshRequest());
}

TEST_F(PluginParams, UISideWriteReachesTheProcessingSide)
{
    Set(Ops::kSetParamValue, kUI, kStrength, 7.0f);
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), 7.0f);
    EXPECT_EQ(Get(Ops::kGetParamValue, kProcessing, kStrength), 7.0f);
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kParamChange), 0u);
}

// Low and medium quality differ in latency; the set itself completes the report of the side it wrote.
TEST_F(PluginParams, AHostSetThatChangesTheLatencyReportsItWithinTheCall)
{
    for (std::int32_t context : {kProcessing, kUI}) {
        SCOPED_TRACE(testing::Message() << "context " << context);
        WordBlock before{};
        ASSERT_EQ(Call(Ops::kGetLatency, context, &before), 0);
        m_host.Clear();
        const float quality = Get(Ops::kGetParamValue, context, kQuality);
        Set(Ops::kSetParamValue, context, kQuality, quality == 0.0f ? 1.0f : 0.0f);

        WordBlock after{};
        ASSERT_EQ(Call(Ops::kGetLatency, context, &after), 0);
        EXPECT_NE(after.value, before.value);
        std::vector<std::int32_t> reported;
        for (const auto& call : m_host.GetCalls(HostOpcodes::kLatency)) {
            if (call.context == context)
                reported.push_back(call.BlockAs<HostLatencyBlock>().latency);
        }
        EXPECT_EQ(reported, std::vector<std::int32_t>{static_cast<std::int32_t>(after.value)});
    }
}

TEST_F(PluginParams, InterceptorSkipsTheSetsItAnswers1For)
{
    std::vector<std::pair<std::int32_t, std::uint32_t>> asked;
    m_plugin->SetParamInterceptor([&](std::int32_t context, std::uint32_t index) {
        asked.emplace_back(context, index);
        return index == kStrength ? Plugin::kParamInterceptorSkips : 0;
    });
    const float strength = Get(Ops::kGetParamValue, kUI, kStrength);
    Set(Ops::kSetParamValue, kUI, kStrength, strength + 1.0f);
    Set(Ops::kSetParamValue, kUI, kBypass, 1.0f);
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), strength);
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kBypass), 1.0f);
    // The element list has no interceptor.
    Set(Ops::kSetElementParamValue, kUI, 3, strength + 2.0f);
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), strength + 2.0f);
    using Asked = std::pair<std::int32_t, std::uint32_t>;
    EXPECT_EQ(asked, (std::vector<Asked>{{kUI, kStrength}, {kUI, kBypass}}));

    m_plugin->SetParamInterceptor({});
    Set(Ops::kSetParamValue, kUI, kStrength, strength);
    EXPECT_EQ(Get(Ops::kGetParamValue, kUI, kStrength), strength);
}

TEST_F(PluginParams, EditorSideChangeReportsTheUIValueToTheHost)
{
    const DSP::ElementParam<float>& strength = StrengthHandle();
    const float value = 2.5f;
    strength.GetImpl()->BeginGesture();
    strength.SetValue(kUI, &value, DSP::ParamChangeFlags{0, kUI});
    strength.GetImpl()->EndGesture();

    // Begin and end go only to a host with the editor open; this instance has none.
    const auto calls = m_host.GetCalls(HostOpcodes::kParamChange);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].context, kUI);
    const auto block = calls[0].BlockAs<HostParamChangeBlock>();
    EXPECT_EQ(block.kind, HostParamChangeBlock::kKindValue);
    EXPECT_EQ(block.paramIndex, kStrength);
    EXPECT_EQ(block.value, value);
}

TEST_F(PluginParams, NotificationsNameOnlyAutomatableParameters)
{
    DSP::ProductDSPSet* set = m_plugin->GetDSPSet();
    const auto decrackle = set->GetElement("Decrackle");
    ASSERT_NE(decrackle, nullptr);
    m_plugin->ReportParamChange(decrackle.get(), "Vavadariri Skew");
    m_plugin->ReportParamChange(decrackle.get(), "No such parameter");
    m_plugin->ReportParamChange(nullptr, "Vavadariri Skew");
    const auto calls = m_host.GetCalls(HostOpcodes::kParamChange);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].BlockAs<HostParamChangeBlock>().paramIndex, 2u);
}

TEST_F(PluginParams, HitTestWithoutEditorFindsNothing)
{
    HitTestBlock block{10, 10, 77, 1};
    EXPECT_EQ(Call(Ops::kHitTestParam, kUI, &block), 0);
    EXPECT_EQ(block.foundOut, 0u);
    EXPECT_EQ(block.paramIndexOut, 77u);
}

} // namespace
