// The bundle in Ardour, headless: an ardour7-lua script makes a session on the dummy backend (its
// inputs play a sine), records a take, puts a click maker and the plug-in on the track and saves a
// snapshot at Low, one at High and one with Ardour's bypass switch off (the module's own bypass);
// ardour7-export renders each. Ardour compensates the plug-in's latency: the take starts at the same
// sample in all three, where it lies on the timeline, and the clicks are gone at Low. A second session
// without clicks automates the quality across the take: the switches neither silence nor click it.

#include "host/HostRunner.h"
#include "lv2/support/ToolSupport.h"
#include "host/TestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Test {
namespace {

using HostTest::ProcessResult;
using HostTest::TemporaryFolder;
using HostTest::TestAudio;

constexpr int kSampleRate = 48000;
// Where the take is placed on the timeline, in samples.
constexpr std::size_t kTakePosition = 48000;
constexpr const char* kArdourLua = "/usr/bin/ardour7-lua";
constexpr const char* kArdourExport = "/usr/bin/ardour7-export";

// A Lua processor before the plug-in. Where the input sounds it adds a ripple that follows the input
// (the dummy backend's sine can be too slow to line two renders up by), and after the take's first
// quarter second clicks at irregular spacing (regular ones read as the signal's own period at High).
constexpr const char* kClickScript = R"lua(ardour { ["type"] = "dsp", name = "Test Clicks", category = "Utility",
          license = "MIT", description = [[A ripple and clicks where the input sounds.]] }
function dsp_ioconfig () return { { audio_in = 1, audio_out = 1 } } end
local noise = 12345
local sounding = 0
function dsp_run (ins, outs, n_samples)
	local a = ins[1]:array()
	local b = outs[1]:array()
	for s = 1, n_samples do
		local x = a[s]
		if x ~= 0 then
			x = x + 0.05 * math.sin(100 * x)
			sounding = sounding + 1
			if sounding > CLICKS_FROM then
				noise = (noise * 1103515245 + 12345) % 2147483648
				if noise % 800 == 7 then x = x + ((noise // 800) % 2 == 0 and 0.5 or -0.5) end
			end
		end
		b[s] = x
	end
end
)lua";

// SESSION is replaced by the session folder. The click maker and the plug-in go on the track before
// the take is recorded (added after it, they have landed in either order). Each snapshot has the
// plug-in p set up its own way; a short wait lets the running engine hand the ports to the plug-in
// before the snapshot is saved.
constexpr const char* kSessionScript = R"lua(local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
assert(create_session("SESSION", "take", 48000), "no session")
local track = Session:new_audio_track(1, 2, nil, 1, "Take", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local clicks = ARDOUR.LuaAPI.new_luaproc(Session, "Test Clicks")
assert(not clicks:isnil(), "no click maker")
assert(track:add_processor_by_index(clicks, 0, nil, true) == 0)
-- The plug-in right after the click maker: an index counts the processors shown to the user.
local shown, at = 0, 0
repeat
	local processor = track:nth_processor(at)
	assert(not processor:isnil(), "the click maker is not on the track")
	if processor:display_to_user() then shown = shown + 1 end
	at = at + 1
until processor == clicks
local p = ARDOUR.LuaAPI.new_plugin(Session, "urn:vendaro:WX6Dcrackle:mono", ARDOUR.PluginType.LV2, "")
assert(not p:isnil(), "Ardour does not find the plug-in")
assert(track:add_processor_by_index(p, shown, nil, true) == 0)
track:input():disconnect_all(nil)
track:input():audio(0):connect("system:capture_1")
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(4000000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
local regions = track:playlist():region_list()
assert(regions:size() == 1, "no take recorded")
for r in regions:iter() do r:set_position(Temporal.timepos_t(48000)) end
assert(track:nth_plugin(0) == clicks and track:nth_plugin(1) == p, "the click maker is not right before the plug-in")
Session:locations():session_range_location():set(Temporal.timepos_t(0), Temporal.timepos_t(5 * 48000))
local function snapshot (name)
	ARDOUR.LuaAPI.usleep(300000)
	Session:save_state(name, false, false, false, false, false)
end
SNAPSHOTS
close_session()
print("session ready")
)lua";

// The first session's snapshots: Low, High, bypassed.
constexpr const char* kQualitySnapshots = R"lua(ARDOUR.LuaAPI.set_processor_param(p, 0, 0)
snapshot("low")
ARDOUR.LuaAPI.set_processor_param(p, 0, 2)
snapshot("high")
p:to_insert():enable(false)
snapshot("dry"))lua";

// Where the automated quality switches, in samples on the timeline: Low to High a second into the take,
// back to Low 0.8 s later; each switch's new latency ends well inside the take (four seconds less the capture's
// latency; on a busy machine the dummy backend may record a moment of silence first, or stop a little early).
constexpr std::size_t kSwitchUp = kTakePosition + 48000;
constexpr std::size_t kSwitchDown = kSwitchUp + 38400;

// The second session's snapshots: the quality automated (Low, High at kSwitchUp, Low at kSwitchDown)
// and the same bypassed. Ardour ramps between automation points even on an enumeration port, so each
// step has a point of the old value a sample before it.
constexpr const char* kSwitchSnapshots = R"lua(ARDOUR.LuaAPI.set_processor_param(p, 0, 0)
local al, cl = ARDOUR.LuaAPI.plugin_automation(p, 0)
assert(not al:isnil(), "the quality has no automation")
cl:add(Temporal.timepos_t(0), 0, false, false)
cl:add(Temporal.timepos_t(HOLD_UP), 0, false, false)
cl:add(Temporal.timepos_t(SWITCH_UP), 2, false, false)
cl:add(Temporal.timepos_t(HOLD_DOWN), 2, false, false)
cl:add(Temporal.timepos_t(SWITCH_DOWN), 0, false, false)
local id = p:to_insert():plugin(0):nth_parameter(0, true)
local quality = p:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, id), false)
assert(not quality:isnil(), "no quality control")
quality:set_automation_state(ARDOUR.AutoState.Play)
snapshot("switch")
p:to_insert():enable(false)
snapshot("dry"))lua";

std::string Replaced(std::string text, const std::string& key, const std::string& value)
{
    text.replace(text.find(key), key.size(), value);
    return text;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// From the take's start, before its first click.
constexpr std::size_t kOnsetWindow = 4800;
// Lags looked at either way: far less than a latency, or than Low's and High's latencies apart.
constexpr long kLagRange = 400;

// Makes the session with its snapshots; the click maker clicks from `clicksFrom` sounding samples on.
// A failure's text, else empty.
std::string MakeSession(const TemporaryFolder& folder, const HostTest::RunOptions& options,
                        const std::string& clicksFrom, const std::string& snapshots)
{
    WriteText(folder / "config/ardour7/scripts/test_clicks.lua", Replaced(kClickScript, "CLICKS_FROM", clicksFrom));
    WriteText(folder / "make_session.lua",
              Replaced(Replaced(kSessionScript, "SESSION", folder / "session"), "SNAPSHOTS", snapshots));
    const ProcessResult made = HostTest::RunProgram(kArdourLua, {folder / "make_session.lua"}, options);
    if (made.exitStatus != 0 || made.output.find("session ready") == std::string::npos)
        return "ardour7-lua: " + made.output;
    return {};
}

struct ArdourRender
{
    std::vector<float> samples; // the export's first channel
    std::string failure;
};

ArdourRender Export(const TemporaryFolder& folder, const HostTest::RunOptions& options, const std::string& snapshot)
{
    ArdourRender render;
    const std::string output = folder / (snapshot + ".wav");
    // ardour7-export on the dummy backend sometimes dies of a signal (in its own export channels'
    // teardown, with Ardour's own plug-ins as well): such a run is tried again, twice at most.
    ProcessResult exported;
    for (int attempt = 0; attempt < 3; ++attempt) {
        exported =
            HostTest::RunProgram(kArdourExport, {"-b", "float", "-o", output, folder / "session", snapshot}, options);
        if (exported.exitStatus <= 128)
            break;
        std::printf("ardour7-export %s died of signal %d; again\n", snapshot.c_str(), exported.exitStatus - 128);
    }
    if (exported.exitStatus != 0) {
        render.failure = "ardour7-export " + snapshot + ": " + exported.output;
        return render;
    }
    const TestAudio audio = HostTest::ReadAudio(output);
    if (audio.GetFrames() != 5 * kSampleRate) {
        render.failure = snapshot + ": the export has " + std::to_string(audio.GetFrames()) + " frames";
        return render;
    }
    render.samples.resize(std::size_t(audio.GetFrames()));
    for (std::size_t frame = 0; frame < render.samples.size(); ++frame)
        render.samples[frame] = audio.samples[frame * std::size_t(audio.channels)];
    return render;
}

// The first sample that is not silent; the length when there is none.
std::size_t Onset(const std::vector<float>& samples)
{
    return std::size_t(std::find_if(samples.begin(), samples.end(), [](float x) { return x != 0.0f; }) -
                       samples.begin());
}

// The lag of output against reference, within the range, that leaves the least squared difference
// over the window from the reference's onset.
long BestLagNear(const std::vector<float>& reference, const std::vector<float>& output)
{
    const std::size_t onset = Onset(reference);
    long best = 0;
    double bestSum = -1.0;
    for (long lag = -kLagRange; lag <= kLagRange; ++lag) {
        double sum = 0.0;
        for (std::size_t n = onset; n < onset + kOnsetWindow && n < reference.size(); ++n) {
            const long at = long(n) + lag;
            const double shifted = at >= 0 && at < long(output.size()) ? double(output[std::size_t(at)]) : 0.0;
            sum += (double(reference[n]) - shifted) * (double(reference[n]) - shifted);
        }
        if (bestSum < 0.0 || sum < bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// Sample-to-sample steps larger than the signal's own: a click's edges.
int CountClicks(const std::vector<float>& samples)
{
    int clicks = 0;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        if (std::fabs(samples[n] - samples[n - 1]) > 0.15f)
            ++clicks;
    }
    return clicks;
}

// A sanitized bundle needs the sanitizer runtimes preloaded into the host, and Ardour started so hangs
// in its own start-up (translation set-up, before any plug-in is loaded). Without the ardour package the
// programs are missing and the test fails.
#ifdef VENDARO_SANITIZER_PRELOAD
#define ARDOUR_TEST_PREREQUISITES() GTEST_SKIP() << "Ardour does not start with the sanitizer runtimes preloaded"
#else
#define ARDOUR_TEST_PREREQUISITES()                                                                                    \
    ASSERT_TRUE(std::filesystem::exists(kArdourLua) && std::filesystem::exists(kArdourExport))                         \
        << "Ardour's headless programs are missing (the ardour package)"
#endif

TEST(Lv2ArdourTest, ExportIsLatencyCompensatedAtLowAndHighWithTheDecrackleApplied)
{
    ARDOUR_TEST_PREREQUISITES();
    TemporaryFolder folder;
    const HostTest::RunOptions options{ToolEnvironment(folder.GetPath()), false, 180};
    ASSERT_EQ(MakeSession(folder, options, "12000", kQualitySnapshots), "");
    const ArdourRender low = Export(folder, options, "low");
    ASSERT_EQ(low.failure, "");
    const ArdourRender high = Export(folder, options, "high");
    ASSERT_EQ(high.failure, "");
    // Ardour's bypass switch is the plug-in's enabled port: the module's bypass, its delay line included.
    const ArdourRender dry = Export(folder, options, "dry");
    ASSERT_EQ(dry.failure, "");

    // Bypassed, the take comes out exactly in place; uncompensated it would come a latency late (over
    // 20000 samples at either quality), compensated for the other quality some 6600 samples off.
    EXPECT_EQ(Onset(dry.samples), kTakePosition);
    const long lowLag = BestLagNear(dry.samples, low.samples);
    const long highLag = BestLagNear(dry.samples, high.samples);
    EXPECT_EQ(lowLag, 0);
    EXPECT_EQ(highLag, 0);
    const int dryClicks = CountClicks(dry.samples);
    const int lowClicks = CountClicks(low.samples);
    EXPECT_GT(dryClicks, 50) << "the clicks are missing from the take";
    EXPECT_LT(lowClicks, dryClicks / 5) << "the clicks were not removed";
    std::printf("Ardour exports: take at %zu (bypassed); lags %ld (Low) %ld (High); clicks %d %d %d\n",
                Onset(dry.samples), lowLag, highLag, lowClicks, CountClicks(high.samples), dryClicks);
}

// The longest run of exact zeros in [from, to).
std::size_t LongestSilence(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t n = from; n < to; ++n) {
        run = samples[n] == 0.0f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

float LargestStep(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    float largest = 0.0f;
    for (std::size_t n = std::max<std::size_t>(from, 1); n < to; ++n)
        largest = std::max(largest, std::fabs(samples[n] - samples[n - 1]));
    return largest;
}

// Quality automated Low -> High -> Low across a take without clicks. Within the take no window of the
// export falls silent (the fill of each switch stands in for the new engine's latency) and no step
// is larger than the bypassed take's own there.
TEST(Lv2ArdourTest, AutomatedQualitySwitchesNeitherSilenceNorClickTheTake)
{
    ARDOUR_TEST_PREREQUISITES();
    TemporaryFolder folder;
    const HostTest::RunOptions options{ToolEnvironment(folder.GetPath()), false, 180};
    std::string snapshots = kSwitchSnapshots;
    for (const auto& [key, at] : {std::pair<const char*, std::size_t>{"HOLD_UP", kSwitchUp - 1},
                                  {"SWITCH_UP", kSwitchUp},
                                  {"HOLD_DOWN", kSwitchDown - 1},
                                  {"SWITCH_DOWN", kSwitchDown}})
        snapshots = Replaced(snapshots, key, std::to_string(at));
    ASSERT_EQ(MakeSession(folder, options, "1e12", snapshots), "");
    const ArdourRender switched = Export(folder, options, "switch");
    ASSERT_EQ(switched.failure, "");
    const ArdourRender dry = Export(folder, options, "dry");
    ASSERT_EQ(dry.failure, "");

    // Where both renders sound. The take sounds from about its place on the timeline (the dummy backend
    // may have recorded a moment of silence first; Ardour may compensate the bypassed render for another
    // quality's latency) to its end.
    const auto sounding = [](const std::vector<float>& samples) {
        std::size_t end = samples.size();
        while (end > 0 && samples[end - 1] == 0.0f)
            --end;
        return std::pair<std::size_t, std::size_t>(Onset(samples), end);
    };
    const auto [dryOnset, dryEnd] = sounding(dry.samples);
    const auto [onset, end] = sounding(switched.samples);
    // Clear of the take's own edges, where Low's first latency and the end's tail lie.
    const std::size_t from = std::max(onset, dryOnset) + 4800;
    const std::size_t to = std::min(end, dryEnd) - 4800;
    ASSERT_LT(from, kSwitchUp) << "the take sounds only after the first switch";
    ASSERT_GT(to, kSwitchDown + 24000) << "the take ends before the second switch has settled";
    constexpr std::size_t kWindow = 480;
    for (std::size_t at = from; at + kWindow <= to; at += kWindow) {
        double output = 0.0;
        double input = 0.0;
        for (std::size_t n = at; n < at + kWindow; ++n) {
            output += double(switched.samples[n]) * switched.samples[n];
            input += double(dry.samples[n]) * dry.samples[n];
        }
        if (std::sqrt(output) < 0.25 * std::sqrt(input)) {
            std::size_t again = at;
            while (again < to && switched.samples[again] == 0.0f)
                ++again;
            FAIL() << "silent from " << at << " (sounds again at " << again << "; the switched take sounds from "
                   << onset << ", the dry one from " << dryOnset << ", the switches at " << kSwitchUp << " and "
                   << kSwitchDown << ")";
        }
    }
    // A cut would step by the take's level; the engine's rounding and the fades add a hair at most.
    const float ownStep = LargestStep(dry.samples, from, to);
    const float step = LargestStep(switched.samples, from, to);
    EXPECT_LE(step, 1.1f * ownStep);
    EXPECT_LT(LongestSilence(switched.samples, from, to), kWindow);
    std::printf("Ardour switch export: longest silence %zu samples in the take, largest step %.4f (take's own %.4f)\n",
                LongestSilence(switched.samples, from, to), double(step), double(ownStep));
}

} // namespace
} // namespace Lv2Test
