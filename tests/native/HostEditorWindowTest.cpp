// tools/host --editor on the private X server: the host's top-level window opens with the module's editor
// inside it as a child window while the file is processed, and the window manager's close request ends
// the program cleanly, the output written. Driven by real X input: what the user leaves in the editor is
// what the file and the saved state get, exactly as a render without the editor at those settings; a
// context menu held open does not hold up the render; latency settings that would misalign the output
// keep the host from writing one, while the state file asked for keeps the editor's settings.

#include <gtest/gtest.h>

#include "x11/X11TestClient.h"
#include "x11/X11User.h"
#include "x11/XvfbServer.h"

#include "qvbase/util/ConfigFile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kEditorTitle = "WX6Dcrackle";

// A 16-bit WAV file of the interleaved samples (full scale 1.0).
void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, std::uint16_t channels)
{
    constexpr std::uint32_t kRate = 44100;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(kRate);
    u32(kRate * 2u * channels);
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const float sample : samples)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f))));
}

// A short stereo 16-bit WAV file of a quiet tone.
void WriteTestWav(const std::filesystem::path& path)
{
    std::vector<float> samples;
    for (std::uint32_t i = 0; i < 4410; ++i) {
        const float sample = (float(i % 100) * 20.0f - 1000.0f) / 32767.0f;
        samples.insert(samples.end(), {sample, sample});
    }
    WriteWav(path, samples, 2);
}

// A stereo sine with loud clicks, so that strength and crackle-only change the output.
void WriteCrackledWav(const std::filesystem::path& path, std::uint32_t frames)
{
    std::vector<float> samples;
    for (std::uint32_t i = 0; i < frames; ++i) {
        float sample = 0.3f * float(std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0));
        if (i % 3001 == 1500)
            sample += (i / 3001) % 2 == 0 ? 0.5f : -0.5f;
        samples.insert(samples.end(), {sample, sample});
    }
    WriteWav(path, samples, 2);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// The host started with its output (standard output and error together) in a pipe, waited for (and
// killed when the test gives up). settings, when not empty, is the settings file it uses.
class HostProcess
{
public:
    HostProcess(const std::vector<std::string>& arguments, const char* display, const std::string& settings = {})
    {
        int pipeFds[2] = {-1, -1};
        if (::pipe(pipeFds) != 0)
            return;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const bool replaced = std::strncmp(*entry, "DISPLAY=", 8) == 0 ||
                                  (!settings.empty() && std::strncmp(*entry, "VENDARO_SETTINGS_DB=", 20) == 0);
            if (!replaced)
                environment.emplace_back(*entry);
        }
        environment.push_back(std::string("DISPLAY=") + display);
        if (!settings.empty())
            environment.push_back("VENDARO_SETTINGS_DB=" + settings);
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
    // Everything printed, once the process has ended.
    std::string ReadOutput()
    {
        char buffer[512];
        for (ssize_t n; (n = ::read(m_output, buffer, sizeof buffer)) > 0;)
            m_text.append(buffer, static_cast<std::size_t>(n));
        return m_text;
    }
    // Reads what comes while the process runs, until text has been printed count times; false when the
    // time is up or the output ends first.
    bool WaitForOutput(const std::string& text, int count, int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Count(text) < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{m_output, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, int(left.count())) <= 0)
                return false;
            char buffer[512];
            const ssize_t n = ::read(m_output, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    const std::string& GetOutputSoFar() const { return m_text; }
    bool Started() const { return m_pid > 0; }
    pid_t GetPid() const { return m_pid; }
    void Signal(int number) const { ::kill(m_pid, number); }

private:
    int Count(const std::string& text) const
    {
        int found = 0;
        for (std::size_t at = m_text.find(text); at != std::string::npos; at = m_text.find(text, at + 1))
            ++found;
        return found;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_text;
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

TEST(HostEditorWindowTest, OpensTheModulesEditorWhileProcessingAndClosesCleanly)
{
    REQUIRE_X_SERVER();
    const std::string display = TestSupport::XvfbServer::Shared().GetDisplayName();
    Display* user = XOpenDisplay(display.c_str());
    ASSERT_NE(user, nullptr);
    std::string folder = (std::filesystem::temp_directory_path() / "host-editor-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path input = std::filesystem::path(folder) / "in.wav";
    const std::filesystem::path output = std::filesystem::path(folder) / "out.wav";
    WriteTestWav(input);
    HostProcess host({"--editor", input.string(), output.string()}, display.c_str());
    ASSERT_TRUE(host.Started());

    Window editor = 0;
    unsigned children = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        editor = FindTopLevel(user, kEditorTitle);
        XWindowAttributes attributes{};
        if (editor && XGetWindowAttributes(user, editor, &attributes) && attributes.map_state == IsViewable) {
            children = CountChildren(user, editor);
            if (children > 0)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(editor, 0u) << "no top-level window named " << kEditorTitle;
    EXPECT_EQ(children, 1u) << "the module's editor is a child of the host's window";

    TestSupport::SendCloseRequest(user, editor);
    EXPECT_EQ(host.Wait(10000), 0);
    const std::string text = host.ReadOutput();
    EXPECT_NE(text.find("editor:   445 x 240"), std::string::npos) << text;
    EXPECT_NE(text.find("editor:   closed"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(output)) << text;
    EXPECT_EQ(FindTopLevel(user, kEditorTitle), 0u) << "the window went with the program";
    XCloseDisplay(user);
    std::filesystem::remove_all(folder);
}

// Points of the editor (445 x 240) in the host's window, which holds it at its top left.
constexpr int kStrengthThumbX = 88;
constexpr int kStrengthY = 140;
constexpr int kCrackleOnlyX = 106;
constexpr int kCrackleOnlyY = 218;
constexpr int kSettingsButtonX = 393;
constexpr int kSettingsButtonY = 20;
constexpr int kLatencyButtonX = 286;
constexpr int kLatencyButtonY = 132;
constexpr int kCompensationBoxX = 142;
constexpr int kCompensationBoxY = 93;
// Long enough for a popover to have opened.
constexpr int kPopoverMs = 1000;
constexpr int kRenderTimeoutMs = 300000;

// The line of the report that starts with the prefix, without it; empty when there is none.
std::string ReportLine(const std::string& text, const std::string& prefix)
{
    const std::size_t start = text.find("\n" + prefix);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + 1 + prefix.size();
    return text.substr(from, text.find('\n', from) - from);
}

class HostEditorSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_user.SetPump([] { return false; }); // the program under test is another process
        std::string folder = (std::filesystem::temp_directory_path() / "host-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_folder = folder;
        m_settings = (m_folder / "settings.sqlite3").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const char* name) const { return (m_folder / name).string(); }
    const char* Display() const { return m_display.c_str(); }

    // The host's window once it shows the module's editor; 0 when it does not within the time.
    Window WaitForEditor()
    {
        Window editor = 0;
        m_user.WaitUntil(
            [&] {
                editor = FindTopLevel(m_user.GetDisplay(), kEditorTitle);
                return editor != 0 && m_user.IsShown(editor) && !m_user.GetChildren(editor).empty();
            },
            30000);
        return editor;
    }

    void Close(Window window) { TestSupport::SendCloseRequest(m_user.GetDisplay(), window); }

    // The host's window once the host has warned that the latency settings keep it from rendering.
    Window WaitForLatencyWarning(HostProcess& host)
    {
        const Window editor = host.Started() ? WaitForEditor() : 0;
        const bool warned = host.WaitForOutput("nothing is rendered until it is changed\n", 1, 30000);
        return warned ? editor : 0;
    }

    // The size of the output being written: the pending file beside out.wav; -1 when there is none.
    std::intmax_t PendingOutputSize() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            if (entry.path().filename().string().starts_with(".out.wav"))
                return static_cast<std::intmax_t>(entry.file_size());
        }
        return -1;
    }

    // The module's latency setting, stored where the host's module reads it.
    void StoreCompensation(bool enabled) const
    {
        const std::string previous = std::getenv("VENDARO_SETTINGS_DB") ? std::getenv("VENDARO_SETTINGS_DB") : "";
        ::setenv("VENDARO_SETTINGS_DB", m_settings.c_str(), 1);
        {
            Util::ConfigFile store{String("SOFTWARE/Vendaro/WX6Dcrackle")};
            EXPECT_TRUE(store.SetBool(String("DelayCompensationEnable"), enabled));
        }
        if (previous.empty())
            ::unsetenv("VENDARO_SETTINGS_DB");
        else
            ::setenv("VENDARO_SETTINGS_DB", previous.c_str(), 1);
    }

    std::string m_display = TestSupport::XvfbServer::Shared().GetDisplayName();
    TestSupport::X11User m_user;
    std::filesystem::path m_folder;
    std::string m_settings;
};

// Window managers and task lists group the window with its program by these.
TEST_F(HostEditorSession, TheWindowNamesItsProgramItsMachineAndItsProcess)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    WriteTestWav(Path("in.wav"));
    HostProcess host({"--editor", Path("in.wav"), Path("out.wav")}, Display(), m_settings);
    ASSERT_TRUE(host.Started());
    const Window editor = WaitForEditor();
    ASSERT_NE(editor, 0u);
    EXPECT_EQ(m_user.GetClass(editor), "vendaro_host/Vendaro");
    EXPECT_EQ(m_user.GetProperty32(editor, "_NET_WM_PID"), std::vector<long>{static_cast<long>(host.GetPid())});
    XTextProperty machine{};
    EXPECT_TRUE(XGetWMClientMachine(m_user.GetDisplay(), editor, &machine)) << "_NET_WM_PID goes with the machine";
    if (machine.value)
        XFree(machine.value);
}

TEST_F(HostEditorSession, WhatTheUserLeavesInTheEditorIsWhatTheFileAndTheStateGet)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    const std::string input = Path("in.wav");
    const std::string output = Path("out.wav");
    const std::string state = Path("editor.state");
    WriteCrackledWav(input, 3 * 44100);
    HostProcess host({"--editor", input, output, "--save-state", state}, Display(), m_settings);
    ASSERT_TRUE(host.Started());
    const Window editor = WaitForEditor();
    ASSERT_NE(editor, 0u) << host.GetOutputSoFar();
    ASSERT_TRUE(host.WaitForOutput("progress: rendered with the editor's settings", 1, kRenderTimeoutMs))
        << host.GetOutputSoFar();

    // After the render: the strength dragged to a value no option was given, crackle-only switched on.
    m_user.Drag(editor, kStrengthThumbX, kStrengthY, kStrengthThumbX + 40, kStrengthY);
    m_user.Click(editor, kCrackleOnlyX, kCrackleOnlyY);
    ASSERT_TRUE(host.WaitForOutput("rendering again from the start with Quality Low, Strength ", 1, 10000))
        << host.GetOutputSoFar();
    ASSERT_TRUE(host.WaitForOutput("Output crackle only on, Global bypass off\n", 1, 10000)) << host.GetOutputSoFar();
    // Closed at once, the window leaves the render of the final settings to be finished.
    Close(editor);
    ASSERT_EQ(host.Wait(kRenderTimeoutMs), 0);
    const std::string report = host.ReadOutput();
    EXPECT_NE(report.find("editor:   closed\nsettings: "), std::string::npos) << report;
    const std::string settings = ReportLine(report, "settings: ");
    std::smatch strength;
    ASSERT_TRUE(std::regex_search(settings, strength, std::regex("Strength ([0-9.]+),"))) << report;
    EXPECT_NE(strength[1], "5") << report;
    EXPECT_NE(settings.find("Output crackle only on"), std::string::npos) << report;

    // The same settings as options, without the editor: the same file.
    const std::string plain = Path("plain.wav");
    HostProcess options({input, plain, "--strength", strength[1], "--crackle-only"}, Display(), m_settings);
    ASSERT_EQ(options.Wait(kRenderTimeoutMs), 0) << options.ReadOutput();
    EXPECT_EQ(ReportLine(options.ReadOutput(), "settings: "), settings);
    EXPECT_TRUE(ReadFile(output) == ReadFile(plain)) << "the editor's file differs from the one of its settings";
    // The saved state restores them.
    const std::string restored = Path("restored.wav");
    HostProcess loaded({input, restored, "--load-state", state}, Display(), m_settings);
    ASSERT_EQ(loaded.Wait(kRenderTimeoutMs), 0) << loaded.ReadOutput();
    EXPECT_EQ(ReportLine(loaded.ReadOutput(), "settings: "), settings);
    EXPECT_TRUE(ReadFile(restored) == ReadFile(output)) << "the saved state renders another file";
}

TEST_F(HostEditorSession, AContextMenuHeldOpenDoesNotHoldUpTheRender)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    const std::string input = Path("in.wav");
    const std::string output = Path("out.wav");
    // Ten minutes of mono tone at Medium quality: a render of many seconds on any machine.
    std::vector<float> tone(600 * 44100);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.25f * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0));
    WriteWav(input, tone, 1);
    HostProcess host({"--editor", input, output, "--quality", "Medium"}, Display(), m_settings);
    ASSERT_TRUE(host.Started());
    const Window editor = WaitForEditor();
    ASSERT_NE(editor, 0u) << host.GetOutputSoFar();
    constexpr std::intmax_t kSecondOfAudio = 2 * 44100;
    ASSERT_TRUE(m_user.WaitUntil([&] { return PendingOutputSize() > kSecondOfAudio; }, kRenderTimeoutMs))
        << host.GetOutputSoFar();

    const std::size_t shown = m_user.GetViewableTopLevels().size();
    m_user.RightClick(editor, kStrengthThumbX, kStrengthY);
    ASSERT_TRUE(m_user.WaitUntil([&] { return m_user.GetViewableTopLevels().size() > shown; }))
        << "no context menu opened";
    const std::intmax_t before = PendingOutputSize();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_GT(m_user.GetViewableTopLevels().size(), shown) << "the context menu closed by itself";
    // At least a second of audio in three seconds.
    EXPECT_GT(PendingOutputSize(), before + kSecondOfAudio) << host.GetOutputSoFar();
    EXPECT_EQ(host.GetOutputSoFar().find("progress: rendered"), std::string::npos) << "the render was too short";

    // Stopped before the end, the host leaves nothing behind.
    m_user.Key(XK_Escape);
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(30000), 128 + SIGTERM);
    EXPECT_EQ(PendingOutputSize(), -1);
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Delay compensation switched off in the settings the host's module reads.
class HostEditorCompensationOff : public HostEditorSession
{
protected:
    void SetUp() override
    {
        HostEditorSession::SetUp();
        m_input = Path("in.wav");
        m_output = Path("out.wav");
        StoreCompensation(false);
        WriteTestWav(m_input);
    }

    std::string m_input;
    std::string m_output;
};

TEST_F(HostEditorCompensationOff, TheHostWarnsAndWritesNoFile)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    HostProcess host({"--editor", m_input, m_output}, Display(), m_settings);
    const Window editor = WaitForLatencyWarning(host);
    ASSERT_NE(editor, 0u) << host.GetOutputSoFar();
    EXPECT_NE(host.GetOutputSoFar().find("warning: delay compensation is off"), std::string::npos)
        << host.GetOutputSoFar();
    Close(editor);
    EXPECT_EQ(host.Wait(30000), 1);
    const std::string report = host.ReadOutput();
    EXPECT_NE(report.find("vendaro_host: error: delay compensation is off"), std::string::npos) << report;
    EXPECT_NE(report.find("\"Enable delay compensation\" on again in the editor's Latency popover"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("compensated"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(m_output));
    EXPECT_EQ(PendingOutputSize(), -1);
}

TEST_F(HostEditorCompensationOff, SwitchedBackOnInTheLatencyPopoverTheFileRenders)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    HostProcess host({"--editor", m_input, m_output}, Display(), m_settings);
    const Window editor = WaitForLatencyWarning(host);
    ASSERT_NE(editor, 0u) << host.GetOutputSoFar();

    // The way the message gives: the settings, "Latency...", the check box.
    m_user.Click(editor, kSettingsButtonX, kSettingsButtonY);
    m_user.Settle(kPopoverMs);
    m_user.Click(editor, kLatencyButtonX, kLatencyButtonY);
    m_user.Settle(kPopoverMs);
    m_user.Click(editor, kCompensationBoxX, kCompensationBoxY);
    ASSERT_TRUE(host.WaitForOutput("progress: the latency can be compensated again\n", 1, 10000))
        << host.GetOutputSoFar();
    ASSERT_TRUE(host.WaitForOutput("progress: rendered with the editor's settings", 1, kRenderTimeoutMs))
        << host.GetOutputSoFar();
    Close(editor);
    ASSERT_EQ(host.Wait(kRenderTimeoutMs), 0);
    const std::string report = host.ReadOutput();
    EXPECT_GT(std::stoul("0" + ReportLine(report, "latency:  ")), 0u) << report;
    // Aligned as a render with the setting on from the start.
    const std::string plain = Path("plain.wav");
    HostProcess options({m_input, plain}, Display(), m_settings);
    ASSERT_EQ(options.Wait(kRenderTimeoutMs), 0) << options.ReadOutput();
    EXPECT_EQ(ReportLine(options.ReadOutput(), "latency:  "), ReportLine(report, "latency:  "));
    EXPECT_TRUE(ReadFile(m_output) == ReadFile(plain)) << "the file differs from a render with the setting on";
}

// Closed while the latency settings keep the host from rendering: no output, but the state file asked
// for is written with what the user set in the editor, and the message says so.
TEST_F(HostEditorCompensationOff, ClosedWithoutAFileTheStateFileKeepsTheEditorsSettings)
{
    REQUIRE_X_SERVER();
    ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
    const std::string state = Path("editor.state");
    HostProcess host({"--editor", m_input, m_output, "--save-state", state}, Display(), m_settings);
    const Window editor = WaitForLatencyWarning(host);
    ASSERT_NE(editor, 0u) << host.GetOutputSoFar();
    m_user.Drag(editor, kStrengthThumbX, kStrengthY, kStrengthThumbX + 40, kStrengthY);
    m_user.Click(editor, kCrackleOnlyX, kCrackleOnlyY);
    m_user.Settle(500);
    Close(editor);
    EXPECT_EQ(host.Wait(30000), 1);
    const std::string report = host.ReadOutput();
    EXPECT_NE(report.find("vendaro_host: error: delay compensation is off"), std::string::npos) << report;
    EXPECT_NE(report.find("; no output was written, but the state file \"" + state + "\" holds the editor's settings"),
              std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(m_output));
    EXPECT_EQ(PendingOutputSize(), -1);
    ASSERT_TRUE(std::filesystem::exists(state)) << report;

    // With compensation on again the state renders with the editor's settings.
    StoreCompensation(true);
    HostProcess loaded({m_input, Path("restored.wav"), "--load-state", state}, Display(), m_settings);
    ASSERT_EQ(loaded.Wait(kRenderTimeoutMs), 0) << loaded.ReadOutput();
    const std::string settings = ReportLine(loaded.ReadOutput(), "settings: ");
    EXPECT_EQ(settings.find("Strength 5,"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Output crackle only on"), std::string::npos) << settings;
}

TEST(HostEditorWindowTest, WithoutADisplayItFailsWithTheReason)
{
    HostProcess host({"--editor"}, ":4711");
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Wait(10000), 1);
    const std::string output = host.ReadOutput();
    EXPECT_NE(output.find("--editor needs an X display, and \":4711\" cannot be opened"), std::string::npos) << output;
}

} // namespace
