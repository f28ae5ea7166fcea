#include "plugincore/dspset/PersistentParamsHolder.h"

#include <gtest/gtest.h>

#include <any>
#include <set>

namespace {

using Controller::BoolParam;
using Controller::EnumParam;
using Controller::FloatParam;

class PersistentParamsHolderTest : public testing::Test
{
protected:
    PersistentParamsHolderTest()
    {
        holder.AddFloatParam("Gain", &gain);
        holder.AddBoolParam("Enabled", &enabled);
        holder.AddEnumParam("Mode", &mode);
        holder.AddFloatParam("Band.Low", &gain);
    }

    template <typename P>
    P* Lookup(const String& name)
    {
        const std::any value = holder.ValueForKey(name);
        P* const* param = std::any_cast<P*>(&value);
        return param ? *param : nullptr;
    }

    Controller::FloatParamMemory gain{2.0f, {0.0f, 10.0f}, String()};
    Controller::BoolParamMemory enabled{true};
    Controller::EnumParamMemory mode{1, {0, 3}};
    Controller::PersistentParamsHolder holder;
};

TEST_F(PersistentParamsHolderTest, LooksUpProxiesByNameAsTheirParamClass)
{
    EXPECT_EQ(holder.AllKeys(), (std::set<String>{"Band.Low", "Enabled", "Gain", "Mode"}));
    auto* gainProxy = Lookup<FloatParam>("Gain");
    ASSERT_NE(gainProxy, nullptr);
    EXPECT_NE(gainProxy, &gain);
    EXPECT_EQ(gainProxy->LoadValue(), 2.0f);
    ASSERT_NE(Lookup<BoolParam>("Enabled"), nullptr);
    ASSERT_NE(Lookup<EnumParam>("Mode"), nullptr);
    EXPECT_EQ(Lookup<EnumParam>("Mode")->LoadValue(), 1u);

    EXPECT_FALSE(holder.ValueForKey("Missing").has_value());
    EXPECT_EQ(Lookup<BoolParam>("Gain"), nullptr);
    // A path is one parameter name: a dotted name is found, a prefix walks nowhere.
    EXPECT_NE(std::any_cast<FloatParam*>(holder.ValueForKeyPath("Band.Low")), nullptr);
    EXPECT_FALSE(holder.ValueForKeyPath("Gain.Low").has_value());
}

TEST_F(PersistentParamsHolderTest, AddingAHeldNameRebindsTheSameProxy)
{
    auto* proxy = static_cast<Controller::PersistentFloatParam*>(Lookup<FloatParam>("Gain"));
    Controller::FloatParamMemory next{7.0f, {0.0f, 10.0f}, String()};

    holder.AddFloatParam("Gain", &next);
    EXPECT_EQ(Lookup<FloatParam>("Gain"), proxy);
    EXPECT_EQ(proxy->GetTarget(), &next);

    holder.AddFloatParam("Gain", nullptr);
    EXPECT_EQ(Lookup<FloatParam>("Gain"), proxy);
    EXPECT_TRUE(proxy->IsOnFallback());
}

TEST_F(PersistentParamsHolderTest, AHeldNameOfAnotherTypeIsLeftAlone)
{
    auto* proxy = static_cast<Controller::PersistentFloatParam*>(Lookup<FloatParam>("Gain"));
    Controller::BoolParamMemory other{false};
    holder.AddBoolParam("Gain", &other);
    holder.AddEnumParam("Gain", nullptr);
    EXPECT_EQ(Lookup<FloatParam>("Gain"), proxy);
    EXPECT_EQ(Lookup<BoolParam>("Gain"), nullptr);
    EXPECT_EQ(proxy->GetTarget(), &gain);
}

} // namespace
