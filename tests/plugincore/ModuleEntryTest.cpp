// Loads the built module the way a host-format wrapper does and checks its entry point's first answers.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstdint>

namespace {

using EntryPoint = std::int32_t (*)(std::int32_t, std::int32_t, std::int64_t, void*, void*);

class ModuleEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_handle = dlopen(VENDARO_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_entry = reinterpret_cast<EntryPoint>(dlsym(m_handle, "PluginCoreCallback"));
        ASSERT_NE(m_entry, nullptr);
    }
    void TearDown() override
    {
        if (m_handle)
            dlclose(m_handle);
    }

    void* m_handle = nullptr;
    EntryPoint m_entry = nullptr;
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
    const auto fd = reinterpret_cast<FdFunction>(dlsym(m_handle, "PluginCoreRunLoopFd"));
    const auto dispatch = reinterpret_cast<DispatchFunction>(dlsym(m_handle, "PluginCoreRunLoopDispatch"));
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
    EXPECT_EQ(dlsym(m_handle, "_ZN6String4TrimEv"), nullptr);
}

} // namespace
