#include "plugincore/dsp/CommandFifo.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// The FIFO only moves pointers: distinct addresses stand for commands.
class FifoFixture : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kManyCommands = 3000;

    DSP::DSPCommand* Command(std::uint32_t i) { return reinterpret_cast<DSP::DSPCommand*>(&m_slots[i]); }

    std::vector<std::uint32_t> PopIndices(DSP::CommandFifo& fifo)
    {
        std::vector<std::uint32_t> indices;
        DSP::DSPCommand* command = nullptr;
        while (fifo.TryPop(command))
            indices.push_back(std::uint32_t(reinterpret_cast<std::uint64_t*>(command) - m_slots.data()));
        return indices;
    }

    static std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t end)
    {
        std::vector<std::uint32_t> range;
        for (std::uint32_t i = first; i < end; ++i)
            range.push_back(i);
        return range;
    }

    std::array<std::uint64_t, kManyCommands> m_slots{};
};

TEST_F(FifoFixture, NamesItsLocksAfterItself)
{
    DSP::CommandFifo fifo("Decrackle Process FIFO", 512, true);
    EXPECT_EQ(fifo.GetReadLock().GetName(), "Decrackle Process FIFO Read Lock");
    EXPECT_EQ(fifo.GetWriteLock().GetName(), "Decrackle Process FIFO Write Lock");
}

TEST_F(FifoFixture, FreshFifoHoldsOneLessThanItsSlots)
{
    struct Case
    {
        bool growable;
        bool lastPushAccepted;
        std::uint32_t slotsAfter;
    };
    for (const Case& c : {Case{false, false, 512}, Case{true, true, 1024}}) {
        SCOPED_TRACE(c.growable ? "growable" : "fixed");
        DSP::CommandFifo fifo("F", 512, c.growable);
        EXPECT_TRUE(fifo.IsEmpty());
        for (std::uint32_t i = 0; i < 511; ++i)
            ASSERT_TRUE(fifo.Push(Command(i)));
        EXPECT_EQ(fifo.GetCount(), 511u);
        EXPECT_EQ(fifo.GetSlotCount(), 512u) << "511 commands fit without growing";

        EXPECT_EQ(fifo.Push(Command(511)), c.lastPushAccepted);
        EXPECT_EQ(fifo.GetSlotCount(), c.slotsAfter);
        EXPECT_EQ(PopIndices(fifo), Range(0, c.lastPushAccepted ? 512 : 511));
        EXPECT_TRUE(fifo.IsEmpty());
    }
}

TEST_F(FifoFixture, GrowingAfterWrapAroundKeepsQueueOrder)
{
    DSP::CommandFifo fifo("F", 8, true);
    // Move both indices near the end of the ring so that the queue wraps.
    for (std::uint32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(fifo.Push(Command(i)));
    ASSERT_EQ(PopIndices(fifo), Range(0, 6));
    for (std::uint32_t i = 6; i < 13; ++i) // 7 commands fill the 8-slot ring across its end
        ASSERT_TRUE(fifo.Push(Command(i)));
    ASSERT_EQ(fifo.GetSlotCount(), 8u);
    ASSERT_EQ(fifo.GetCount(), 7u);

    ASSERT_TRUE(fifo.Push(Command(13))); // grows
    EXPECT_EQ(fifo.GetSlotCount(), 16u);
    EXPECT_EQ(fifo.GetCount(), 8u);
    DSP::DSPCommand* first = nullptr;
    ASSERT_TRUE(fifo.TryPop(first));
    EXPECT_EQ(first, Command(6)) << "the read index restarts at the oldest command";
    for (std::uint32_t i = 14; i < 30; ++i) // grows again, to 32
        ASSERT_TRUE(fifo.Push(Command(i)));
    EXPECT_EQ(fifo.GetSlotCount(), 32u);
    EXPECT_EQ(PopIndices(fifo), Range(7, 30));
}

TEST_F(FifoFixture, DegenerateSlotCountsRefuseOrGrow)
{
    DSP::CommandFifo none("F", 0, true);
    EXPECT_FALSE(none.Push(Command(0)));
    DSP::DSPCommand* command = nullptr;
    EXPECT_FALSE(none.TryPop(command));

    DSP::CommandFifo one("F", 1, true);
    ASSERT_TRUE(one.Push(Command(0)));
    EXPECT_EQ(one.GetSlotCount(), 2u);
    EXPECT_EQ(PopIndices(one), Range(0, 1));
}

// One producer and one consumer on their own threads, through repeated growth: every command
// arrives once and in order.
TEST_F(FifoFixture, ProducerAndConsumerThreadsKeepOrderThroughGrowth)
{
    DSP::CommandFifo fifo("F", 4, true);
    std::vector<std::uint32_t> received;
    received.reserve(kManyCommands);
    std::atomic<bool> producerDone{false};
    std::thread consumer([&] {
        DSP::DSPCommand* command = nullptr;
        for (;;) {
            const bool last = producerDone.load();
            if (fifo.TryPop(command))
                received.push_back(std::uint32_t(reinterpret_cast<std::uint64_t*>(command) - m_slots.data()));
            else if (last)
                return;
            else
                std::this_thread::yield();
        }
    });
    std::uint32_t refused = 0;
    for (std::uint32_t i = 0; i < kManyCommands; ++i)
        refused += fifo.Push(Command(i)) ? 0 : 1;
    producerDone = true;
    consumer.join();
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(received, Range(0, kManyCommands));
    EXPECT_TRUE(fifo.IsEmpty());
}

} // namespace
