#include "qvbase/util/MemoryPool.h"

#include "qvbase/util/KitMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(MemoryPool, HandsOutInOrderAndTakesBackLastInFirstOut)
{
    Util::MemoryPool pool("PluginMemoryPool", 100);
    auto* a = static_cast<std::byte*>(pool.Allocate(60));
    auto* b = static_cast<std::byte*>(pool.Allocate(40));
    EXPECT_EQ(b, a + 60);
    EXPECT_EQ(pool.GetOffset(), 100u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % Util::kAlignedStorageAlignment, 0u) << "the kit's aligned storage";

    pool.Free(b, 40);
    EXPECT_EQ(pool.GetOffset(), 60u);
    EXPECT_EQ(pool.Allocate(40), b) << "the freed last block is handed out again";
    pool.Free(b, 40);
    pool.Free(a, 60);
    EXPECT_EQ(pool.GetOffset(), 0u);
    EXPECT_EQ(pool.Allocate(60), a);
}

TEST(MemoryPool, RequestsThatDoNotFitGoToAndFromTheHeap)
{
    for (std::uint32_t capacity : {0u, 16u}) {
        Util::MemoryPool pool("Test", capacity);
        void* a = pool.Allocate(64);
        void* b = pool.Allocate(64);
        ASSERT_NE(a, b);
        std::memset(a, 1, 64);
        std::memset(b, 2, 64);
        EXPECT_EQ(pool.GetOffset(), 0u);
        pool.Free(b, 64); // back to the heap; the offset is not touched
        pool.Free(a, 64);
        EXPECT_EQ(pool.GetOffset(), 0u);
    }
}

TEST(MemoryPool, FreeingMoreThanIsInUseLeavesTheOffset)
{
    Util::MemoryPool pool("Test", 100);
    void* a = pool.Allocate(10);
    pool.Free(a, 50);
    EXPECT_EQ(pool.GetOffset(), 10u);
    pool.Free(nullptr, 10);
    EXPECT_EQ(pool.GetOffset(), 10u);
}

TEST(MemoryPool, EmptyRequestAtTheEndOfTheBlockIsTheBlocksOwn)
{
    Util::MemoryPool pool("Test", 32);
    pool.Allocate(32);
    void* end = pool.Allocate(0);
    pool.Free(end, 0); // must not be taken for a heap block
    EXPECT_EQ(pool.GetOffset(), 32u);
}

TEST(MemoryPool, ReserveGrowsKeepingTheBytesAndZeroFillingTheRest)
{
    Util::MemoryPool pool("Test", 0);
    pool.Reserve(8);
    auto* first = static_cast<std::uint8_t*>(pool.Allocate(8));
    for (int i = 0; i < 8; ++i)
        first[i] = std::uint8_t(i + 1);
    pool.Free(first, 8);

    pool.Reserve(4); // smaller: unchanged
    EXPECT_EQ(pool.GetSize(), 8u);
    EXPECT_EQ(pool.Allocate(8), first);
    pool.Free(first, 8);

    for (std::uint32_t size : {9u, 100u, 1000u}) {
        pool.Reserve(size);
        ASSERT_EQ(pool.GetSize(), size);
        auto* bytes = static_cast<std::uint8_t*>(pool.Allocate(size));
        ASSERT_NE(bytes, nullptr);
        for (std::uint32_t i = 0; i < size; ++i)
            ASSERT_EQ(bytes[i], i < 8 ? i + 1 : 0u) << "size " << size << ", byte " << i;
        pool.Free(bytes, size);
    }
}

} // namespace
