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

    std::string input;  // empty: the demo clip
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
    bool editor = false;    // open the editor in a window while the file is processed
    std::string screenshot; // non-empty: render the editor into this PNG instead of processing audio
    bool quiet = false;     // nothing but errors
    bool help = false;
    bool version = false;
};

// The arguments after the program name. Throws UsageError naming the bad argument.
HostOptions ParseHostOptions(const std::vector<std::string>& arguments);

// "dir/take.wav" -> "dir/take-decrackled.wav"; a name without an extension gets the suffix at its end.
std::string MakeDefaultOutputPath(const std::string& input);

// What the help text says of an option that sets a parameter of the module: the values it takes
// ("Low|Medium|High", "1..10") and the module's default, both as the module describes the parameter.
struct OptionValues
{
    std::string values;
    std::string defaultValue;
};

struct ParameterOptionValues
{
    OptionValues quality;
    OptionValues strength;
    OptionValues skew;
};

// The --help text. Without the module's values (it could not be loaded) the parameter options name
// their argument only.
std::string FormatHostUsage(const std::optional<ParameterOptionValues>& values);

} // namespace OfflineHost
