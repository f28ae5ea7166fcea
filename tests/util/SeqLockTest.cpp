// The sequence lock: a reader on another thread only ever sees whole values the writer stored, and
// the last one once the writer is done.
#include "qvbase/util/SeqLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

// Every field holds the same number, so a value mixed from two writes shows.
struct Record
{
    double a;
    std::uint32_t b;
    std::int64_t c;
    std::uint8_t d[13];
};

Record Make(std::uint32_t n)
{
    Record r{};
    r.a = n;
    r.b = n;
    r.c = n;
    for (std::uint8_t& byte : r.d)
        byte = static_cast<std::uint8_t>(n);
    return r;
}

bool IsWhole(const Record& r)
{
    for (std::uint8_t byte : r.d)
        if (byte != static_cast<std::uint8_t>(r.b))
            return false;
    return r.a == r.b && r.c == r.b;
}

TEST(SeqLock, StartsZeroedAndGivesBackWhatWasStored)
{
    Util::SeqLock<Record> lock;
    EXPECT_TRUE(IsWhole(lock.Load()));
    EXPECT_EQ(lock.Load().b, 0u);
    lock.Store(Make(7));
    EXPECT_EQ(lock.Load().c, 7);
}

TEST(SeqLock, AReaderNeverSeesAMixOfTwoWrites)
{
    Util::SeqLock<Record> lock;
    constexpr std::uint32_t kWrites = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint32_t n = 1; n <= kWrites; ++n)
            lock.Store(Make(n));
        done = true;
    });
    std::uint32_t torn = 0;
    std::uint32_t last = 0;
    bool backwards = false;
    while (!done) {
        const Record r = lock.Load();
        torn += IsWhole(r) ? 0 : 1;
        backwards = backwards || r.b < last;
        last = r.b;
    }
    writer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_FALSE(backwards) << "a later read never shows an older value";
    EXPECT_EQ(lock.Load().b, kWrites);
}

} // namespace
