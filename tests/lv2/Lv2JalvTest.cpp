// The bundle in jalv on a dummy JACK server: the latency port follows Quality in the console host, and
// the graphical host embeds the editor (under Xvfb). Each test starts its own server.

#include "lv2/support/ChildProcess.h"
#include "lv2/support/JackAndJalv.h"
#include "lv2/support/Lv2TestHost.h"
#include "lv2/support/ToolSupport.h"
#include "host/HostRunner.h"
#include "x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>

namespace Lv2Test {
namespace {

using namespace std::chrono_literals;
using HostTest::TemporaryFolder;

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr double kJackRate = 48000.0;

float ExpectedLatency(float quality)
{
    TestPlugin::Options options;
    options.controls = {{"quality", quality}};
    TestPlugin plugin(kStereoUri, kJackRate, options);
    plugin.RunSilence(1);
    return plugin.GetLatency();
}

// The latency values that jalv printed, in order.
std::vector<float> PrintedLatencies(const std::string& output)
{
    static const std::regex line("latency = ([0-9.]+)");
    std::vector<float> values;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), line); match != std::sregex_iterator();
         ++match)
        values.push_back(std::stof((*match)[1].str()));
    return values;
}

TEST(Lv2JalvTest, ConsoleHostShowsTheLatencyFollowQuality)
{
    TemporaryFolder home;
    DummyJack jack(home.GetPath());
    ASSERT_TRUE(jack.IsRunning()) << jack.GetOutput();
    const float low = ExpectedLatency(0.0f);
    const float high = ExpectedLatency(2.0f);
    ASSERT_NE(low, high);
    // Line-buffered: jalv prints its monitors with stdio, which would keep them while the output is a pipe.
    auto jalv =
        StartJalv("/usr/bin/stdbuf", {"-oL", "/usr/bin/jalv", "-c", "quality=0", kStereoUri}, home.GetPath(), jack);
    ASSERT_TRUE(jalv && jalv->IsRunning()) << (jalv ? jalv->GetOutput() : "jalv never found the server");
    // The console prints the output ports when asked; the module switches quality after a hand-over.
    const auto showsLatency = [&](float value) {
        for (int tries = 0; tries < 40; ++tries) {
            jalv->Write("monitors\n");
            const bool shown = jalv->WaitFor(
                [value](const std::string& output) {
                    const auto values = PrintedLatencies(output);
                    return !values.empty() && values.back() == value;
                },
                500ms);
            if (shown)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(showsLatency(low)) << jalv->GetOutput();
    jalv->Write("set quality 2\n");
    EXPECT_TRUE(showsLatency(high)) << jalv->GetOutput();
    jalv->Write("set quality 0\n");
    EXPECT_TRUE(showsLatency(low)) << jalv->GetOutput();
}

// Whether some window below top has the size, and the number of windows looked at.
bool HasDescendantOfSize(Display* display, Window top, std::uint32_t width, std::uint32_t height)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            std::uint32_t(attributes.width) == width && std::uint32_t(attributes.height) == height) {
            found = true;
        } else {
            found = HasDescendantOfSize(display, children[i], width, height);
        }
    }
    if (children)
        XFree(children);
    return found;
}

TEST(Lv2JalvTest, GraphicalHostEmbedsTheEditor)
{
#ifdef VENDARO_SANITIZER_PRELOAD
    GTEST_SKIP() << "jalv.gtk3 does not start with the sanitizer runtimes preloaded (it prints nothing and "
                    "never shows a window); the plain build runs this test";
#endif
    REQUIRE_X_SERVER();
    TemporaryFolder home;
    DummyJack jack(home.GetPath());
    ASSERT_TRUE(jack.IsRunning()) << jack.GetOutput();
    const auto [width, height] = ModuleEditorSize(kJackRate);
    auto jalv = StartJalv("/usr/bin/stdbuf", {"-oL", "/usr/bin/jalv.gtk3", kStereoUri}, home.GetPath(), jack);
    ASSERT_TRUE(jalv && jalv->IsRunning()) << (jalv ? jalv->GetOutput() : "jalv never found the server");
    Display* display = XOpenDisplay(TestSupport::XvfbServer::Shared().GetDisplayName().c_str());
    ASSERT_NE(display, nullptr);
    bool embedded = false;
    // A sanitizer build takes many seconds to make the instance and its editor.
    for (int tries = 0; tries < 1200 && !embedded && jalv->IsRunning(); ++tries) {
        std::this_thread::sleep_for(50ms);
        embedded = HasDescendantOfSize(display, DefaultRootWindow(display), width, height);
    }
    XCloseDisplay(display);
    EXPECT_TRUE(embedded) << "no " << width << " x " << height << " editor shown; jalv said: " << jalv->GetOutput();
    EXPECT_TRUE(jalv->IsRunning()) << jalv->GetOutput();
}

} // namespace
} // namespace Lv2Test
