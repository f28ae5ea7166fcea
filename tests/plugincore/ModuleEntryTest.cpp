// Loads the built module the way a host-format wrapper does and checks its entry point's first answers.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstdint>

namespace {

class ModuleEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_module.IsLoaded()) << dlerror();
        m_entry = m_module.GetEntry();
        ASSERT_NE(m_entry, nullptr);
    }

    InstanceTesting::LoadedModule m_module;
    InstanceTesting::EntryPoint m_entry = nullptr;
};

TEST_F(ModuleEntry, WrongMagicIsRefusedBeforeAnythingElse)
{
    EXPECT_EQ(m_entry(1078, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(m_entry(0, 41, 0, nullptr, nullptr), 1);
}

TEST_F(ModuleEntry, RunLoopFunctionsAreExportedAndIdleWhenNothingIsScheduled)
{
    using FdFunction = int (*)();
    using DispatchFunction = std::int32_t (*)();
    const auto fd = m_module.Get<FdFunction>("PluginCoreRunLoopFd");
    const auto dispatch = m_module.Get<DispatchFunction>("PluginCoreRunLoopDispatch");
    ASSERT_NE(fd, nullptr);
    ASSERT_NE(dispatch, nullptr);
    const int descriptor = fd();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(fd(), descriptor); // one loop per thread
    EXPECT_EQ(dispatch(), -1);
    pollfd entry{descriptor, POLLIN, 0};
    EXPECT_EQ(poll(&entry, 1, 0), 0);
}

TEST_F(ModuleEntry, OnlyTheEntryPointsAreExported)
{
    EXPECT_EQ(m_module.Find("_ZN6String4TrimEv"), nullptr);
}

} // namespace
