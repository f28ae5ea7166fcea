// The offline host refuses bad input with one clear message and exit status 1, and leaves no output
// (nor a partial one) behind.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace HostTest {
namespace {

constexpr std::uintmax_t kHugeState = (std::uintmax_t(65) << 20) + 1;
// A run that waits on a named pipe nobody writes is stopped after this.
constexpr int kErrorTimeoutSeconds = 20;

struct ErrorCase
{
    const char* name;
    std::vector<std::string> arguments; // "@" starts a name inside the test's folder
    const char* expected;               // part of the message
};

void PrintTo(const ErrorCase& errorCase, std::ostream* stream)
{
    *stream << errorCase.name;
}

// Every case has the folder's files: a clean "in.wav", a "folder", a text "notes.txt", an AU file
// "in.au", a 25-channel "wide.wav", a "garbage.state", an "empty.state", a sparse "huge.state" beyond
// the largest state a module takes, and a named pipe "pipe" that nobody writes.
const ErrorCase kErrorCases[] = {
    {"MissingFile", {"@missing.wav"}, "No such file or directory"},
    {"Directory", {"@folder"}, "is a directory"},
    {"TextFile", {"@notes.txt"}, "is not an audio file"},
    {"UnsupportedContainer", {"@in.au"}, "the host takes WAV, FLAC and AIFF files"},
    {"TooManyChannels", {"@wide.wav"}, "has 25 channels; the module takes 1 to 24"},
    {"UnknownOption", {"@in.wav", "--frobnicate"}, "unknown option \"--frobnicate\""},
    {"StrengthAboveRange", {"@in.wav", "--strength", "11"}, "--strength takes a number from 1 to 10"},
    {"StrengthNotANumber", {"@in.wav", "--strength", "3x"}, "--strength takes a number from 1 to 10"},
    {"SkewBelowRange", {"@in.wav", "--skew=-10.5"}, "--skew takes a number from -10 to 10"},
    // Decimal numbers only: C's readers would take these as 5, 2, 3 and 64.
    {"StrengthInHexadecimal", {"@in.wav", "--strength", "0x5"}, "--strength takes a number from 1 to 10, not \"0x5\""},
    {"SkewAsAHexadecimalFloat", {"@in.wav", "--skew", "0x1p1"}, "--skew takes a number from -10 to 10"},
    {"StrengthAfterABlank", {"@in.wav", "--strength", " 3"}, "--strength takes a number from 1 to 10"},
    {"BlockWithASign", {"@in.wav", "--block", "+64"}, "--block takes a frame count from 1"},
    {"BlockAfterABlank", {"@in.wav", "--block", " 64"}, "--block takes a frame count from 1"},
    {"StrengthWithoutDigits", {"@in.wav", "--strength", "."}, "--strength takes a number from 1 to 10"},
    {"StrengthWithAnEmptyExponent", {"@in.wav", "--strength", "5e"}, "--strength takes a number from 1 to 10"},
    {"UnknownQuality", {"@in.wav", "--quality", "Ultra"}, "--quality takes Low, Medium or High"},
    {"MissingValue", {"@in.wav", "--skew"}, "--skew needs a value"},
    {"ZeroBlock", {"@in.wav", "--block", "0"}, "--block takes a frame count from 1"},
    {"FlagWithValue", {"@in.wav", "--bypass=1"}, "--bypass takes no value"},
    {"TooManyFiles", {"@in.wav", "@out.wav", "@third.wav"}, "too many files"},
    {"OutputIsInput", {"@in.wav", "@in.wav"}, "is the input file"},
    {"OutputIsDirectory", {"@in.wav", "@folder"}, "is a directory"},
    {"OutputFolderMissing", {"@in.wav", "@nowhere/out.wav"}, "cannot create the output"},
    {"MissingStateFile", {"@in.wav", "@out.wav", "--load-state", "@missing.state"}, "cannot load the state"},
    {"GarbageStateFile",
     {"@in.wav", "@out.wav", "--load-state", "@garbage.state"},
     "garbage.state\" is not a WX6Dcrackle state file (or it is damaged)"},
    {"EmptyStateFile",
     {"@in.wav", "@out.wav", "--load-state", "@empty.state"},
     "empty.state\" is not a WX6Dcrackle state file (or it is damaged)"},
    {"StateFileIsAPipe", {"@in.wav", "@out.wav", "--load-state", "@pipe"}, "it is a named pipe, not a regular file"},
    {"StateFileIsADevice", {"@in.wav", "@out.wav", "--load-state", "/dev/zero"}, "it is a device, not a regular file"},
    {"StateFileIsADirectory", {"@in.wav", "@out.wav", "--load-state", "@folder"}, "it is a directory"},
    {"StateFileBeyondTheCeiling",
     {"@in.wav", "@out.wav", "--load-state", "@huge.state"},
     "it is larger than a state can be"},
    {"InputIsAPipe", {"@pipe", "@out.wav"}, "pipe\": it is a named pipe, not a regular file"},
    {"InputIsADevice", {"/dev/zero", "@out.wav"}, "cannot read \"/dev/zero\": it is a device, not a regular file"},
    // Found before the module is loaded.
    {"OutputNameTooLong",
     {"@in.wav", "@" + std::string(252, 'n') + ".wav", "--module", "@missing.so"},
     "File name too long"},
    {"StateNameTooLong",
     {"@in.wav", "@out.wav", "--save-state", "@" + std::string(256, 's'), "--module", "@missing.so"},
     "File name too long"},
    {"SkewOverflow", {"@in.wav", "--skew", "1e50"}, "--skew takes a number from -10 to 10"},
    {"MissingModule", {"@in.wav", "@out.wav", "--module", "@missing.so"}, "cannot find the module"},
    {"ModuleIsNoLibrary", {"@in.wav", "@out.wav", "--module", "@notes.txt"}, "cannot load the module"},
    {"ModuleIsAPipe", {"@in.wav", "@out.wav", "--module", "@pipe"}, "pipe\": it is not a regular file"},
    {"ModuleIsADevice", {"--version", "--module", "/dev/zero"}, "\"/dev/zero\": it is not a regular file"},
    {"ScreenshotWithAudio", {"--screenshot", "@shot.png", "@in.wav"}, "takes no audio file"},
    {"ScreenshotWithEditor", {"--screenshot", "@shot.png", "--editor"}, "cannot be combined with --editor"},
    {"ScreenshotWithModule",
     {"--screenshot", "@shot.png", "--module", "@missing.so"},
     "cannot be combined with --module"},
    {"ScreenshotNotPNG", {"--screenshot", "@shot.txt"}, "must be named .png"},
    {"ScreenshotWithoutName", {"--screenshot="}, "--screenshot needs a file name"},
    {"ScreenshotIsADirectory", {"--screenshot", "@folder"}, "is a directory"},
    {"ScreenshotFolderMissing", {"--screenshot", "@nowhere/shot.png"}, "cannot create the screenshot"},
    {"ScreenshotStrengthAboveRange",
     {"--screenshot", "@shot.png", "--strength", "11"},
     "--strength takes a number from 1 to 10"},
    // A second file name would silently leave the first unwritten (or unread).
    {"StateSavedTwice",
     {"@in.wav", "@out.wav", "--save-state", "@a.state", "--save-state=@b.state"},
     "--save-state is given twice"},
    {"StateLoadedTwice",
     {"@in.wav", "@out.wav", "--load-state", "@garbage.state", "--load-state", "@empty.state"},
     "--load-state is given twice"},
    {"ScreenshotTwice", {"--screenshot", "@a.png", "--screenshot", "@b.png"}, "--screenshot is given twice"},
    {"ModuleTwice", {"--version", "--module", "@a.so", "--module", "@b.so"}, "--module is given twice"},
    {"StateWithoutName", {"@in.wav", "@out.wav", "--save-state="}, "--save-state needs a file name"},
};

class HostFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteAudio(m_folder / "in.wav", MakeSine(44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4410));
        WriteAudio(m_folder / "in.au", MakeSine(44100, 1, SF_FORMAT_AU | SF_FORMAT_PCM_16, 4410));
        WriteAudio(m_folder / "wide.wav", MakeSine(44100, 25, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100));
        std::filesystem::create_directory(m_folder / "folder");
        std::ofstream(m_folder / "notes.txt") << "not audio at all\n";
        std::ofstream(m_folder / "garbage.state") << "\x01\x02\x03\x04 no chunk";
        std::ofstream(m_folder / "empty.state").flush();
        std::ofstream(m_folder / "huge.state").flush();
        std::filesystem::resize_file(m_folder / "huge.state", kHugeState);
        mkfifo((m_folder / "pipe").c_str(), 0600);
        m_initialNames = m_folder.ListNames();
    }

    std::vector<std::string> Resolve(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> resolved;
        for (const std::string& argument : arguments)
            resolved.push_back(argument.starts_with("@") ? m_folder / argument.substr(1) : argument);
        return resolved;
    }

    // One message, in one form, on standard error, and no output nor partial file.
    ProcessResult ExpectCleanFailure(const std::vector<std::string>& arguments, const char* expected,
                                     const Environment& environment = {}) const
    {
        const ProcessResult result = RunHost(Resolve(arguments), RunOptions{environment, false, kErrorTimeoutSeconds});
        EXPECT_EQ(result.exitStatus, kFailure) << result.output;
        EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
        EXPECT_TRUE(result.standardError.starts_with("vendaro_host: error: ")) << result.standardError;
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
            << result.standardError;
        EXPECT_EQ(result.output.find("opcode"), std::string::npos) << result.output;
        EXPECT_EQ(m_folder.ListNames(), m_initialNames) << "no output and no partial file";
        return result;
    }

    TemporaryFolder m_folder;
    std::vector<std::string> m_initialNames;
};

class HostErrors : public HostFiles, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(HostErrors, FailWithAClearMessageAndWriteNothing)
{
    ExpectCleanFailure(GetParam().arguments, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostErrors, ::testing::ValuesIn(kErrorCases), CaseName());

// Without a display the editor cannot open: found before the module reports or the file is processed.
TEST_F(HostFiles, EditorWithoutADisplayIsRefusedBeforeAnyWork)
{
    const ProcessResult result = ExpectCleanFailure(
        {"@in.wav", "@out.wav", "--editor"}, "--editor needs an X display, and DISPLAY is not set", {{"DISPLAY", ""}});
    EXPECT_TRUE(result.standardOutput.empty()) << result.standardOutput;
}

// libsndfile never finishes the header of this WAV of 428 bytes (found by fuzzing; a LIST chunk that
// claims 4 GB): the host used to wait for it forever. It gives up with a message after a while.
TEST_F(HostFiles, AHeaderLibsndfileNeverFinishesIsAnError)
{
    constexpr const char* kHex =
        "524946460601000057415645666d74201000000001000100401f0000401f0000010008004c495354ffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "fffffffffffffffffffffffffffffff8fffffffffffffffff8ffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffff12000000494e464f494e414d060000005365656400006461"
        "7461c8827e7b7875726f6c6966636057575757575757575757575757575757575757575757575757575757575757ffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff12000000494e464f"
        "494e414d0600000053656564000064617461c8827e7b7875726f6c696663605757575757575757575757575757575757"
        "575757575757575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
        "5757575757575757575757575757575757575757575757575757575757575757575757575757575757575757";
    std::string bytes;
    for (const char* digit = kHex; digit[0] && digit[1]; digit += 2)
        bytes.push_back(char(std::stoi(std::string(digit, 2), nullptr, 16)));
    WriteBytes(m_folder / "endless.wav", bytes);
    m_initialNames = m_folder.ListNames();
    const ProcessResult result = ExpectCleanFailure(
        {"@endless.wav", "@out.wav"}, "endless.wav\" cannot be read: libsndfile did not finish reading its header in");
    EXPECT_TRUE(result.standardOutput.empty()) << result.standardOutput;
}

TEST_F(HostFiles, UnreadableFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    chmod((m_folder / "in.wav").c_str(), 0);
    const ProcessResult result = RunHost({m_folder / "in.wav", m_folder / "out.wav"});
    EXPECT_EQ(result.exitStatus, kFailure);
    EXPECT_NE(result.output.find("Permission denied"), std::string::npos) << result.output;
    EXPECT_EQ(m_folder.ListNames(), m_initialNames);
}

TEST(HostUsage, HelpNamesEveryOptionAndSucceeds)
{
    const ProcessResult result = RunHost({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    for (const char* option : {"--quality", "--strength", "--skew", "--crackle-only", "--bypass", "--block",
                               "--save-state", "--load-state", "--screenshot"})
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
}

} // namespace
} // namespace HostTest
