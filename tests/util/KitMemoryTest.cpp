#include "qvbase/util/KitMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr std::uint8_t kFill = 0xA5;
constexpr std::size_t kBytes = 64;

struct Wrapper
{
    const char* name;
    // Calls the wrapper with the given count on a source and a destination of kBytes bytes each.
    std::function<void(std::uint32_t count, std::uint8_t* source, std::uint8_t* destination)> call;
    std::size_t bytesPerElement; // destination bytes the wrapper writes per counted element
};

template <typename T>
T* As(std::uint8_t* p)
{
    return reinterpret_cast<T*>(p);
}

const std::vector<Wrapper>& Wrappers()
{
    using U8 = std::uint8_t;
    static const std::vector<Wrapper> wrappers = {
        {"CopyBytes", [](std::uint32_t c, U8* s, U8* d) { Util::CopyBytes(c, s, d); }, 1},
        {"CopyInt16",
         [](std::uint32_t c, U8* s, U8* d) { Util::CopyInt16(c, As<std::int16_t>(s), As<std::int16_t>(d)); }, 2},
        {"CopyInt16Bytes", [](std::uint32_t c, U8* s, U8* d) { Util::CopyInt16Bytes(c, s, d); }, 2},
        {"CopyInt32", [](std::uint32_t c, U8* s, U8* d) { Util::CopyInt32(c, s, d); }, 4},
        {"CopyFloat", [](std::uint32_t c, U8* s, U8* d) { Util::CopyFloat(c, As<float>(s), As<float>(d)); }, 4},
        {"MoveBytes", [](std::uint32_t c, U8* s, U8* d) { Util::MoveBytes(c, s, d); }, 1},
        {"MoveFloat", [](std::uint32_t c, U8* s, U8* d) { Util::MoveFloat(c, As<float>(s), As<float>(d)); }, 4},
        {"MoveDouble", [](std::uint32_t c, U8* s, U8* d) { Util::MoveDouble(c, As<double>(s), As<double>(d)); }, 8},
        {"SetInt32", [](std::uint32_t c, U8*, U8* d) { Util::SetInt32(c, As<std::int32_t>(d), 0x01020304); }, 4},
        {"SetFloat", [](std::uint32_t c, U8*, U8* d) { Util::SetFloat(c, As<float>(d), 1.5f); }, 4},
        {"SetDouble", [](std::uint32_t c, U8*, U8* d) { Util::SetDouble(c, As<double>(d), -2.25); }, 8},
        {"ZeroBytes", [](std::uint32_t c, U8*, U8* d) { Util::ZeroBytes(c, d); }, 1},
        {"ZeroInt32", [](std::uint32_t c, U8*, U8* d) { Util::ZeroInt32(c, d); }, 4},
        {"ZeroFloat", [](std::uint32_t c, U8*, U8* d) { Util::ZeroFloat(c, As<float>(d)); }, 4},
    };
    return wrappers;
}

struct Buffers
{
    alignas(8) std::uint8_t source[kBytes];
    alignas(8) std::uint8_t destination[kBytes];

    Buffers()
    {
        std::iota(std::begin(source), std::end(source), std::uint8_t{1});
        std::memset(destination, kFill, kBytes);
    }
};

TEST(KitMemoryTest, CountZeroTouchesNothing)
{
    for (const Wrapper& w : Wrappers()) {
        SCOPED_TRACE(w.name);
        Buffers b;
        w.call(0, b.source, b.destination);
        for (std::uint8_t byte : b.destination)
            ASSERT_EQ(byte, kFill);
        w.call(0, nullptr, nullptr); // no pointer is touched either
    }
}

// Each wrapper writes exactly count elements of its width, and nothing beyond them.
TEST(KitMemoryTest, WritesExactlyCountElements)
{
    constexpr std::uint32_t kCount = 3;
    for (const Wrapper& w : Wrappers()) {
        SCOPED_TRACE(w.name);
        Buffers b;
        w.call(kCount, b.source, b.destination);
        const std::size_t written = kCount * w.bytesPerElement;
        EXPECT_NE(std::memcmp(b.destination, std::vector<std::uint8_t>(written, kFill).data(), written), 0);
        for (std::size_t i = written; i < kBytes; ++i)
            ASSERT_EQ(b.destination[i], kFill) << "byte " << i;
    }
}

TEST(KitMemoryTest, CopiesAndFillsGiveTheirValues)
{
    Buffers b;
    Util::CopyInt16Bytes(5, b.source, b.destination);
    EXPECT_EQ(std::memcmp(b.source, b.destination, 10), 0);

    float f[4];
    Util::SetFloat(4, f, 0.25f);
    for (float x : f)
        EXPECT_EQ(x, 0.25f);
    std::int32_t i[3];
    Util::SetInt32(3, i, -7);
    for (std::int32_t x : i)
        EXPECT_EQ(x, -7);
}

// Fills of doubles go in pieces; every element up to the count gets the value, none after it.
TEST(KitMemoryTest, SetDoubleFillsAcrossPieces)
{
    for (std::uint32_t count : {1u, 1023u, 1024u, 1025u, 2500u}) {
        SCOPED_TRACE(count);
        std::vector<double> d(count + 2, 9.0);
        Util::SetDouble(count, d.data(), 0.5);
        for (std::uint32_t k = 0; k < count; ++k)
            ASSERT_EQ(d[k], 0.5) << k;
        EXPECT_EQ(d[count], 9.0);
        EXPECT_EQ(d[count + 1], 9.0);
    }
}

TEST(KitMemoryTest, MovesAllowOverlapBothWays)
{
    std::vector<float> f = {0, 1, 2, 3, 4, 5, 6, 7};
    Util::MoveFloat(6, f.data(), f.data() + 2);
    EXPECT_EQ(f, (std::vector<float>{0, 1, 0, 1, 2, 3, 4, 5}));
    Util::MoveFloat(6, f.data() + 2, f.data());
    EXPECT_EQ(f, (std::vector<float>{0, 1, 2, 3, 4, 5, 4, 5}));

    std::vector<double> d = {1, 2, 3, 4};
    Util::MoveDouble(3, d.data() + 1, d.data());
    EXPECT_EQ(d, (std::vector<double>{2, 3, 4, 4}));

    char text[] = "abcdef";
    Util::MoveBytes(4, text, text + 1);
    EXPECT_STREQ(text, "aabcdf");
}

TEST(KitMemoryTest, AlignedBlocksAreAlignedAndUsable)
{
    EXPECT_EQ(Util::AlignedAlloc(0), nullptr);
    EXPECT_EQ(Util::AlignedAllocFloat(0), nullptr);
    EXPECT_EQ(Util::AlignedAllocComplex(0), nullptr);
    Util::AlignedFree(nullptr);

    for (std::uint32_t count : {1u, 3u, 64u, 1000u}) {
        SCOPED_TRACE(count);
        std::uint8_t* bytes = Util::AlignedAlloc(count);
        float* floats = Util::AlignedAllocFloat(count);
        float* complex = Util::AlignedAllocComplex(count);
        for (void* p : {static_cast<void*>(bytes), static_cast<void*>(floats), static_cast<void*>(complex)}) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % Util::kAlignedStorageAlignment, 0u);
        }
        // The whole requested size is writable (the sanitizer build checks the bounds).
        std::memset(bytes, 1, count);
        Util::SetFloat(count, floats, 1.0f);
        Util::SetFloat(2 * count, complex, 1.0f);
        Util::AlignedFree(bytes);
        Util::AlignedFree(floats);
        Util::AlignedFree(complex);
    }
}

} // namespace
