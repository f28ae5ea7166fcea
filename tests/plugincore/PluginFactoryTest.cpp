// The process's one factory and its definition.
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Runs in a fresh process, so that the threads make the first request.
[[noreturn]] void ExitWithOneFactoryForThreadsAskingAtOnce()
{
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<PluginFactory*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&start, &seen, i] {
            start.arrive_and_wait();
            seen[i] = PluginFactory::GetGlobalFactory().get();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (PluginFactory* factory : seen)
        if (factory == nullptr || factory != seen.front())
            std::_Exit(1);
    std::_Exit(0);
}

TEST(PluginFactoryDeathTest, ThreadsAskingAtOnceGetOneFactory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithOneFactoryForThreadsAskingAtOnce(), testing::ExitedWithCode(0), "");
}

TEST(PluginFactory, TheGlobalDefinitionIsTheGlobalFactorysOwn)
{
    const std::shared_ptr<PluginFactory> factory = PluginFactory::GetGlobalFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(PluginFactory::GetGlobalFactory(), factory);
    EXPECT_EQ(PluginFactory::GetGlobalDefinition(), &factory->GetDefinition());
}

} // namespace
