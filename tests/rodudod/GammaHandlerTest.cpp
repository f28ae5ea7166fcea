#include "RodudodTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "ui/rodudod/GammaHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using UI::Rodudod::GammaHandler;

struct GammaHandlerTest : RodudodTest::HostFixture
{
    Controller::FloatParamMemory gamma{0.0f, {-100.0f, 100.0f}, ""};

    void ProvideGamma()
    {
        canvas.SetKeyValueChild(String(GammaHandler::kKeyPath), static_cast<Controller::FloatParam*>(&gamma));
    }
};

TEST_F(GammaHandlerTest, AFrameWithoutTheParameterLeavesEveryColourAlone)
{
    GammaHandler handler(false, &frame);
    int changes = 0;
    Util::ConnectTrackedSlot(
        handler.changed, [&] { ++changes; }, handler);
    EXPECT_EQ(handler.GetValue(), 0.0f);
    EXPECT_EQ(handler.ApplyToColor(0x80808080u), 0x80808080u);
    EXPECT_EQ(changes, 0);
}

TEST_F(GammaHandlerTest, FollowsTheParameterAndCorrectsRedGreenAndBlueButNeverAlpha)
{
    ProvideGamma();
    gamma.SetValue(-100.0f);
    GammaHandler handler(false, &frame);
    EXPECT_EQ(handler.GetValue(), -100.0f) << "the value at construction is read at once";
    EXPECT_FLOAT_EQ(handler.GetExponent(), 1.4f);
    EXPECT_EQ(handler.ApplyToColor(0x00808080u), 0x00616161u) << "128 -> 97, alpha 0 stays 0";

    int changes = 0;
    Util::ConnectTrackedSlot(
        handler.changed, [&] { ++changes; }, handler);
    gamma.SetValue(100.0f);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(handler.GetExponent(), 0.6f);
    EXPECT_EQ(handler.ApplyToColor(0xFF80FF00u), 0xFFA9FF00u) << "128 -> 169; 255 and 0 are fixed points";

    gamma.SetValue(100.0f);
    EXPECT_EQ(changes, 1) << "the same value again emits nothing";
    gamma.SetValue(0.0f);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(handler.ApplyToColor(0x12345678u), 0x12345678u) << "0 is no correction";
}

TEST_F(GammaHandlerTest, ADisabledHandlerNeverFollowsAndANaNAlwaysCountsAsAChange)
{
    ProvideGamma();
    gamma.SetValue(50.0f);
    GammaHandler disabled(true, &frame);
    gamma.SetValue(-50.0f);
    EXPECT_EQ(disabled.GetValue(), 0.0f);

    GammaHandler handler(false, nullptr);
    int changes = 0;
    Util::ConnectTrackedSlot(
        handler.changed, [&] { ++changes; }, handler);
    handler.OnValueChanged(std::numeric_limits<float>::quiet_NaN());
    handler.OnValueChanged(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(handler.GetImageValue(), 0) << "the image cache gets no correction for a NaN";
}

} // namespace
