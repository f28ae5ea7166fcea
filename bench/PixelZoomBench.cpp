// One repaint of the loupe (250 x 420, zoom 8, grids shown) over an 800 x 600 target frame, in the
// square mode (one stretched copy) and in the circle mode (one anti-aliased circle per source pixel).
// The settings go to a database of their own in the temporary folder.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/design/PixelZoom.h"
#include "ui/draw/DrawContext.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class Gradient : public UI::Window
{
public:
    explicit Gradient(UI::Frame* frame) : Window(frame, nullptr, String("Gradient")) { SetRect(0, 0, 800, 600); }
    void Draw(UI::DrawContext& context) override
    {
        for (int y = 0; y < GetHeight(); y += 4)
            context.FillRect({0, GetWidth() - 1, y, y + 3}, UI::DrawContext::kDrawModeFill,
                             0xFF000000u | static_cast<std::uint32_t>(y * 255 / 600) << 8, 255);
    }
};

struct Scene
{
    Scene()
    {
        const auto db = std::filesystem::temp_directory_path() / "pixelzoom-bench-settings.sqlite3";
        ::setenv("VENDARO_SETTINGS_DB", db.c_str(), 1);
        canvas = std::make_unique<UI::Canvas>();
        target = std::make_unique<UI::HeadlessHostWindow>(*canvas, UI::Size{800, 600});
        tool = std::make_unique<UI::HeadlessHostWindow>(*canvas, UI::Size{250, 420});
        new Gradient(&target->GetFrame());
        target->GetFrame().RefreshAll();
        target->DispatchUpdate();
        zoom = new UI::PixelZoom(&tool->GetFrame(), canvas->GetConfigFile().get());
        zoom->SetRect(0, 0, 250, 420);
        zoom->SetTargetFrame(&target->GetFrame());
        platform.SetCursorScreenPos({400, 300});
        tool->GetFrame().RefreshAll();
        tool->DispatchUpdate();
    }

    UI::HeadlessPlatformSupport platform;
    std::unique_ptr<UI::Canvas> canvas;
    std::unique_ptr<UI::HeadlessHostWindow> target;
    std::unique_ptr<UI::HeadlessHostWindow> tool;
    UI::PixelZoom* zoom = nullptr;
};

void Paint(benchmark::State& state, bool circles)
{
    Scene scene;
    if (circles)
        scene.zoom->OnRightButtonDown({249 - 2, 2}, 0);
    UI::DrawContext& context = *scene.tool->GetFrame().GetDrawContext();
    for (auto _ : state) {
        context.SetTranslation({0, 0});
        context.SetClipRect(context.GetSurfaceBounds());
        scene.zoom->Draw(context);
        benchmark::ClobberMemory();
    }
    const UI::Rect source = scene.zoom->GetSourceRect();
    state.counters["cells"] = static_cast<double>(source.Width() * source.Height());
}

void BM_LoupePaintSquare(benchmark::State& state)
{
    Paint(state, false);
}
void BM_LoupePaintCircles(benchmark::State& state)
{
    Paint(state, true);
}

} // namespace

BENCHMARK(BM_LoupePaintSquare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoupePaintCircles)->Unit(benchmark::kMicrosecond);
