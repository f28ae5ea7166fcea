#pragma once

// The host application the process is, recognised by the file name of its executable, and the host's
// version text. Stateless: every call reads the process again; any thread may ask.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

// Host-application index 0 to 36 (detection never answers 1 or 3).
using HostApplicationIndex = std::int32_t;

constexpr HostApplicationIndex kProToolsHostApplication = 2;
constexpr HostApplicationIndex kUnknownHostApplication = 36;

// The index of the process's executable; unknown when its path cannot be read.
HostApplicationIndex DetectHostApplication();
// The index of an executable by its path or file name: the last component (trailing separators
// dropped), lower-cased, against the name rules in order. A null text is unknown.
HostApplicationIndex DetectHostApplication(const String& executablePath);

// The display name of the process's host application; absent for an unknown host.
checked_value<String> GetHostApplicationDisplayName();
// The display name of an index; absent for the unknown index and for indices outside 0 to 36.
checked_value<String> GetHostApplicationDisplayName(HostApplicationIndex index);

// What an executable's version resource says of its version.
struct HostVersionResource
{
    // The "FileVersion" value of each translation the resource lists, in order.
    std::vector<String> fileVersions;
    // The fixed file version: the most and the least significant word.
    std::uint32_t fileVersionHigh = 0;
    std::uint32_t fileVersionLow = 0;
};

// The version text of the process's executable; always present, empty when the executable has no
// version resource (executables carry none on this platform).
checked_value<String> GetHostApplicationText();
// The first non-empty file version with every ", " replaced by "."; else the fixed version as
// "%1.%2.%3.%4" from the 16-bit halves of both words; empty without a resource.
String FormatHostVersionText(const checked_value<HostVersionResource>& resource);
