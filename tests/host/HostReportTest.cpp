// What the host tells its user: the report on standard output, progress and warnings on standard error
// (rewritten in place on a terminal), nothing but errors when quiet, the help text and the version, the
// speed said the right way round, and damaged inputs warned about.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace HostTest {
namespace {

constexpr int kRate = 8000;
constexpr const char* kSlowVariable = "VENDARO_FAKE_SLOW";
constexpr std::size_t kWavHeaderSize = 44;

class HostReport : public ::testing::Test
{
protected:
    std::string WriteInput(sf_count_t frames, const std::string& name = "in.wav", int format = kPcm16Wav) const
    {
        WriteAudio(m_folder / name, MakeSine(kRate, 1, format, frames));
        return m_folder / name;
    }

    TemporaryFolder m_folder;
};

// --- Progress and quiet -------------------------------------------------------------------------------------

TEST_F(HostReport, ProgressGoesToStandardErrorAsPlainLinesAndTheReportToStandardOutput)
{
    const ProcessResult result = RunHostWithStandIn({WriteInput(kRate * 31), m_folder / "out.wav"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    for (const char* line :
         {"progress:  10%, 3.1 s of 31.0 s, ", "progress:  50%, 15.", "progress: 100%, 31.0 s of 31.0 s, "})
        EXPECT_NE(result.standardError.find(line), std::string::npos) << line << " in\n" << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with(" elapsed, 0:00 left\n")) << result.standardError;
    EXPECT_EQ(result.standardError.find('\r'), std::string::npos);
    EXPECT_EQ(result.standardOutput.find("progress"), std::string::npos) << result.standardOutput;
    for (const char* line : {"module:   Fake module 0.1 (build 42), ", "settings: ", "latency:  300 samples",
                             "output:   ", "real-time factor"})
        EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line << " in\n" << result.standardOutput;
}

TEST_F(HostReport, OnATerminalProgressIsOneLineRewrittenInPlace)
{
    const ProcessResult result =
        RunHostWithStandIn({WriteInput(kRate * 31), m_folder / "out.wav"}, RunOptions{{}, true});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const std::string& shown = result.standardError;
    EXPECT_NE(shown.find("\rprogress:   1%, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rprogress:  57%, "), std::string::npos) << shown;
    const std::size_t last = shown.rfind("\rprogress: 100%, ");
    ASSERT_NE(last, std::string::npos) << shown;
    EXPECT_NE(shown.find(" elapsed, 0:00 left", last), std::string::npos) << shown;
    // The line ends once, after the last update.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
    EXPECT_GE(std::count(shown.begin(), shown.end(), '\r'), 100) << shown;
}

TEST_F(HostReport, QuietPrintsNothingButErrors)
{
    const std::string damaged = WriteInput(kRate * 31, "damaged.wav");
    std::filesystem::resize_file(damaged, kWavHeaderSize + 2 * kRate * 31 - 2);
    for (const char* quiet : {"-q", "--quiet"}) {
        const ProcessResult result =
            RunHostWithStandIn({damaged, m_folder / "out.wav", quiet, "--save-state", m_folder / "s.state"});
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(result.output, "") << quiet;
        const ProcessResult failed = RunHostWithStandIn({damaged, m_folder / "out.mp3", quiet});
        EXPECT_EQ(failed.exitStatus, kFailure);
        EXPECT_TRUE(failed.standardError.starts_with("vendaro_host: error: ")) << failed.output;
        EXPECT_EQ(failed.standardOutput, "");
    }
}

// --- Help and version -----------------------------------------------------------------------------------

TEST_F(HostReport, HelpShowsTheDefaultsAndDecimalStrengths)
{
    const ProcessResult help = RunHost({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.standardError, "");
    for (const char* text : {"--quality Low|Medium|High   processing quality (default Low)",
                             "--strength 1..10            de-crackle strength, decimals allowed, e.g. 2.5 (default 5)",
                             "(default 0)", "-q, --quiet", "--version", "-h, --help"})
        EXPECT_NE(help.standardOutput.find(text), std::string::npos) << text;
    const ProcessResult shortHelp = RunHost({"-h"});
    EXPECT_EQ(shortHelp.exitStatus, 0);
    EXPECT_EQ(shortHelp.standardOutput, help.standardOutput);
}

// The ranges and defaults are the module's: the stand-in's Quality defaults to Medium. A module that
// cannot be loaded still gets the help, without them.
TEST_F(HostReport, HelpTakesValuesAndDefaultsFromTheModule)
{
    const ProcessResult standIn = RunHostWithStandIn({"--help"});
    ASSERT_EQ(standIn.exitStatus, 0) << standIn.output;
    for (const char* text : {"--quality Low|Medium|High   processing quality (default Medium)",
                             "--strength 1..10            de-crackle strength, decimals allowed, e.g. 2.5 (default 5)",
                             "--skew -10..10              amplitude skew", "levels; decimals allowed (default 0)"})
        EXPECT_NE(standIn.standardOutput.find(text), std::string::npos) << text << "\n" << standIn.output;

    const ProcessResult missing = RunHost({"--help", "--module", m_folder / "missing.so"});
    ASSERT_EQ(missing.exitStatus, 0) << missing.output;
    EXPECT_NE(missing.standardOutput.find("--quality NAME "), std::string::npos) << missing.output;
    EXPECT_EQ(missing.standardOutput.find("(default Low)"), std::string::npos) << missing.output;
    EXPECT_NE(
        missing.standardOutput.find("--block N                   host block size in frames, 1..65536 (default 512)"),
        std::string::npos)
        << missing.output;
    EXPECT_NE(missing.standardError.find("warning: the module's values are left out"), std::string::npos)
        << missing.output;
}

TEST_F(HostReport, VersionNamesTheModuleItsVersionAndBuild)
{
    const ProcessResult standIn = RunHostWithStandIn({"--version"});
    EXPECT_EQ(standIn.exitStatus, 0) << standIn.output;
    EXPECT_TRUE(standIn.standardOutput.starts_with("Fake module 0.1 (build 42), ")) << standIn.output;
    const ProcessResult real = RunHost({"--version"});
    EXPECT_EQ(real.exitStatus, 0) << real.output;
    EXPECT_NE(real.standardOutput.find(" (build "), std::string::npos) << real.output;
    EXPECT_NE(real.standardOutput.find("WX6Dcrackle.so\n"), std::string::npos) << real.output;
}

TEST_F(HostReport, ATerminatedRunKeepsTheReportPrintedBeforeAndLeavesNoFile)
{
    // 31 s in 485 blocks of 20 ms each: the first progress line comes seconds before the end.
    RunOptions options{{{kSlowVariable, "20"}}};
    options.terminateOn = "progress:  10%";
    const ProcessResult result = RunHostWithStandIn({WriteInput(kRate * 31), m_folder / "out.wav"}, options);
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << result.output;
    for (const char* line :
         {"module:   Fake module 0.1 (build 42), ", "\ninput:    ", "\nsettings: ", "\nlatency:  300 samples"})
        EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line << " in\n" << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("output:"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(m_folder.ListNames(), std::vector<std::string>{"in.wav"});
}

// --- Speed ------------------------------------------------------------------------------------------------

TEST_F(HostReport, TheSpeedIsSaidTheRightWayRound)
{
    // 0.1 s of audio in blocks of 100 frames: at 20 ms a block the run takes at least 0.2 s.
    const std::string input = WriteInput(kRate / 10);
    const ProcessResult slow =
        RunHostWithStandIn({input, m_folder / "out.wav", "--block", "100"}, RunOptions{{{kSlowVariable, "20"}}});
    ASSERT_EQ(slow.exitStatus, 0) << slow.output;
    EXPECT_NE(slow.output.find("x slower than real time)"), std::string::npos) << slow.output;
    EXPECT_EQ(slow.output.find("faster"), std::string::npos) << slow.output;
    // Ten seconds of audio with nothing to do are done much faster.
    const ProcessResult fast = RunHostWithStandIn({WriteInput(kRate * 10), m_folder / "out.wav"});
    ASSERT_EQ(fast.exitStatus, 0) << fast.output;
    EXPECT_NE(fast.output.find("x faster than real time)"), std::string::npos) << fast.output;
}

// --- Damaged inputs -------------------------------------------------------------------------------------

TEST_F(HostReport, AnInputShorterThanItsHeaderSaysIsWarnedAbout)
{
    const std::string input = WriteInput(4000);
    std::filesystem::resize_file(input, kWavHeaderSize + 2 * 1000 + 1);
    const ProcessResult result = RunHostWithStandIn({input, m_folder / "out.wav"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const std::string expected = "vendaro_host: warning: \"" + input + "\" is damaged (";
    EXPECT_TRUE(result.standardError.starts_with(expected)) << result.standardError;
    EXPECT_NE(result.standardError.find("); 1000 frames were read and processed\n"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(ReadAudio(m_folder / "out.wav").GetFrames(), 1000);
    // A whole file has nothing to warn about.
    const ProcessResult whole = RunHostWithStandIn({WriteInput(4000, "whole.wav"), m_folder / "out.wav"});
    EXPECT_EQ(whole.standardError, "");
}

TEST_F(HostReport, ACutAiffIsWarnedAbout)
{
    const std::string input = WriteInput(kRate, "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    std::filesystem::resize_file(input, std::filesystem::file_size(input) / 2);
    const ProcessResult result = RunHostWithStandIn({input, m_folder / "out.aiff"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_TRUE(result.standardError.starts_with("vendaro_host: warning: \"" + input + "\" is damaged ("))
        << result.standardError;
    EXPECT_NE(result.standardError.find(" frames were read and processed\n"), std::string::npos)
        << result.standardError;
}

// libsndfile's FLAC decoder gives up where a stream is damaged, cut short included: the run fails with
// its reason, even when quiet, and the outputs that were there stay as they were.
TEST_F(HostReport, AFlacThatCannotBeDecodedFailsAndReplacesNothing)
{
    constexpr std::size_t kFirstFrame = 100; // past the stream header and its tags
    const auto scramble = [](std::string& bytes, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            bytes[i] = char(i * 37 + 11);
    };
    struct Case
    {
        const char* name;
        void (*damage)(std::string& bytes, void (*scramble)(std::string&, std::size_t, std::size_t));
        const char* position; // part of the message
    };
    const Case kCases[] = {
        {"every frame scrambled", [](std::string& b, auto s) { s(b, kFirstFrame, b.size()); }, "after frame 0 of 8000"},
        {"a run of bytes scrambled in the middle",
         [](std::string& b, auto s) { s(b, b.size() / 2, b.size() / 2 + 100); }, " of 8000"},
        {"cut in half", [](std::string& b, auto) { b.resize(b.size() / 2); }, " of 8000"},
    };
    const std::string output = m_folder / "out.flac";
    const std::string state = m_folder / "out.state";
    for (const Case& damageCase : kCases) {
        const std::string input = WriteInput(kRate, "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        std::string bytes = ReadBytes(input);
        damageCase.damage(bytes, +scramble);
        WriteBytes(input, bytes);
        WriteBytes(output, "the earlier output");
        WriteBytes(state, "the earlier state");
        const ProcessResult result = RunHostWithStandIn({input, output, "-q", "--save-state", state});
        EXPECT_EQ(result.exitStatus, kFailure) << damageCase.name << "\n" << result.output;
        EXPECT_EQ(
            result.standardError.rfind("vendaro_host: error: \"" + input + "\" cannot be decoded after frame ", 0), 0u)
            << damageCase.name << "\n"
            << result.standardError;
        EXPECT_NE(result.standardError.find(damageCase.position), std::string::npos) << result.standardError;
        EXPECT_TRUE(result.standardError.ends_with("(libsndfile: Error : flac decoder lost sync.)\n"))
            << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(ReadBytes(output), "the earlier output") << damageCase.name;
        EXPECT_EQ(ReadBytes(state), "the earlier state") << damageCase.name;
        EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"in.flac", "out.flac", "out.state"}));
    }
}

// A FLAC stream with no frames is a whole file: its output is one too, which the host reads again.
TEST_F(HostReport, AFlacWithoutFramesGivesOutputsTheHostReadsBack)
{
    const std::string input = WriteInput(0, "empty.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const ProcessResult result = RunHostWithStandIn({input, m_folder / "out.flac"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.standardError, "");
    EXPECT_NE(result.standardOutput.find("1 channel, length not in its header)"), std::string::npos)
        << result.standardOutput;
    for (const char* output : {"again.flac", "again.wav", "again.aiff"}) {
        const ProcessResult again = RunHostWithStandIn({m_folder / "out.flac", m_folder / output});
        ASSERT_EQ(again.exitStatus, 0) << output << "\n" << again.output;
        EXPECT_EQ(again.standardError, "") << output;
        const TestAudio written = ReadAudio(m_folder / output);
        EXPECT_EQ(written.GetFrames(), 0) << output;
        EXPECT_EQ(written.sampleRate, kRate) << output;
    }
}

} // namespace
} // namespace HostTest
