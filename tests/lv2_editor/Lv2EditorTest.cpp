// The bundle's editor binary in a host on liblilv under Xvfb: opened in a bare Xlib top-level window
// of another client, it is that window's child at the module's size; a drag on Strength by real X
// input reaches the host as port writes inside a touch, and the echo of the value does not come back;
// a value the host sets shows in the editor, without a write back.

#include "lv2/support/Lv2TestHost.h"
#include "lv2/support/ToolSupport.h"
#include "x11/X11User.h"
#include "x11/XvfbServer.h"
#include "x11/editor/X11Editor.h"

#include "PortLayout.h"

#include "ui/draw/DIBits.h"
#include "Canvas/UI/Window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Lv2Test {
namespace {

using TestSupport::X11User;

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr const char* kStrengthSlider = "Vavadariri Strength SliderGroup Slider";
constexpr std::uint32_t kStrengthPort = 1;
constexpr double kSampleRate = 48000.0;

// What the host side saw of the editor, in order.
struct HostSide
{
    struct Event
    {
        enum Kind { kWrite, kTouchBegin, kTouchEnd } kind;
        std::uint32_t port;
        float value;
    };
    std::vector<Event> events;
    int width = -1;
    int height = -1;

    std::vector<Event> Writes() const
    {
        std::vector<Event> writes;
        std::copy_if(events.begin(), events.end(), std::back_inserter(writes),
                     [](const Event& event) { return event.kind == Event::kWrite; });
        return writes;
    }
};

void Write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
           const void* buffer)
{
    auto& host = *static_cast<HostSide*>(controller);
    if (protocol == 0 && size == sizeof(float))
        host.events.push_back({HostSide::Event::kWrite, port, *static_cast<const float*>(buffer)});
}

int Resize(LV2UI_Feature_Handle handle, int width, int height)
{
    auto& host = *static_cast<HostSide*>(handle);
    host.width = width;
    host.height = height;
    return 0;
}

void Touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
{
    auto& host = *static_cast<HostSide*>(handle);
    host.events.push_back({grabbed ? HostSide::Event::kTouchBegin : HostSide::Event::kTouchEnd, port, 0.0f});
}

// The bundle's editor binary as lilv finds it; kept loaded, as hosts do.
const LV2UI_Descriptor* EditorDescriptor(const TestPlugin& plugin)
{
    LilvUIs* uis = lilv_plugin_get_uis(plugin.GetPlugin());
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    char* path = ui ? lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr) : nullptr;
    lilv_uis_free(uis);
    if (!path)
        return nullptr;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    const auto entry =
        library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor")) : nullptr;
    return entry ? entry(0) : nullptr;
}

// The editor of a plug-in instance in a bare top-level window of the host's client.
class HostedEditor
{
public:
    HostedEditor(TestPlugin& plugin, X11User& user) : m_plugin(plugin), m_user(user)
    {
        Display* display = user.GetDisplay();
        m_parent = XCreateSimpleWindow(display, user.GetRoot(), 40, 40, 900, 700, 0, 0, 0x202020);
        XMapWindow(display, m_parent);
        XSync(display, False);
        m_descriptor = EditorDescriptor(plugin);
        if (!m_descriptor)
            return;
        // Features live as long as the editor.
        m_resize = {&m_host, &Resize};
        m_touch = {&m_host, &Touch};
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(m_parent)};
        const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(plugin.GetInstance())};
        const LV2_Feature resizeFeature{LV2_UI__resize, &m_resize};
        const LV2_Feature touchFeature{LV2_UI__touch, &m_touch};
        const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {&parentFeature, &instanceFeature, &resizeFeature,
                                         &touchFeature,  &idleFeature,     nullptr};
        LV2UI_Widget widget = nullptr;
        m_handle =
            m_descriptor->instantiate(m_descriptor, kStereoUri, VENDARO_LV2_BUNDLE, &Write, &m_host, &widget, features);
        m_widget = reinterpret_cast<std::uintptr_t>(widget);
        m_idle = m_handle
                     ? static_cast<const LV2UI_Idle_Interface*>(m_descriptor->extension_data(LV2_UI__idleInterface))
                     : nullptr;
        // As a host runs: the editor's idle calls and the plug-in's audio between the user's steps.
        user.SetPump([this] {
            if (m_idle)
                m_idle->idle(m_handle);
            m_plugin.RunSilence(256);
            return false;
        });
    }
    ~HostedEditor()
    {
        m_user.SetPump({});
        if (m_handle)
            m_descriptor->cleanup(m_handle);
        XDestroyWindow(m_user.GetDisplay(), m_parent);
        XSync(m_user.GetDisplay(), False);
    }
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    bool IsOpen() const { return m_handle && m_widget && m_idle; }
    X11User::Window GetParent() const { return m_parent; }
    X11User::Window GetWidget() const { return m_widget; }
    HostSide& GetHost() { return m_host; }

    // The host tells the editor a port's value, as after its own change or a write's echo.
    void PortEvent(std::uint32_t port, float value)
    {
        m_descriptor->port_event(m_handle, port, sizeof(float), 0, &value);
    }

private:
    TestPlugin& m_plugin;
    X11User& m_user;
    HostSide m_host;
    X11User::Window m_parent = 0;
    const LV2UI_Descriptor* m_descriptor = nullptr;
    LV2UI_Handle m_handle = nullptr;
    X11User::Window m_widget = 0;
    const LV2UI_Idle_Interface* m_idle = nullptr;
    LV2UI_Resize m_resize{};
    LV2UI_Touch m_touch{};
};

// Where Strength's slider is in the editor, relative to the editor's window: the same editor opened
// in the toolkit linked into this program, so that its windows can be found by name.
::testing::AssertionResult StrengthSliderPoint(int width, int height, int* x, int* y)
{
    TestSupport::X11Editor reference;
    if (auto opened = reference.Open(width, height); !opened)
        return opened;
    const UI::Window* slider = reference.Find(kStrengthSlider);
    if (!slider)
        return ::testing::AssertionFailure() << "no window " << kStrengthSlider;
    const auto point = reference.ScreenPointOf(slider);
    const auto editor = reference.User().GetGeometry(reference.GetEditorWindow());
    *x = point.x - editor.x;
    *y = point.y - editor.y;
    return ::testing::AssertionSuccess();
}

// The module keeps its X connection for the life of the process and closes it at exit, when the
// program's server has already stopped: Xlib then calls its fatal-error handler. At that point the
// tests are over; the program ends with their result instead of Xlib's exit status.
int EndWithTheTestsResult(Display*)
{
    std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
}

class ModuleConnectionAtExit : public ::testing::Environment
{
public:
    void SetUp() override { XSetIOErrorHandler(&EndWithTheTestsResult); }
};

const bool g_registered = (::testing::AddGlobalTestEnvironment(new ModuleConnectionAtExit), true);

class Lv2EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        ASSERT_TRUE(m_user.IsReady()) << m_user.GetFailure();
        ASSERT_TRUE(m_plugin.IsValid());
        m_plugin.RunSilence(256);
    }

    X11User m_user;
    TestPlugin m_plugin{kStereoUri, kSampleRate};
};

TEST_F(Lv2EditorTest, OpensAsTheParentsChildAtTheModulesSize)
{
    const auto [width, height] = ModuleEditorSize(kSampleRate);
    HostedEditor editor(m_plugin, m_user);
    ASSERT_TRUE(editor.IsOpen());
    m_user.Settle(200);
    EXPECT_EQ(m_user.GetParent(editor.GetWidget()), editor.GetParent());
    const auto geometry = m_user.GetGeometry(editor.GetWidget());
    EXPECT_EQ(geometry.width, int(width));
    EXPECT_EQ(geometry.height, int(height));
    EXPECT_EQ(editor.GetHost().width, int(width)) << "the host was not asked for the editor's size";
    EXPECT_EQ(editor.GetHost().height, int(height));
    EXPECT_TRUE(m_user.IsShown(editor.GetWidget()));
}

TEST_F(Lv2EditorTest, DragOnStrengthWritesThePortInsideATouchAndDropsTheEcho)
{
    const auto [width, height] = ModuleEditorSize(kSampleRate);
    int x = 0, y = 0;
    ASSERT_TRUE(StrengthSliderPoint(int(width), int(height), &x, &y));
    HostedEditor editor(m_plugin, m_user);
    ASSERT_TRUE(editor.IsOpen());
    for (std::uint32_t port = 0; port < Lv2Bundle::kControlPortCount; ++port)
        editor.PortEvent(port, m_plugin.GetControl(Lv2Bundle::kControlPorts[port].symbol));
    m_user.Settle(300);
    m_user.Drag(editor.GetWidget(), x, y, x + 60, y);
    m_user.Settle(300);

    const std::vector<HostSide::Event>& events = editor.GetHost().events;
    const std::vector<HostSide::Event> writes = editor.GetHost().Writes();
    ASSERT_FALSE(writes.empty()) << "the drag wrote no port";
    for (const HostSide::Event& write : writes)
        EXPECT_EQ(write.port, kStrengthPort);
    const float written = writes.back().value;
    EXPECT_GT(written, 5.0f);
    EXPECT_LE(written, 10.0f);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, HostSide::Event::kTouchBegin);
    EXPECT_EQ(events.front().port, kStrengthPort);
    EXPECT_EQ(events.back().kind, HostSide::Event::kTouchEnd);
    EXPECT_EQ(events.back().port, kStrengthPort);

    // The host takes the writes: the port's echo and the plug-in's runs bring the value back; no new write.
    const std::size_t before = events.size();
    m_plugin.SetControl("strength", written);
    editor.PortEvent(kStrengthPort, written);
    m_user.Settle(600);
    EXPECT_EQ(editor.GetHost().events.size(), before) << "the echo of the written value was written again";
}

TEST_F(Lv2EditorTest, AValueTheHostSetsShowsInTheEditorWithoutAWriteBack)
{
    HostedEditor editor(m_plugin, m_user);
    ASSERT_TRUE(editor.IsOpen());
    for (std::uint32_t port = 0; port < Lv2Bundle::kControlPortCount; ++port)
        editor.PortEvent(port, m_plugin.GetControl(Lv2Bundle::kControlPorts[port].symbol));
    m_user.Settle(400);
    const auto before = m_user.Capture(editor.GetWidget());
    ASSERT_TRUE(before);

    m_plugin.SetControl("strength", 10.0f);
    editor.PortEvent(kStrengthPort, 10.0f);
    m_user.Settle(600);
    const auto after = m_user.Capture(editor.GetWidget());
    ASSERT_TRUE(after);
    ASSERT_EQ(before->GetWidth(), after->GetWidth());
    ASSERT_EQ(before->GetHeight(), after->GetHeight());
    const std::size_t pixels = std::size_t(before->GetWidth()) * std::size_t(before->GetHeight());
    EXPECT_FALSE(std::equal(before->GetPixels(), before->GetPixels() + pixels, after->GetPixels()))
        << "the editor still shows the old value";
    EXPECT_TRUE(editor.GetHost().events.empty()) << "the host's own value was written back";
}

} // namespace
} // namespace Lv2Test
