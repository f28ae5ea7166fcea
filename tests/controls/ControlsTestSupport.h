#pragma once

// Helpers of the control tests: a canvas with a headless host window on a black background, full
// repaints, and the screen's pixels by channel.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HeadlessHostWindow.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

    // Compares the screen with tests/data/controls/<name>.png pixel by pixel; VENDARO_UPDATE_GOLDEN
    // rewrites the file instead.
    void ExpectScreenMatchesGolden(const std::string& name)
    {
        const char* root = std::getenv("VENDARO_SOURCE_DIR");
        const std::filesystem::path golden =
            std::filesystem::path(root ? root : ".") / "tests" / "data" / "controls" / (name + ".png");
        if (std::getenv("VENDARO_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(golden.parent_path());
            ASSERT_TRUE(host->SaveScreenPNG(golden.string().c_str()));
            GTEST_SKIP() << "golden written to " << golden;
        }
        std::ifstream in(golden, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::shared_ptr<UI::DIBits> expected = UI::DecodePNG(bytes.data(), bytes.size());
        ASSERT_TRUE(expected) << golden;
        const UI::DIBits& screen = host->GetScreen();
        ASSERT_EQ(expected->GetWidth(), screen.GetWidth());
        ASSERT_EQ(expected->GetHeight(), screen.GetHeight());
        int differing = 0;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
                if (expected->GetPixel(x, y) != screen.GetPixel(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") differs";
        EXPECT_EQ(differing, 0);
    }
};

} // namespace ControlsTest
