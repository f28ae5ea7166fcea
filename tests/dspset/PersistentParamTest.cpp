#include "plugincore/dspset/PersistentParam.h"

#include "controller/ParamProbes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ParamProbes::SignalProbe;

// What the typed tests need to know of one proxy kind. Targets are memory parameters; a target of
// "range 1" or "range 2" differs only in its range (the bool kind has one range only). The values a, b
// and c are distinct where the kind allows (bool: c is a).
struct BoolKind
{
    using Proxy = Controller::PersistentBoolParam;
    using Value = bool;
    static constexpr bool kForwardsRange = false;
    static constexpr bool kDefaultSignalOnBind = true;
    static constexpr Value a = false, b = true, c = false;
    static constexpr Value kNoTargetValue = true;
    static constexpr value_range<Value> kNoTargetRange{false, true};
    // Value held after falling back from a target with default a and value b, then (after binding a target
    // with default a and value c) after a second fall back: the live value on every fall back.
    static constexpr Value kFirstFallback = b, kSecondFallback = c;
    static std::unique_ptr<Controller::BoolParamMemory> Target(Value defaultValue, int = 1)
    {
        return std::make_unique<Controller::BoolParamMemory>(defaultValue);
    }
};

struct EnumKind
{
    using Proxy = Controller::PersistentEnumParam;
    using Value = unsigned int;
    static constexpr bool kForwardsRange = true;
    static constexpr bool kDefaultSignalOnBind = false;
    static constexpr Value a = 1, b = 2, c = 3;
    static constexpr Value kNoTargetValue = 0;
    static constexpr value_range<Value> kNoTargetRange{1, 0};
    // The live value when the fallback is made; what it holds after that.
    static constexpr Value kFirstFallback = b, kSecondFallback = b;
    static std::unique_ptr<Controller::EnumParamMemory> Target(Value defaultValue, int range = 1)
    {
        return std::make_unique<Controller::EnumParamMemory>(defaultValue, value_range<Value>{0, range == 1 ? 3u : 7u});
    }
};

struct FloatKind
{
    using Proxy = Controller::PersistentFloatParam;
    using Value = float;
    static constexpr bool kForwardsRange = true;
    static constexpr bool kDefaultSignalOnBind = false;
    static constexpr Value a = 1.0f, b = 2.0f, c = 3.0f;
    static constexpr Value kNoTargetValue = 0.0f;
    static constexpr value_range<Value> kNoTargetRange{0.0f, 1.0f};
    // No value is carried: the fallback holds the default of the target it was made from.
    static constexpr Value kFirstFallback = a, kSecondFallback = a;
    static std::unique_ptr<Controller::FloatParamMemory> Target(Value defaultValue, int range = 1)
    {
        return std::make_unique<Controller::FloatParamMemory>(
            defaultValue, value_range<Value>{0.0f, range == 1 ? 5.0f : 9.0f}, String("dB"));
    }
};

template <typename Kind>
class PersistentParamTest : public testing::Test
{
protected:
    using Proxy = typename Kind::Proxy;
    using Value = typename Kind::Value;

    // A target with default `defaultValue` whose value is then set to `value`.
    static auto Target(Value defaultValue, Value value, int range = 1)
    {
        auto target = Kind::Target(defaultValue, range);
        target->SetValue(value);
        return target;
    }
};

using Kinds = testing::Types<BoolKind, EnumKind, FloatKind>;
TYPED_TEST_SUITE(PersistentParamTest, Kinds);

TYPED_TEST(PersistentParamTest, WithoutTargetServesTheNoTargetFallback)
{
    using Kind = TypeParam;
    typename Kind::Proxy proxy(nullptr);
    EXPECT_TRUE(proxy.IsOnFallback());
    EXPECT_EQ(proxy.LoadValue(), Kind::kNoTargetValue);
    EXPECT_EQ(proxy.GetDefault(), Kind::kNoTargetValue);
    EXPECT_EQ(proxy.GetRange(), Kind::kNoTargetRange);
}

TYPED_TEST(PersistentParamTest, BindAnnouncesOnlyWhatChanged)
{
    using Kind = TypeParam;
    auto first = this->Target(Kind::a, Kind::b, 1);
    auto sameValueAndRange = this->Target(Kind::c, Kind::b, 1);
    auto otherValueAndRange = this->Target(Kind::a, Kind::a, 2);
    typename Kind::Proxy proxy(first.get());
    SignalProbe<typename Kind::Value> values(proxy.GetValueSignal());
    SignalProbe<value_range<typename Kind::Value>> ranges(proxy.GetRangeSignal());
    SignalProbe<typename Kind::Value> defaults(proxy.GetDefaultSignal());

    proxy.Bind(sameValueAndRange.get());
    EXPECT_TRUE(values.values.empty());
    EXPECT_TRUE(ranges.values.empty());
    EXPECT_EQ(defaults.values.size(), Kind::kDefaultSignalOnBind ? 1u : 0u);

    proxy.Bind(otherValueAndRange.get());
    EXPECT_EQ(values.values, std::vector<typename Kind::Value>{Kind::a});
    EXPECT_EQ(ranges.values.size(), Kind::kForwardsRange ? 1u : 0u);
    EXPECT_EQ(defaults.values.size(), Kind::kDefaultSignalOnBind ? 2u : 0u);
    EXPECT_EQ(proxy.GetTarget(), otherValueAndRange.get());
    EXPECT_EQ(proxy.GetRange(), Kind::kForwardsRange ? otherValueAndRange->GetRange() : Kind::kNoTargetRange);

    // Targets left behind are no longer heard.
    first->SetValue(Kind::c);
    sameValueAndRange->SetValue(Kind::c);
    EXPECT_EQ(values.values.size(), 1u);
}

TYPED_TEST(PersistentParamTest, FallBackCarriesTheValueByKind)
{
    using Kind = TypeParam;
    auto first = this->Target(Kind::a, Kind::b);
    auto second = this->Target(Kind::a, Kind::c);
    typename Kind::Proxy proxy(first.get());
    SignalProbe<typename Kind::Value> values(proxy.GetValueSignal());
    SignalProbe<typename Kind::Value> defaults(proxy.GetDefaultSignal());

    proxy.Bind(nullptr);
    EXPECT_TRUE(proxy.IsOnFallback());
    EXPECT_EQ(proxy.LoadValue(), Kind::kFirstFallback);
    EXPECT_EQ(proxy.GetDefault(), first->GetDefault());
    EXPECT_EQ(defaults.values.size(), 1u); // every kind announces the fallback's default

    proxy.Bind(second.get());
    EXPECT_EQ(proxy.LoadValue(), Kind::c);
    proxy.Bind(nullptr);
    EXPECT_EQ(proxy.LoadValue(), Kind::kSecondFallback);
    // Binding never writes to the targets it leaves.
    EXPECT_EQ(first->LoadValue(), Kind::b);
    EXPECT_EQ(second->LoadValue(), Kind::c);
    // Falling back emits no value signal of its own; only the bind to a different value did.
    EXPECT_EQ(values.values, std::vector<typename Kind::Value>{Kind::c});
}

TYPED_TEST(PersistentParamTest, DyingTargetLeavesTheFallbackItHad)
{
    using Kind = TypeParam;
    // Never fallen back: the no-target values.
    {
        auto target = this->Target(Kind::a, Kind::b);
        typename Kind::Proxy proxy(target.get());
        target.reset();
        EXPECT_TRUE(proxy.IsOnFallback());
        EXPECT_EQ(proxy.LoadValue(), Kind::kNoTargetValue);
        EXPECT_EQ(proxy.GetRange(), Kind::kNoTargetRange);
    }
    // Fallen back before: the value its fallback holds, whatever the dead target held.
    {
        auto first = this->Target(Kind::a, Kind::b);
        auto second = this->Target(Kind::a, Kind::c);
        typename Kind::Proxy proxy(first.get());
        proxy.Bind(nullptr);
        proxy.Bind(second.get());
        second.reset();
        EXPECT_TRUE(proxy.IsOnFallback());
        EXPECT_EQ(proxy.LoadValue(), Kind::kFirstFallback);
    }
}

TYPED_TEST(PersistentParamTest, WritesGoToTheTargetAndComeBackOnce)
{
    using Kind = TypeParam;
    auto target = this->Target(Kind::a, Kind::a);
    typename Kind::Proxy proxy(target.get());
    SignalProbe<typename Kind::Value> values(proxy.GetValueSignal());

    proxy.SetValue(Kind::b);
    EXPECT_EQ(target->LoadValue(), Kind::b);
    EXPECT_EQ(values.values, std::vector<typename Kind::Value>{Kind::b});
    // A change made on the target is re-announced too.
    target->SetValue(Kind::a);
    EXPECT_EQ(values.values, (std::vector<typename Kind::Value>{Kind::b, Kind::a}));
    // While on the fallback, writes stay there.
    proxy.Bind(nullptr);
    proxy.SetValue(Kind::b);
    EXPECT_EQ(proxy.LoadValue(), Kind::b);
    EXPECT_EQ(target->LoadValue(), Kind::a);
}

TEST(PersistentParamDescriptionTest, FallbackTakesTheTargetsDescription)
{
    Controller::EnumParamMemory mode(1, std::vector<String>{"Low", "Mid", "High"});
    Controller::PersistentEnumParam enumProxy(&mode);
    Controller::FloatParamMemory gain(2.0f, {-6.0f, 6.0f}, "dB");
    Controller::PersistentFloatParam floatProxy(&gain);
    EXPECT_EQ(enumProxy.GetValueText(2), "High");
    EXPECT_EQ(floatProxy.GetParamText(), "dB");

    enumProxy.Bind(nullptr);
    floatProxy.Bind(nullptr);
    EXPECT_EQ(enumProxy.GetRange(), (value_range<unsigned>{0, 2}));
    EXPECT_EQ(enumProxy.GetDefault(), 1u);
    EXPECT_EQ(enumProxy.GetValueText(0), "Low");
    EXPECT_EQ(enumProxy.GetValueText(2), "High");
    EXPECT_EQ(floatProxy.GetRange(), (value_range<float>{-6.0f, 6.0f}));
    EXPECT_EQ(floatProxy.GetDefault(), 2.0f);
    EXPECT_EQ(floatProxy.GetParamText(), "dB");
    // The fallback's own clamp now limits writes.
    floatProxy.SetValue(100.0f);
    EXPECT_EQ(floatProxy.LoadValue(), 6.0f);
}

TEST(PersistentParamDescriptionTest, EnumOverTheWholeUnsignedRangeFallsBackWithoutTexts)
{
    Controller::EnumParamMemory wide(5, {0, ~0u});
    Controller::PersistentEnumParam proxy(&wide);
    proxy.Bind(nullptr);
    EXPECT_EQ(proxy.GetRange(), (value_range<unsigned>{0, ~0u}));
    EXPECT_EQ(proxy.LoadValue(), 5u);
    EXPECT_TRUE(proxy.GetValueText(5).IsNull());
}

TEST(PersistentParamRangeTest, TargetRangeChangesAreReannounced)
{
    Controller::FloatParamMemory gain(1.0f, {0.0f, 5.0f}, String());
    Controller::PersistentFloatParam proxy(&gain);
    SignalProbe<value_range<float>> ranges(proxy.GetRangeSignal());
    gain.SetRange({0.0f, 8.0f});
    EXPECT_EQ(ranges.values, std::vector<value_range<float>>{(value_range<float>{0.0f, 8.0f})});
    // Writes through the proxy are clamped by the target's range.
    proxy.SetValue(20.0f);
    EXPECT_EQ(gain.LoadValue(), 8.0f);
}

TEST(PersistentParamGestureTest, OneWriteIsOneGestureOnTheTarget)
{
    std::vector<std::string> log;
    ParamProbes::GestureLoggingParam target(log);
    Controller::PersistentFloatParam proxy(&target);
    proxy.SetValue(20.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "store 10", "end"}));
    EXPECT_FALSE(target.IsGestureOpen());
}

TEST(PersistentParamGestureTest, ADragOnTheProxyHoldsTheTargetUntilTheProxyDies)
{
    std::vector<std::string> log;
    ParamProbes::GestureLoggingParam target(log);
    auto proxy = std::make_unique<Controller::PersistentFloatParam>(&target);
    const auto drag = Controller::GrabbedParamHandle<float>::Create(proxy.get());
    proxy->SetValue(3.0f);
    proxy->SetValue(4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "store 3", "store 4"}));
    EXPECT_TRUE(target.IsGestureOpen());

    proxy.reset();
    EXPECT_EQ(log.back(), "end");
    EXPECT_FALSE(target.IsGestureOpen());
    EXPECT_FALSE(drag->IsActive());
}

} // namespace
