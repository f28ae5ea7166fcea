#include "dsp/decrackle/RunningMax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct WindowCase
{
    std::uint32_t window;
    float initialValue;
};

// The maximum of the last window values pushed, counting the initial value as pushed before the start.
float DirectMax(const std::vector<float>& pushed, std::size_t end, std::uint32_t window, float initialValue)
{
    float largest = end < window ? initialValue : pushed[end - window];
    for (std::size_t i = end >= window ? end - window : 0; i < end; ++i)
        largest = std::max(largest, pushed[i]);
    return largest;
}

TEST(RunningMaxTest, AnswersTheLargestOfTheLastWindowValues)
{
    const WindowCase cases[] = {{1, 0.0f}, {2, 0.0f}, {3, -1.0f}, {5, 0.0f}, {7, 0.5f}, {8, 0.0f}, {13, -2.0f}};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.window));
        RunningMax<float> maximum;
        maximum.Setup(c.window, c.initialValue);
        std::mt19937 engine(c.window);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // Twice, with a reset in between, to show that Reset starts over.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> pushed;
            for (int t = 0; t < 200; ++t) {
                // Falling runs make the oldest value the largest, the case a tree bug misses.
                pushed.push_back(t % 40 < 20 ? 1.0f - 0.05f * (t % 40) : dist(engine));
                ASSERT_EQ(maximum.Push(pushed.back()), DirectMax(pushed, pushed.size(), c.window, c.initialValue))
                    << "pass " << pass << ", value " << t;
            }
            maximum.Reset();
        }
    }
}

TEST(RunningMaxTest, WindowOfOneOrZeroReturnsItsInput)
{
    for (std::uint32_t window : {0u, 1u}) {
        RunningMax<float> maximum;
        maximum.Setup(window, 5.0f);
        EXPECT_EQ(maximum.GetWindow(), 1u);
        for (float x : {-3.0f, 2.0f, -1.0f, 0.0f})
            EXPECT_EQ(maximum.Push(x), x);
    }
    RunningMax<float> unset;
    EXPECT_EQ(unset.Push(-4.0f), -4.0f);
}

} // namespace
