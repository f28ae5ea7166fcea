// The bundle in the LV2 tools and hosts of the system: its Turtle read by serdi, checked against the
// LV2 core schemas by sord_validate and listed by lv2info; files rendered by lv2apply and by
// ffmpeg's lv2 filter against the offline host's output; jalv on a dummy JACK server. A tool that is
// not installed fails its test (set-up installs them all).

#include "lv2/support/ChildProcess.h"
#include "lv2/support/Lv2TestHost.h"
#include "lv2/support/ToolSupport.h"
#include "host/HostRunner.h"
#include "host/TestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace Lv2Test {
namespace {

namespace fs = std::filesystem;
using HostTest::ProcessResult;
using HostTest::TemporaryFolder;
using HostTest::TestAudio;

constexpr const char* kMonoUri = "urn:vendaro:WX6Dcrackle:mono";
constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr const char* kSchemaFolder = "/usr/lib/lv2";
// The URI's colons escaped for both of ffmpeg's parsers (the filter graph's and the option list's).
constexpr const char* kFfmpegFilter = "lv2=p=urn\\\\:vendaro\\\\:WX6Dcrackle\\\\:stereo";

ProcessResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                      const TemporaryFolder& home)
{
    HostTest::RunOptions options;
    options.environment = ToolEnvironment(home.GetPath());
    options.timeoutSeconds = 120;
    return HostTest::RunProgram(program, arguments, options);
}

std::vector<std::string> BundleTurtleFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(VENDARO_LV2_BUNDLE)) {
        if (entry.path().extension() == ".ttl")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Lv2TurtleTest, SerdiReadsEveryFileWithoutAWord)
{
    TemporaryFolder home;
    const std::vector<std::string> files = BundleTurtleFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) {
        const ProcessResult result = RunTool("/usr/bin/serdi", {"-i", "turtle", "-o", "ntriples", file}, home);
        EXPECT_EQ(result.exitStatus, 0) << file << ": " << result.output;
        EXPECT_EQ(result.standardError, "") << file;
        EXPECT_FALSE(result.standardOutput.empty()) << file;
    }
}

TEST(Lv2TurtleTest, SordValidateFindsNoErrorAgainstTheSchemas)
{
    TemporaryFolder home;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSchemaFolder)) {
        if (entry.path().extension() == ".ttl")
            files.push_back(entry.path().string());
    }
    ASSERT_FALSE(files.empty()) << "no LV2 schema files in " << kSchemaFolder;
    const std::vector<std::string> bundle = BundleTurtleFiles();
    files.insert(files.end(), bundle.begin(), bundle.end());
    const ProcessResult result = RunTool("/usr/bin/sord_validate", files, home);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("Found 0 errors"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
}

TEST(Lv2TurtleTest, Lv2infoListsBothPluginsWithTheirLatencyPort)
{
    TemporaryFolder home;
    for (const char* uri : {kMonoUri, kStereoUri}) {
        const ProcessResult result = RunTool("/usr/bin/lv2info", {uri}, home);
        EXPECT_EQ(result.exitStatus, 0) << uri << ": " << result.output;
        EXPECT_EQ(result.standardError, "") << uri;
        const std::string& info = result.standardOutput;
        EXPECT_TRUE(std::regex_search(info, std::regex("Symbol:\\s+latency\n"))) << info;
        EXPECT_TRUE(std::regex_search(info, std::regex("Has latency:\\s+yes, reported by port 5\n"))) << info;
        EXPECT_NE(info.find("http://lv2plug.in/ns/lv2core#reportsLatency"), std::string::npos) << info;
        EXPECT_NE(info.find("http://lv2plug.in/ns/lv2core#enabled"), std::string::npos) << info;
        EXPECT_NE(info.find("http://lv2plug.in/ns/ext/state#interface"), std::string::npos) << info;
        EXPECT_NE(info.find("urn:vendaro:WX6Dcrackle:editor"), std::string::npos) << info;
        EXPECT_EQ(info.find("hardRTCapable"), std::string::npos) << "run() is not shown free of locks";
        for (const char* point : {"Low", "Medium", "High"})
            EXPECT_NE(info.find(std::string(" = \"") + point + "\""), std::string::npos) << point;
    }
}

// A node of the world, freed with the scope.
class Node
{
public:
    explicit Node(LilvNode* node) : m_node(node) {}
    ~Node() { lilv_node_free(m_node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    const LilvNode* Get() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }

private:
    LilvNode* m_node;
};

Node Uri(const char* uri)
{
    return Node(lilv_new_uri(TestWorld::Shared().Get(), uri));
}

bool IsA(const LilvNode* subject, const char* type)
{
    const Node rdfType = Uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    const Node object = Uri(type);
    return lilv_world_ask(TestWorld::Shared().Get(), subject, rdfType.Get(), object.Get());
}

// What an LV2 user's host shows of the plug-ins: a description of each and of every control, stereo
// or mono port groups with each channel's role, the features it may use (none it does not), and who
// maintains it.
TEST(Lv2TurtleTest, DescribesThePluginsTheirControlsAndTheirPortGroups)
{
    constexpr const char* kPortGroups = "http://lv2plug.in/ns/ext/port-groups#";
    const std::string pg = kPortGroups;
    const Node comment = Uri("http://www.w3.org/2000/01/rdf-schema#comment");
    const Node group = Uri((pg + "group").c_str());
    const Node designation = Uri(LV2_CORE__designation);
    const Node audio = Uri(LV2_CORE__AudioPort);
    const Node control = Uri(LV2_CORE__ControlPort);
    const Node input = Uri(LV2_CORE__InputPort);
    const struct
    {
        const char* uri;
        const char* groupType;
        std::vector<std::string> roles;
    } plugins[] = {
        {kMonoUri, "MonoGroup", {"center"}},
        {kStereoUri, "StereoGroup", {"left", "right"}},
    };
    for (const auto& expected : plugins) {
        SCOPED_TRACE(expected.uri);
        const LilvPlugin* plugin = TestWorld::Shared().FindPlugin(expected.uri);
        ASSERT_NE(plugin, nullptr);
        LilvNodes* comments = lilv_plugin_get_value(plugin, comment.Get());
        EXPECT_GT(lilv_nodes_size(comments), 0u);
        lilv_nodes_free(comments);
        for (const char* feature : {LV2_URID__map, "http://lv2plug.in/ns/ext/log#log"})
            EXPECT_TRUE(lilv_plugin_has_feature(plugin, Uri(feature).Get())) << feature;
        for (const char* feature :
             {LV2_CORE__isLive, "http://lv2plug.in/ns/ext/options#options", LV2_CORE__hardRTCapable})
            EXPECT_FALSE(lilv_plugin_has_feature(plugin, Uri(feature).Get())) << feature;
        for (const char* main : {"mainInput", "mainOutput"}) {
            LilvNodes* found = lilv_plugin_get_value(plugin, Uri((pg + main).c_str()).Get());
            ASSERT_EQ(lilv_nodes_size(found), 1u) << main;
            EXPECT_TRUE(IsA(lilv_nodes_get_first(found), (pg + expected.groupType).c_str())) << main;
            lilv_nodes_free(found);
        }
        std::vector<std::string> inputRoles, outputRoles;
        for (std::uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            if (lilv_port_is_a(plugin, port, control.Get())) {
                const Node text(lilv_port_get(plugin, port, comment.Get()));
                EXPECT_TRUE(text && std::string(lilv_node_as_string(text.Get())).size() > 10) << symbol;
                continue;
            }
            ASSERT_TRUE(lilv_port_is_a(plugin, port, audio.Get())) << symbol;
            const Node portGroup(lilv_port_get(plugin, port, group.Get()));
            ASSERT_TRUE(portGroup) << symbol;
            EXPECT_TRUE(IsA(portGroup.Get(), (pg + expected.groupType).c_str())) << symbol;
            const Node role(lilv_port_get(plugin, port, designation.Get()));
            ASSERT_TRUE(role) << symbol;
            const std::string roleUri = lilv_node_as_uri(role.Get());
            ASSERT_EQ(roleUri.rfind(pg, 0), 0u) << roleUri;
            (lilv_port_is_a(plugin, port, input.Get()) ? inputRoles : outputRoles).push_back(roleUri.substr(pg.size()));
        }
        EXPECT_EQ(inputRoles, expected.roles);
        EXPECT_EQ(outputRoles, expected.roles);
    }
    const LilvPlugin* plugin = TestWorld::Shared().FindPlugin(kStereoUri);
    Node project(lilv_plugin_get_project(plugin));
    ASSERT_TRUE(project);
    LilvNodes* vendors = lilv_world_find_nodes(TestWorld::Shared().Get(), project.Get(),
                                               Uri("http://usefulinc.com/ns/doap#vendor").Get(), nullptr);
    ASSERT_EQ(lilv_nodes_size(vendors), 1u);
    EXPECT_TRUE(IsA(lilv_nodes_get_first(vendors), "http://xmlns.com/foaf/0.1/Organization"));
    const Node vendorName(lilv_world_get(TestWorld::Shared().Get(), lilv_nodes_get_first(vendors),
                                         Uri("http://xmlns.com/foaf/0.1/name").Get(), nullptr));
    lilv_nodes_free(vendors);
    ASSERT_TRUE(vendorName);
    const Node author(lilv_plugin_get_author_name(plugin));
    ASSERT_TRUE(author) << "hosts show no author";
    EXPECT_STREQ(lilv_node_as_string(author.Get()), lilv_node_as_string(vendorName.Get()));
}

// A short stereo take with crackle, as 32-bit float so that no tool rounds it.
TestAudio CracklyTake(int sampleRate, sf_count_t frames)
{
    TestAudio audio = HostTest::MakeSine(sampleRate, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, frames, 0.4f);
    std::uint32_t noise = 777;
    for (float& sample : audio.samples) {
        noise = noise * 1664525u + 1013904223u;
        if ((noise >> 24) == 3)
            sample += ((noise >> 9) & 1) ? 0.5f : -0.5f;
    }
    return audio;
}

// The de-crackled take as the offline host renders it (the latency compensated).
TestAudio HostRender(const TemporaryFolder& folder, const std::string& input,
                     const std::vector<std::string>& options = {})
{
    const std::string output = folder / "host.wav";
    std::vector<std::string> arguments{input, output, "--quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult result = HostTest::RunHost(arguments, ToolEnvironment(folder.GetPath()));
    if (result.exitStatus != 0)
        ADD_FAILURE() << result.output;
    return HostTest::ReadAudio(output);
}

std::size_t StereoLatency(int sampleRate, float quality = 0.0f)
{
    TestPlugin::Options options;
    options.controls = {{"quality", quality}};
    TestPlugin plugin(kStereoUri, sampleRate, options);
    plugin.RunSilence(1);
    return std::size_t(plugin.GetLatency());
}

// Output moved back by the latency is the host's render where both have samples (before the latency
// the engine's first frames ring in); the output has the input's length.
void ExpectHostOutputShifted(const TestAudio& output, const TestAudio& host, std::size_t latency)
{
    ASSERT_EQ(output.channels, host.channels);
    ASSERT_EQ(output.GetFrames(), host.GetFrames());
    ASSERT_GT(std::size_t(output.GetFrames()), latency);
    float difference = 0.0f;
    const auto channels = std::size_t(output.channels);
    for (std::size_t frame = latency; frame < std::size_t(output.GetFrames()); ++frame) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const float sample = output.samples[frame * channels + channel];
            difference = std::max(difference, std::fabs(sample - host.samples[(frame - latency) * channels + channel]));
        }
    }
    EXPECT_EQ(difference, 0.0f);
    // Shifted by one sample more or less, it is not the same: the latency is exact.
    float nextDifference = 0.0f;
    for (std::size_t frame = latency + 1; frame < std::size_t(output.GetFrames()); ++frame)
        nextDifference = std::max(nextDifference, std::fabs(output.samples[frame * channels] -
                                                            host.samples[(frame - latency - 1) * channels]));
    EXPECT_GT(nextDifference, 1e-3f);
}

TEST(Lv2ToolsTest, Lv2applyGivesTheHostsOutputShiftedByTheLatency)
{
    TemporaryFolder folder;
    const TestAudio take = CracklyTake(48000, 30000);
    HostTest::WriteAudio(folder / "take.wav", take);
    const TestAudio host = HostRender(folder, folder / "take.wav");
    const ProcessResult result =
        RunTool("/usr/bin/lv2apply", {"-i", folder / "take.wav", "-o", folder / "lv2apply.wav", kStereoUri}, folder);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    ExpectHostOutputShifted(HostTest::ReadAudio(folder / "lv2apply.wav"), host, StereoLatency(48000));
}

TEST(Lv2ToolsTest, FfmpegLv2FilterGivesTheHostsOutputShiftedByTheLatency)
{
    TemporaryFolder folder;
    const TestAudio take = CracklyTake(44100, 40000);
    HostTest::WriteAudio(folder / "take.wav", take);
    const TestAudio host = HostRender(folder, folder / "take.wav");
    const ProcessResult result = RunTool("/usr/bin/ffmpeg",
                                         {"-nostdin", "-hide_banner", "-loglevel", "error", "-i", folder / "take.wav",
                                          "-af", kFfmpegFilter, "-c:a", "pcm_f32le", "-y", folder / "ffmpeg.wav"},
                                         folder);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    ExpectHostOutputShifted(HostTest::ReadAudio(folder / "ffmpeg.wav"), host, StereoLatency(44100));
}

// The README's recipe: the input padded by the latency before the plug-in and the latency trimmed
// from the start after it. The whole take comes out, as the offline host renders it. (ffmpeg connects
// the controls only after activating the plug-in: a Quality other than Low is handed over some way into
// the take, as a change while playing is, so the recipe keeps the default quality.)
TEST(Lv2ToolsTest, FfmpegRecipeKeepsTheWholeTakeAsTheOfflineHostRendersIt)
{
    TemporaryFolder folder;
    const TestAudio take = CracklyTake(44100, 40000);
    HostTest::WriteAudio(folder / "take.wav", take);
    const TestAudio host = HostRender(folder, folder / "take.wav", {"--strength", "6", "--skew", "2"});
    const std::string latency = std::to_string(StereoLatency(44100));
    const std::string filter =
        "apad=pad_len=" + latency + "," + kFfmpegFilter + ":c=strength=6|skew=2" + ",atrim=start_sample=" + latency;
    const ProcessResult result = RunTool("/usr/bin/ffmpeg",
                                         {"-nostdin", "-hide_banner", "-loglevel", "error", "-i", folder / "take.wav",
                                          "-af", filter, "-c:a", "pcm_f32le", "-y", folder / "clean.wav"},
                                         folder);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const TestAudio clean = HostTest::ReadAudio(folder / "clean.wav");
    ASSERT_EQ(clean.GetFrames(), take.GetFrames());
    ASSERT_EQ(clean.samples.size(), host.samples.size());
    float difference = 0.0f;
    for (std::size_t n = 0; n < clean.samples.size(); ++n)
        difference = std::max(difference, std::fabs(clean.samples[n] - host.samples[n]));
    EXPECT_EQ(difference, 0.0f);
}

} // namespace
} // namespace Lv2Test
