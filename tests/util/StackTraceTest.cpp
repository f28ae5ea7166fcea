#include "qvbase/util/StackTrace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Capture
{
    std::vector<void*> entries;
    unsigned written = 0;
    void* returnAddress = nullptr; // of the function that called CaptureStackTrace
};

// Not inlined and not a tail call, so that it has a frame of its own below the test.
[[gnu::noinline]] Capture CaptureHere(unsigned count, const void* stop)
{
    Capture capture;
    capture.entries.assign(count + 1, reinterpret_cast<void*>(1));
    capture.returnAddress = __builtin_return_address(0);
    volatile unsigned written = Util::CaptureStackTrace(count, capture.entries.data(), stop);
    capture.written = written;
    return capture;
}

TEST(StackTraceTest, StartsAtTheCallersCallerAndEndsWithNull)
{
    for (unsigned count : {1u, 2u, 3u, 64u}) {
        SCOPED_TRACE(count);
        const Capture capture = CaptureHere(count, nullptr);
        ASSERT_GE(capture.written, 1u);
        ASSERT_LE(capture.written, count);
        EXPECT_EQ(capture.entries[capture.written - 1], nullptr);
        EXPECT_EQ(capture.entries[count], reinterpret_cast<void*>(1)) << "wrote past count";
        for (unsigned i = 0; i + 1 < capture.written; ++i)
            EXPECT_NE(capture.entries[i], nullptr);
        if (count > 1) {
            EXPECT_EQ(capture.entries[0], capture.returnAddress);
        }
    }
    // The test runs a few calls deep inside the test framework: three entries are always there.
    EXPECT_EQ(CaptureHere(3, nullptr).written, 3u);
    EXPECT_EQ(CaptureHere(0, nullptr).written, 0u);
}

TEST(StackTraceTest, StopsAfterStoringTheStopAddress)
{
    // Both captures share everything above this test's own frame.
    const Capture first = CaptureHere(8, nullptr);
    ASSERT_GE(first.written, 3u);
    const Capture stopped = CaptureHere(8, first.entries[1]);
    ASSERT_EQ(stopped.written, 3u);
    EXPECT_EQ(stopped.entries[0], stopped.returnAddress);
    EXPECT_EQ(stopped.entries[1], first.entries[1]);
    EXPECT_EQ(stopped.entries[2], nullptr);
}

} // namespace
