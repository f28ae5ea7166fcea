#include "qvbase/util/Atomic.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct AtomicCase
{
    const char* what;
    std::int32_t initial;
    std::function<std::int32_t(std::int32_t*)> operation; // answers the operation's result
    std::int32_t result;
    std::int32_t after;
};

TEST(Atomic, OperationsAnswerAndStoreAsLockedInstructionsDo)
{
    const AtomicCase cases[] = {
        {"increment 0", 0, [](std::int32_t* v) { return Atomic::Increment(v); }, 1, 1},
        {"decrement 0", 0, [](std::int32_t* v) { return Atomic::Decrement(v); }, -1, -1},
        {"increment wraps", INT32_MAX, [](std::int32_t* v) { return Atomic::Increment(v); }, INT32_MIN, INT32_MIN},
        {"decrement wraps", INT32_MIN, [](std::int32_t* v) { return Atomic::Decrement(v); }, INT32_MAX, INT32_MAX},
        {"swap on expected", 5, [](std::int32_t* v) { return std::int32_t(Atomic::CompareExchange(v, 9, 5)); }, 1, 9},
        {"no swap on other", 5, [](std::int32_t* v) { return std::int32_t(Atomic::CompareExchange(v, 9, 4)); }, 0, 5},
        {"exchange", 5,
         [](std::int32_t* v) {
             Atomic::Exchange(v, -7);
             return std::int32_t(0);
         },
         0, -7},
    };
    for (const AtomicCase& c : cases) {
        std::int32_t value = c.initial;
        EXPECT_EQ(c.operation(&value), c.result) << c.what;
        EXPECT_EQ(value, c.after) << c.what;
    }
}

TEST(Atomic, ConcurrentIncrementsAndDecrementsLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kSteps = 50000;
    alignas(4) std::int32_t counter = 0;
    alignas(4) std::int32_t spinLock = 0;
    int guarded = 0; // changed only while spinLock is taken through CompareExchange
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kSteps; ++i) {
                    if (t % 2 == 0)
                        Atomic::Increment(&counter);
                    else
                        Atomic::Decrement(&counter);
                    while (!Atomic::CompareExchange(&spinLock, 1, 0)) {
                    }
                    ++guarded;
                    Atomic::Exchange(&spinLock, 0);
                }
            });
        }
    }
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(guarded, kThreads * kSteps);
}

} // namespace
