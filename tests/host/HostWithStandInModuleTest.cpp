// The host's own logic against a stand-in module whose processing is a pure delay of a latency that
// depends on the quality, and whose state chunk is its parameter values as text: latency compensation,
// formats, parameters found by name, state files, the host's answers and refusals by the module.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace HostTest {
namespace {

constexpr const char* kRefuseVariable = "VENDARO_FAKE_REFUSE";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class StandInHost : public ::testing::Test
{
protected:
    ProcessResult Run(std::vector<std::string> arguments, const Environment& environment = {}) const
    {
        return RunHostWithStandIn(std::move(arguments), RunOptions{environment});
    }

    // The state the stand-in module saves after a run with the arguments.
    std::string SavedState(std::vector<std::string> arguments) const
    {
        const std::string state = m_folder / "saved.state";
        arguments.insert(arguments.end(), {"--save-state", state});
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        return ReadText(state);
    }

    std::string WriteInput(const TestAudio& audio, const std::string& name = "in.wav") const
    {
        const std::string path = m_folder / name;
        WriteAudio(path, audio);
        return path;
    }

    TemporaryFolder m_folder;
};

// --- Latency compensation ------------------------------------------------------------------------------

struct AlignmentCase
{
    const char* quality; // the stand-in's latency: Low 64, Medium 300, High 1000
    const char* block;
    sf_count_t frames;
};

void PrintTo(const AlignmentCase& alignment, std::ostream* stream)
{
    *stream << alignment.quality << " quality, blocks of " << alignment.block << ", " << alignment.frames << " frames";
}

class StandInAlignment : public StandInHost, public ::testing::WithParamInterface<AlignmentCase>
{
};

TEST_P(StandInAlignment, OutputMatchesTheInputSampleForSample)
{
    const AlignmentCase& alignment = GetParam();
    const TestAudio input = MakeSine(44100, 2, kPcm16Wav, alignment.frames);
    const std::string output = m_folder / "out.wav";
    const ProcessResult result =
        Run({WriteInput(input), output, "--quality", alignment.quality, "--block", alignment.block});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const TestAudio processed = ReadAudio(output);
    EXPECT_TRUE(HasSameShape(processed, input));
    EXPECT_EQ(MaxDifference(processed, input), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInAlignment,
                         ::testing::Values(AlignmentCase{"Medium", "512", 44100}, AlignmentCase{"High", "512", 44100},
                                           AlignmentCase{"Low", "1", 5000}, AlignmentCase{"High", "7", 20000},
                                           AlignmentCase{"Medium", "65536", 44100}, AlignmentCase{"High", "512", 999},
                                           AlignmentCase{"Medium", "300", 300}, AlignmentCase{"Low", "512", 1},
                                           AlignmentCase{"Medium", "512", 0}));

// --- Formats ----------------------------------------------------------------------------------------------

class StandInFormats : public StandInHost, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(StandInFormats, OutputKeepsTheFormatAndEverySample)
{
    const FormatCase& format = GetParam();
    const TestAudio input = MakeSine(format.sampleRate, format.channels, format.format, 12000);
    const std::string output = m_folder / (std::string("out.") + format.extension);
    const ProcessResult result = Run({WriteInput(input, std::string("in.") + format.extension), output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const TestAudio processed = ReadAudio(output);
    EXPECT_TRUE(HasSameShape(processed, input));
    EXPECT_EQ(MaxDifference(processed, input), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInFormats,
                         ::testing::Values(FormatCase{"Wav16Mono", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1},
                                           FormatCase{"Wav24Stereo", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2},
                                           FormatCase{"WavFloatSixChannels", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                                                      96000, 6},
                                           FormatCase{"Flac16", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
                                           FormatCase{"Flac24", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 88200, 1},
                                           FormatCase{"Aiff16", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 2},
                                           FormatCase{"Aiff24", "aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 32000, 3}),
                         CaseName());

TEST_F(StandInHost, DefaultOutputNameAddsTheSuffixBeforeTheExtension)
{
    const TestAudio input = MakeSine(8000, 1, kPcm16Wav, 800);
    const std::pair<const char*, const char*> kNames[] = {
        {"take.wav", "take-decrackled.wav"},
        {"take.v2.wav", "take.v2-decrackled.wav"},
        {"noextension", "noextension-decrackled"},
        {".hidden", ".hidden-decrackled"},
    };
    for (const auto& [inputName, outputName] : kNames) {
        const ProcessResult result = Run({WriteInput(input, inputName)});
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_TRUE(std::filesystem::exists(m_folder / outputName)) << inputName;
    }
}

TEST_F(StandInHost, LongFilesReportProgress)
{
    const TestAudio input = MakeSine(8000, 1, kPcm16Wav, 8000 * 31);
    const ProcessResult result = Run({WriteInput(input), m_folder / "out.wav"});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find(" 50%"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("100%"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("latency:  300 samples"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("real-time factor"), std::string::npos) << result.output;
}

// --- Parameters and state -----------------------------------------------------------------------------

TEST_F(StandInHost, OptionsReachTheirParametersByName)
{
    const std::string input = WriteInput(MakeSine(8000, 1, kPcm16Wav, 800));
    const std::string out = m_folder / "out.wav";
    struct Case
    {
        std::vector<std::string> options;
        std::vector<const char*> expected;
    };
    const Case kCases[] = {
        {{},
         {"Meter mode=0\n", "Global bypass=0\n", "Strength=5\n", "Quality=1\n", "Output crackle only=0\n",
          "Amplitude skew=0\n"}},
        {{"--quality", "high", "--strength", "2.5", "--skew", "-3", "--crackle-only", "--bypass"},
         {"Meter mode=0\n", "Global bypass=1\n", "Strength=2.5\n", "Quality=2\n", "Output crackle only=1\n",
          "Amplitude skew=-3\n"}},
        {{"--quality=Low", "--strength=10", "--skew=10"}, {"Quality=0\n", "Strength=10\n", "Amplitude skew=10\n"}},
        // Too small to tell from 0: no range error.
        {{"--skew", "-1e-50", "--strength", "2.5e0"}, {"Amplitude skew=0\n", "Strength=2.5\n"}},
    };
    for (const Case& parameterCase : kCases) {
        std::vector<std::string> arguments{input, out};
        arguments.insert(arguments.end(), parameterCase.options.begin(), parameterCase.options.end());
        const std::string state = SavedState(arguments);
        for (const char* line : parameterCase.expected)
            EXPECT_NE(state.find(line), std::string::npos) << line << " in\n" << state;
    }
}

TEST_F(StandInHost, TheHostAnswersItsQueries)
{
    const std::string state = SavedState({WriteInput(MakeSine(8000, 1, kPcm16Wav, 800)), m_folder / "out.wav"});
    EXPECT_NE(state.find("host=vendaro_host extra=0 activation=1\n"), std::string::npos) << state;
}

// Once the file has been played through, the module's last block has the transport stopped, as from a
// host whose playing ended: its editor shows the transport stopped, not playing.
TEST_F(StandInHost, TheTransportStopsAfterTheFile)
{
    const std::string log = m_folder / "transport.log";
    const ProcessResult result = Run({WriteInput(MakeSine(8000, 2, kPcm16Wav, 800)), m_folder / "out.wav"},
                                     {{"VENDARO_FAKE_TRANSPORT_LOG", log}});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReadText(log), "last transport state 1\n");
}

TEST_F(StandInHost, OptionsApplyOverALoadedState)
{
    const std::string loaded = m_folder / "loaded.state";
    std::ofstream(loaded) << "FAKE1\nStrength=7\nQuality=0\nAmplitude skew=4\n";
    const std::string state = SavedState({WriteInput(MakeSine(8000, 1, kPcm16Wav, 800)), m_folder / "out.wav",
                                          "--load-state", loaded, "--strength", "9"});
    EXPECT_NE(state.find("Strength=9\n"), std::string::npos) << state;
    EXPECT_NE(state.find("Quality=0\n"), std::string::npos) << state;
    EXPECT_NE(state.find("Amplitude skew=4\n"), std::string::npos) << state;
}

// --- Refusals by the module -------------------------------------------------------------------------------

struct RefusalCase
{
    const char* name;
    const char* refuse; // what the stand-in refuses
    const char* expected;
};

void PrintTo(const RefusalCase& refusal, std::ostream* stream)
{
    *stream << refusal.name;
}

class StandInRefusals : public StandInHost, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(StandInRefusals, AreReportedByWhatWasAskedAndLeaveNoFiles)
{
    const RefusalCase& refusal = GetParam();
    const std::string input = WriteInput(MakeSine(8000, 1, kPcm16Wav, 800));
    const ProcessResult result =
        Run({input, m_folder / "out.wav", "--strength", "3", "--save-state", m_folder / "saved.state"},
            {{kRefuseVariable, refusal.refuse}});
    EXPECT_EQ(result.exitStatus, kFailure) << result.output;
    EXPECT_NE(result.output.find(refusal.expected), std::string::npos) << result.output;
    EXPECT_TRUE(SaysNotAvailable(result)) << result.output;
    EXPECT_TRUE(result.standardError.starts_with("vendaro_host: error: ")) << result.standardError;
    EXPECT_EQ(result.output.find("opcode"), std::string::npos) << "users read no opcode numbers: " << result.output;
    EXPECT_EQ(m_folder.ListNames(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInRefusals,
    ::testing::Values(RefusalCase{"Create", "1", "creating an instance is not available in this module"},
                      RefusalCase{"StreamFormat", "17", "setting the stream format is not available"},
                      RefusalCase{"NoParameters", "noparams", "none named \"Quality\""},
                      RefusalCase{"ParameterCount", "8", "counting the parameters is not available"},
                      RefusalCase{"SetParameter", "11", "setting a parameter value is not available"},
                      RefusalCase{"StateChunk", "31", "saving and restoring the state is not available"},
                      RefusalCase{"Process", "22", "processing audio is not available"}),
    CaseName());

} // namespace
} // namespace HostTest
