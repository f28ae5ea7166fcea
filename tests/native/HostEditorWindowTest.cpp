// tools/host --editor on the private X server: the host's top-level window opens with the module's editor
// inside it as a child window while the file is processed, names its program, machine and process, and
// the window manager's close request ends the program cleanly, the output written.

#include <gtest/gtest.h>

#include "x11/X11TestClient.h"
#include "x11/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kEditorTitle = "WX6Dcrackle";

// A short stereo 16-bit WAV file of a quiet tone.
void WriteTestWav(const std::filesystem::path& path)
{
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint32_t kFrames = 4410;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + kFrames * 4);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(kFrames * 4);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const auto sample = static_cast<std::int16_t>((i % 100) * 20 - 1000);
        u16(static_cast<std::uint16_t>(sample));
        u16(static_cast<std::uint16_t>(sample));
    }
}

// The number of children of a window.
unsigned CountChildren(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return count;
}

// The host started with its output in a pipe, waited for (and killed when the test gives up).
class HostProcess
{
public:
    // home, when given, holds the program's settings, presets and pictures instead of the user's.
    explicit HostProcess(const std::vector<std::string>& arguments, const char* display, const std::string& home = {})
    {
        int pipeFds[2] = {-1, -1};
        if (::pipe(pipeFds) != 0)
            return;
        std::vector<std::string> environment;
        const std::vector<std::string> replaced = {"DISPLAY=", "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                                   "VENDARO_SETTINGS_DB="};
        for (char** entry = environ; *entry; ++entry) {
            const bool keep = home.empty() ? std::strncmp(*entry, "DISPLAY=", 8) != 0
                                           : std::none_of(replaced.begin(), replaced.end(), [&](const std::string& v) {
                                                 return std::strncmp(*entry, v.c_str(), v.size()) == 0;
                                             });
            if (keep)
                environment.emplace_back(*entry);
        }
        environment.push_back(std::string("DISPLAY=") + display);
        if (!home.empty()) {
            environment.push_back("HOME=" + home);
            environment.push_back("XDG_CONFIG_HOME=" + home + "/.config");
            environment.push_back("XDG_DATA_HOME=" + home + "/.local/share");
            environment.push_back("VENDARO_SETTINGS_DB=" + home + "/settings.sqlite3");
        }
        std::vector<char*> env;
        for (std::string& entry : environment)
            env.push_back(entry.data());
        env.push_back(nullptr);
        std::vector<std::string> argv{VENDARO_HOST_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (std::string& argument : argv)
            args.push_back(argument.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_output = pipeFds[0];
    }
    ~HostProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    // The exit status, or -1 when the process is still running after the timeout.
    int Wait(int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string ReadOutput()
    {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(m_output, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    bool Started() const { return m_pid > 0; }
    pid_t GetPid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

Window FindTopLevel(Display* display, const char* title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The host started with --editor on a test file in a temporary folder, and the user's connection.
class HostEditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        display = TestSupport::XvfbServer::Shared().GetDisplayName();
        user = XOpenDisplay(display.c_str());
        ASSERT_NE(user, nullptr);
        folder = (std::filesystem::temp_directory_path() / "host-editor-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        input = std::filesystem::path(folder) / "in.wav";
        output = std::filesystem::path(folder) / "out.wav";
        WriteTestWav(input);
    }
    void TearDown() override
    {
        host.reset();
        if (user)
            XCloseDisplay(user);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // Starts the host, its settings and files in the folder, and waits for its window to show the
    // module's editor inside; answers the number of the window's children.
    unsigned Start()
    {
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--editor", input.string(), output.string()},
                                             display.c_str(), folder);
        if (!host->Started())
            return 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            editor = FindTopLevel(user, kEditorTitle);
            XWindowAttributes attributes{};
            if (editor && XGetWindowAttributes(user, editor, &attributes) && attributes.map_state == IsViewable) {
                if (const unsigned children = CountChildren(user, editor); children > 0)
                    return children;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    std::string display;
    Display* user = nullptr;
    std::string folder;
    std::filesystem::path input;
    std::filesystem::path output;
    std::unique_ptr<HostProcess> host;
    Window editor = 0;
};

TEST_F(HostEditorWindowTest, OpensTheModulesEditorWhileProcessingAndClosesCleanly)
{
    const unsigned children = Start();
    ASSERT_NE(editor, 0u) << "no top-level window named " << kEditorTitle;
    EXPECT_EQ(children, 1u) << "the module's editor is a child of the host's window";

    TestSupport::SendCloseRequest(user, editor);
    EXPECT_EQ(host->Wait(10000), 0);
    const std::string text = host->ReadOutput();
    EXPECT_NE(text.find("editor:   445 x 240"), std::string::npos) << text;
    EXPECT_NE(text.find("editor:   closed"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(output)) << text;
    EXPECT_EQ(FindTopLevel(user, kEditorTitle), 0u) << "the window went with the program";
}

// Window managers and task lists group the window with its program by these.
TEST_F(HostEditorWindowTest, TheWindowNamesItsProgramItsMachineAndItsProcess)
{
    ASSERT_NE(Start(), 0u);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(user, editor, &hint));
    EXPECT_STREQ(hint.res_name, "vendaro_host");
    EXPECT_STREQ(hint.res_class, "Vendaro");
    XFree(hint.res_name);
    XFree(hint.res_class);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(user, editor, XInternAtom(user, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                                 &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(*reinterpret_cast<long*>(data), static_cast<long>(host->GetPid()));
    XFree(data);
    XTextProperty machine{};
    EXPECT_TRUE(XGetWMClientMachine(user, editor, &machine)) << "_NET_WM_PID goes with the machine's name";
    if (machine.value)
        XFree(machine.value);
}

TEST(HostEditorWithoutADisplay, ItFailsWithTheReason)
{
    HostProcess host({"--editor"}, ":4711");
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Wait(10000), 1);
    const std::string output = host.ReadOutput();
    EXPECT_NE(output.find("--editor needs an X display, and \":4711\" cannot be opened"), std::string::npos)
        << output;
}

} // namespace
