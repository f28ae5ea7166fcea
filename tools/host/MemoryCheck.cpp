#include "MemoryCheck.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace OfflineHost {

namespace {

constexpr const char* kMemoryInfoPath = "/proc/meminfo";
constexpr const char* kAvailableField = "MemAvailable:";
constexpr const char* kStatusPath = "/proc/self/status";
constexpr const char* kAddressSpaceField = "VmSize:";
constexpr const char* kDataField = "VmData:";
constexpr std::uint64_t kKibibyte = 1024;
constexpr double kMegabyte = 1e6;
constexpr double kGigabyte = 1e9;

// A "Name:   1234 kB" line of a /proc file, in bytes; 0 when absent.
std::uint64_t ReadKibibyteField(const char* path, const char* field)
{
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(field, 0) != 0)
            continue;
        std::istringstream value(line.substr(std::char_traits<char>::length(field)));
        std::uint64_t kibibytes = 0;
        value >> kibibytes;
        return kibibytes * kKibibyte;
    }
    return 0;
}

// What a process limit leaves beyond what is in use; the largest value when there is no limit.
std::uint64_t LeftUnderLimit(int resource, std::uint64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

} // namespace

std::uint64_t GetAllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::uint64_t GetAvailableMemory()
{
    std::uint64_t available = ReadKibibyteField(kMemoryInfoPath, kAvailableField);
    if (available == 0)
        available = std::numeric_limits<std::uint64_t>::max();
    available = std::min(available, LeftUnderLimit(RLIMIT_AS, ReadKibibyteField(kStatusPath, kAddressSpaceField)));
    available = std::min(available, LeftUnderLimit(RLIMIT_DATA, ReadKibibyteField(kStatusPath, kDataField)));
    return available == std::numeric_limits<std::uint64_t>::max() ? 0 : available;
}

std::string DescribeBytes(std::uint64_t bytes)
{
    char text[32];
    if (double(bytes) >= kGigabyte)
        std::snprintf(text, sizeof(text), "%.1f GB", double(bytes) / kGigabyte);
    else
        std::snprintf(text, sizeof(text), "%.0f MB", double(bytes) / kMegabyte);
    return text;
}

} // namespace OfflineHost
