#include "qvbase/util/Process.h"
#include "qvbase/util/Thread.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Small programs in a temporary folder: one that writes its argument vector, NUL-separated, into the
// file named by its first argument; one that exits with its first argument; one that ends by a signal;
// one that fails when the descriptor named by its first argument is open in it.
class ProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "processtest.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_argsScript = Script("args.sh", "out=\"$1\"\nprintf '%s\\0' \"$0\" \"$@\" > \"$out\"\n");
        m_exitScript = Script("exit.sh", "exit \"$1\"\n");
        m_signalScript = Script("signal.sh", "kill -TERM $$\n");
        m_fdScript = Script("fd.sh", "if [ -e /proc/$$/fd/$1 ]; then exit 1; fi\nexit 0\n");
    }

    void TearDown() override { fs::remove_all(m_folder); }

    String Script(const char* name, const std::string& body)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
        return String(path.c_str());
    }

    std::string Output() const { return (m_folder / "out").string(); }

    std::vector<std::string> ReadArgs() const
    {
        std::ifstream in(Output(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(bytes.substr(start, end - start));
        return args;
    }

    int ExitCodeOf(const String& program, const std::vector<String>& arguments)
    {
        int code = -2;
        EXPECT_TRUE(Util::RunProcessAndWait(program, true, arguments, &code));
        return code;
    }

    fs::path m_folder;
    String m_argsScript, m_exitScript, m_signalScript, m_fdScript;
};

TEST_F(ProcessTest, ProgramReceivesExactlyItsArgumentVector)
{
    const std::vector<std::string> tricky = {
        "",  "two words", "$HOME",   "`touch injected`", "$(touch injected)", "; exit 3",
        "*", "'\"\\",     "-silent", "line\nbreak",      "\xC3\xA9t\xC3\xA9", "  padded  ",
    };
    std::vector<String> arguments = {String(Output().c_str())};
    for (const std::string& text : tricky)
        arguments.push_back(String::FromStd(text));
    ASSERT_TRUE(Util::RunProcessAndWait(m_argsScript, true, arguments));

    std::vector<std::string> expected = {m_argsScript.Bytes(), Output()};
    expected.insert(expected.end(), tricky.begin(), tricky.end());
    EXPECT_EQ(ReadArgs(), expected);
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(m_folder / "injected"));
}

TEST_F(ProcessTest, ExitCodesComeBack)
{
    for (int code : {0, 1, 3, 255})
        EXPECT_EQ(ExitCodeOf(m_exitScript, {String::Number(code)}), code);
    EXPECT_EQ(ExitCodeOf(m_signalScript, {}), 128 + SIGTERM);
}

TEST_F(ProcessTest, OpenFilesAreNotInherited)
{
    const int fd = open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(fd, 3);
    EXPECT_EQ(ExitCodeOf(m_fdScript, {String::Number(fd)}), 0);
    EXPECT_EQ(ExitCodeOf(m_fdScript, {"1"}), 1) << "standard output is passed on";
    close(fd);
}

TEST_F(ProcessTest, WithoutWaitingTheProgramStillRuns)
{
    ASSERT_TRUE(Util::RunProcessAndWait(m_argsScript, false, {String(Output().c_str()), "later"}));
    for (int i = 0; i < 500 && ReadArgs().size() < 3; ++i)
        Util::Thread::Sleep(10);
    EXPECT_EQ(ReadArgs(), (std::vector<std::string>{m_argsScript.Bytes(), Output(), "later"}));
}

TEST_F(ProcessTest, ProgramsThatCannotStartAnswerFalse)
{
    const String plainFile = Script("plain.sh", "exit 0\n");
    fs::permissions(fs::path(plainFile.CStr()), fs::perms::owner_read | fs::perms::owner_write);

    struct Case
    {
        const char* what;
        String path;
        std::vector<String> arguments;
    };
    const Case cases[] = {
        {"missing file", String((m_folder / "missing").c_str()), {}},
        {"not executable", plainFile, {}},
        {"a folder", String(m_folder.c_str()), {}},
        {"empty path", String(""), {}},
        {"null path", String(), {}},
        {"bare name, no search path", String("sh"), {}},
        {"NUL in the path", m_exitScript + String::FromStd(std::string_view("\0x", 2)), {}},
        {"NUL in an argument", m_exitScript, {String::FromStd(std::string_view("0\0;", 3))}},
    };
    for (const Case& c : cases) {
        int code = 77;
        EXPECT_FALSE(Util::RunProcessAndWait(c.path, true, c.arguments, &code)) << c.what;
        EXPECT_EQ(code, 77) << c.what;
    }
}

TEST_F(ProcessTest, CapturedOutputIsReadWholeAndTheStatusWaitedFor)
{
    const String echo = Script("echo.sh", "printf '%s|' \"$@\"\nexit 4\n");
    const std::optional<Util::StartedProcess> started =
        Util::StartProcessWithOutput(echo, {String("a b"), String("$(touch injected)"), String("")});
    ASSERT_TRUE(started);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(started->outputFd, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(started->outputFd);
    EXPECT_EQ(output, "a b|$(touch injected)||");
    EXPECT_EQ(Util::WaitForProcess(started->pid), 4);
    EXPECT_FALSE(fs::exists("injected"));

    EXPECT_FALSE(Util::StartProcessWithOutput(String((m_folder / "missing").c_str()), {}));
    EXPECT_FALSE(Util::StartProcessWithOutput(echo, {String::FromBytes("a\0b", 3)}));
}

} // namespace
