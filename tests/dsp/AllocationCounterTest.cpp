#include "support/AllocationCounter.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the compiler from dropping an allocation whose result is never read.
void* volatile g_sink = nullptr;

struct AllocationCase
{
    const char* name;
    bool cLibrary; // counted only when the C allocation functions are replaced
    std::function<void()> allocate;
};

std::uint64_t CountOf(const std::function<void()>& work)
{
    TestSupport::AllocationCounter::Begin();
    work();
    return TestSupport::AllocationCounter::End();
}

TEST(AllocationCounterTest, CountsEveryKindOfHeapAllocation)
{
    const std::vector<AllocationCase> cases = {
        {"new", false,
         [] {
             auto p = std::make_unique<int>(1);
             g_sink = p.get();
         }},
        {"new[]", false,
         [] {
             auto p = std::make_unique<float[]>(64);
             g_sink = p.get();
         }},
        {"aligned new", false,
         [] {
             struct alignas(64) Wide
             {
                 float x[16];
             };
             auto p = std::make_unique<Wide>();
             g_sink = p.get();
         }},
        {"nothrow new", false,
         [] {
             int* p = new (std::nothrow) int(2);
             g_sink = p;
             delete p;
         }},
        {"vector growth", false,
         [] {
             std::vector<int> v(100);
             g_sink = v.data();
         }},
        {"long string", false,
         [] {
             std::string s(200, 'x');
             g_sink = s.data();
         }},
        {"malloc", true,
         [] {
             void* p = std::malloc(32);
             g_sink = p;
             std::free(p);
         }},
        {"calloc", true,
         [] {
             void* p = std::calloc(4, 8);
             g_sink = p;
             std::free(p);
         }},
        {"aligned_alloc", true,
         [] {
             void* p = std::aligned_alloc(64, 128);
             g_sink = p;
             std::free(p);
         }},
        {"posix_memalign", true,
         [] {
             void* p = nullptr;
             ASSERT_EQ(posix_memalign(&p, 32, 64), 0);
             g_sink = p;
             std::free(p);
         }},
        // A shared library's own call of the C allocator is counted too.
        {"memalign inside FFTW", true,
         [] {
             void* p = fftwf_malloc(64);
             g_sink = p;
             fftwf_free(p);
         }},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t expected = (!c.cLibrary || TestSupport::AllocationCounter::CountsCAllocations()) ? 1 : 0;
        EXPECT_EQ(CountOf(c.allocate), expected);
    }
}

TEST(AllocationCounterTest, StackWorkAndFreesAreNotCounted)
{
    auto block = std::make_unique<int[]>(16);
    const std::uint64_t count = CountOf([&] {
        int local[16] = {};
        local[3] = 4;
        g_sink = local;
        block.reset();
    });
    EXPECT_EQ(count, 0u);
}

TEST(AllocationCounterTest, CountsOnlyBetweenBeginAndEndOnTheCallingThread)
{
    auto before = std::make_unique<int>(0);
    TestSupport::AllocationCounter::Begin();
    EXPECT_TRUE(TestSupport::AllocationCounter::IsCounting());
    std::thread other([] {
        EXPECT_FALSE(TestSupport::AllocationCounter::IsCounting());
        for (int i = 0; i < 10; ++i) {
            auto p = std::make_unique<int>(i);
            g_sink = p.get();
        }
    });
    other.join(); // the thread's own start-up allocations happen on this thread
    const std::uint64_t afterThread = TestSupport::AllocationCounter::Count();
    auto mine = std::make_unique<int>(1);
    EXPECT_EQ(TestSupport::AllocationCounter::End(), afterThread + 1);
    EXPECT_FALSE(TestSupport::AllocationCounter::IsCounting());

    auto later = std::make_unique<int>(2);
    EXPECT_EQ(TestSupport::AllocationCounter::Count(), afterThread + 1);
    EXPECT_LT(afterThread, 10u);

    TestSupport::AllocationCounter::Begin();
    EXPECT_EQ(TestSupport::AllocationCounter::End(), 0u);
}

TEST(AllocationCounterTest, TheAllThreadsCountSeesOtherThreadsWithinItsScope)
{
    std::thread started; // started outside the scope: its start-up is not counted
    std::atomic<int> stage{0};
    started = std::thread([&] {
        while (stage.load() == 0)
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i) {
            auto p = std::make_unique<int>(i);
            g_sink = p.get();
        }
        stage.store(2);
    });
    std::uint64_t counted = 0;
    {
        TestSupport::AllThreadsAllocationCount scope;
        EXPECT_EQ(scope.Count(), 0u);
        stage.store(1);
        while (stage.load() != 2)
            std::this_thread::yield();
        counted = scope.Count();
    }
    started.join();
    EXPECT_EQ(counted, 10u);
    auto after = std::make_unique<int>(0);
    g_sink = after.get();
    TestSupport::AllThreadsAllocationCount fresh;
    EXPECT_EQ(fresh.Count(), 0u);
}

TEST(AllocationCounterTest, ScopedCountStopsAtTheEndOfTheScope)
{
    {
        TestSupport::ScopedAllocationCount scope;
        auto p = std::make_unique<int>(3);
        g_sink = p.get();
        EXPECT_EQ(scope.Count(), 1u);
    }
    EXPECT_FALSE(TestSupport::AllocationCounter::IsCounting());
}

} // namespace
