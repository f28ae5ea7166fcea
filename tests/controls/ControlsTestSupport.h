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

#include "qvbase/util/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ControlsTest {

inline unsigned Red(std::uint32_t pixel)
{
    return (pixel >> 16) & 0xFFu;
}
inline unsigned Green(std::uint32_t pixel)
{
    return (pixel >> 8) & 0xFFu;
}
inline unsigned Blue(std::uint32_t pixel)
{
    return pixel & 0xFFu;
}

// The float as the value controls put it on the clipboard: 4 bytes, little-endian.
inline std::vector<std::uint8_t> FloatBytes(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// The clipboard's block of the format; empty when there is none.
inline std::vector<std::uint8_t> ClipboardData(Util::Clipboard::Format format)
{
    std::vector<std::uint8_t> data;
    Util::Clipboard::GetData(0, format, data, Util::Clipboard::kMaxDataSize);
    return data;
}

// Fills the canvas's font table with the named fonts, as the plug-in window does.
inline void UseNamedFonts(UI::Canvas& canvas)
{
    UI::RegisterNamedFonts([&canvas](int id, const UI::NamedFontDescription& description) {
        canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
    });
}

// Saves a host's screen where a person can look at it: $VENDARO_PICTURES_DIR when set, else the build's
// temporary folder.
inline void SavePicture(const UI::HeadlessHostWindow& host, const std::string& name)
{
    const char* dir = std::getenv("VENDARO_PICTURES_DIR");
    const std::filesystem::path folder = dir ? dir : std::filesystem::temp_directory_path();
    host.SaveScreenPNG((folder / (name + ".png")).string().c_str());
}

// The holder has every named property, registered in the order given.
inline void ExpectPropertiesInOrder(const Util::PropertyHolder& holder, std::initializer_list<const char*> names)
{
    int previous = -1;
    for (const char* name : names) {
        const auto found = holder.FindProperty(name);
        ASSERT_NE(found, holder.End()) << name;
        EXPECT_GT(found->registrationNumber, previous) << name << " in order";
        previous = found->registrationNumber;
    }
}

struct HostFixture : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;
    UI::Frame& frame;

    explicit HostFixture(UI::Size size = {240, 80})
        : host(std::make_unique<UI::HeadlessHostWindow>(canvas, size)), frame(host->GetFrame())
    {
        UseNamedFonts(canvas);
    }

    // Paints the whole frame and answers the screen.
    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return host->GetScreen();
    }

    void SavePicture(const std::string& name) { ControlsTest::SavePicture(*host, name); }

    // Compares the screen with tests/data/controls/<name>.png.
    void ExpectScreenMatchesGolden(const std::string& name)
    {
        TestSupport::ExpectScreenMatchesGolden(*host, TestSupport::GoldenPath("controls", name));
    }
};

} // namespace ControlsTest
