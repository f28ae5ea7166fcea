// The host with the real module: shapes and formats kept, bypass, block sizes, crackle-only and state files.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

namespace HostTest {
namespace {

// A one-sample shift of the test sines changes samples by more than 0.01: a smaller error means aligned.
constexpr float kAlignedTolerance = 0.005f;

class ModuleHost : public ::testing::Test
{
protected:
    static ProcessResult RunOk(const std::vector<std::string>& arguments)
    {
        const ProcessResult result = RunHost(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        return result;
    }

    // A sine with a few loud clicks, so that the de-crackler has work to do.
    static TestAudio MakeCrackledSine(sf_count_t frames)
    {
        TestAudio audio = MakeSine(44100, 2, kPcm16Wav, frames, 0.3f);
        std::mt19937 random(7);
        for (int click = 0; click < 40; ++click) {
            const std::size_t at = random() % audio.samples.size();
            audio.samples[at] += (random() % 2 == 0 ? 0.5f : -0.5f);
        }
        return audio;
    }

    TemporaryFolder m_folder;
};

class ModuleShapes : public ModuleHost, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(ModuleShapes, CleanSineAtMinimumStrengthComesOutAlignedInTheInputsFormat)
{
    const FormatCase& shape = GetParam();
    const TestAudio input = MakeSine(shape.sampleRate, shape.channels, shape.format, 2 * shape.sampleRate);
    const std::string in = m_folder / (std::string("in.") + shape.extension);
    const std::string out = m_folder / (std::string("out.") + shape.extension);
    WriteAudio(in, input);
    RunOk({in, out, "--strength", "1"});
    const TestAudio output = ReadAudio(out);
    ASSERT_TRUE(HasSameShape(output, input));
    // The abrupt start and end of the tone are impulses of their own; the aligned body must match.
    const std::size_t edge = static_cast<std::size_t>(shape.sampleRate * 3 / 10);
    EXPECT_LT(MaxDifferenceInside(output, input, edge), kAlignedTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleShapes,
    ::testing::Values(FormatCase{"Wav16Mono", "wav", kPcm16Wav, 44100, 1},
                      FormatCase{"Wav24Stereo", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2},
                      FormatCase{"WavFloatThreeChannels", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 3},
                      FormatCase{"Flac16Stereo", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
                      FormatCase{"Aiff16Mono", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1}),
    CaseName());

TEST_F(ModuleHost, BypassGivesTheInputBackExactly)
{
    const TestAudio input = MakeCrackledSine(30000);
    WriteAudio(m_folder / "in.wav", input);
    for (const char* quality : {"Low", "High"}) {
        RunOk({m_folder / "in.wav", m_folder / "out.wav", "--bypass", "--quality", quality});
        EXPECT_EQ(MaxDifference(ReadAudio(m_folder / "out.wav"), input), 0.0f) << quality;
    }
}

TEST_F(ModuleHost, BlockSizesGiveIdenticalOutput)
{
    WriteAudio(m_folder / "in.wav", MakeCrackledSine(30000));
    RunOk({m_folder / "in.wav", m_folder / "reference.wav", "--block", "512"});
    const TestAudio reference = ReadAudio(m_folder / "reference.wav");
    for (const char* block : {"1", "100", "4096", "10000"}) {
        RunOk({m_folder / "in.wav", m_folder / "out.wav", "--block", block});
        EXPECT_EQ(MaxDifference(ReadAudio(m_folder / "out.wav"), reference), 0.0f) << block;
    }
}

TEST_F(ModuleHost, CrackleOnlyAndRepairAddUpToTheInput)
{
    const TestAudio input = MakeCrackledSine(30000);
    WriteAudio(m_folder / "in.wav", input);
    RunOk({m_folder / "in.wav", m_folder / "repaired.wav"});
    RunOk({m_folder / "in.wav", m_folder / "crackle.wav", "--crackle-only"});
    const TestAudio repaired = ReadAudio(m_folder / "repaired.wav");
    const TestAudio crackle = ReadAudio(m_folder / "crackle.wav");
    TestAudio sum = repaired;
    for (std::size_t i = 0; i < sum.samples.size(); ++i)
        sum.samples[i] += crackle.samples[i];
    // Each file is rounded to 16 bits on its own.
    EXPECT_LE(MaxDifference(sum, input), 2.0f / 32768.0f);
    EXPECT_GT(MaxDifference(repaired, input), 0.1f) << "the clicks are removed";
}

TEST_F(ModuleHost, SavedStateRestoresTheSettingsAndTheOutput)
{
    WriteAudio(m_folder / "in.wav", MakeCrackledSine(30000));
    const std::string state = m_folder / "settings.state";
    const ProcessResult saved = RunHost({m_folder / "in.wav", m_folder / "first.wav", "--quality", "High", "--strength",
                                         "2", "--skew", "3", "--save-state", state});
    ASSERT_EQ(saved.exitStatus, 0) << saved.output;
    const ProcessResult loaded = RunOk({m_folder / "in.wav", m_folder / "second.wav", "--load-state", state});
    const auto settingsLine = [](const std::string& output) {
        const std::size_t start = output.find("settings:");
        return start == std::string::npos ? std::string() : output.substr(start, output.find('\n', start) - start);
    };
    EXPECT_EQ(settingsLine(loaded.output), settingsLine(saved.output));
    EXPECT_EQ(MaxDifference(ReadAudio(m_folder / "second.wav"), ReadAudio(m_folder / "first.wav")), 0.0f);
}

// One NaN or infinity in a float file would spread through the module's filters into the rest of the
// output; the host reads such samples as silence and says so.
TEST_F(ModuleHost, NonFiniteSamplesAreReadAsSilenceWithAWarning)
{
    TestAudio input = MakeSine(44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 30000, 0.3f);
    input.samples[1000] = std::numeric_limits<float>::quiet_NaN();
    input.samples[2000] = std::numeric_limits<float>::infinity();
    input.samples[3000] = -std::numeric_limits<float>::infinity();
    WriteAudio(m_folder / "in.wav", input);
    const ProcessResult result = RunOk({m_folder / "in.wav", m_folder / "out.wav"});
    EXPECT_NE(result.standardError.find("3 samples are not finite numbers and were read as silence"), std::string::npos)
        << result.standardError;
    const TestAudio output = ReadAudio(m_folder / "out.wav");
    ASSERT_TRUE(HasSameShape(output, input));
    EXPECT_TRUE(std::all_of(output.samples.begin(), output.samples.end(), [](float v) { return std::isfinite(v); }));
    // Away from the repaired spots the tone is still there.
    EXPECT_GT(*std::max_element(output.samples.begin() + 20000, output.samples.end()), 0.2f);
}

// A float file may hold any finite value: one huge sample used to overflow the engine's power sums into
// NaN and infinity over the rest of the output. Whatever finite values go in, finite values come out,
// at every quality, repaired and as crackle only.
TEST_F(ModuleHost, HugeFiniteSamplesGiveFiniteOutput)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    const struct
    {
        const char* name;
        std::vector<std::pair<std::size_t, float>> samples; // index, value
    } cases[] = {
        {"one sample of 1e20", {{1000, 1e20f}}},
        {"one sample of 1.5e19", {{1000, 1.5e19f}}},
        {"the largest float", {{1000, kLargest}, {1001, -kLargest}}},
        {"a run of alternating extremes", {}},
    };
    for (const auto& c : cases) {
        TestAudio input = MakeSine(44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 20000, 0.3f);
        for (const auto& [index, value] : c.samples)
            input.samples[index] = value;
        if (c.samples.empty()) {
            for (std::size_t i = 5000; i < 5400; ++i)
                input.samples[i] = (i % 2 == 0 ? kLargest : -kLargest);
        }
        WriteAudio(m_folder / "in.wav", input);
        for (const std::vector<std::string>& settings : {std::vector<std::string>{"--quality", "Low"},
                                                         {"--quality", "High"},
                                                         {"--quality", "Medium", "--crackle-only"}}) {
            std::vector<std::string> arguments{m_folder / "in.wav", m_folder / "out.wav"};
            arguments.insert(arguments.end(), settings.begin(), settings.end());
            RunOk(arguments);
            const TestAudio output = ReadAudio(m_folder / "out.wav");
            ASSERT_TRUE(HasSameShape(output, input)) << c.name;
            const auto bad =
                std::find_if(output.samples.begin(), output.samples.end(), [](float v) { return !std::isfinite(v); });
            EXPECT_EQ(bad, output.samples.end())
                << c.name << " " << settings[1] << ": sample " << (bad - output.samples.begin()) << " is not finite";
        }
    }
}

// A header of a few hundred bytes can ask for 24 channels at 768 kHz: gigabytes of instance before a
// sample is read. Under a limit of the process's address space the host weighs that first and refuses
// with a message; a stream that fits runs under the same limit.
TEST_F(ModuleHost, AStreamWhoseInstanceWouldNotFitInMemoryIsRefused)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not start under a limit of the address space";
#endif
    constexpr const char* kLimit = "--as=1500000000";
    const auto run = [this](const std::string& input) {
        return RunProgram("/usr/bin/prlimit", {kLimit, "--", VENDARO_HOST_PATH, input, m_folder / "out.wav"},
                          Environment{{"VENDARO_SETTINGS_DB", m_folder / "settings.sqlite3"}});
    };
    WriteAudio(m_folder / "wide.wav", MakeSine(768000, 24, kPcm16Wav, 10));
    const ProcessResult refused = run(m_folder / "wide.wav");
    EXPECT_EQ(refused.exitStatus, kFailure) << refused.output;
    EXPECT_TRUE(refused.standardError.starts_with("vendaro_host: error: \"" + m_folder / "wide.wav" +
                                                  "\" has 24 channels at 768000 Hz: the module would take about "))
        << refused.standardError;
    EXPECT_NE(refused.standardError.find(" a channel with these settings), and "), std::string::npos)
        << refused.standardError;
    EXPECT_TRUE(refused.standardError.ends_with(" are available\n")) << refused.standardError;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out.wav"));

    WriteAudio(m_folder / "fits.wav", MakeSine(96000, 8, kPcm16Wav, 4800)); // weighed too
    const ProcessResult fits = run(m_folder / "fits.wav");
    EXPECT_EQ(fits.exitStatus, 0) << fits.output;
    EXPECT_EQ(ReadAudio(m_folder / "out.wav").GetFrames(), 4800);
}

// The module refuses a sample rate below 8 kHz or above 768 kHz without saying which value it was:
// the host names the input's stream and the rates the module takes, and leaves no output behind.
TEST_F(ModuleHost, ARefusedSampleRateIsNamedInTheErrorWithTheRatesTaken)
{
    for (const int rate : {2000000, 800000, 6000, 4000}) {
        WriteAudio(m_folder / "in.wav", MakeSine(rate, 1, kPcm16Wav, 2000));
        const ProcessResult result = RunHost({m_folder / "in.wav", m_folder / "out.wav"});
        EXPECT_EQ(result.exitStatus, kFailure) << result.output;
        EXPECT_NE(result.standardError.find("in.wav\" at " + std::to_string(rate) +
                                            " Hz with 1 channel: it takes sample rates from 8000 to "
                                            "768000 Hz\n"),
                  std::string::npos)
            << result.standardError;
        EXPECT_EQ(result.standardError.find("not available"), std::string::npos) << result.standardError;
        EXPECT_FALSE(std::filesystem::exists(m_folder / "out.wav"));
    }
}

} // namespace
} // namespace HostTest
