#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/LockOnAccess.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

bool TryEnterOnOtherThread(Atomic::CriticalSection& lock)
{
    return std::async(std::launch::async,
                      [&lock] {
                          const bool taken = lock.TryEnter();
                          if (taken)
                              lock.Leave();
                          return taken;
                      })
        .get();
}

constexpr int kThreads = 4;
constexpr int kIncrementsPerThread = 20000;

// Runs body on kThreads threads at once.
template <typename Body>
void OnThreads(Body body)
{
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(body);
}

TEST(CriticalSection, IsReentrantForItsOwnerAndExcludesOthersUntilFullyLeft)
{
    Atomic::CriticalSection lock("Test Critical Section");
    EXPECT_EQ(lock.GetName(), "Test Critical Section");

    lock.Enter();
    ASSERT_TRUE(lock.TryEnter()); // the owner enters again
    EXPECT_FALSE(TryEnterOnOtherThread(lock));
    lock.Leave();
    EXPECT_FALSE(TryEnterOnOtherThread(lock)); // still held once
    lock.Leave();
    EXPECT_TRUE(TryEnterOnOtherThread(lock));
}

TEST(CriticalSection, GuardsPlainDataAcrossThreads)
{
    Atomic::CriticalSection lock("Counter");
    int counter = 0;
    OnThreads([&] {
        for (int i = 0; i < kIncrementsPerThread; ++i) {
            std::scoped_lock guard(lock);
            ++counter;
        }
    });
    EXPECT_EQ(counter, kThreads * kIncrementsPerThread);
}

TEST(LockOnAccess, HandlesSerialiseAccessAcrossThreads)
{
    Atomic::LockOnAccessInstance<std::vector<int>> values("Values Lock");
    OnThreads([&] {
        for (int i = 0; i < kIncrementsPerThread; ++i)
            values.Access()->push_back(i);
    });
    EXPECT_EQ(values.Access()->size(), std::size_t(kThreads * kIncrementsPerThread));
}

TEST(LockOnAccess, HandleHoldsTheLockForItsLifetimeAndMovesOwnIt)
{
    Atomic::LockOnAccessInstance<int> value("Value Lock", 41);
    const auto readOnOtherThread = [&] { return std::async(std::launch::async, [&] { return *value.Access(); }); };

    std::future<int> reader;
    {
        auto handle = value.Access();
        auto nested = value.Access(); // the same thread may hold several
        ++*handle;
        auto moved = std::move(handle);
        reader = readOnOtherThread();
        EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        ++*moved;
    } // the lock was entered twice and must be left exactly twice
    EXPECT_EQ(reader.get(), 43);
    EXPECT_EQ(readOnOtherThread().get(), 43);
}

} // namespace
