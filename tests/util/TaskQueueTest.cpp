#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct InlineCase
{
    bool serial;
    std::uint32_t count;
};

TEST(TaskQueue, SerialQueuesAndSingleItemsRunInlineInIndexOrder)
{
    const InlineCase cases[] = {{true, 3}, {true, 0}, {true, 1}, {false, 1}, {false, 0}};
    for (const InlineCase& c : cases) {
        Util::TaskQueue queue(c.serial);
        EXPECT_EQ(queue.IsParallel(), !c.serial);
        std::vector<std::uint32_t> order;
        std::vector<std::thread::id> threads;
        queue.Run(c.count, [&](std::uint32_t index) {
            order.push_back(index);
            threads.push_back(std::this_thread::get_id());
        });
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < c.count; ++i)
            expected.push_back(i);
        EXPECT_EQ(order, expected) << "serial " << c.serial << ", count " << c.count;
        for (std::thread::id id : threads)
            EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST(TaskQueue, ParallelRunCallsEveryIndexExactlyOnceBeforeReturning)
{
    constexpr std::uint32_t kCount = 2000;
    Util::TaskQueue queue(false);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::atomic<int>> calls(kCount);
        std::atomic<std::uint32_t> finished{0};
        queue.Run(kCount, [&](std::uint32_t index) {
            if (index % 97 == 0) // some items finish long after later ones
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++calls[index];
            ++finished;
        });
        EXPECT_EQ(finished.load(), kCount);
        for (std::uint32_t i = 0; i < kCount; ++i)
            ASSERT_EQ(calls[i].load(), 1) << "index " << i;
    }
}

TEST(TaskQueue, ParallelItemsRunAtTheSameTime)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    Util::TaskQueue queue(false);
    std::mutex lock;
    std::condition_variable arrived;
    int waiting = 0;
    bool metOther = false;
    queue.Run(2, [&](std::uint32_t) {
        std::unique_lock guard(lock);
        ++waiting;
        arrived.notify_all();
        if (arrived.wait_for(guard, std::chrono::seconds(10), [&] { return waiting == 2; }))
            metOther = true;
    });
    EXPECT_TRUE(metOther) << "the two items never ran together";
}

TEST(TaskQueue, EmptyFunctionRaisesTheBadFunctionCallError)
{
    for (bool serial : {true, false}) {
        Util::TaskQueue queue(serial);
        try {
            queue.Run(3, Util::TaskQueue::Function());
            ADD_FAILURE() << "no error, serial " << serial;
        } catch (const std::bad_function_call& error) {
            EXPECT_STREQ(error.what(), "call to empty boost::function");
        }
        EXPECT_NO_THROW(queue.Run(0, Util::TaskQueue::Function()));
    }
}

TEST(TaskQueue, ParallelRunFinishesTheOtherIndicesAndRethrowsAFailure)
{
    Util::TaskQueue queue(false);
    std::atomic<int> calls{0};
    EXPECT_THROW(queue.Run(100,
                     [&](std::uint32_t index) {
                         ++calls;
                         if (index == 7)
                             throw std::runtime_error("item failed");
                     }),
        std::runtime_error);
    EXPECT_EQ(calls.load(), 100);
}

} // namespace
