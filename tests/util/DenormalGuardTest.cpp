#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <future>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

namespace {

constexpr std::uint32_t kRoundingBits = 0x6000;
constexpr std::uint32_t kRoundTowardZero = 0x6000;
constexpr std::uint32_t kRoundDown = 0x2000;
constexpr std::uint32_t kStickyFlags = 0x003F;
// The two flush modes; clearing them leaves the exception masks as they are.
constexpr std::uint32_t kFlushModes = Util::DenormalGuard::kFlushToZero | Util::DenormalGuard::kDenormalsAreZero;

// Restores the thread's MXCSR after each test, whatever the test did.
class DenormalGuardTest : public testing::Test
{
protected:
    void SetUp() override { m_original = _mm_getcsr(); }
    void TearDown() override { _mm_setcsr(m_original); }

    std::uint32_t m_original = 0;
};

float HalfOfSmallestNormal()
{
    volatile float smallest = FLT_MIN;
    volatile float half = 0.5f;
    return smallest * half;
}

TEST_F(DenormalGuardTest, SetsTheModesAndRestoresTheRegisterExactly)
{
    struct Case
    {
        const char* name;
        std::uint32_t before;
    };
    const std::uint32_t base = m_original & ~(kFlushModes | kRoundingBits | kStickyFlags);
    const Case cases[] = {
        {"modes clear", base},
        {"denormal exception unmasked", base & ~Util::DenormalGuard::kDenormalExceptionMask},
        {"flush-to-zero already set", base | Util::DenormalGuard::kFlushToZero},
        {"all three already set", base | Util::DenormalGuard::kModeBits},
        {"round toward zero", base | kRoundTowardZero},
        {"round down, sticky flags raised", base | kRoundDown | kStickyFlags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _mm_setcsr(c.before);
        {
            Util::DenormalGuard guard;
            EXPECT_EQ(guard.GetSavedState(), c.before);
            const std::uint32_t inside = _mm_getcsr();
            EXPECT_EQ(inside & ~kStickyFlags, (c.before | 0x8140u) & ~kStickyFlags);
            EXPECT_EQ(inside & kRoundingBits, c.before & kRoundingBits);
        }
        EXPECT_EQ(_mm_getcsr(), c.before);
    }
}

TEST_F(DenormalGuardTest, DenormalResultsAreFlushedOnlyInsideTheGuard)
{
    _mm_setcsr(m_original & ~kFlushModes);
    EXPECT_NE(HalfOfSmallestNormal(), 0.0f);
    {
        Util::DenormalGuard guard;
        EXPECT_EQ(HalfOfSmallestNormal(), 0.0f);
    }
    EXPECT_NE(HalfOfSmallestNormal(), 0.0f);
}

TEST_F(DenormalGuardTest, InnerGuardRestoresTheOuterSetting)
{
    _mm_setcsr(m_original & ~kFlushModes);
    const std::uint32_t before = _mm_getcsr();
    {
        Util::DenormalGuard outer;
        const std::uint32_t outerMode = _mm_getcsr();
        {
            Util::DenormalGuard inner;
            EXPECT_EQ(inner.GetSavedState(), outerMode);
        }
        EXPECT_EQ(_mm_getcsr(), outerMode);
    }
    EXPECT_EQ(_mm_getcsr(), before);
}

// A new thread starts with a copy of its creator's mode, so the other thread exists before the guard.
TEST_F(DenormalGuardTest, OtherThreadsKeepTheirMode)
{
    _mm_setcsr(m_original & ~kFlushModes);
    std::promise<void> guarded;
    std::uint32_t other = 0;
    std::thread reader([&other, ready = guarded.get_future()]() mutable {
        ready.wait();
        other = _mm_getcsr();
    });
    {
        Util::DenormalGuard guard;
        guarded.set_value();
        reader.join();
    }
    EXPECT_EQ(other & kFlushModes, 0u);
}

} // namespace

#endif
