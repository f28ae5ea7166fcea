#include "qvbase/util/PoolAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool IsInside(const void* p, const void* start, std::uint32_t size)
{
    auto* b = static_cast<const std::byte*>(p);
    auto* s = static_cast<const std::byte*>(start);
    return b >= s && b < s + size;
}

TEST(PoolAllocator, BumpsThroughItsBlockThenServesTheHeap)
{
    Util::PoolAllocator pool("Test", 100);
    auto* first = static_cast<std::byte*>(pool.Allocate(60));
    EXPECT_EQ(pool.GetOffset(), 60u);
    EXPECT_EQ(pool.Allocate(40), first + 60);
    EXPECT_EQ(pool.GetOffset(), 100u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(first[i], std::byte{0}) << "the block starts zero-filled";

    void* heap = pool.Allocate(1);
    EXPECT_FALSE(IsInside(heap, first, 100));
    EXPECT_EQ(pool.GetOffset(), 100u);
    EXPECT_EQ(pool.GetHeapBlockCount(), 1u);
    std::memset(heap, 0xAB, 1);
}

TEST(PoolAllocator, RequestThatWouldWrapTheOffsetComesFromTheHeap)
{
    Util::PoolAllocator pool("Test", 100);
    auto* first = static_cast<std::byte*>(pool.Allocate(60));
    // 60 + this request wraps to 49 in 32 bits, which would seem to fit.
    void* huge = pool.Allocate(Util::Allocator::kMaxSize - 10);
    EXPECT_FALSE(IsInside(huge, first, 100));
    EXPECT_EQ(pool.GetOffset(), 60u);
}

TEST(PoolAllocator, SettingBackToAMarkReleasesEverythingSinceAndReusesTheAddresses)
{
    Util::PoolAllocator pool("Test", 100);
    pool.Allocate(10);
    const std::uint32_t mark = pool.GetOffset();
    void* afterMark = pool.Allocate(30);
    pool.Allocate(60);
    pool.Allocate(5); // does not fit
    pool.Allocate(7); // does not fit
    EXPECT_EQ(pool.GetHeapBlockCount(), 2u);

    pool.SetOffset(mark);
    EXPECT_EQ(pool.GetOffset(), mark);
    EXPECT_EQ(pool.GetHeapBlockCount(), 0u);
    EXPECT_EQ(pool.Allocate(30), afterMark);
}

TEST(PoolAllocator, HeapBlocksHandedOutBeforeAMarkSurviveItsRelease)
{
    Util::PoolAllocator pool("Test", 100);
    pool.Allocate(90);
    pool.Allocate(20); // heap, handed out at offset 90
    pool.Allocate(10);
    const std::uint32_t mark = pool.GetOffset();
    pool.Allocate(20); // heap, handed out at offset 100
    pool.SetOffset(mark);
    EXPECT_EQ(pool.GetHeapBlockCount(), 1u);
}

TEST(PoolAllocator, OffsetBeyondTheCapacityRestartsAtZero)
{
    Util::PoolAllocator pool("Test", 100);
    void* start = pool.Allocate(0);
    pool.SetOffset(200); // the offset was inside: it takes the value asked for
    EXPECT_EQ(pool.GetOffset(), 200u);
    EXPECT_EQ(pool.Allocate(10), start) << "an allocation restarts an offset beyond the block";
    EXPECT_EQ(pool.GetOffset(), 10u);

    pool.SetOffset(200);
    pool.SetOffset(50); // the offset was beyond: it becomes 0
    EXPECT_EQ(pool.GetOffset(), 0u);
}

TEST(PoolAllocator, EmptyPoolServesEveryRequestFromTheHeapWithoutLeaking)
{
    Util::PoolAllocator pool("ElementHost PoolAllocator", 0);
    for (int block = 0; block < 100; ++block) {
        const std::uint32_t mark = pool.GetOffset();
        void* a = pool.Allocate(64);
        void* b = pool.Allocate(64);
        ASSERT_NE(a, b);
        std::memset(a, 1, 64);
        std::memset(b, 2, 64);
        pool.Free(a); // does nothing
        pool.SetOffset(mark);
        ASSERT_EQ(pool.GetHeapBlockCount(), 0u);
    }
    EXPECT_EQ(pool.GetOffset(), 0u);
}

TEST(PoolAllocator, AllocatorInterfaceDefaults)
{
    Util::PoolAllocator a("A", 0);
    Util::PoolAllocator b("B", 10);
    const Util::Allocator& base = a;
    EXPECT_EQ(base.MaxSize(), 4294967295u);
    EXPECT_TRUE(base == b);
    EXPECT_FALSE(base != b);
}

} // namespace
