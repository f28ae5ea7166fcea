#include "qvbase/util/UseCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class RecordingToken : public Util::UseCounted
{
public:
    void BeginUICode() override
    {
        ++begins;
        countAtBegin = GetUseCount();
    }
    void EndUICode() override { ++ends; }

    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    int countAtBegin = -1;
};

TEST(UseCountTest, NestedUsesBracketOnceAtTheOutermostLevel)
{
    RecordingToken token;
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < 3; ++i)
            Util::UseCount::AddUse(token);
        EXPECT_EQ(token.begins, round);
        EXPECT_EQ(token.countAtBegin, 1);
        EXPECT_EQ(token.GetUseCount(), 3);

        Util::UseCount::ReleaseUse(token);
        Util::UseCount::ReleaseUse(token);
        EXPECT_EQ(token.ends, round - 1);
        Util::UseCount::ReleaseUse(token);
        EXPECT_EQ(token.ends, round);
        EXPECT_EQ(token.GetUseCount(), 0);
    }
}

TEST(UseCountTest, ScopedUsesKeepTheObjectAliveAndNest)
{
    auto token = std::make_shared<RecordingToken>();
    {
        Util::ScopedUse outer(token);
        {
            Util::ScopedUse inner(token);
            Util::ScopedUse empty(nullptr);
        }
        EXPECT_EQ(token->ends, 0);
        std::weak_ptr<RecordingToken> watch = token;
        token.reset();
        EXPECT_FALSE(watch.expired());
        token = watch.lock();
    }
    EXPECT_EQ(token->begins, 1);
    EXPECT_EQ(token->ends, 1);
}

TEST(UseCountTest, UsesFromManyThreadsNeverLoseACount)
{
    RecordingToken token;
    Util::UseCount::AddUse(token);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&token] {
            for (int i = 0; i < 20000; ++i) {
                Util::UseCount::AddUse(token);
                Util::UseCount::ReleaseUse(token);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(token.GetUseCount(), 1);
    EXPECT_EQ(token.begins, 1);
    EXPECT_EQ(token.ends, 0);
    Util::UseCount::ReleaseUse(token);
    EXPECT_EQ(token.ends, 1);
}

} // namespace
