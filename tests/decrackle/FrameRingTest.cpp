#include "dsp/decrackle/FrameRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace {

using DSP::FrameRing;

// Three slots of two rows of four values: the layout a ring keeps per channel and frame.
class FrameRingTest : public ::testing::Test
{
protected:
    void SetUp() override { ring.Configure(kCapacity, kRows, kLength); }

    // Writes frame number `frame` into every value of the newest frame.
    void WriteNewest(float frame)
    {
        for (std::uint32_t r = 0; r < kRows; ++r)
            for (std::uint32_t i = 0; i < kLength; ++i)
                ring.Row(ring.GetNewest(), r)[i] = frame * 10.0f + static_cast<float>(r);
    }

    static constexpr std::uint32_t kCapacity = 3;
    static constexpr std::uint32_t kRows = 2;
    static constexpr std::uint32_t kLength = 4;
    FrameRing<float> ring;
};

TEST_F(FrameRingTest, FramesAreConsecutiveRowsOfTheTail)
{
    EXPECT_EQ(ring.GetCapacity(), kCapacity);
    EXPECT_EQ(ring.GetRowsPerFrame(), kRows);
    EXPECT_EQ(ring.GetRowLength(), kLength);
    EXPECT_EQ(ring.GetTail().GetChannels(), static_cast<std::int32_t>(kCapacity * kRows));
    EXPECT_EQ(ring.GetTail().GetLength(), static_cast<std::int32_t>(kLength));
    std::set<const float*> rows;
    for (std::uint32_t s = 0; s < kCapacity; ++s)
        for (std::uint32_t r = 0; r < kRows; ++r) {
            EXPECT_EQ(ring.Frame(s)[r], ring.GetRows()[s * kRows + r]);
            EXPECT_EQ(ring.Row(s, r), ring.GetTail().GetChannel(static_cast<std::int32_t>(s * kRows + r)));
            rows.insert(ring.Row(s, r));
            for (std::uint32_t i = 0; i < kLength; ++i)
                EXPECT_EQ(ring.Row(s, r)[i], 0.0f);
        }
    EXPECT_EQ(rows.size(), kCapacity * kRows);
}

TEST_F(FrameRingTest, AdvanceWrapsAndFramesBackFollowTheNewest)
{
    EXPECT_EQ(ring.GetNewest(), 0u);
    // Frame n is written at the n-th advance; frames back read it there until it is overwritten.
    for (std::uint32_t frame = 1; frame <= 3 * kCapacity + 1; ++frame) {
        ring.Advance();
        EXPECT_EQ(ring.GetNewest(), frame % kCapacity);
        WriteNewest(static_cast<float>(frame));
        for (std::uint32_t back = 0; back < kCapacity && back < frame; ++back) {
            EXPECT_EQ(ring.SlotBack(back), (frame - back) % kCapacity) << frame << " " << back;
            EXPECT_EQ(ring.Back(back), ring.Frame(ring.SlotBack(back)));
            EXPECT_EQ(ring.BackRow(back, 1)[kLength - 1], static_cast<float>(frame - back) * 10.0f + 1.0f)
                << frame << " " << back;
        }
    }
}

TEST_F(FrameRingTest, FillKeepsTheSlotsAndSetNewestPlacesThem)
{
    ring.Advance();
    ring.Fill(2.5f);
    EXPECT_EQ(ring.GetNewest(), 1u);
    EXPECT_EQ(ring.Row(2, 1)[3], 2.5f);
    ring.SetNewest(kCapacity - 1);
    EXPECT_EQ(ring.SlotBack(0), 2u);
    EXPECT_EQ(ring.SlotBack(2), 0u);
    ring.Advance();
    EXPECT_EQ(ring.GetNewest(), 0u);
    EXPECT_EQ(ring.SlotBack(1), 2u);
}

// Frame numbers of either sign and beyond the int32 range land on their remainder.
TEST_F(FrameRingTest, FrameNumbersAreTakenModuloTheCapacity)
{
    const std::int64_t maxInt32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t maxUint32 = std::numeric_limits<std::uint32_t>::max();
    const struct
    {
        std::int64_t frame;
        std::uint32_t slot;
    } cases[] = {
        {0, 0},
        {2, 2},
        {3, 0},
        {5, 2},
        {6, 0},
        {7, 1},
        {-1, 2},
        {-3, 0},
        {-4, 2},
        {-7, 2},
        {-8, 1},
        {maxInt32, static_cast<std::uint32_t>(maxInt32 % 3)},
        {maxInt32 + 1, static_cast<std::uint32_t>((maxInt32 + 1) % 3)},
        {maxUint32, static_cast<std::uint32_t>(maxUint32 % 3)},
        {-maxUint32, static_cast<std::uint32_t>((3 - maxUint32 % 3) % 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ring.SlotOf(c.frame), c.slot) << c.frame;
}

// A ring of seven frames (the transience measure's history) wraps both ways over the whole int32 range.
TEST(FrameRing, SevenFramesWrapBothWays)
{
    FrameRing<float> ring;
    ring.Configure(7, 1, 1);
    const std::pair<std::int64_t, std::uint32_t> cases[] = {
        {0, 0},
        {6, 6},
        {7, 0},
        {13, 6},
        {-1, 6},
        {-3, 4},
        {-7, 0},
        {-8, 6},
        {std::numeric_limits<std::int32_t>::min(), 5},
        {std::numeric_limits<std::int32_t>::max(), 1},
    };
    for (const auto& [frame, slot] : cases)
        EXPECT_EQ(ring.SlotOf(frame), slot) << frame;
}

TEST(FrameRing, EmptyRingsHoldNoFrameAndStayAtSlotZero)
{
    FrameRing<double> ring;
    for (const auto& [capacity, rows] : {std::pair{0u, 4u}, std::pair{4u, 0u}}) {
        ring.Configure(capacity, rows, 8);
        EXPECT_EQ(ring.GetCapacity(), 0u);
        EXPECT_EQ(ring.GetRowsPerFrame(), 0u);
        ring.Advance();
        EXPECT_EQ(ring.GetNewest(), 0u);
    }
    // A ring of one frame is its own newest and oldest.
    ring.Configure(1, 2, 8);
    ring.Row(0, 1)[7] = 3.0;
    ring.Advance();
    EXPECT_EQ(ring.GetNewest(), 0u);
    EXPECT_EQ(ring.BackRow(0, 1)[7], 3.0);
}

TEST(FrameRing, ConfigureStartsAgainFromZeros)
{
    FrameRing<float> ring;
    ring.Configure(2, 1, 3);
    ring.Advance();
    ring.Row(1)[2] = 1.0f;
    ring.Configure(4, 3, 5);
    EXPECT_EQ(ring.GetNewest(), 0u);
    for (std::uint32_t s = 0; s < 4; ++s)
        for (std::uint32_t r = 0; r < 3; ++r)
            for (std::uint32_t i = 0; i < 5; ++i)
                EXPECT_EQ(ring.Row(s, r)[i], 0.0f);
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
TEST_F(FrameRingTest, DebugBuildsRefuseSlotsRowsAndFramesBackOutOfRange)
{
    EXPECT_DEATH(static_cast<void>(ring.Frame(kCapacity)), "");
    EXPECT_DEATH(static_cast<void>(ring.Row(0, kRows)), "");
    EXPECT_DEATH(static_cast<void>(ring.SlotBack(kCapacity)), "");
    EXPECT_DEATH(ring.SetNewest(kCapacity), "");
}
#endif

} // namespace
