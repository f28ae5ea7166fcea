#include "CanvasTestSupport.h"

#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/draw/WorkArea.h"

#include "qvbase/util/ConfigFile.h"

namespace {

struct HeadlessScreen : ::testing::Test
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow main{canvas, UI::Size{200, 100}};

    std::unique_ptr<UI::HeadlessHostWindow> Make(const char* name, Util::ConfigFile* config = nullptr)
    {
        auto host = platform.CreateHostWindow(&canvas, name, nullptr, config);
        return std::unique_ptr<UI::HeadlessHostWindow>(dynamic_cast<UI::HeadlessHostWindow*>(host.release()));
    }
};

TEST_F(HeadlessScreen, IsCurrentWhileItLivesAndOwnsTheWorkArea)
{
    EXPECT_EQ(UI::Native::PlatformSupport::Get(), &platform);
    EXPECT_EQ(UI::Native::GetMonitorWorkArea({5, 10, 5, 10}), UI::HeadlessPlatformSupport::kDefaultWorkArea);
    {
        UI::HeadlessPlatformSupport inner;
        EXPECT_EQ(UI::Native::PlatformSupport::Get(), &inner);
    }
    EXPECT_EQ(UI::Native::PlatformSupport::Get(), &platform) << "the previous support comes back";
}

TEST_F(HeadlessScreen, AScreenPixelReadsOpaqueBlackWithOrWithoutAScreen)
{
    main.GetFrame().SetBackgroundColor(0xFFFFFFFFu, true);
    for (const UI::Point at : {UI::Point{10, 10}, UI::Point{-5, 3}, UI::Point{5000, 5000}})
        EXPECT_EQ(UI::ReadScreenPixel(at.x, at.y), 0xFF000000u) << at.x << "," << at.y;
    UI::Native::PlatformSupport::Install(nullptr);
    EXPECT_EQ(UI::ReadScreenPixel(10, 10), 0xFF000000u) << "no platform support";
    UI::Native::PlatformSupport::Install(&platform);
}

TEST_F(HeadlessScreen, WindowFromPointAnswersTheTopmostVisibleWindow)
{
    EXPECT_EQ(platform.WindowFromPoint({10, 10}), main.GetNativeWindow()) << "the directly made window is open";
    EXPECT_EQ(platform.WindowFromPoint({200, 10}), 0u);

    auto tool = Make("Tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetNativeWindow(), 0u) << "not open yet";
    tool->Open(0, 0, "Tool", {0, 49, 0, 49}, false, false, {}, false);
    ASSERT_NE(tool->GetNativeWindow(), 0u);
    EXPECT_NE(tool->GetNativeWindow(), main.GetNativeWindow());
    EXPECT_EQ(platform.WindowFromPoint({10, 10}), main.GetNativeWindow()) << "hidden";
    tool->Show(false);
    EXPECT_EQ(platform.WindowFromPoint({10, 10}), tool->GetNativeWindow()) << "made later, so above";
    main.RaiseToTop(true, true);
    EXPECT_EQ(platform.WindowFromPoint({10, 10}), main.GetNativeWindow());
    EXPECT_EQ(platform.GetActiveWindow(), main.GetNativeWindow());

    tool->SetRect(150, 0, 100, 30);
    EXPECT_EQ(platform.WindowFromPoint({220, 10}), tool->GetNativeWindow());
    EXPECT_EQ(tool->GetFrame().GetWidth(), 100) << "the frame follows the client size";
    main.Mouse(UI::Frame::kMouseMove, {20, 30});
    EXPECT_EQ(platform.GetCursorScreenPos(), (UI::Point{20, 30}));
    EXPECT_EQ(tool->GetCursorPosInFrame(), (UI::Point{-130, 30})) << "one mouse for the whole screen";
    EXPECT_EQ(tool->GetFrameScreenOrigin(), (UI::Point{150, 0}));
}

TEST_F(HeadlessScreen, OpeningClampsWhenAskedAndRestoresSavedGeometry)
{
    auto clamped = Make("Clamped");
    clamped->Open(0, 0, "", {1900, 1999, 10, 29}, false, true, {}, true);
    EXPECT_EQ(clamped->GetWindowRect(), (UI::Rect{1820, 1919, 10, 29}));
    auto unclamped = Make("Unclamped");
    unclamped->Open(0, 0, "", {1900, 1999, 10, 29}, false, true, {}, false);
    EXPECT_EQ(unclamped->GetWindowRect(), (UI::Rect{1900, 1999, 10, 29}));

    Util::ConfigFile store(String("HeadlessScreenTest"));
    ASSERT_TRUE(store.SetString("HostWindowGeometry/Saved.Geometry", UI::Rect{30, 79, 40, 69}.ToString()));
    ASSERT_TRUE(store.SetBool("HostWindowGeometry/Saved.Maximized", true));
    const UI::Rect defaults{100, 509, 100, 499};
    auto positionOnly = Make("Saved", &store);
    positionOnly->OpenWithSavedGeometry(0, 0, "", defaults, false, false, {}, true, true);
    EXPECT_EQ(positionOnly->GetWindowRect(), (UI::Rect{30, 439, 40, 439})) << "saved position, default size";
    EXPECT_FALSE(positionOnly->IsMaximized());
    auto whole = Make("Saved", &store);
    whole->OpenWithSavedGeometry(0, 0, "", defaults, false, false, {}, false, true);
    EXPECT_EQ(whole->GetWindowRect(), (UI::Rect{30, 79, 40, 69}));
    EXPECT_TRUE(whole->IsMaximized());
    auto unsaved = Make("Unsaved", &store);
    unsaved->OpenWithSavedGeometry(0, 0, "", defaults, false, false, {}, true, true);
    EXPECT_EQ(unsaved->GetWindowRect(), defaults);
    auto noStore = Make("NoStore");
    noStore->OpenWithSavedGeometry(0, 0, "", defaults, false, false, {}, true, true);
    EXPECT_EQ(noStore->GetNativeWindow(), 0u) << "nothing is opened without a store";
    store.DeleteKey("HostWindowGeometry");
}

} // namespace

namespace {

TEST_F(HeadlessScreen, ARequestedCloseArrivesOnceWithTheNextTickAndEndsTheNativeWindow)
{
    std::unique_ptr<UI::HeadlessHostWindow> popup = Make("Popup");
    int requests = 0;
    const auto tracker = std::make_shared<int>(0);
    popup->CloseRequested().Connect([&] { ++requests; }, tracker);
    popup->RequestClose();
    EXPECT_FALSE(popup->IsClosing()) << "nothing to close before the native window exists";

    popup->Open(main.GetNativeWindow(), 0, "Popup", {10, 59, 10, 29}, false, true, {}, false);
    platform.SetActiveWindow(popup->GetNativeWindow());
    popup->RequestClose();
    popup->RequestClose();
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_NE(popup->GetNativeWindow(), 0u) << "posted, not yet delivered";
    EXPECT_EQ(requests, 0);

    main.Advance(1);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(popup->IsClosing());
    EXPECT_EQ(popup->GetNativeWindow(), 0u);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(platform.GetActiveWindow(), 0u);
    EXPECT_FALSE(popup->DispatchClose()) << "once";

    popup->Open(main.GetNativeWindow(), 0, "Popup", {10, 59, 10, 29}, false, true, {}, false);
    EXPECT_NE(popup->GetNativeWindow(), 0u) << "opens anew";
}

} // namespace
