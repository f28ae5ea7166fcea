#include "plugincore/HostApplication.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/Module.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, kUnknownHostApplication + 1> kDisplayNames{
    "Digital Performer",
    "Pro Tools",
    "Pro Tools",
    "Media Composer 7",
    "Media Composer 8",
    "Cubase",
    "Nuendo",
    "Peak",
    "Sample Editor",
    "Wave Editor",
    "SONAR",
    "Wavelab",
    "Sound Forge",
    "Vegas",
    "Audition",
    "Premiere Pro",
    "Soundtrack Pro",
    "Logic Pro",
    "Logic Express",
    "Final Cut Pro",
    "Live",
    "Tracktion",
    "Garageband",
    "DSP Quattro",
    "Reaper",
    "Samplitude",
    "Sequoia",
    "Pyramix",
    "Renoise",
    "DaVinci Resolve",
    "auval",
    "SA Hook",
    "VST Bridge 32",
    "VST Bridge 64",
    "gtest (unit tests)",
    "WX",
    "Unknown",
};

// A rule matches when the lower-cased name contains all of its keywords, or any one of them.
struct NameRule
{
    enum class Match { All, Any };
    Match match;
    std::array<const char*, 2> keywords; // the second may be absent
    HostApplicationIndex index;
};

using enum NameRule::Match;

// In this order: the first matching rule decides.
constexpr std::array<NameRule, 35> kNameRules{{
    {Any, {"dp", "digital performer"}, 0},
    {All, {"pro", "tools"}, 2},
    {Any, {"dsm_server", "mediacomposer"}, 4},
    {All, {"cubase"}, 5},
    {All, {"nuendo"}, 6},
    {All, {"peak"}, 7},
    {All, {"sample", "editor"}, 8},
    {All, {"wave", "editor"}, 9},
    {All, {"sonar"}, 10},
    {All, {"wavelab"}, 11},
    {All, {"forge"}, 12},
    {All, {"vegas"}, 13},
    {All, {"audition"}, 14},
    {All, {"premiere", "pro"}, 15},
    {All, {"soundtrack", "pro"}, 16},
    {All, {"logic", "pro"}, 17},
    {All, {"logic", "express"}, 18},
    {All, {"final", "cut"}, 19},
    {All, {"live"}, 20},
    {All, {"tracktion"}, 21},
    {All, {"garageband"}, 22},
    {All, {"quattro"}, 23},
    {All, {"reaper"}, 24},
    {All, {"sam"}, 25},
    {All, {"sequoia"}, 26},
    {All, {"pyramix"}, 27},
    {All, {"renoise"}, 28},
    {All, {"resolve"}, 29},
    {All, {"auval"}, 30},
    {Any, {"pluginhookssa", "sahook"}, 31},
    {All, {"vstbridge32"}, 32},
    {All, {"vstbridge64"}, 33},
    {All, {"otest"}, 34},
    {Any, {"unit tests", "xctest"}, 34},
    {All, {"wx"}, 35},
}};

bool Matches(const NameRule& rule, const String& name)
{
    const auto contains = [&name](const char* keyword) { return keyword != nullptr && name.Find(keyword); };
    const auto begin = rule.keywords.begin();
    const auto end = rule.keywords[1] != nullptr ? rule.keywords.end() : begin + 1;
    return rule.match == All ? std::all_of(begin, end, contains) : std::any_of(begin, end, contains);
}

String JoinVersionWords(std::uint32_t high, std::uint32_t low)
{
    return String("%1.%2.%3.%4").Arg(high >> 16).Arg(high & 0xFFFFu).Arg(low >> 16).Arg(low & 0xFFFFu);
}

} // namespace

HostApplicationIndex DetectHostApplication()
{
    return DetectHostApplication(Util::GetModulePath());
}

HostApplicationIndex DetectHostApplication(const String& executablePath)
{
    if (executablePath.IsNull())
        return kUnknownHostApplication;
    const String name = FilePath::GetFileName(executablePath).ToLower();
    for (const NameRule& rule : kNameRules)
        if (Matches(rule, name))
            return rule.index;
    return kUnknownHostApplication;
}

checked_value<String> GetHostApplicationDisplayName()
{
    return GetHostApplicationDisplayName(DetectHostApplication());
}

checked_value<String> GetHostApplicationDisplayName(HostApplicationIndex index)
{
    if (index < 0 || index >= kUnknownHostApplication)
        return {};
    return String(kDisplayNames[static_cast<std::size_t>(index)]);
}

checked_value<String> GetHostApplicationText()
{
    return FormatHostVersionText({});
}

String FormatHostVersionText(const checked_value<HostVersionResource>& resource)
{
    if (!resource)
        return "";
    for (const String& version : resource->fileVersions)
        if (!version.IsEmpty())
            return version.ReplaceAll(", ", ".");
    return JoinVersionWords(resource->fileVersionHigh, resource->fileVersionLow);
}
