// Where the host's outputs go: symbolic links followed, named pipes and devices written in place and
// never replaced, a replaced file's permissions kept, the format named by the extension, long names, and
// the state file refused where it would take the output's place.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>

namespace HostTest {
namespace {

constexpr sf_count_t kFrames = 3000;
constexpr const char* kCat = "/bin/cat";
constexpr const char* kHead = "/usr/bin/head";
// A reader whose pipe is never written is stopped after this.
constexpr int kReaderTimeoutSeconds = 20;

mode_t ModeOf(const std::string& path)
{
    struct stat status
    {
    };
    lstat(path.c_str(), &status);
    return status.st_mode;
}

constexpr const char* kPartialPrefix = ".out.wav.partial-";

std::vector<std::string> PartialFiles(const std::vector<std::string>& names)
{
    std::vector<std::string> partial;
    for (const std::string& name : names) {
        if (name.starts_with(kPartialPrefix))
            partial.push_back(name);
    }
    return partial;
}

class OutputFiles : public ::testing::Test
{
protected:
    void SetUp() override { WriteAudio(m_input, m_audio); }

    ProcessResult Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), m_input);
        return RunHostWithStandIn(arguments);
    }

    // The stand-in module delays by its latency, which the host compensates: the output is the input.
    void ExpectTheInput(const std::string& path, int format = kPcm16Wav) const
    {
        TestAudio expected = m_audio;
        expected.format = format;
        const TestAudio output = ReadAudio(path);
        EXPECT_TRUE(HasSameShape(output, expected)) << path;
        EXPECT_EQ(MaxDifference(output, expected), 0.0f) << path;
    }

    // Runs the host while a child process reads the named pipe; answers what came through.
    std::string RunIntoPipe(const std::string& name, const std::vector<std::string>& arguments) const
    {
        const std::string pipePath = m_folder / name;
        EXPECT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
        auto reader = std::async(std::launch::async, [&pipePath] {
            return RunProgram(kCat, {pipePath}, RunOptions{{}, false, kReaderTimeoutSeconds});
        });
        const ProcessResult result = Run(arguments);
        const ProcessResult received = reader.get();
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(received.exitStatus, 0) << "the reader got no end of file";
        EXPECT_TRUE(S_ISFIFO(ModeOf(pipePath))) << name << " was replaced";
        return received.standardOutput;
    }

    TemporaryFolder m_folder;
    const std::string m_input = m_folder / "in.wav";
    const TestAudio m_audio = MakeSine(8000, 2, kPcm16Wav, kFrames);
};

// --- Symbolic links, named pipes and devices ------------------------------------------------------------

TEST_F(OutputFiles, NamedPipesAreWrittenAndStayPipes)
{
    // The extension names the container; without one the pipe gets the input's.
    const std::pair<const char*, int> kPipes[] = {{"pipe.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                                  {"pipe", kPcm16Wav}};
    for (const auto& [name, format] : kPipes) {
        const std::string received = RunIntoPipe(name, {m_folder / name});
        std::ofstream(m_folder / "received", std::ios::binary) << received;
        ExpectTheInput(m_folder / "received", format);
    }
    const std::string state =
        RunIntoPipe("state.pipe", {m_folder / "out.wav", "--save-state", m_folder / "state.pipe"});
    EXPECT_TRUE(state.starts_with("FAKE1\n")) << state;
    EXPECT_EQ(m_folder.ListNames(),
              (std::vector<std::string>{"in.wav", "out.wav", "pipe", "pipe.flac", "received", "state.pipe"}));
}

TEST_F(OutputFiles, ASymbolicLinkIsFollowedAndItsTargetReplacedInItsOwnFolder)
{
    std::filesystem::create_directory(m_folder / "real");
    struct Case
    {
        const char* link;
        std::string target;     // as the link names it
        const char* targetPath; // inside the test's folder
    };
    const Case kCases[] = {
        {"relative.wav", "real/existing.wav", "real/existing.wav"},
        {"absolute.wav", m_folder / "real/absolute.wav", "real/absolute.wav"},
        {"dangling.wav", "real/new.wav", "real/new.wav"},
        {"chain.wav", "relative.wav", "real/existing.wav"},
    };
    WriteAudio(m_folder / "real/existing.wav", MakeSine(8000, 1, kPcm16Wav, 10));
    WriteAudio(m_folder / "real/absolute.wav", MakeSine(8000, 1, kPcm16Wav, 10));
    for (const Case& linkCase : kCases)
        std::filesystem::create_symlink(linkCase.target, m_folder / linkCase.link);
    for (const Case& linkCase : kCases) {
        const ProcessResult result = Run({m_folder / linkCase.link});
        ASSERT_EQ(result.exitStatus, 0) << linkCase.link << "\n" << result.output;
        EXPECT_TRUE(S_ISLNK(ModeOf(m_folder / linkCase.link))) << linkCase.link;
        ExpectTheInput(m_folder / linkCase.targetPath);
    }
    EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"absolute.wav", "chain.wav", "dangling.wav", "in.wav",
                                                              "real", "relative.wav"}));
}

// Run as root, the host once replaced /dev/null itself with a regular file.
TEST_F(OutputFiles, ADeviceIsWrittenAndNeverReplaced)
{
    const ProcessResult result = Run({"/dev/null", "--save-state", "/dev/full"});
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null"))) << "/dev/null was replaced";
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full"))) << "/dev/full was replaced";
    // /dev/full takes nothing: the state file fails, but only after the audio went to /dev/null.
    EXPECT_EQ(result.exitStatus, kFailure) << result.output;
    EXPECT_NE(result.output.find("cannot write \"/dev/full\": No space left on device"), std::string::npos)
        << result.output;
    const ProcessResult toNull = Run({"/dev/null"});
    EXPECT_EQ(toNull.exitStatus, 0) << toNull.output;
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

// Standard output reached as /dev/stdout is a link through /proc whose text names no file: it was taken
// for a new file named "pipe:[...]" and refused for its missing extension. It is a pipe, written in place.
TEST_F(OutputFiles, StandardOutputAsAPipeIsWrittenInPlace)
{
    const ProcessResult result = Run({"/dev/stdout", "-q"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    WriteBytes(m_folder / "received.wav", result.standardOutput);
    ExpectTheInput(m_folder / "received.wav");
    EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"in.wav", "received.wav"}));
}

// Nothing tells a pipe's reader that it will get the whole file, and it may leave early: the host
// reports the failed write (it used to die of SIGPIPE without a word) and leaves no file behind.
TEST_F(OutputFiles, APipeWhoseReaderLeavesIsAWriteError)
{
    WriteAudio(m_input, MakeSine(44100, 2, kPcm16Wav, 2 * 44100)); // far more than a pipe buffers
    const std::string pipePath = m_folder / "pipe.wav";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&pipePath] {
        return RunProgram(kHead, {"-c", "1000", pipePath}, RunOptions{{}, false, kReaderTimeoutSeconds});
    });
    const ProcessResult result = Run({pipePath});
    const ProcessResult received = reader.get();
    EXPECT_EQ(received.standardOutput.size(), 1000u);
    EXPECT_EQ(result.exitStatus, kFailure) << result.output;
    EXPECT_NE(result.standardError.find("vendaro_host: error: cannot write \"" + pipePath + "\": Broken pipe\n"),
              std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput.find("output:"), std::string::npos) << result.standardOutput;
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipePath)));
    EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"in.wav", "pipe.wav"}));
}

// A state file that cannot be written fails the run before the output is put in place: the earlier
// output stays as it was, and no partial file is left.
TEST_F(OutputFiles, AStateThatCannotBeWrittenLeavesTheEarlierOutputAlone)
{
    const std::string output = m_folder / "out.wav";
    const std::string stateFolder = m_folder / "states";
    struct Case
    {
        const char* name;
        std::string state;
        bool removeFolder; // the state's folder goes while the file renders
        const char* expected;
    };
    const Case kCases[] = {
        {"a device that takes nothing", "/dev/full", false, "cannot write \"/dev/full\": No space left on device"},
        {"a folder removed during the render", stateFolder + "/saved.state", true, "No such file or directory"},
    };
    for (const Case& stateCase : kCases) {
        std::filesystem::create_directory(stateFolder);
        WriteBytes(output, "the earlier output");
        // Seven blocks of 100 ms each.
        auto run = std::async(std::launch::async, [&] {
            return RunHostWithStandIn({m_input, output, "--save-state", stateCase.state, "--block", "500"},
                                      RunOptions{{{"VENDARO_FAKE_SLOW", "100"}}});
        });
        if (stateCase.removeFolder) {
            // The render has begun once the output's temporary file is there.
            while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
                   PartialFiles(m_folder.ListNames()).empty()) {
            }
            std::filesystem::remove(stateFolder);
        }
        const ProcessResult result = run.get();
        EXPECT_EQ(result.exitStatus, kFailure) << stateCase.name << "\n" << result.output;
        EXPECT_NE(result.standardError.find(stateCase.expected), std::string::npos) << result.standardError;
        EXPECT_EQ(ReadBytes(output), "the earlier output") << stateCase.name;
        std::filesystem::remove(stateFolder);
        EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"in.wav", "out.wav"})) << stateCase.name;
    }
}

// --- Permissions ----------------------------------------------------------------------------------------

TEST_F(OutputFiles, AReplacedFileKeepsItsModeAndANewFileFollowsTheUmask)
{
    const std::string replaced = m_folder / "replaced.wav";
    std::ofstream(replaced) << "old";
    chmod(replaced.c_str(), 0604);
    const mode_t previous = umask(027);
    const ProcessResult first = Run({replaced});
    const ProcessResult second = Run({m_folder / "new.wav"});
    umask(previous);
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    ASSERT_EQ(second.exitStatus, 0) << second.output;
    EXPECT_EQ(ModeOf(replaced) & 07777, 0604u);
    EXPECT_EQ(ModeOf(m_folder / "new.wav") & 07777, 0640u);
    ExpectTheInput(replaced);
}

TEST_F(OutputFiles, AsRootAReplacedFileKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    const std::string replaced = m_folder / "owned.wav";
    std::ofstream(replaced) << "old";
    ASSERT_EQ(chown(replaced.c_str(), 4321, 4322), 0);
    const ProcessResult result = Run({replaced});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    struct stat status
    {
    };
    ASSERT_EQ(stat(replaced.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4322u);
}

// --- The container named by the extension ----------------------------------------------------------------

struct ContainerCase
{
    const char* name;
    int inputFormat;
    const char* output;
    int expectedFormat;
    const char* note; // part of the report when the sample format changes; nullptr when it is kept
};

void PrintTo(const ContainerCase& containerCase, std::ostream* stream)
{
    *stream << containerCase.name;
}

class OutputContainers : public OutputFiles, public ::testing::WithParamInterface<ContainerCase>
{
};

TEST_P(OutputContainers, FollowTheExtensionWithTheNearestSampleFormat)
{
    const ContainerCase& containerCase = GetParam();
    const TestAudio input = MakeSine(8000, 2, containerCase.inputFormat, kFrames);
    WriteAudio(m_input, input);
    const std::string output = m_folder / containerCase.output;
    const ProcessResult result = Run({output});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const TestAudio written = ReadAudio(output);
    EXPECT_EQ(written.format, containerCase.expectedFormat);
    EXPECT_EQ(written.GetFrames(), kFrames);
    // 16 and 24 bits hold every sample of the 16-bit input; float holds every 24-bit one.
    if (containerCase.note == nullptr) {
        EXPECT_EQ(MaxDifference(written, input), 0.0f);
        EXPECT_EQ(result.output.find("note:"), std::string::npos) << result.output;
    } else {
        EXPECT_NE(result.output.find(containerCase.note), std::string::npos) << result.output;
        EXPECT_LT(MaxDifference(written, input), 1.0f / 4096);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputContainers,
    ::testing::Values(
        ContainerCase{"WavToFlac", kPcm16Wav, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, nullptr},
        ContainerCase{"WavToAiffUpperCase", kPcm16Wav, "OUT.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, nullptr},
        ContainerCase{"WavToAif", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out.Aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
                      nullptr},
        ContainerCase{"FlacToWav", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                      nullptr},
        ContainerCase{"FloatWavToFlac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                      "cannot hold 32 bit float; the output is FLAC (Free Lossless Audio Codec), Signed 24 bit PCM"},
        ContainerCase{"FloatWavToAiff", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT,
                      nullptr}),
    CaseName());

TEST_F(OutputFiles, AnOutputWithAnotherExtensionIsRefusedBeforeAnythingIsWritten)
{
    for (const char* name : {"out.mp3", "out.ogg", "out", "out.wav.txt"}) {
        const ProcessResult result = Run({m_folder / name, "--save-state", m_folder / "saved.state"});
        EXPECT_EQ(result.exitStatus, kFailure) << name;
        EXPECT_NE(result.output.find("has no extension the host writes: name it .wav, .flac, .aif or .aiff"),
                  std::string::npos)
            << result.output;
    }
    EXPECT_EQ(m_folder.ListNames(), std::vector<std::string>{"in.wav"});
}

TEST_F(OutputFiles, AContainerThatCannotHoldTheChannelsIsRefused)
{
    WriteAudio(m_input, MakeSine(8000, 9, kPcm16Wav, 100));
    const ProcessResult result = Run({m_folder / "out.flac"});
    EXPECT_EQ(result.exitStatus, kFailure);
    EXPECT_NE(result.output.find("cannot hold 9 channels"), std::string::npos) << result.output;
    EXPECT_EQ(m_folder.ListNames(), std::vector<std::string>{"in.wav"});
}

// --- Runs that were killed ------------------------------------------------------------------------------

// A run killed outright leaves its temporary file; the next run that writes into the folder removes it,
// whatever output it writes, with every other temporary file whose writer is gone. A temporary file
// whose writer still holds it, look-alike names, and anything that is not a regular file stay.
TEST_F(OutputFiles, TemporaryFilesLeftByKilledRunsAreRemovedByTheNextRunInTheirFolder)
{
    // Every block of the stand-in takes a second, the run is killed after two.
    const ProcessResult killed =
        RunHostWithStandIn({m_input, m_folder / "out.wav"}, RunOptions{{{"VENDARO_FAKE_SLOW", "1000"}}, false, 2});
    ASSERT_EQ(killed.exitStatus, 128 + SIGKILL) << killed.output;
    const std::vector<std::string> left = PartialFiles(m_folder.ListNames());
    ASSERT_EQ(left.size(), 1u) << "the killed run wrote no temporary file";

    const std::vector<std::string> gone = {left[0], ".other.wav.partial-abcdef", "..partial-AbC123"};
    const std::vector<std::string> kept = {
        std::string(kPartialPrefix) + "Busy01", // its writer still runs
        std::string(kPartialPrefix) + "short",
        std::string(kPartialPrefix) + "longer7",
        std::string(kPartialPrefix) + "ab-def",
        "out.wav.partial-abcdef",
        ".other.wav.partial-abcdef.wav",
        ".folder.wav.partial-abcdef",
        ".link.wav.partial-abcdef",
    };
    for (const std::string& name : {gone[1], gone[2], kept[0], kept[1], kept[2], kept[3], kept[4], kept[5]})
        std::ofstream(m_folder / name) << "a temporary file or a look-alike";
    std::filesystem::create_directory(m_folder / kept[6]);
    std::filesystem::create_symlink(m_input, m_folder / kept[7]);
    const int busy = open((m_folder / kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX | LOCK_NB), 0);

    const ProcessResult result = Run({m_folder / "next.wav"});
    close(busy);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    ExpectTheInput(m_folder / "next.wav");
    const std::vector<std::string> names = m_folder.ListNames();
    for (const std::string& name : kept)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " was removed";
    for (const std::string& name : gone)
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name << " is still there";
    EXPECT_EQ(names.size(), kept.size() + 2) << "in.wav, next.wav and what is kept";
}

// --- Names ------------------------------------------------------------------------------------------------

TEST_F(OutputFiles, NamesUpToTheFileSystemsLimitWork)
{
    const long limit = pathconf(m_folder.GetPath().c_str(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255);
    for (const std::size_t length : {240u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".wav";
        // Multibyte letters where the temporary name is cut.
        const std::string accented = std::string(length - 4 - 2 * 100, 'a') + [] {
            std::string letters;
            for (int i = 0; i < 100; ++i)
                letters += "\xc3\xa9";
            return letters;
        }() + ".wav";
        for (const std::string& output : {name, accented}) {
            const std::string state = std::string(length - 6, 's') + ".state";
            const ProcessResult result = Run({m_folder / output, "--save-state", m_folder / state});
            ASSERT_EQ(result.exitStatus, 0) << length << "\n" << result.output;
            ExpectTheInput(m_folder / output);
            EXPECT_TRUE(std::filesystem::exists(m_folder / state));
            std::filesystem::remove(m_folder / output);
            std::filesystem::remove(m_folder / state);
        }
    }
    EXPECT_EQ(m_folder.ListNames(), std::vector<std::string>{"in.wav"});
}

TEST_F(OutputFiles, AStateFileThatIsTheOutputIsRefusedBeforeAnythingIsWritten)
{
    std::filesystem::create_symlink("out.wav", m_folder / "link.wav");
    std::ofstream(m_folder / "existing.wav") << "keep me";
    std::filesystem::create_hard_link(m_folder / "existing.wav", m_folder / "hard.wav");
    const std::pair<std::string, std::string> kCases[] = {
        {m_folder / "out.wav", m_folder / "out.wav"},
        {m_folder / "out.wav", (m_folder.GetPath() / "." / "out.wav").string()},
        {m_folder / "link.wav", m_folder / "out.wav"},
        {m_folder / "existing.wav", m_folder / "hard.wav"},
    };
    const std::vector<std::string> before = m_folder.ListNames();
    for (const auto& [output, state] : kCases) {
        const ProcessResult result = Run({output, "--save-state", state});
        EXPECT_EQ(result.exitStatus, kFailure) << output << " " << state;
        EXPECT_NE(result.output.find("is the output file; name another file"), std::string::npos) << result.output;
    }
    EXPECT_EQ(m_folder.ListNames(), before);
    std::ifstream existing(m_folder / "existing.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(existing), {}), "keep me");
}

} // namespace
} // namespace HostTest
