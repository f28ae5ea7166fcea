#pragma once

// Golden pictures of the GUI tests: tests/data/<folder>/<name>.png, ours, compared pixel by pixel with
// what a headless host window shows. VENDARO_UPDATE_GOLDEN=1 rewrites the picture instead (and skips).

#include "ui/native/headless/HeadlessHostWindow.h"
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

namespace TestSupport {

inline std::filesystem::path GoldenPath(const std::string& folder, const std::string& name)
{
    const char* root = std::getenv("VENDARO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "tests" / "data" / folder / (name + ".png");
}

inline std::shared_ptr<UI::DIBits> ReadPNG(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return UI::DecodePNG(bytes.data(), bytes.size());
}

inline void ExpectScreenMatchesGolden(const UI::HeadlessHostWindow& host, const std::filesystem::path& golden)
{
    if (std::getenv("VENDARO_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(host.SaveScreenPNG(golden.string().c_str()));
        GTEST_SKIP() << "golden written to " << golden;
    }
    const std::shared_ptr<UI::DIBits> expected = ReadPNG(golden);
    ASSERT_TRUE(expected) << golden;
    const UI::DIBits& screen = host.GetScreen();
    ASSERT_EQ(expected->GetWidth(), screen.GetWidth());
    ASSERT_EQ(expected->GetHeight(), screen.GetHeight());
    int differing = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (expected->GetPixel(x, y) != screen.GetPixel(x, y) && ++differing <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") differs";
    EXPECT_EQ(differing, 0);
}

} // namespace TestSupport
