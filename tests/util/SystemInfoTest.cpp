#include "qvbase/util/SystemInfo.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace Util::SystemInfo;

TEST(SystemInfoTest, OSVersionNamesTheKernelAndTheArchitecture)
{
    const struct
    {
        const char* release;
        const char* machine;
        const char* expected;
    } cases[] = {
        {"6.1.0-18-amd64", "x86_64", "Linux6.1|64"},
        {"5.0.0", "x86_64", "Linux5|64"},
        {"10", "i686", "Linux10|32"},
        {"6.4-rc1", "aarch64", "Linux6.4|32/64?"},
        {"4.19.0", "amd64", "Linux4.19|64"},
        {"", "x86_64", "Linux|64"},
        {"unknown", "", "Linux|32/64?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOSVersion(c.release, c.machine).Bytes(), c.expected) << c.release << " " << c.machine;

    for (bool native : {true, false}) {
        const std::string text = Util::GetOSVersionString(native).Bytes();
        EXPECT_EQ(text.rfind("Linux", 0), 0u) << text;
#if defined(__x86_64__)
        EXPECT_TRUE(text.ends_with("|64")) << text;
#endif
    }
}

TEST(SystemInfoTest, ProcessorsAreTheCpuLinesOfTheStatistics)
{
    const std::string six = "cpu  10 20 30\ncpu0 1\ncpu1 1\ncpu2 1\ncpu3 1\ncpu4 1\ncpu5 1\nintr 5 6\nctxt 1\n";
    EXPECT_EQ(CountProcessors(six), 6u);
    EXPECT_EQ(CountProcessors("cpu  10 20 30\nintr 5\n"), 1u);
    EXPECT_EQ(CountProcessors(""), 1u);
    EXPECT_EQ(CountProcessors("cpu12 1"), 1u);

    // The machine's processors, so at least those this process may use.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_GE(Util::GetProcessorCount(), static_cast<std::uint32_t>(CPU_COUNT(&allowed)));
}

TEST(SystemInfoTest, MemoryIsCountedInMillionsOfBytes)
{
    EXPECT_EQ(ParseMemTotal("MemTotal:       16777216 kB\nMemFree: 1 kB\n").Value(), std::uint64_t(1) << 34);
    EXPECT_EQ(ParseMemTotal("MemFree: 1 kB\nMemTotal: 2 kB").Value(), 2048u);
    EXPECT_FALSE(ParseMemTotal("MemFree: 1 kB\n"));
    EXPECT_FALSE(ParseMemTotal("MemTotal: many kB\n"));
    EXPECT_FALSE(ParseMemTotal("MemTotal: 99999999999999999 kB\n"));

    const struct
    {
        std::uint64_t bytes;
        std::uint32_t megabytes;
    } cases[] = {
        {std::uint64_t(1) << 34, 17180},
        {0, 0},
        {1499999, 1},
        {1500000, 2},
        {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint32_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToMegabytes(c.bytes), c.megabytes) << c.bytes;

    const double pages = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    EXPECT_NEAR(Util::GetPhysicalMemoryMB(), pages / 1e6, 1.0);
}

} // namespace
