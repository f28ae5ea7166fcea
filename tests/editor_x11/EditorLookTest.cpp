// What the editor shows on a real X server, read back from the screen: the drop-down boxes' black text
// on a face light enough to read it, and the footer down to the editor's last row.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

// WCAG contrast of two 0xRRGGBB colours.
double Contrast(std::uint32_t a, std::uint32_t b)
{
    const auto luminance = [](std::uint32_t rgb) {
        const auto channel = [](std::uint32_t v) {
            const double c = static_cast<double>(v & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class EditorLookTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(editor.Open()); }

    // The commonest colour inside the window (its face) and how many pixels read against it at 4.5:1.
    struct Face
    {
        std::uint32_t colour = 0;
        int legible = 0;
    };
    Face FaceOf(const UI::Window* window)
    {
        std::map<std::uint32_t, int> counts;
        const X11Editor::Point origin = editor.ScreenPointOf(window, 0, 0);
        for (int y = 3; y < window->GetHeight() - 3; ++y)
            for (int x = 3; x < window->GetWidth() - 3; ++x)
                ++counts[editor.User().PixelAt(editor.User().GetRoot(), origin.x + x, origin.y + y)];
        Face face;
        face.colour =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        for (const auto& [colour, n] : counts)
            if (Contrast(colour, face.colour) >= 4.5)
                face.legible += n;
        return face;
    }

    X11Editor editor;
};

TEST_F(EditorLookTest, TheDropDownBoxesShowBlackTextOnALightFace)
{
    const UI::Window* quality = editor.Find("Vavadariri Quality ComboBox");
    ASSERT_NE(quality, nullptr);
    const Face face = FaceOf(quality);
    EXPECT_GE(Contrast(face.colour, 0x000000), 4.5) << std::hex << face.colour;
    EXPECT_GT(face.legible, 20) << "the text \"Low\" and the arrow stand out";

    editor.Click(editor.Find("Options Button"));
    const UI::Window* interval = editor.Find("Update Interval ComboBox");
    ASSERT_NE(interval, nullptr);
    ASSERT_TRUE(editor.User().WaitUntil([&] { return interval->IsVisible(); }));
    editor.User().Settle(400);
    const Face updates = FaceOf(interval);
    EXPECT_GE(Contrast(updates.colour, 0x000000), 4.5) << std::hex << updates.colour;
    EXPECT_GT(updates.legible, 20);
}

TEST_F(EditorLookTest, TheFooterReachesTheLastRow)
{
    X11User& user = editor.User();
    const X11User::Window window = editor.GetEditorWindow();
    const X11User::Geometry geometry = user.GetGeometry(window);
    ASSERT_EQ(geometry.height, 240);
    for (const int x : {5, 150, 300, geometry.width - 5})
        EXPECT_EQ(user.PixelAt(window, x, geometry.height - 1), user.PixelAt(window, x, geometry.height - 10)) << x;
}

} // namespace
