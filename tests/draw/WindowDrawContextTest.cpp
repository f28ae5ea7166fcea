#include "DrawTestSupport.h"

#include "ui/draw/WindowDrawContext.h"

using namespace DrawTest;

namespace {

struct Presented
{
    std::vector<UI::Rect> rects;
    UI::Point offset;
    UI::NativeWindow window = 0;
    std::uint32_t firstPixel = 0;
    int calls = 0;
};

class RecordingPresenter : public UI::SurfacePresenter
{
public:
    explicit RecordingPresenter(Presented& record, checked_value<float> rate = {}) : m_record(record), m_rate(rate) {}
    void Present(const UI::DIBits& surface, const std::vector<UI::Rect>& rects, UI::Point offset,
                 UI::NativeWindow window, UI::NativeDeviceContext) override
    {
        m_record.rects = rects;
        m_record.offset = offset;
        m_record.window = window;
        m_record.firstPixel = surface.GetPixel(0, 0);
        ++m_record.calls;
    }
    checked_value<float> GetRefreshRate() const override { return m_rate; }

private:
    Presented& m_record;
    checked_value<float> m_rate;
};

} // namespace

TEST(WindowDrawContext, PresentsTheVisiblePartsOfTheListedRectangles)
{
    Presented record;
    UI::WindowDrawContext context("window", 77, std::make_unique<RecordingPresenter>(record, 60.0f));
    context.Present({{0, 9, 0, 9}}, 0, 0);
    EXPECT_EQ(record.calls, 0) << "no surface yet";
    context.SetSize({20, 10}, 1.0f);
    context.FillRect({0, 0, 0, 0}, 1, kRed, 255);
    context.SetPresentOffset({3, 4});
    context.Present({{-5, 4, 0, 3}, {30, 40, 0, 3}, {10, 25, 5, 15}}, 0, 0);
    ASSERT_EQ(record.calls, 1);
    EXPECT_EQ(record.rects, (std::vector<UI::Rect>{{0, 4, 0, 3}, {10, 19, 5, 9}}));
    EXPECT_EQ(record.offset, (UI::Point{3, 4}));
    EXPECT_EQ(record.window, 77u);
    EXPECT_EQ(record.firstPixel, kRed);
    context.Present({{0, 1, 0, 1}}, 99, 0);
    EXPECT_EQ(record.window, 99u);
    EXPECT_EQ(context.GetRefreshRate(), checked_value<float>(60.0f));
}

TEST(WindowDrawContext, RefreshRateIsAbsentWithoutADisplayMode)
{
    Presented record;
    UI::WindowDrawContext headless("headless", 1, std::make_unique<RecordingPresenter>(record));
    EXPECT_FALSE(headless.GetRefreshRate().IsPresent());
    UI::WindowDrawContext none("none", 1, nullptr);
    none.SetSize({4, 4}, 1.0f);
    none.Present({{0, 3, 0, 3}}, 0, 0); // nothing to present to: no crash
    EXPECT_FALSE(none.GetRefreshRate().IsPresent());
}
