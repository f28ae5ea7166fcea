#include "HostOptions.h"

#include "HostError.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace OfflineHost {

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kOutputSuffix = "-decrackled";

constexpr float kMinimumStrength = 1.0f;
constexpr float kMaximumStrength = 10.0f;
constexpr float kMinimumSkew = -10.0f;
constexpr float kMaximumSkew = 10.0f;
constexpr unsigned long kMaximumBlockSize = 65536;

constexpr std::array<const char*, 3> kQualityNames = {"Low", "Medium", "High"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits from position i on; answers the position after them.
std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// A decimal number as a person types it: an optional sign, digits with an optional fraction, and an
// optional decimal exponent. No blanks, no hexadecimal ("0x5"), no "inf" or "nan".
bool IsDecimalNumber(std::string_view text)
{
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t integerEnd = SkipDigits(text, i);
    bool digits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, i + 1);
        digits = digits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentEnd = SkipDigits(text, i);
        if (exponentEnd == i)
            return false;
        i = exponentEnd;
    }
    return i == text.size();
}

float ParseNumber(const std::string& option, const std::string& text, float minimum, float maximum)
{
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    // Too small to tell from 0 (strtof's underflow) reads as 0; too large stays out of range.
    if (errno == ERANGE && std::abs(value) < 1.0f) {
        value = 0.0f;
        errno = 0;
    }
    const bool whole = IsDecimalNumber(text) && end == text.c_str() + text.size() && errno == 0;
    if (!whole || !std::isfinite(value) || value < minimum || value > maximum) {
        throw UsageError(option + " takes a number from " + std::to_string(int(minimum)) + " to " +
                         std::to_string(int(maximum)) + ", not \"" + text + "\"");
    }
    return value;
}

std::uint32_t ParseBlockSize(const std::string& option, const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    const bool digitsOnly = !text.empty() && SkipDigits(text, 0) == text.size();
    const bool whole = digitsOnly && end == text.c_str() + text.size() && errno == 0;
    if (!whole || value < 1 || value > kMaximumBlockSize)
        throw UsageError(option + " takes a frame count from 1 to " + std::to_string(kMaximumBlockSize) + ", not \"" +
                         text + "\"");
    return static_cast<std::uint32_t>(value);
}

std::string ParseQuality(const std::string& option, const std::string& text)
{
    for (const char* name : kQualityNames) {
        if (EqualsIgnoringCase(text, name))
            return name;
    }
    throw UsageError(option + " takes Low, Medium or High, not \"" + text + "\"");
}

// An option that names a file is given once: a second name would leave the first unwritten or unread.
void SetFile(std::string& file, const std::string& option, const std::string& value)
{
    if (value.empty())
        throw UsageError(option + " needs a file name");
    if (!file.empty())
        throw UsageError(option + " is given twice (\"" + file + "\" and \"" + value + "\"); name one file");
    file = value;
}

using ApplyValue = void (*)(HostOptions& options, const std::string& option, const std::string& value);
using ApplyFlag = void (*)(HostOptions& options);

struct OptionRule
{
    std::string_view name;
    ApplyValue applyValue; // options with a value
    ApplyFlag applyFlag;   // options without one
};

const OptionRule kOptionRules[] = {
    {"--quality", [](HostOptions& o, const std::string& n, const std::string& v) { o.quality = ParseQuality(n, v); },
     nullptr},
    {"--strength",
     [](HostOptions& o, const std::string& n, const std::string& v) {
         o.strength = ParseNumber(n, v, kMinimumStrength, kMaximumStrength);
     },
     nullptr},
    {"--skew",
     [](HostOptions& o, const std::string& n, const std::string& v) {
         o.skew = ParseNumber(n, v, kMinimumSkew, kMaximumSkew);
     },
     nullptr},
    {"--block", [](HostOptions& o, const std::string& n, const std::string& v) { o.blockSize = ParseBlockSize(n, v); },
     nullptr},
    {"--save-state", [](HostOptions& o, const std::string& n, const std::string& v) { SetFile(o.saveState, n, v); },
     nullptr},
    {"--load-state", [](HostOptions& o, const std::string& n, const std::string& v) { SetFile(o.loadState, n, v); },
     nullptr},
    {"--module", [](HostOptions& o, const std::string& n, const std::string& v) { SetFile(o.modulePath, n, v); },
     nullptr},
    {"--screenshot", [](HostOptions& o, const std::string& n, const std::string& v) { SetFile(o.screenshot, n, v); },
     nullptr},
    {"--crackle-only", nullptr, [](HostOptions& o) { o.crackleOnly = true; }},
    {"--bypass", nullptr, [](HostOptions& o) { o.bypass = true; }},
    {"--editor", nullptr, [](HostOptions& o) { o.editor = true; }},
    {"--quiet", nullptr, [](HostOptions& o) { o.quiet = true; }},
    {"-q", nullptr, [](HostOptions& o) { o.quiet = true; }},
    {"--help", nullptr, [](HostOptions& o) { o.help = true; }},
    {"-h", nullptr, [](HostOptions& o) { o.help = true; }},
    {"--version", nullptr, [](HostOptions& o) { o.version = true; }},
};

const OptionRule* FindOptionRule(std::string_view name)
{
    for (const OptionRule& rule : kOptionRules) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

void AddFile(HostOptions& options, const std::string& argument)
{
    if (argument.empty())
        throw UsageError("an empty file name was given");
    if (options.input.empty())
        options.input = argument;
    else if (options.output.empty())
        options.output = argument;
    else
        throw UsageError("too many files: \"" + argument + "\" after IN and OUT");
}

// One option, "--name value" or "--name=value"; answers how many arguments it used.
std::size_t ApplyOption(HostOptions& options, const std::vector<std::string>& arguments, std::size_t index)
{
    const std::string& argument = arguments[index];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionRule* rule = FindOptionRule(name);
    if (!rule)
        throw UsageError("unknown option \"" + argument + "\"");
    if (rule->applyFlag) {
        if (equals != std::string::npos)
            throw UsageError(name + " takes no value");
        rule->applyFlag(options);
        return 1;
    }
    if (equals != std::string::npos) {
        rule->applyValue(options, name, argument.substr(equals + 1));
        return 1;
    }
    if (index + 1 >= arguments.size())
        throw UsageError(name + " needs a value");
    rule->applyValue(options, name, arguments[index + 1]);
    return 2;
}

// A screenshot shows the editor of the core built into the host: audio files and the options about
// processing or another module have nothing to act on.
void CheckScreenshotOptions(const HostOptions& options)
{
    if (options.screenshot.empty())
        return;
    if (!options.input.empty())
        throw UsageError("--screenshot renders the editor only and takes no audio file (\"" + options.input + "\")");
    const std::pair<bool, const char*> refused[] = {
        {options.editor, "--editor"},
        {!options.saveState.empty(), "--save-state"},
        {!options.modulePath.empty(), "--module"},
    };
    for (const auto& [given, name] : refused) {
        if (given)
            throw UsageError(std::string("--screenshot cannot be combined with ") + name);
    }
}

bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

// The help text's options: the option and its argument, then the description from this column on.
constexpr std::size_t kUsageOptionIndent = 2;
constexpr std::size_t kUsageDescriptionColumn = 30;

std::string UsageLine(const std::string& option, const std::string& description)
{
    std::string line(kUsageOptionIndent, ' ');
    line += option;
    line += line.size() < kUsageDescriptionColumn ? std::string(kUsageDescriptionColumn - line.size(), ' ') : " ";
    return line + description + "\n";
}

std::string UsageContinued(const std::string& description)
{
    return std::string(kUsageDescriptionColumn, ' ') + description + "\n";
}

// "--strength 1..10" and " (default 5)" from the module's values; the argument's name alone without them.
std::string OptionWithValues(const char* option, const char* argument, const OptionValues* values)
{
    return std::string(option) + " " + (values ? values->values : argument);
}

std::string DefaultOf(const OptionValues* values)
{
    return values ? " (default " + values->defaultValue + ")" : "";
}

} // namespace

std::string FormatHostUsage(const std::optional<ParameterOptionValues>& values)
{
    const OptionValues* quality = values ? &values->quality : nullptr;
    const OptionValues* strength = values ? &values->strength : nullptr;
    const OptionValues* skew = values ? &values->skew : nullptr;
    std::string text =
        "usage: vendaro_host [IN [OUT]] [options]\n"
        "       vendaro_host --screenshot OUT.png [settings]\n"
        "\n"
        "De-crackles IN (WAV, FLAC or AIFF) through WX6Dcrackle.so into OUT. OUT's extension (.wav, .flac,\n"
        ".aif or .aiff) names its format; it keeps IN's sample format where that format can hold it.\n"
        "Without IN the bundled demo clip is used; without OUT the output is IN's name with\n"
        "\"-decrackled\" before the extension, in IN's format.\n"
        "\n";
    text += UsageLine(OptionWithValues("--quality", "NAME", quality), "processing quality" + DefaultOf(quality));
    text += UsageLine(OptionWithValues("--strength", "N", strength),
                      "de-crackle strength, decimals allowed, e.g. 2.5" + DefaultOf(strength));
    text += UsageLine(OptionWithValues("--skew", "N", skew),
                      "amplitude skew: raises the strength at low (negative) or high");
    text += UsageContinued("(positive) levels; decimals allowed" + DefaultOf(skew));
    text += UsageLine("--crackle-only", "output only the removed crackle");
    text += UsageLine("--bypass", "pass the audio through (latency-compensated)");
    text += UsageLine("--block N", "host block size in frames, 1.." + std::to_string(kMaximumBlockSize) + " (default " +
                                       std::to_string(HostOptions::kDefaultBlockSize) + ")");
    text += UsageLine("--load-state F", "restore the module's state from F before the options apply");
    text += UsageLine("--save-state F", "save the module's state, as used for the file, to F");
    text += UsageLine("--module F", "load this module instead of the one built beside the host");
    text += UsageLine("--editor", "open the module's editor in a window of its own (needs an X display);");
    text += UsageContinued("the file renders with the settings left in it: a change renders it");
    text += UsageContinued("again from the start, and closing the window writes it");
    text += UsageLine("--screenshot F.png", "render the editor, without a display, with the settings above");
    text += UsageContinued("(and --load-state) into the PNG file F; no audio is processed");
    text += UsageLine("-q, --quiet", "print nothing but errors");
    text += UsageLine("--version", "show the module's name, version and build");
    text += UsageLine("-h, --help", "show this text");
    text += "\n"
            "Options not given keep the module's defaults (or those of the loaded state). The report goes to\n"
            "standard output; progress, warnings and errors go to standard error.\n";
    if (!values)
        text += "The module could not be loaded, so its values and defaults are left out.\n";
    return text;
}

HostOptions ParseHostOptions(const std::vector<std::string>& arguments)
{
    HostOptions options;
    bool filesOnly = false;
    for (std::size_t index = 0; index < arguments.size();) {
        const std::string& argument = arguments[index];
        if (!filesOnly && argument == kEndOfOptions) {
            filesOnly = true;
            ++index;
        } else if (!filesOnly && IsOption(argument)) {
            index += ApplyOption(options, arguments, index);
        } else {
            AddFile(options, argument);
            ++index;
        }
    }
    CheckScreenshotOptions(options);
    return options;
}

std::string MakeDefaultOutputPath(const std::string& input)
{
    const std::size_t slash = input.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = input.rfind('.');
    // A leading dot belongs to a hidden file's name, not to an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return input + std::string(kOutputSuffix);
    return input.substr(0, dot) + std::string(kOutputSuffix) + input.substr(dot);
}

} // namespace OfflineHost
