#pragma once

// Helpers of the design-tool tests: a canvas with the named fonts and a headless host window on a dark
// grey background, windows that fill themselves with their colour, and the frame's surface after the
// designer's overlay is drawn over a full repaint.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/FontSpec.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/properties/NamedFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace DesignTest {

inline constexpr std::uint32_t kBackground = 0xFF202020u;

class FilledWindow : public UI::Window
{
public:
    FilledWindow(UI::Frame* frame, UI::Window* parent, const char* name, UI::Rect rect,
                 std::uint32_t colour = 0xFF406080u)
        : Window(frame, parent, String(name))
    {
        SetRect(rect.left, rect.top, rect.Width(), rect.Height());
        SetColor(colour);
    }
    void Draw(UI::DrawContext& context) override
    {
        context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, GetColor(), 255);
        Window::Draw(context);
    }
};

// Where a person can look at a picture: $VENDARO_PICTURES_DIR when set, else the temporary folder.
inline std::filesystem::path PicturePath(const std::string& name)
{
    const char* dir = std::getenv("VENDARO_PICTURES_DIR");
    return std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / (name + ".png");
}

struct HostFixture : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;
    UI::Frame& frame;

    explicit HostFixture(UI::Size size = {200, 120})
        : host(std::make_unique<UI::HeadlessHostWindow>(canvas, size)), frame(host->GetFrame())
    {
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
        frame.SetBackgroundColor(kBackground, true);
        frame.SetActive(true);
    }

    // Repaints the whole frame and answers its surface.
    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return *frame.GetDrawContext()->GetDIBSection();
    }

    // The whole surface as the clip, no translation: the state the frame's paint leaves for an overlay.
    UI::DrawContext& OverlayContext()
    {
        UI::DrawContext& context = *frame.GetDrawContext();
        context.SetTranslation({0, 0});
        context.SetClipRect(context.GetSurfaceBounds());
        return context;
    }

    std::uint32_t Pixel(int x, int y) { return frame.GetDrawContext()->GetDIBSection()->GetPixel(x, y) | 0xFF000000u; }
};

} // namespace DesignTest
