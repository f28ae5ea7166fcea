#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "plugincore/controller/RangeParam.h"
#include "plugincore/controller/StringParam.h"

#include "controller/ParamProbes.h"

#include "qvbase/util/Trackable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Controller;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using ParamProbes::GestureLoggingParam;
using ParamProbes::SignalProbe;

struct ClampCase
{
    float min;
    float max;
    float set;
    float stored; // starting from the default 5
    int signals;
};

TEST(ParamTest, SetValueClampsToTheRangeAndSignalsOnlyRealChanges)
{
    const ClampCase cases[] = {
        {1, 10, 25, 10, 1},     // above: max
        {1, 10, -3, 1, 1},      // below: min
        {1, 10, 7, 7, 1},       // inside: as given
        {1, 10, 5, 5, 0},       // the stored value: silent
        {1, 10, 10, 10, 1},     // the bound itself
        {8, 2, 5, 8, 1},        // empty range, below min: min
        {8, 2, 9, 2, 1},        // empty range, anything else: max
        {1, 10, kNaN, kNaN, 1}, // NaN passes the clamp
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.min << ".." << c.max << ", set " << c.set);
        FloatParamMemory param(5.0f, {c.min, c.max}, String());
        SignalProbe<float> probe(param.GetValueSignal());
        param.SetValue(c.set);
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(param.LoadValue()));
        } else {
            EXPECT_EQ(param.LoadValue(), c.stored);
        }
        ASSERT_EQ(probe.values.size(), static_cast<std::size_t>(c.signals));
        if (c.signals == 1 && !std::isnan(c.stored)) {
            EXPECT_EQ(probe.values[0], c.stored);
        }
    }
}

TEST(ParamTest, RepeatedValuesAreSilentExceptNaN)
{
    FloatParamMemory param(1.0f, {1.0f, 10.0f}, String());
    SignalProbe<float> probe(param.GetValueSignal());
    param.SetValue(25.0f);
    param.SetValue(10.0f); // already stored after the clamp
    param.SetValue(30.0f); // clamps to the stored 10 again
    EXPECT_EQ(probe.values, std::vector<float>{10.0f});
    param.SetValue(kNaN);
    param.SetValue(kNaN); // NaN never equals what is stored
    EXPECT_EQ(probe.values.size(), 3u);
}

TEST(ParamTest, EachSetValueIsOneGestureUnlessOneIsOpen)
{
    std::vector<std::string> log;
    GestureLoggingParam param(log);
    param.SetValue(25.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "store 10", "end"}));
    EXPECT_FALSE(param.IsGestureOpen());

    // ResetToDefault takes the same road: clamped store inside a gesture of its own.
    log.clear();
    param.ResetToDefault();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "store 1", "end"}));
    EXPECT_EQ(param.LoadValue(), 1.0f);
}

TEST(ParamTest, RangeAndDefaultChangesLeaveTheValueAlone)
{
    FloatParamMemory param(5.0f, {1.0f, 10.0f}, String("dB"));
    SignalProbe<value_range<float>> ranges(param.GetRangeSignal());
    SignalProbe<float> defaults(param.GetDefaultSignal());
    SignalProbe<float> values(param.GetValueSignal());

    param.SetRange({6.0f, 8.0f});
    param.SetDefault(20.0f);
    EXPECT_EQ(param.LoadValue(), 5.0f);
    EXPECT_EQ(param.GetDefault(), 20.0f);
    EXPECT_TRUE(param.HasDefault());
    EXPECT_EQ(ranges.values, (std::vector<value_range<float>>{{6.0f, 8.0f}}));
    EXPECT_EQ(defaults.values, std::vector<float>{20.0f});
    EXPECT_TRUE(values.values.empty());

    param.ResetToDefault(); // the default 20 is clamped by the new range
    EXPECT_EQ(param.LoadValue(), 8.0f);
    EXPECT_EQ(param.GetParamText(), "dB");
    EXPECT_FALSE(param.MinimumIsMinusInfinity());
}

TEST(ParamTest, BoolRangesAndTheInitialEmptyRange)
{
    BoolParamMemory switchParam(false);
    EXPECT_EQ(switchParam.GetRange(), (value_range<bool>{false, true}));
    switchParam.SetValue(true);
    EXPECT_TRUE(switchParam.LoadValue());
    switchParam.SetValue(false);
    EXPECT_FALSE(switchParam.LoadValue());

    // Without a range of its own the range is {true, false}, which turns each value into the other.
    RangeParam<bool> raw(std::make_unique<ParamMemoryStorage<bool>>(false));
    EXPECT_TRUE(raw.GetRange().IsEmpty());
    raw.SetValue(false);
    EXPECT_TRUE(raw.LoadValue());
    raw.SetValue(true);
    EXPECT_FALSE(raw.LoadValue());
}

TEST(ParamTest, ClampReportsWhetherTheValueWasInside)
{
    FloatParamMemory param(0.0f, {0.0f, 1.0f}, String());
    const struct
    {
        float value;
        bool inside;
    } cases[] = {{0.0f, true}, {1.0f, true}, {0.5f, true}, {-0.1f, false}, {1.1f, false}, {kNaN, false}};
    for (const auto& c : cases) {
        float value = c.value;
        EXPECT_EQ(param.ClampToRange(value), c.inside) << c.value;
    }
}

TEST(ParamTest, UnsignedClampCompareUnsigned)
{
    EnumParamMemory param(0, {2u, 4u});
    param.SetValue(static_cast<unsigned int>(-1)); // the largest index, not a negative one
    EXPECT_EQ(param.LoadValue(), 4u);
    param.SetValue(0u);
    EXPECT_EQ(param.LoadValue(), 2u);
}

TEST(ParamTest, EnumValueTexts)
{
    const std::vector<String> names = {"Low", "Medium", "High"};
    const EnumParamMemory named(0, names);
    const EnumParamMemory mismatched(0, {0u, 1u}, names); // 3 names for 2 values: none kept
    const EnumParamMemory offset(2, {2u, 4u}, names);
    const EnumParamMemory unnamed(0, std::vector<String>{});
    const EnumParam plain(std::make_unique<ParamMemoryStorage<unsigned int>>(0u));

    EXPECT_EQ(named.GetRange(), (value_range<unsigned int>{0u, 2u}));
    EXPECT_TRUE(unnamed.GetRange().IsEmpty());

    const struct
    {
        const EnumParam& param;
        unsigned int index;
        const char* text; // null: a null String
    } cases[] = {
        {named, 0, "Low"},        {named, 2, "High"}, {named, 3, nullptr}, {mismatched, 0, nullptr},
        {mismatched, 1, nullptr}, {offset, 2, "Low"}, {offset, 4, "High"}, {offset, 1, nullptr},
        {unnamed, 0, nullptr},    {plain, 7, "7"},    {plain, 12, "12"},
    };
    for (const auto& c : cases) {
        const String text = c.param.GetValueText(c.index);
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.index;
        } else {
            EXPECT_TRUE(text.IsNull()) << c.index;
        }
    }
}

TEST(ParamTest, TextsCompareNullEqualToEmpty)
{
    StringParam param(std::make_unique<ParamMemoryStorage<String>>(String()));
    SignalProbe<String> probe(param.GetValueSignal());
    param.SetValue(String(""));
    EXPECT_TRUE(probe.values.empty());
    EXPECT_TRUE(param.LoadValue().IsNull()); // the stored null stays
    param.SetValue(String("a"));
    param.SetValue(String("a"));
    EXPECT_EQ(probe.values, std::vector<String>{String("a")});
    EXPECT_TRUE(param.GetDefault().IsNull());
    EXPECT_FALSE(param.HasDefault());
}

// A storage that tells when it is deleted.
class WatchedStorage : public ParamMemoryStorage<float>
{
public:
    WatchedStorage(bool& deleted) : ParamMemoryStorage<float>(0.0f), m_deleted(deleted) {}
    ~WatchedStorage() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(ParamTest, DestroyedSignalFiresOnceAfterTheStorageIsGone)
{
    bool storageDeleted = false;
    std::vector<bool> deletedAtSignal;
    Trackable tracker;
    auto param = std::make_unique<FloatParam>(std::make_unique<WatchedStorage>(storageDeleted));
    EXPECT_EQ(param->GetObjectName(), "Param");
    Util::ConnectTrackedSlot(
        param->GetDestroyedSignal(), [&] { deletedAtSignal.push_back(storageDeleted); }, tracker);
    param.reset();
    EXPECT_EQ(deletedAtSignal, std::vector<bool>{true});
}

TEST(ParamTest, WithoutStorageReadsZeroAndStoresNothing)
{
    FloatParam param(nullptr);
    param.SetValue(3.0f);
    EXPECT_EQ(param.LoadValue(), 0.0f);
}

} // namespace
