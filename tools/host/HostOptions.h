#pragma once

// HostOptions: what the command line of the offline host asks for, checked while it is parsed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OfflineHost {

struct HostOptions
{
    static constexpr std::uint32_t kDefaultBlockSize = 512;

    std::string input; // empty: the demo clip
    std::string output; // empty: the input's name with "-decrackled" before the extension
    // Unset values keep the module's own (or those of a loaded state).
    std::optional<std::string> quality; // "Low", "Medium" or "High"
    std::optional<float> strength;
    std::optional<float> skew;
    bool crackleOnly = false;
    bool bypass = false;
    std::uint32_t blockSize = kDefaultBlockSize;
    std::string saveState;
    std::string loadState;
    std::string modulePath; // empty: the module built beside the host
    bool editor = false; // open the editor in a window while the file is processed
    std::string screenshot; // non-empty: render the editor into this PNG instead of processing audio
    bool quiet = false; // nothing but errors
    bool help = false;
    bool version = false;
};

// The arguments after the program name. Throws UsageError naming the bad argument.
HostOptions ParseHostOptions(const std::vector<std::string>& arguments);

// "dir/take.wav" -> "dir/take-decrackled.wav"; a name without an extension gets the suffix at its end.
std::string MakeDefaultOutputPath(const std::string& input);

// The --help text.
extern const char* const kHostUsage;

} // namespace OfflineHost
