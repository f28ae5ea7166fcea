#pragma once

// Helpers of the control tests: a canvas with a headless host window on a black background, full
// repaints, and the screen's pixels by channel.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/FontSpec.h"
#include "ui/properties/NamedFonts.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ControlsTest {

inline unsigned Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFFu; }
inline unsigned Green(std::uint32_t pixel) { return (pixel >> 8) & 0xFFu; }
inline unsigned Blue(std::uint32_t pixel) { return pixel & 0xFFu; }

struct HostFixture : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{240, 80});
    UI::Frame& frame = host->GetFrame();

    // The canvas's font table holds the named fonts, as the plug-in window fills it.
    HostFixture()
    {
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
    }

    // Paints the whole frame and answers the screen.
    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return host->GetScreen();
    }

    // Saves the screen where a person can look at it: $VENDARO_PICTURES_DIR when set, else the build's
    // temporary folder.
    void SavePicture(const std::string& name)
    {
        const char* dir = std::getenv("VENDARO_PICTURES_DIR");
        const std::filesystem::path folder = dir ? dir : std::filesystem::temp_directory_path();
        host->SaveScreenPNG((folder / (name + ".png")).string().c_str());
    }

    // Compares the screen with tests/data/controls/<name>.png.
    void ExpectScreenMatchesGolden(const std::string& name)
    {
        TestSupport::ExpectScreenMatchesGolden(*host, TestSupport::GoldenPath("controls", name));
    }
};

} // namespace ControlsTest
