// Full repaint of a 445 x 240 editor-sized surface: a nine-part background, tinted icons, knobs and
// meters through the anti-aliased painter, frames, lines and some twenty text labels. Set
// VENDARO_DRAW_SCENE_PNG to a file name to also write one frame as a PNG.

#include "ui/draw/AGGPainter.h"
#include "ui/draw/Font.h"
#include "ui/draw/Image.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/draw/PNG.h"
#include "ui/draw/Pixels.h"
#include "ui/draw/StretchableBits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 445;
constexpr int kHeight = 240;

// A rounded panel with a light border and a vertical gradient, 40 x 40, for nine-part stretching.
std::shared_ptr<UI::DIBits> MakePanelSource()
{
    UI::MemoryDrawContext context("panel");
    context.SetSize({40, 40}, 1.0f);
    for (int y = 0; y < 40; ++y)
        context.FillRect({0, 39, y, y}, 1, UI::BlendPixel(0xFF3A4048u, 0xFF22262Bu, y * 255 / 39), 255);
    context.DrawRoundFrame({0, 39, 0, 39}, 8, 2, 0xFF8090A0u, 255);
    auto bits = context.Snapshot();
    // Transparent outside the rounded corners.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int cx = x < 8 ? 8 : (x > 31 ? 31 : x), cy = y < 8 ? 8 : (y > 31 ? 31 : y);
            if (std::hypot(x + 0.5 - cx - (x > 31 ? 1 : 0), y + 0.5 - cy - (y > 31 ? 1 : 0)) > 8.0)
                bits->Row(y)[x] &= 0x00FFFFFFu;
        }
    return bits;
}

std::shared_ptr<UI::Image> MakeIcon()
{
    UI::MemoryDrawContext context("icon");
    context.SetSize({16, 16}, 1.0f);
    UI::AGGPainter painter("icon", context);
    painter.FillCircle(8, 8, 7, 0xFFFFFFFFu);
    painter.SetRendererOption(UI::AGGPainter::kOptionStraightAlpha);
    painter.FillCircle(8, 8, 3.5f, 0x80000000u);
    auto image = std::make_shared<UI::Image>(context.Snapshot());
    image->SetTint(0xFFFFB040u, false);
    return image;
}

struct Scene
{
    UI::MemoryDrawContext context{"editor"};
    std::shared_ptr<UI::DIBits> panelSource = MakePanelSource();
    std::shared_ptr<UI::DIBits> panel = UI::StretchableBits::Render(*panelSource, 10, 10, 10, 10, 205, 150);
    std::shared_ptr<UI::Image> icon = MakeIcon();
    UI::Font title{UI::FontSpec{String(), "Arial", "Arial Unicode MS", 16.0f, UI::kFontStyleBold}};
    UI::Font label{UI::FontSpec{String(), "Arial", "Arial Unicode MS", 11.0f, UI::kFontStylePlain}};
    UI::Font small{UI::FontSpec{String(), "Arial", "Arial Unicode MS", 9.0f, UI::kFontStylePlain}};

    Scene() { context.SetSize({kWidth, kHeight}, 1.0f); }

    void Knob(UI::AGGPainter& painter, float x, float y, float value, const char* name)
    {
        painter.FillCircle(x, y, 22, 0xFF15181Bu);
        painter.StrokeCircle(x, y, 2.0f, 20, 0xFF5A6470u);
        constexpr float kPi = 3.14159265f;
        const float angle = (0.75f + 1.5f * value) * kPi;
        const float xs[] = {x + 6 * std::cos(angle), x + 18 * std::cos(angle)};
        const float ys[] = {y + 6 * std::sin(angle), y + 18 * std::sin(angle)};
        painter.StrokeOutline(xs, ys, 2, 3.0f, 0xFFFFB040u);
        context.DrawTextInRect(small, {int(x) - 40, int(x) + 40, int(y) + 26, int(y) + 40}, {0, 0}, name, 0xFFC8D0D8u,
                               255, true, false);
    }

    void Paint()
    {
        context.SetClipRect(context.GetSurfaceBounds());
        context.FillRect({0, kWidth - 1, 0, kHeight - 1}, 1, 0xFF101214u, 255);
        context.DrawBits(*panel, panel->GetPixelBounds(), {10, 40}, 255);
        context.DrawBits(*panel, panel->GetPixelBounds(), {230, 40}, 255);
        context.DrawTextAt(title, {12, 10}, "De-crackle", 0xFFFFFFFFu, 255);
        context.DrawTextAt(label, {330, 14}, "Quality: High", 0xFFB0B8C0u, 255);
        context.DrawLine({10, 34}, {434, 34}, 0xFF404850u, false, 255);
        context.DrawDottedLine(false, 36, 10, 434, 0xFF404850u, 255);
        for (int i = 0; i < 8; ++i)
            context.DrawImageAtIfAny(icon, {20 + i * 24, 200}, 255);
        UI::AGGPainter painter("knobs", context);
        const char* names[] = {"Strength", "Skew", "Sensitivity", "Mix"};
        for (int i = 0; i < 4; ++i)
            Knob(painter, 60.0f + 100.0f * static_cast<float>(i % 2), 78.0f + 64.0f * static_cast<float>(i / 2),
                 0.2f * static_cast<float>(i + 1), names[i]);
        for (int i = 0; i < 12; ++i) {
            const int top = 180 - (i * 37) % 110;
            context.FillRect({250 + i * 15, 260 + i * 15, top, 180}, 1, 0xFF40C070u, 200);
            context.FillRect({250 + i * 15, 260 + i * 15, 60, 180}, 0, 0xFF60707Cu, 255);
        }
        context.DrawRoundRect({240, 424, 52, 186}, 6, 0, 0xFF8090A0u, 255);
        context.DrawLine({245, 150}, {420, 70}, 0xFFFF6040u, true, 220);
        context.DrawTextAt(label, {252, 192}, label.FitTextToWidth("Crackle level meter (history)", 160, 0),
                           0xFFE0E0E0u, 255);
        context.DrawTextAt(small, {230, 214}, "Ünïcödé: ∑ ≈ 3.14 — ½ dB", 0xFFA0A8B0u, 255);
        context.DrawTextAt(label, {12, 222}, "Output clicks removed: 1 204", 0xFFE0E0E0u, 160);
    }
};

void BM_FullRepaint(benchmark::State& state)
{
    Scene scene;
    scene.Paint();
    if (const char* file = std::getenv("VENDARO_DRAW_SCENE_PNG"))
        UI::WritePNGFile(*scene.context.GetDIBSection(), scene.context.GetSurfaceBounds(), FilePath(file));
    for (auto _ : state) {
        scene.Paint();
        benchmark::DoNotOptimize(scene.context.GetDIBSection()->GetPixels());
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
