#include "dsp/decrackle/SlidingRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Written as a delay line is (a block at the end of the view, then a slide by the block), every view
// holds the newest `view` values of each row's stream, whatever the block size and however often the
// views had to move back to the start of their buffers.
TEST(SlidingRowsTest, ViewsHoldTheNewestValuesOfEachStream)
{
    struct Case
    {
        std::uint32_t view;
        std::uint32_t block;
    };
    const Case cases[] = {{7, 1}, {16, 4}, {9, 9}, {10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", block " + std::to_string(c.block));
        constexpr std::uint32_t kRows = 3;
        SlidingRows rows;
        rows.Configure(kRows, c.view);
        std::vector<std::vector<float>> streams(kRows);
        for (int step = 0; step < 100; ++step) {
            for (std::uint32_t r = 0; r < kRows; ++r) {
                for (std::uint32_t k = 0; k < c.block; ++k) {
                    const auto value = static_cast<float>(1000 * r + streams[r].size() + 1);
                    rows.GetRow(r)[c.view - c.block + k] = value;
                    streams[r].push_back(value);
                }
            }
            for (std::uint32_t r = 0; r < kRows; ++r) {
                for (std::uint32_t i = 0; i < c.view; ++i) {
                    const auto age = static_cast<std::int64_t>(c.view - i);
                    const auto at = static_cast<std::int64_t>(streams[r].size()) - age;
                    const float expected = at < 0 ? 0.0f : streams[r][static_cast<std::size_t>(at)];
                    ASSERT_EQ(rows.GetRows()[r][i], expected) << "row " << r << ", value " << i << ", step " << step;
                }
            }
            rows.Slide(c.block);
        }
    }
}

// A copy keeps the values but views its own buffer: writing to one leaves the other alone.
TEST(SlidingRowsTest, CopiesHoldTheirOwnViews)
{
    SlidingRows rows;
    rows.Configure(2, 4);
    for (int step = 0; step < 5; ++step) {
        rows.GetRow(0)[3] = static_cast<float>(step + 1);
        rows.GetRow(1)[3] = static_cast<float>(-step - 1);
        rows.Slide(1);
    }
    SlidingRows copy(rows);
    SlidingRows assigned;
    assigned = rows;
    for (const SlidingRows* other : {&copy, &assigned}) {
        for (std::uint32_t r = 0; r < 2; ++r) {
            EXPECT_NE(other->GetRow(r), rows.GetRow(r));
            for (std::uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(other->GetRow(r)[i], rows.GetRow(r)[i]);
        }
    }
    rows.GetRow(0)[0] = 100.0f;
    EXPECT_NE(copy.GetRow(0)[0], 100.0f);
    EXPECT_NE(assigned.GetRow(0)[0], 100.0f);
}

TEST(SlidingRowsTest, ClearZeroesEveryView)
{
    SlidingRows rows;
    rows.Configure(2, 5);
    for (int step = 0; step < 7; ++step) {
        rows.GetRow(0)[4] = 1.0f;
        rows.GetRow(1)[4] = 2.0f;
        rows.Slide(2);
    }
    rows.Clear();
    for (std::uint32_t r = 0; r < rows.GetRowCount(); ++r)
        for (std::uint32_t i = 0; i < rows.GetView(); ++i)
            EXPECT_EQ(rows.GetRow(r)[i], 0.0f);
}

} // namespace
