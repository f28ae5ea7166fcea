#include "qvbase/util/SystemInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace Util {

namespace {

constexpr const char* kOSName = "Linux";
constexpr const char* kSuffix64 = "|64";
constexpr const char* kSuffix32 = "|32";
constexpr const char* kSuffixUnknown = "|32/64?";

constexpr const char* kProcStat = "/proc/stat";
constexpr const char* kProcMeminfo = "/proc/meminfo";
constexpr std::string_view kCpuLinePrefix = "cpu";
constexpr std::string_view kMemTotalKey = "MemTotal:";
constexpr std::uint64_t kBytesPerKiB = 1024;
constexpr float kBytesPerMB = 1000000.0f;

#if defined(__x86_64__)
constexpr const char* kProcessMachine = "x86_64";
#elif defined(__i386__)
constexpr const char* kProcessMachine = "i686";
#else
constexpr const char* kProcessMachine = "";
#endif

// /proc files report a size of 0: read them to their end.
std::string ReadWholeFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The decimal number at the start of text; the rest is left in text.
checked_value<std::uint64_t> TakeNumber(std::string_view& text)
{
    std::size_t end = 0;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (end == 0 || end > 18)
        return {};
    const std::uint64_t value = std::stoull(std::string(text.substr(0, end)));
    text.remove_prefix(end);
    return value;
}

const char* ArchitectureSuffix(std::string_view machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return kSuffix64;
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" || machine == "x86")
        return kSuffix32;
    return kSuffixUnknown;
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

} // namespace

namespace SystemInfo {

String FormatOSVersion(std::string_view kernelRelease, std::string_view machine)
{
    std::string text = kOSName;
    if (const checked_value<std::uint64_t> major = TakeNumber(kernelRelease)) {
        text += std::to_string(*major);
        checked_value<std::uint64_t> minor;
        if (!kernelRelease.empty() && kernelRelease.front() == '.') {
            kernelRelease.remove_prefix(1);
            minor = TakeNumber(kernelRelease);
        }
        if (minor.ValueOr(0) != 0)
            text += "." + std::to_string(*minor);
    }
    text += ArchitectureSuffix(machine);
    return String::FromStd(text);
}

std::uint32_t CountProcessors(std::string_view procStat)
{
    std::uint32_t count = 0;
    ForEachLine(procStat, [&](std::string_view line) {
        if (line.substr(0, kCpuLinePrefix.size()) == kCpuLinePrefix && line.size() > kCpuLinePrefix.size() &&
            IsDigit(line[kCpuLinePrefix.size()]))
            ++count;
    });
    return count == 0 ? 1 : count;
}

checked_value<std::uint64_t> ParseMemTotal(std::string_view procMeminfo)
{
    checked_value<std::uint64_t> bytes;
    ForEachLine(procMeminfo, [&](std::string_view line) {
        if (bytes || line.substr(0, kMemTotalKey.size()) != kMemTotalKey)
            return;
        line.remove_prefix(kMemTotalKey.size());
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        const checked_value<std::uint64_t> kib = TakeNumber(line);
        if (kib && *kib <= std::numeric_limits<std::uint64_t>::max() / kBytesPerKiB)
            bytes = *kib * kBytesPerKiB;
    });
    return bytes;
}

std::uint32_t ToMegabytes(std::uint64_t bytes)
{
    const float megabytes = std::round(static_cast<float>(bytes) / kBytesPerMB);
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    return megabytes >= static_cast<float>(kMost) ? kMost : static_cast<std::uint32_t>(megabytes);
}

} // namespace SystemInfo

String GetOSVersionString(bool native)
{
    utsname names{};
    if (uname(&names) != 0)
        return SystemInfo::FormatOSVersion({}, native ? "" : kProcessMachine);
    return SystemInfo::FormatOSVersion(names.release, native ? names.machine : kProcessMachine);
}

std::uint32_t GetProcessorCount()
{
    return SystemInfo::CountProcessors(ReadWholeFile(kProcStat));
}

std::pair<std::int32_t, std::int32_t> GetDesktopSize()
{
    return {0, 0};
}

std::uint32_t GetPhysicalMemoryMB()
{
    const checked_value<std::uint64_t> bytes = SystemInfo::ParseMemTotal(ReadWholeFile(kProcMeminfo));
    return bytes ? SystemInfo::ToMegabytes(*bytes) : 0;
}

} // namespace Util
