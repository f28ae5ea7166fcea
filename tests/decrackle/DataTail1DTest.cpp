#include "dsp/decrackle/DataTail1D.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<float> Values(const DSP::DataTail1D& tail)
{
    return {tail.GetData(), tail.GetData() + tail.GetSize()};
}

// history 2 + length 4, holding 0 1 2 3 4 5, fill at the end.
DSP::DataTail1D Counted()
{
    DSP::DataTail1D tail;
    tail.Configure(4, 2, true);
    std::iota(tail.GetData(), tail.GetData() + tail.GetSize(), 0.0f);
    tail.SetFill(tail.GetSize());
    return tail;
}

} // namespace

TEST(DataTail1D, ConfigureClearsToTheHistory)
{
    DSP::DataTail1D tail = Counted();
    tail.Configure(5, 3, true);
    EXPECT_EQ(tail.GetSize(), 8);
    EXPECT_EQ(tail.GetLength(), 5);
    EXPECT_EQ(tail.GetHistory(), 3);
    EXPECT_EQ(tail.GetFill(), 3);
    EXPECT_EQ(Values(tail), std::vector<float>(8, 0.0f));
}

struct AdvanceCase
{
    std::int32_t fill;
    std::int32_t n;
    std::vector<float> front; // the first values afterwards
    std::int32_t fillAfter;
};

// Advance drops n values and keeps a history window of what follows.
TEST(DataTail1D, AdvanceKeepsTheHistoryWindow)
{
    const AdvanceCase cases[] = {
        {6, 4, {4, 5}, 2},                // the last history values stay
        {6, 5, {5}, 1},                   // fewer follow than the history holds
        {6, 6, {}, 0},     {3, 4, {}, 0}, // past the fill nothing is kept
        {6, 0, {0, 1}, 6},                // nothing to drop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", advance " << c.n);
        DSP::DataTail1D tail = Counted();
        tail.SetFill(c.fill);
        tail.Advance(c.n);
        EXPECT_EQ(tail.GetFill(), c.fillAfter);
        const std::vector<float> values = Values(tail);
        EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + c.front.size()), c.front);
    }
}

TEST(DataTail1D, SetLengthKeepsTheHistory)
{
    DSP::DataTail1D tail = Counted();
    tail.SetLength(3);
    EXPECT_EQ(tail.GetLength(), 3);
    EXPECT_EQ(tail.GetFill(), 2);
    EXPECT_EQ(Values(tail), (std::vector<float>{0, 1, 0, 0, 0}));
}
