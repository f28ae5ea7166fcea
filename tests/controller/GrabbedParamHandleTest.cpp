#include "plugincore/controller/FloatParamMemory.h"
#include "plugincore/controller/GrabbedParamHandle.h"

#include "controller/ParamProbes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Controller;

using ParamProbes::GestureLoggingParam;

TEST(GrabbedParamHandleTest, ADragIsOneGestureAroundEverySet)
{
    std::vector<std::string> log;
    GestureLoggingParam param(log);
    {
        const auto handle = GrabbedParamHandle<float>::Create(&param);
        EXPECT_TRUE(handle->IsActive());
        EXPECT_TRUE(param.IsGestureOpen());
        param.SetValue(3.0f);
        param.SetValue(25.0f);
        EXPECT_TRUE(param.IsGestureOpen());
    }
    EXPECT_FALSE(param.IsGestureOpen());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "store 3", "store 10", "end"}));
}

TEST(GrabbedParamHandleTest, AHandleOutlivingItsParameterTouchesNothing)
{
    std::vector<std::string> log;
    auto param = std::make_unique<GestureLoggingParam>(log);
    auto handle = GrabbedParamHandle<float>::Create(param.get());
    param.reset();
    EXPECT_FALSE(handle->IsActive());
    EXPECT_EQ(handle->GetParam(), nullptr);
    handle.reset();
    EXPECT_EQ(log, std::vector<std::string>{"begin"}); // no end on a dead parameter
}

TEST(GrabbedParamHandleTest, ANullParameterGivesAnInactiveHandle)
{
    const auto handle = GrabbedParamHandle<float>::Create(nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->IsActive());
}

} // namespace
