#include "CanvasTestSupport.h"

#include "ui/draw/PNG.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(HeadlessHostWindowTest, UpdateRequestsArePostedAtMostEvery3000MsWhilePending)
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, {20, 20});
    const int first = host.GetPostedUpdateCount();
    EXPECT_TRUE(host.IsUpdatePending()) << "attaching the frame asks for a first update";
    host.RequestUpdate();
    EXPECT_EQ(host.GetPostedUpdateCount(), first);
    host.AdvanceClock(2999);
    host.RequestUpdate();
    EXPECT_EQ(host.GetPostedUpdateCount(), first);
    host.AdvanceClock(1);
    host.RequestUpdate();
    EXPECT_EQ(host.GetPostedUpdateCount(), first + 1) << "a message lost for 3000 ms is posted again";
    EXPECT_TRUE(host.DispatchUpdate());
    EXPECT_FALSE(host.DispatchUpdate()) << "one delivery per pending message";
    host.RequestUpdate();
    EXPECT_EQ(host.GetPostedUpdateCount(), first + 2) << "after delivery the next request posts at once";
}

TEST(HeadlessHostWindowTest, FakeClockDrivesTheUiTickAndIsRemovedWithTheWindow)
{
    UI::Canvas canvas;
    {
        UI::HeadlessHostWindow host(canvas, {20, 20}, 500);
        EXPECT_EQ(UI::GetTickCount(), 500u);
        host.Advance(250);
        EXPECT_EQ(UI::GetTickCount(), 750u);
    }
    const std::uint32_t a = UI::GetTickCount();
    EXPECT_NE(a, 750u) << "the monotonic clock is back";
}

TEST(HeadlessHostWindowTest, ScreenSavesAsPNGWithTheSamePixels)
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, {12, 7});
    host.GetFrame().SetBackgroundColor(0xFF336699u, true);
    host.DispatchUpdate();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "headless_host_screen.png";
    ASSERT_TRUE(host.SaveScreenPNG(path.string().c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::shared_ptr<UI::DIBits> read = UI::DecodePNG(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetWidth(), 12);
    EXPECT_EQ(read->GetHeight(), 7);
    EXPECT_EQ(read->GetPixel(11, 6), 0xFF336699u);
    std::filesystem::remove(path);
}

TEST(HeadlessHostWindowTest, NothingRoutesBeforeAHostIsAttached)
{
    UI::Canvas canvas;
    UI::Frame frame(&canvas, 0, nullptr, {}, "detached", {0, 49, 0, 49});
    auto* w = new CanvasTest::ProbeWindow(&frame, nullptr, "w");
    w->SetRect(0, 0, 50, 50);
    w->handlesMouse = true;
    w->handlesKeys = true;
    frame.SetFocus(w);
    EXPECT_FALSE(frame.OnMouse(UI::Frame::kLeftDown, {1, 1}, 0, 0));
    EXPECT_FALSE(frame.OnKey(UI::Frame::kKeyDown, 'A', 'a', 0, false));
    EXPECT_TRUE(w->points.empty());
}

} // namespace
