#include "plugincore/dsp/DataTail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using DSP::DataTail;
using DSP::DataTailCirc;

// Samples 0, 1, 2, ... of one source channel; channel c is offset by 100 x c.
std::vector<float> Ramp(std::int32_t count, float first = 0.0f)
{
    std::vector<float> samples(static_cast<std::size_t>(count));
    std::iota(samples.begin(), samples.end(), first);
    return samples;
}

std::vector<float> Contents(const DataTail& tail, std::int32_t channel, std::int32_t count)
{
    const float* data = tail.GetChannel(channel);
    return std::vector<float>(data, data + count);
}

// A tail of two channels filled from the start (fill position 0) to fill with the ramp.
DataTail Filled(std::int32_t history, std::int32_t length, std::int32_t fill)
{
    DataTail tail;
    tail.Configure(2, 0, length, history, true);
    tail.SetFill(0);
    const std::vector<float> a = Ramp(fill);
    const std::vector<float> b = Ramp(fill, 100.0f);
    const float* source[] = {a.data(), b.data()};
    tail.Write(source, fill, 0);
    return tail;
}

TEST(DataTailTest, ConfigureClearsAndStartsWritingAfterTheHistory)
{
    DataTail tail;
    tail.Configure(3, 48000, 8, 4, true);
    EXPECT_EQ(tail.GetChannels(), 3);
    EXPECT_EQ(tail.GetSize(), 12);
    EXPECT_EQ(tail.GetFill(), 4);
    EXPECT_EQ(tail.GetOffset(), 48000);
    EXPECT_EQ(Contents(tail, 2, 12), std::vector<float>(12, 0.0f));

    const std::vector<float> source = Ramp(20, 1.0f);
    const float* channels[] = {source.data(), source.data(), source.data()};
    tail.Write(channels, 3, 5);
    EXPECT_EQ(tail.GetFill(), 7);
    EXPECT_EQ(Contents(tail, 1, 8), (std::vector<float>{0, 0, 0, 0, 6, 7, 8, 0}));

    float** shifted = tail.GetPointers(4);
    EXPECT_EQ(shifted[2], tail.GetChannel(2) + 4);
    EXPECT_EQ(tail.GetChannel(3), nullptr);
}

TEST(DataTailTest, WriteBeyondTheRoomIsCutToTheRoom)
{
    DataTail tail(1, 6);
    const std::vector<float> source = Ramp(10);
    const float* channels[] = {source.data()};
    tail.Write(channels, 4, 0);
    tail.Write(channels, 4, 4);
    EXPECT_EQ(tail.GetFill(), 6);
    EXPECT_EQ(Contents(tail, 0, 6), (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

struct AdvanceCase
{
    const char* name;
    std::int32_t history, length, fill, n;
    std::int32_t newFill;
    std::vector<float> front; // channel 0 from the start after Advance
};

TEST(DataTailTest, AdvanceKeepsAHistoryWindow)
{
    const std::vector<AdvanceCase> cases = {
        {"full tail keeps the history", 4, 8, 12, 8, 4, {8, 9, 10, 11}},
        {"short fill keeps what follows", 4, 8, 10, 8, 2, {8, 9}},
        {"more than history after n", 2, 10, 12, 4, 2, {4, 5}},
        {"kept part capped by the buffer", 6, 4, 10, 6, 4, {6, 7, 8, 9}},
        {"zero does nothing", 4, 8, 12, 0, 12, {0, 1, 2, 3}},
        {"beyond the fill drops everything", 4, 8, 5, 8, 0, {0, 1, 2, 3}},
    };
    for (const AdvanceCase& row : cases) {
        SCOPED_TRACE(row.name);
        DataTail tail = Filled(row.history, row.length, row.fill);
        tail.Advance(row.n);
        EXPECT_EQ(tail.GetFill(), row.newFill);
        EXPECT_EQ(Contents(tail, 0, static_cast<std::int32_t>(row.front.size())), row.front);
    }
}

TEST(DataTailTest, ConsumeDropsAtMostTheFill)
{
    DataTail tail = Filled(0, 8, 6);
    tail.Consume(4);
    EXPECT_EQ(tail.GetFill(), 2);
    EXPECT_EQ(Contents(tail, 1, 2), (std::vector<float>{104, 105}));
    tail.Consume(5);
    EXPECT_EQ(tail.GetFill(), 0);
}

struct CircularCase
{
    const char* name;
    std::int32_t fill, count;
    std::int32_t newFill;
    std::vector<float> contents; // the 8 samples of channel 0; the tail starts as -1 everywhere
};

// History 2, length 6: a ring of 8 samples.
TEST(DataTailTest, WriteCircularKeepsTheNewestSamples)
{
    const std::vector<CircularCase> cases = {
        {"wraps and skips the oldest", 5, 10, 5, {5, 6, 7, 8, 9, 2, 3, 4}},
        {"fits before the end", 1, 4, 5, {-1, 0, 1, 2, 3, -1, -1, -1}},
        {"wraps without skipping", 6, 4, 2, {2, 3, -1, -1, -1, -1, 0, 1}},
        {"exactly the ring from the start", 0, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const CircularCase& row : cases) {
        SCOPED_TRACE(row.name);
        DataTailCirc tail;
        tail.Configure(1, 0, 6, 2, false);
        tail.Fill(-1.0f);
        tail.SetFill(row.fill);
        const std::vector<float> source = Ramp(row.count);
        const float* channels[] = {source.data()};
        tail.WriteCircular(channels, row.count, 0);
        EXPECT_EQ(tail.GetFill(), row.newFill);
        EXPECT_EQ(Contents(tail, 0, 8), row.contents);
    }
}

TEST(DataTailTest, SetLengthKeepsTheHistoryAndClearsTheRest)
{
    DataTail tail = Filled(3, 5, 8);
    tail.SetLength(2);
    EXPECT_EQ(tail.GetLength(), 2);
    EXPECT_EQ(tail.GetFill(), 3);
    EXPECT_EQ(Contents(tail, 1, 5), (std::vector<float>{100, 101, 102, 0, 0}));

    DataTail empty(1, 4);
    empty.SetLength(0);
    EXPECT_EQ(empty.GetLength(), 1);
    EXPECT_EQ(empty.GetSize(), 1);
}

TEST(DataTailTest, CopiesTakeTheLinearFillOrTheWholeRing)
{
    DataTail linear = Filled(0, 8, 3);
    linear.GetChannel(0)[5] = 42.0f; // beyond the fill: not copied
    const DataTail linearCopy(linear);
    EXPECT_EQ(linearCopy.GetFill(), 3);
    EXPECT_EQ(Contents(linearCopy, 0, 8), (std::vector<float>{0, 1, 2, 0, 0, 0, 0, 0}));
    EXPECT_NE(linearCopy.GetChannel(0), linear.GetChannel(0));

    DataTailCirc ring;
    ring.Configure(1, 0, 4, 0, true);
    const std::vector<float> source = Ramp(6);
    const float* channels[] = {source.data()};
    ring.WriteCircular(channels, 3, 0);
    ring.WriteCircular(channels, 3, 3);
    const DataTailCirc ringCopy(ring);
    EXPECT_EQ(ringCopy.GetFill(), 2);
    EXPECT_EQ(Contents(ringCopy, 0, 4), (std::vector<float>{4, 5, 2, 3}));
}

TEST(DataTailTest, MovedTailKeepsItsStorageAndLeavesAnEmptySource)
{
    DataTail source = Filled(2, 4, 5);
    const float* data = source.GetChannel(1);
    DataTail moved(std::move(source));
    EXPECT_EQ(moved.GetChannel(1), data);
    EXPECT_EQ(moved.GetFill(), 5);
    EXPECT_EQ(source.GetChannels(), 0);
    EXPECT_EQ(source.GetChannel(0), nullptr);
}

TEST(DataTailTest, DoubleRowsBehaveAlike)
{
    DSP::DataTailT<double> rows(2, 4);
    const std::vector<double> a = {1.5, 2.5, 3.5};
    const double* channels[] = {a.data(), a.data()};
    rows.Write(channels, 3, 0);
    rows.Consume(1);
    EXPECT_EQ(rows.GetFill(), 2);
    EXPECT_EQ(rows.GetChannel(1)[0], 2.5);
}

} // namespace
