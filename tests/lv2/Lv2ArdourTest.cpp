// The bundle in Ardour, headless: an ardour7-lua script makes a session on the dummy backend (its
// inputs play a sine), records a take, puts a click maker and the plug-in on the track and saves a
// snapshot at Low, one at High and one with Ardour's bypass switch off (the module's own bypass);
// ardour7-export renders each. Ardour compensates the plug-in's latency: the take starts at the same
// sample in all three, where it lies on the timeline, and the clicks are gone at Low.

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
			if sounding > 12000 then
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
ARDOUR.LuaAPI.usleep(2000000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
local regions = track:playlist():region_list()
assert(regions:size() == 1, "no take recorded")
for r in regions:iter() do r:set_position(Temporal.timepos_t(48000)) end
assert(track:nth_plugin(0) == clicks and track:nth_plugin(1) == p, "the click maker is not right before the plug-in")
Session:locations():session_range_location():set(Temporal.timepos_t(0), Temporal.timepos_t(4 * 48000))
local function snapshot (name)
	ARDOUR.LuaAPI.usleep(300000)
	Session:save_state(name, false, false, false, false, false)
end
ARDOUR.LuaAPI.set_processor_param(p, 0, 0)
snapshot("low")
ARDOUR.LuaAPI.set_processor_param(p, 0, 2)
snapshot("high")
p:to_insert():enable(false)
snapshot("dry")
close_session()
print("session ready")
)lua";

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

// Makes the session with its three snapshots; a failure's text, else empty.
std::string MakeSession(const TemporaryFolder& folder, const HostTest::RunOptions& options)
{
    WriteText(folder / "config/ardour7/scripts/test_clicks.lua", kClickScript);
    WriteText(folder / "make_session.lua", Replaced(kSessionScript, "SESSION", folder / "session"));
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
    const ProcessResult exported =
        HostTest::RunProgram(kArdourExport, {"-b", "float", "-o", output, folder / "session", snapshot}, options);
    if (exported.exitStatus != 0) {
        render.failure = "ardour7-export " + snapshot + ": " + exported.output;
        return render;
    }
    const TestAudio audio = HostTest::ReadAudio(output);
    if (audio.GetFrames() != 4 * kSampleRate) {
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
    return std::size_t(std::find_if(samples.begin(), samples.end(), [](float x) { return x != 0.0f; }) - samples.begin());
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

// Needs the ardour package: without it the programs are missing and the test fails.
TEST(Lv2ArdourTest, ExportIsLatencyCompensatedAtLowAndHighWithTheDecrackleApplied)
{
#ifdef VENDARO_SANITIZER_PRELOAD
    // A sanitized bundle needs the sanitizer runtimes preloaded into the host, and Ardour started so
    // hangs in its own start-up (translation set-up, before any plug-in is loaded).
    GTEST_SKIP() << "Ardour does not start with the sanitizer runtimes preloaded";
#endif
    ASSERT_TRUE(std::filesystem::exists(kArdourLua) && std::filesystem::exists(kArdourExport))
        << "Ardour's headless programs are missing (the ardour package)";
    TemporaryFolder folder;
    const HostTest::RunOptions options{ToolEnvironment(folder.GetPath()), false, 180};
    ASSERT_EQ(MakeSession(folder, options), "");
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

} // namespace
} // namespace Lv2Test
