// Host-application detection from executable names, the display names and the version text.
#include "plugincore/HostApplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NameCase
{
    const char* name;
    HostApplicationIndex expected;
};

TEST(HostApplication, EveryNameRuleInItsOrder)
{
    const std::vector<NameCase> cases = {
        {"DP11.exe", 0},
        {"Digital Performer.exe", 0},
        {"dpx-tool.exe", 0}, // "dp" comes first, whatever else the name holds
        {"ProTools.exe", 2},
        {"Pro Tools Dev.exe", 2},
        {"DSM_Server.exe", 4},
        {"MediaComposer.exe", 4},
        {"Cubase13.exe", 5},
        {"Nuendo.exe", 6},
        {"Peak.exe", 7},
        {"Sample Editor.exe", 8},
        {"Wave Editor.exe", 9},
        {"SONAR.exe", 10},
        {"WaveLab Pro 9.exe", 11},
        {"Sound Forge Pro.exe", 12},
        {"Vegas200.exe", 13},
        {"Adobe Audition.exe", 14},
        {"Adobe Premiere Pro.exe", 15},
        {"Soundtrack Pro.exe", 16},
        {"Logic Pro X", 17},
        {"Logic Express", 18},
        {"Final Cut Pro", 19},
        {"Ableton Live 11.exe", 20},
        {"Tracktion.exe", 21},
        {"GarageBand", 22},
        {"DSP Quattro", 23},
        {"Reaper64.exe", 24},
        {"reaper_host64.exe", 24},
        {"Samplitude.exe", 25},
        {"Sequoia.exe", 26},
        {"Pyramix.exe", 27},
        {"Renoise.exe", 28},
        {"DaVinci Resolve.exe", 29},
        {"auval", 30},
        {"PluginHooksSA.exe", 31},
        {"SAHook.exe", 31},
        {"VSTBridge32.exe", 32},
        {"VSTBridge64.exe", 33},
        {"otest", 34},
        {"Unit Tests.exe", 34},
        {"xctest", 34},
        {"WX6Host", 35},
        {"bash", kUnknownHostApplication},
        {"", kUnknownHostApplication},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(DetectHostApplication(c.name), c.expected) << c.name;
}

TEST(HostApplication, OnlyTheExecutablesFileNameCounts)
{
    const std::vector<NameCase> cases = {
        {"C:\\Program Files\\Avid\\Pro Tools\\ProTools.exe", 2},
        {"/usr/local/bin/reaper", 24},
        {"/opt/REAPER/reaper/", 24}, // trailing separators dropped first
        {"/opt/Cubase/bin/host", kUnknownHostApplication},
        {"C:\\Tools\\Pro\\host.exe", kUnknownHostApplication},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(DetectHostApplication(c.name), c.expected) << c.name;
    EXPECT_EQ(DetectHostApplication(String()), kUnknownHostApplication);
}

TEST(HostApplication, ThisTestProgramIsNoKnownHost)
{
    EXPECT_EQ(DetectHostApplication(), kUnknownHostApplication);
    EXPECT_FALSE(GetHostApplicationDisplayName().IsPresent());
}

TEST(HostApplication, DisplayNamesByIndex)
{
    const std::vector<std::pair<HostApplicationIndex, const char*>> names = {
        {0, "Digital Performer"}, {1, "Pro Tools"},           {2, "Pro Tools"},
        {24, "Reaper"},           {34, "gtest (unit tests)"}, {35, "WX"},
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ(GetHostApplicationDisplayName(index).ValueOr("(none)"), name) << index;
    for (HostApplicationIndex index : {kUnknownHostApplication, -1, 37})
        EXPECT_FALSE(GetHostApplicationDisplayName(index).IsPresent()) << index;
}

struct VersionCase
{
    const char* label;
    checked_value<HostVersionResource> resource;
    const char* expected;
};

TEST(HostApplication, VersionTextFromTheVersionResource)
{
    const std::vector<VersionCase> cases = {
        {"no resource", {}, ""},
        {"file version", HostVersionResource{{"10, 0, 2, 1"}, 0, 0}, "10.0.2.1"},
        {"first non-empty translation", HostVersionResource{{"", "7, 1", "8, 0"}, 0, 0}, "7.1"},
        {"only \", \" is a separator", HostVersionResource{{"10,0, 2"}, 0, 0}, "10,0.2"},
        {"fixed version without a text", HostVersionResource{{}, 0x000A0000, 0x00020001}, "10.0.2.1"},
        {"fixed version after empty texts", HostVersionResource{{"", ""}, 0xFFFF0006, 0x0001FFFF}, "65535.6.1.65535"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const String text = FormatHostVersionText(c.resource);
        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE(text.IsNull());
    }
}

TEST(HostApplication, ExecutablesWithoutAVersionResourceGiveAnEmptyText)
{
    const checked_value<String> text = GetHostApplicationText();
    ASSERT_TRUE(text.IsPresent());
    EXPECT_TRUE(text->IsEmpty());
}

} // namespace
