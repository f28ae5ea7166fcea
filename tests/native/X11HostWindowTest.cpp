// Host windows on a private X server: the editor inside a foreign parent, painting, exposes, resizes,
// close requests and window states.

#include "canvas/CanvasTestSupport.h"

#include "x11/X11TestClient.h"
#include "x11/XvfbServer.h"
#include "qvbase/util/RunLoop.h"
#include "ui/draw/PNG.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/native/x11/PlatformSupportChoice.h"
#include "ui/native/x11/X11HostWindow.h"
#include "ui/native/x11/X11PlatformSupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>
#include <utility>

namespace {

using UI::Native::HostWindow;
using UI::Native::X11::HostWindowX11;
using UI::Native::X11::PlatformSupportX11;

// Fills itself with its colour and counts how often it was drawn.
class CountingWindow : public UI::Window
{
public:
    using Window::Window;
    void Draw(UI::DrawContext& context) override
    {
        ++draws;
        context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, GetColor(), 255);
    }
    int draws = 0;
};

// The X11 platform support on this thread's connection, and a second client standing for the host that
// owns the editor's parent window.
class X11HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        platform = PlatformSupportX11::Create();
        ASSERT_NE(platform, nullptr) << "cannot open " << TestSupport::XvfbServer::Shared().GetDisplayName();
        foreign = XOpenDisplay(nullptr);
        ASSERT_NE(foreign, nullptr);
        parent = XCreateSimpleWindow(foreign, DefaultRootWindow(foreign), 0, 0, 400, 300, 0, 0, 0x808080);
        XMapWindow(foreign, parent);
        XSync(foreign, False);
    }
    void TearDown() override
    {
        host.reset();
        platform.reset();
        if (foreign)
            XCloseDisplay(foreign);
    }

    // The editor: a child of the foreign window, filled by one window of its frame.
    void OpenEditor(UI::NativeWindow childParent, const UI::Rect& rect)
    {
        host.reset(
            dynamic_cast<HostWindowX11*>(platform->CreateHostWindow(&canvas, "Editor", nullptr, nullptr).release()));
        ASSERT_NE(host, nullptr);
        UI::Frame& frame = *host->GetHostFrame();
        content = new CountingWindow(&frame, nullptr, "content");
        content->SetRect(0, 0, rect.Width(), rect.Height());
        content->SetColor(0xFF3366CCu);
        host->Open(0, childParent, "Editor", rect, false, true, {}, false);
        ASSERT_NE(host->GetNativeWindow(), 0u);
        frame.SetActive(true);
        ASSERT_TRUE(PumpUntil([&] { return !host->IsUpdatePending() && content->draws > 0; }));
    }

    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        return TestSupport::PumpUntil(platform->GetConnection().GetDisplay(), foreign, done, timeoutMs);
    }

    unsigned long PixelAt(int x, int y)
    {
        XSync(platform->GetConnection().GetDisplay(), False);
        return TestSupport::PixelAt(foreign, host->GetNativeWindow(), x, y);
    }

    std::unique_ptr<PlatformSupportX11> platform;
    Display* foreign = nullptr;
    Window parent = 0;
    UI::Canvas canvas;
    std::unique_ptr<HostWindowX11> host;
    CountingWindow* content = nullptr;
};

TEST_F(X11HostWindowTest, TheEditorIsAChildOfAForeignParentAndShowsItsFrame)
{
    OpenEditor(parent, {10, 309, 20, 219});
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(foreign, host->GetNativeWindow(), &root, &up, &children, &count));
    if (children)
        XFree(children);
    EXPECT_EQ(up, parent);
    EXPECT_EQ(host->GetClientScreenOrigin(), (UI::Point{10, 20}));
    EXPECT_EQ(host->GetHostFrame()->GetWidth(), 300);
    EXPECT_EQ(PixelAt(150, 100), 0x3366CCu);

    // What the X window shows, through PNG and back.
    XImage* image = XGetImage(foreign, host->GetNativeWindow(), 0, 0, 300, 200, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    auto shown = UI::DIBits::CreateSized(300, 200, 0u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            shown->Row(y)[x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "x11_editor_host_window.png";
    ASSERT_TRUE(UI::WritePNGFile(*shown, shown->GetPixelBounds(), png.string().c_str()));
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(png);
    const std::shared_ptr<UI::DIBits> read = UI::DecodePNG(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPixel(299, 199), 0xFF3366CCu);
}

TEST_F(X11HostWindowTest, TwoUpdateRequestsPostOneUpdateThatPaintsAfterOneDispatch)
{
    OpenEditor(parent, {0, 99, 0, 79});
    content->SetColor(0xFFCC2211u);
    host->GetHostFrame()->InvalidateRect({0, 99, 0, 79}, true);
    host->RequestUpdate();
    EXPECT_TRUE(host->IsUpdatePending());
    const int draws = content->draws;
    UI::RunLoop::Current()->Dispatch();
    EXPECT_FALSE(host->IsUpdatePending());
    EXPECT_EQ(content->draws, draws + 1) << "one update message, one paint";
    EXPECT_EQ(PixelAt(50, 40), 0xCC2211u);
    UI::RunLoop::Current()->Dispatch();
    EXPECT_EQ(content->draws, draws + 1) << "no second message was queued";
}

TEST_F(X11HostWindowTest, AnExposeRepresentsWithoutRepaintingAndAResizeReachesTheFrame)
{
    OpenEditor(parent, {0, 99, 0, 79});
    const int draws = content->draws;
    const int puts = host->GetX11Window()->GetImagePutCount();
    XClearArea(foreign, host->GetNativeWindow(), 0, 0, 0, 0, True);
    ASSERT_TRUE(PumpUntil([&] { return host->GetX11Window()->GetImagePutCount() > puts; }));
    EXPECT_EQ(content->draws, draws);
    EXPECT_EQ(PixelAt(5, 5), 0x3366CCu);

    XResizeWindow(foreign, host->GetNativeWindow(), 150, 60);
    ASSERT_TRUE(PumpUntil([&] { return host->GetHostFrame()->GetWidth() == 150; }));
    EXPECT_EQ(host->GetHostFrame()->GetHeight(), 60);
    EXPECT_EQ(host->GetClientRect(), (UI::Rect{0, 149, 0, 59}));
}

TEST_F(X11HostWindowTest, TheWindowManagersCloseButtonClosesUnlessVetoed)
{
    OpenEditor(0, {50, 249, 50, 149});
    bool veto = true;
    int closing = 0;
    Util::ConnectTrackedSlot(
        host->CloseRequested(),
        [&] {
            if (veto)
                host->CancelClose();
        },
        *host);
    Util::ConnectTrackedSlot(
        host->Closing(), [&](HostWindow*) { ++closing; }, *host);
    auto sendDelete = [&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = host->GetNativeWindow();
        event.xclient.message_type = XInternAtom(foreign, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(foreign, "WM_DELETE_WINDOW", False));
        XSendEvent(foreign, host->GetNativeWindow(), False, NoEventMask, &event);
        XSync(foreign, False);
    };
    sendDelete();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(closing, 0);
    EXPECT_NE(host->GetNativeWindow(), 0u);
    veto = false;
    sendDelete();
    ASSERT_TRUE(PumpUntil([&] { return closing == 1; }));
    EXPECT_EQ(host->GetNativeWindow(), 0u);
    PumpUntil([] { return false; }, 100); // the X window goes on the next dispatch
}

TEST_F(X11HostWindowTest, ClearingTopMostTakesTheWindowOutOfTheAboveLayer)
{
    host.reset(dynamic_cast<HostWindowX11*>(platform->CreateHostWindow(&canvas, "Tool", nullptr, nullptr).release()));
    UI::Native::HostWindowPlacement placement;
    placement.topmost = true;
    host->Open(0, 0, "Tool", {0, 99, 0, 99}, false, false, placement, false);
    auto hasAbove = [&] {
        XSync(platform->GetConnection().GetDisplay(), False);
        Atom type = 0;
        int format = 0;
        unsigned long n = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        const Atom above = XInternAtom(foreign, "_NET_WM_STATE_ABOVE", False);
        if (XGetWindowProperty(foreign, host->GetNativeWindow(), XInternAtom(foreign, "_NET_WM_STATE", False), 0, 64,
                               False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < n; ++i)
                found = found || reinterpret_cast<Atom*>(data)[i] == above;
            XFree(data);
        }
        return found;
    };
    EXPECT_TRUE(hasAbove());
    host->SetTopMost(false, false);
    EXPECT_FALSE(hasAbove());
}

TEST_F(X11HostWindowTest, AScreenPixelReadsWhatTheScreenShowsAndBlackOffTheScreen)
{
    OpenEditor(parent, {10, 309, 20, 219});
    XSync(platform->GetConnection().GetDisplay(), False);
    EXPECT_EQ(UI::ReadScreenPixel(160, 120), 0xFF3366CCu) << "inside the editor";
    EXPECT_EQ(UI::ReadScreenPixel(5, 5), 0xFF808080u) << "the foreign parent around it";
    Display* display = platform->GetConnection().GetDisplay();
    const int width = DisplayWidth(display, platform->GetConnection().GetScreen());
    for (const UI::Point off : {UI::Point{-1, 0}, UI::Point{0, -1}, UI::Point{width, 0}, UI::Point{0, 1 << 20}})
        EXPECT_EQ(UI::ReadScreenPixel(off.x, off.y), 0xFF000000u) << off.x << "," << off.y;
}

TEST_F(X11HostWindowTest, ClampingUsesTheWorkAreaTheWindowManagerNames)
{
    const Window root = DefaultRootWindow(foreign);
    const Atom workArea = XInternAtom(foreign, "_NET_WORKAREA", False);
    const long area[4] = {0, 40, 800, 500};
    XChangeProperty(foreign, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(foreign, False);
    host.reset(dynamic_cast<HostWindowX11*>(platform->CreateHostWindow(&canvas, "Tool", nullptr, nullptr).release()));
    host->Open(0, 0, "Tool", {700, 899, 0, 99}, false, false, {}, true);
    EXPECT_EQ(host->GetWindowRect(), (UI::Rect{600, 799, 40, 139}));
    XDeleteProperty(foreign, root, workArea);
    XSync(foreign, False);
}

} // namespace

namespace {

TEST(PlatformSupportChoiceTest, X11WhenADisplayOpensElseTheHeadlessScreen)
{
    REQUIRE_X_SERVER();
    const std::string display = TestSupport::XvfbServer::Shared().GetDisplayName();
    // A thread of its own: each thread has its own display connection.
    auto choose = [](const char* name) {
        ::setenv("DISPLAY", name, 1);
        bool x11 = false;
        bool headless = false;
        std::thread([&] {
            std::unique_ptr<UI::Native::PlatformSupportFactoryImpl> chosen = UI::Native::CreatePlatformSupport();
            x11 = dynamic_cast<PlatformSupportX11*>(chosen.get()) != nullptr;
            headless = dynamic_cast<UI::HeadlessPlatformSupport*>(chosen.get()) != nullptr;
            EXPECT_EQ(UI::Native::PlatformSupport::Get(), chosen.get()) << "current while it lives";
            chosen.reset();
            UI::Native::X11::Connection::ReleaseForCurrentThread();
        }).join();
        return std::make_pair(x11, headless);
    };
    EXPECT_EQ(choose(display.c_str()), std::make_pair(true, false));
    EXPECT_EQ(choose(":4711"), std::make_pair(false, true));
    ::setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
