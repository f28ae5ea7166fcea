// The offline host's command line: the input is a list of arguments, each ended by a zero byte. The
// parser answers options within the ranges the help text gives, or refuses with a usage error naming
// the bad argument; it never throws anything else. The default output name it derives from an input
// is never the input itself and stays in the input's folder.

#include "FuzzSupport.h"

#include "HostError.h"
#include "HostOptions.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using OfflineHost::HostOptions;

constexpr std::size_t kMaxArguments = 64;
constexpr std::array<const char*, 3> kQualities = {"Low", "Medium", "High"};

std::vector<std::string> Arguments(Fuzz::Reader& input)
{
    std::vector<std::string> arguments;
    while (!input.Empty() && arguments.size() < kMaxArguments)
        arguments.push_back(input.Text());
    return arguments;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void CheckOptions(const HostOptions& options)
{
    Fuzz::Check(!options.quality ||
                    std::find(kQualities.begin(), kQualities.end(), *options.quality) != kQualities.end(),
                "a quality outside Low, Medium and High was taken");
    Fuzz::Check(!options.strength || (*options.strength >= 1.0f && *options.strength <= 10.0f),
                "a strength outside 1..10 was taken");
    Fuzz::Check(!options.skew || (*options.skew >= -10.0f && *options.skew <= 10.0f),
                "a skew outside -10..10 was taken");
    Fuzz::Check(options.blockSize >= 1 && options.blockSize <= 65536, "a block size outside 1..65536 was taken");
    Fuzz::Check(options.output.empty() || !options.input.empty(), "an output was taken without an input");
    Fuzz::Check(options.screenshot.empty() || (options.input.empty() && !options.editor && options.saveState.empty()),
                "a screenshot was taken with what it cannot be combined with");
    if (options.input.empty())
        return;
    const std::string output = OfflineHost::MakeDefaultOutputPath(options.input);
    Fuzz::Check(output != options.input, "the default output is the input");
    Fuzz::Check(FolderOf(output) == FolderOf(options.input), "the default output is in another folder");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader input(Fuzz::Bytes(data, size));
    const std::vector<std::string> arguments = Arguments(input);
    try {
        CheckOptions(OfflineHost::ParseHostOptions(arguments));
    } catch (const OfflineHost::UsageError& error) {
        Fuzz::Check(error.what()[0] != '\0', "a usage error without a message");
    }
    return 0;
}
