#include "plugincore/dsp/ElementParam.h"

#include "TestDispatcher.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace DispatcherTesting;
using DSP::ElementParamInfo;
using Report = TestSupport::TestElementHost::ParamReport;
using ReportKind = TestSupport::TestElementHost::ParamReportKind;

class ElementParamTest : public testing::Test
{
protected:
    TestSupport::TestElementHost host;
};

template <typename T>
void ExpectUnbound(const DSP::ElementParam<T>& handle, value_range<T> emptyRange)
{
    SCOPED_TRACE(typeid(T).name());
    EXPECT_FALSE(handle.IsBound());
    EXPECT_EQ(handle.GetDispatchedValue(0), T{});
    EXPECT_EQ(handle.GetDispatchedValue(1), T{});
    EXPECT_EQ(handle.GetDefaultValue(), T{});
    EXPECT_EQ(handle.GetRange(), emptyRange);
    EXPECT_EQ(handle.GetInfo(), ElementParamInfo());
    EXPECT_EQ(handle.GetInfo().hostCategory, 25);
    EXPECT_TRUE(handle.GetName().IsNull());
    const T value{};
    handle.SetValue(1, &value, kEditor); // nothing happens
    EXPECT_TRUE(handle.IsParam(nullptr, ""));
    EXPECT_TRUE(handle.IsParam(nullptr, String()));
    EXPECT_FALSE(handle.IsParam(nullptr, "x"));
    EXPECT_TRUE(handle == DSP::ElementParam<T>());
}

TEST_F(ElementParamTest, AnUnboundHandleAnswersFixedValues)
{
    ExpectUnbound(DSP::ElementParam<float>(), {1.0f, 0.0f});
    ExpectUnbound(DSP::ElementParam<bool>(), {true, false});
    ExpectUnbound(DSP::ElementParam<unsigned>(), {1u, 0u});
    const DSP::ElementParamEnum unboundEnum;
    ExpectUnbound<unsigned>(unboundEnum, {1u, 0u});
    EXPECT_TRUE(unboundEnum.GetEnumString(0).IsNull());
    EXPECT_EQ(&DSP::ElementParam<float>().GetInfo(), &DSP::ElementParam<float>().GetInfo())
        << "one shared default record, read-only through every handle";
}

TEST_F(ElementParamTest, HandlesAreEqualWhenTheyNameTheSameParameterOfTheSameElement)
{
    TestDispatcher a(host, TestDispatcher::Standard, "A");
    TestDispatcher b(host, TestDispatcher::Standard, "B");
    const DSP::ElementParam<float> first = a.Handle<float>("Strength");
    const DSP::ElementParam<float> second = a.Handle<float>("Strength");
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == b.Handle<float>("Strength"));
    EXPECT_FALSE(first == DSP::ElementParam<float>());
    EXPECT_TRUE(first.IsParam(&a, "Strength"));
    EXPECT_FALSE(first.IsParam(&b, "Strength"));
    EXPECT_FALSE(first.IsParam(&a, "Bypass"));

    // A separately made implementation of the same parameter.
    const DSP::ElementParam<float> rebuilt(std::make_shared<DSP::ElementDispatcherParam<float>>(
        "Strength", &a, a.GetDispatchTable(), kStrength, kStrengthRange, 5.0f, ElementParamInfo()));
    EXPECT_TRUE(first == rebuilt);
    EXPECT_EQ(rebuilt.GetDispatchedValue(1), 5.0f);
}

TEST_F(ElementParamTest, HandlesForwardToTheParameterAndShareItsInfo)
{
    TestDispatcher e(host);
    const DSP::ElementParamEnum quality = e.EnumHandle("Quality");
    EXPECT_EQ(quality.GetName(), String("Quality"));
    EXPECT_EQ(quality.GetRange(), kQualityRange);
    EXPECT_EQ(quality.GetDefaultValue(), 0u);
    EXPECT_EQ(quality.GetEnumString(1), String("Medium"));
    EXPECT_EQ(e.Handle<bool>("Bypass").GetRange(), (value_range<bool>{false, true}));

    e.GetParamInfo("Quality").kind = ElementParamInfo::kKindPreference;
    for (const auto& [name, handle] : e.GetParamMap()) {
        const int kind = std::visit([](const auto& h) { return h.GetInfo().kind; }, handle);
        EXPECT_EQ(kind, name == "Quality" ? ElementParamInfo::kKindPreference : ElementParamInfo::kKindState);
    }
    EXPECT_EQ(quality.GetInfo().kind, ElementParamInfo::kKindPreference) << "a copy made before the change";
}

TEST_F(ElementParamTest, AUISideWriteShowsOnTheUISideAtOnceAndOnTheProcessingSideAfterTheBlock)
{
    TestDispatcher e(host);
    host.SetProcessingRunning(true);
    const DSP::ElementParam<float> strength = e.Handle<float>("Strength");
    const float requested = 0.0f;
    strength.SetValue(1, &requested, kEditor);
    EXPECT_EQ(strength.GetDispatchedValue(1), 1.0f) << "clamped";
    EXPECT_EQ(strength.GetDispatchedValue(0), 5.0f);
    e.Process(0, nullptr);
    EXPECT_EQ(strength.GetDispatchedValue(0), 1.0f);
    strength.SetValue(1, nullptr, kEditor);
    EXPECT_EQ(strength.GetDispatchedValue(1), 1.0f);
    e.ServiceCommandQueues();
}

TEST_F(ElementParamTest, AnIndexBeyondTheTableReadsTheFallbackAndIgnoresWrites)
{
    TestDispatcher e(host);
    const std::uint32_t beyond = 7;
    DSP::ElementDispatcherParam<float> lostFloat("Lost", &e, e.GetDispatchTable(), beyond, {0.0f, 1.0f}, 0.5f, {});
    DSP::ElementDispatcherParam<bool> lostBool("Lost", &e, e.GetDispatchTable(), beyond, {false, true}, true, {});
    // A bool implementation over the float record: the record's type decides.
    DSP::ElementDispatcherParam<bool> mismatched("Strength", &e, e.GetDispatchTable(), kStrength, {false, true}, true,
                                                 {});
    EXPECT_EQ(lostFloat.GetDispatchedValue(1), 0.0f) << "the table's float 0";
    EXPECT_TRUE(lostBool.GetDispatchedValue(1)) << "the default";
    EXPECT_TRUE(mismatched.GetDispatchedValue(0));
    const bool off = false;
    mismatched.SetValue(1, &off, kEditor);
    lostBool.SetValue(1, &off, kEditor);
    EXPECT_EQ(e.strength, 5.0f);
    EXPECT_EQ(e.GetParamValueByName(1, "Strength"), DSP::DispatchValue(5.0f));
    EXPECT_TRUE(host.GetParamReports().empty());

    DSP::ElementDispatcherParam<float> tableless("Lost", &e, nullptr, 0, {0.0f, 1.0f}, 0.5f, {});
    EXPECT_EQ(tableless.GetDispatchedValue(0), 0.5f);
}

TEST_F(ElementParamTest, GesturesAreReportedToTheElementHost)
{
    TestDispatcher e(host);
    DSP::ElementDispatcherParamEnum* quality = e.GetEnumParamImpl("Quality");
    quality->BeginGesture();
    quality->EndGesture();
    EXPECT_EQ(host.GetParamReports(), (std::vector<Report>{{ReportKind::BeginGesture, &e, "Quality"},
                                                           {ReportKind::EndGesture, &e, "Quality"}}));
    EXPECT_EQ(quality->GetOwner(), &e);
}

struct EnumNameCase
{
    const char* name;
    value_range<unsigned> range;
    bool withNames;
    unsigned index;
    std::optional<const char*> expected; // empty: a null String
};

TEST_F(ElementParamTest, EnumValueNamesAreFoundFromTheRangeMinimum)
{
    const EnumNameCase cases[] = {
        {"first of 0..2", {0, 2}, true, 0, "Low"}, {"last of 0..2", {0, 2}, true, 2, "High"},
        {"above 0..2", {0, 2}, true, 3, {}},       {"below 1..3", {1, 3}, true, 0, {}},
        {"first of 1..3", {1, 3}, true, 1, "Low"}, {"last of 1..3", {1, 3}, true, 3, "High"},
        {"no name list", {0, 2}, false, 1, {}},    {"max below min", {2, 1}, true, 2, {}},
        {"far above", {0, 2}, true, ~0u, {}},
    };
    for (const EnumNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DSP::ElementDispatcherParamEnum param("Quality", nullptr, nullptr, 0, c.range, 0,
                                                    c.withNames ? kQualityNames : nullptr, {});
        const String text = param.GetEnumString(c.index);
        if (c.expected)
            EXPECT_EQ(text, String(*c.expected));
        else
            EXPECT_TRUE(text.IsNull());
    }
    const DSP::ElementDispatcherParamEnum empty("Q", nullptr, nullptr, 0, {2, 1}, 0, kQualityNames, {});
    EXPECT_TRUE(empty.GetValueNames().empty());
}

} // namespace
